#include "text_output.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>

namespace orbits {

std::string IoErrorMessage(int code) {
    switch (code) {
        case kFileNotFound:
            return "File not found";
        case kInvalidFilename:
            return "Invalid filename";
        case kTooManyOpenFiles:
            return "Too many open files";
        case kFileAccessDenied:
            return "File access denied";
        case kReadBeyondEndOfFile:
            return "Read beyond end of file";
        case kDiskFull:
            return "Disk full";
        case kInvalidNumericInput:
            return "Invalid numeric input";
        default:
            return "I/O error " + std::to_string(code);
    }
}

int IoErrorCodeFromErrno(int errno_value) {
    switch (errno_value) {
        case ENOSPC:
        case EDQUOT:
            return kDiskFull;
        case EACCES:
        case EPERM:
            return kFileAccessDenied;
        case EMFILE:
        case ENFILE:
            return kTooManyOpenFiles;
        case EBADF:
            return kFileNotOpenForOutput;
        default:
            return kSystemErrorBase + errno_value;
    }
}

namespace {

long SystemWrite(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }

// Blocks until `fd` can take more bytes. Readiness may also mean that the reader went away
// or the descriptor broke; the next write then reports that error itself.
int WaitUntilWritable(int fd) {
    pollfd request{fd, POLLOUT, 0};
    while (::poll(&request, 1, -1) < 0) {
        if (errno != EINTR) return IoErrorCodeFromErrno(errno);
    }
    return kNoError;
}

}  // namespace

void ReserveStandardDescriptors() {
    const int modes[] = {O_RDONLY, O_RDONLY, O_WRONLY};
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // Opening gives the lowest free number, which is `fd`: every lower one is open.
        const int opened = ::open("/dev/null", modes[fd] | O_CLOEXEC);
        if (opened >= 0 && opened != fd) ::close(opened);
    }
}

FileDescriptorDevice::FileDescriptorDevice(int fd, WriteFunction write)
    : fd_(fd), write_(write != nullptr ? write : &SystemWrite) {}

int FileDescriptorDevice::Open() {
    // A descriptor that was never open, was closed, or is open for reading only cannot carry
    // output: all three are "file not open for output", not a system error.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0) return errno == EBADF ? kFileNotOpenForOutput : IoErrorCodeFromErrno(errno);
    if ((flags & O_ACCMODE) == O_RDONLY) return kFileNotOpenForOutput;
    struct stat status {};
    struct stat null_status {};
    character_device_ = ::fstat(fd_, &status) == 0 && S_ISCHR(status.st_mode);
    null_device_ = character_device_ && ::stat("/dev/null", &null_status) == 0 &&
                   S_ISCHR(null_status.st_mode) && status.st_rdev == null_status.st_rdev;
    return kNoError;
}

bool FileDescriptorDevice::IsCharacterDevice() { return character_device_; }

int FileDescriptorDevice::WriteAll(std::span<const char> bytes) {
    if (null_device_) return kNoError;
    while (!bytes.empty()) {
        const long written = write_(fd_, bytes.data(), bytes.size());
        if (written > 0) {
            assert(static_cast<std::size_t>(written) <= bytes.size());
            bytes = bytes.subspan(static_cast<std::size_t>(written));
            continue;
        }
        // No progress on a non-empty request: the only thing that stops a write this way is
        // a device with no room left.
        if (written == 0) return kDiskFull;
        const int error = errno;
        if (error == EINTR) continue;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            if (const int code = WaitUntilWritable(fd_); code != kNoError) return code;
            continue;
        }
        return IoErrorCodeFromErrno(error);
    }
    return kNoError;
}

void TextOutput::WriteFillingBuffer(std::string_view piece) {
    if (piece.empty() || !EnsureOpen()) return;
    while (!piece.empty()) {
        const std::size_t count = std::min(piece.size(), kBufferSize - used_);
        std::memcpy(buffer_ + used_, piece.data(), count);
        used_ += count;
        piece.remove_prefix(count);
        // Written out as soon as it is full, even when the piece ends exactly here; when that
        // write fails, what is left of the piece is lost with the buffer.
        if (used_ == kBufferSize && !FlushBuffer()) return;
    }
}

void TextOutput::WriteLineEnd() {
    Write("\r\n");
    if (character_device_ && ready_) FlushBuffer();
}

void TextOutput::CheckIoResult() {
    if (error_ == kNoError) return;
    const int code = error_;
    error_ = kNoError;
    throw EInOutError(code);
}

int TextOutput::Close() {
    if (used_ > 0 && EnsureOpen()) FlushBuffer();
    return error_;
}

bool TextOutput::EnsureOpen() {
    if (!opened_) {
        opened_ = true;
        open_error_ = device_.Open();
        if (open_error_ == kNoError) character_device_ = device_.IsCharacterDevice();
        ready_ = open_error_ == kNoError;
    }
    if (open_error_ == kNoError) return true;
    Fail(open_error_);
    return false;
}

bool TextOutput::FlushBuffer() {
    if (used_ == 0) return true;
    const int code = device_.WriteAll({buffer_, used_});
    used_ = 0;
    if (code == kNoError) return true;
    Fail(code);
    return false;
}

void TextOutput::Fail(int code) {
    // The first failure since the last check is the one reported; a later one is usually
    // its consequence.
    if (error_ == kNoError) error_ = code;
}

}  // namespace orbits

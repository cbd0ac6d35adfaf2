#include "descriptor_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>

#include "io_error.h"

namespace orbits {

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

int ErrnoOfIoErrorCode(int code) {
    if (code >= kSystemErrorBase) return code - kSystemErrorBase;
    return code == kFileNotOpenForOutput ? EBADF : 0;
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
    if (::fstat(fd_, &status) != 0 || !S_ISCHR(status.st_mode)) {
        kind_ = Kind::kOther;
    } else if (::stat("/dev/null", &null_status) == 0 && S_ISCHR(null_status.st_mode) &&
               status.st_rdev == null_status.st_rdev) {
        kind_ = Kind::kNullDevice;
    } else {
        kind_ = Kind::kCharacterDevice;
    }
    return kNoError;
}

bool FileDescriptorDevice::IsCharacterDevice() { return kind_ != Kind::kOther; }

int FileDescriptorDevice::WriteAll(std::span<const char> bytes) {
    if (kind_ == Kind::kNullDevice) return kNoError;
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

}  // namespace orbits

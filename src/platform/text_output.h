#pragma once

// Buffered text output on a file descriptor, with the error model of a classic language
// runtime: a failed write does not throw, it records an error code; the caller checks after
// each line (`CheckIoResult`), which raises `EInOutError` and clears the code.

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orbits {

// The runtime's own error codes. Errors of the operating system with the same meaning are
// reported with these; every other system error e is reported as kSystemErrorBase + e, so it
// can never be mistaken for one of these (errno 5, EIO, is not "File access denied").
enum IoErrorCode : int {
    kNoError = 0,
    kFileNotFound = 2,
    kInvalidFilename = 3,
    kTooManyOpenFiles = 4,
    kFileAccessDenied = 5,
    kReadBeyondEndOfFile = 100,
    kDiskFull = 101,
    kFileNotOpenForOutput = 105,
    kInvalidNumericInput = 106,
    kSystemErrorBase = 1000,
};

// "Disk full" for 101, "I/O error 1032" for a code without a text of its own.
std::string IoErrorMessage(int code);

// The operating system's error `errno_value`, met while writing, as a code above.
int IoErrorCodeFromErrno(int errno_value);

class EInOutError : public std::runtime_error {
public:
    explicit EInOutError(int code) : std::runtime_error(IoErrorMessage(code)), ErrorCode(code) {}
    int ErrorCode;
};

// Where full buffers go. Separate from the buffering so that tests can fail a write at a
// chosen byte.
class OutputDevice {
public:
    virtual ~OutputDevice() = default;
    // Called once, before the first write: 0, or the code that makes every write fail
    // (kFileNotOpenForOutput for a descriptor that is closed or open for reading only).
    virtual int Open() = 0;
    // True when lines should go out as they end (an interactive terminal or another
    // character device). Asked after a successful Open.
    virtual bool IsCharacterDevice() = 0;
    // Writes all of `bytes` or stops at the first error: 0, or that error's code. Bytes
    // written before the error stay written.
    virtual int WriteAll(std::span<const char> bytes) = 0;
};

// Call first thing in main. A program started with standard input, output or error closed
// would hand that descriptor number to the next file it opens (the picture file, the
// display connection) and then write its trace into it. Each closed one is taken with
// /dev/null: standard output read-only, so that writing the trace still fails as "not open
// for output", the others as they are usually opened.
void ReserveStandardDescriptors();

// A POSIX file descriptor: retries EINTR, finishes short writes, waits out EAGAIN on a
// non-blocking descriptor; a write that makes no progress is a full disk. Output to the null
// device is dropped without a system call: the kernel would drop it anyway and never fails
// such a write, and as a character device it would otherwise cost one call per line.
class FileDescriptorDevice : public OutputDevice {
public:
    // Shaped like write(2), which is used when none is given; tests pass one that scripts
    // interrupts, short writes and errors.
    using WriteFunction = long (*)(int fd, const void* data, std::size_t size);
    explicit FileDescriptorDevice(int fd, WriteFunction write = nullptr);

    int Open() override;
    bool IsCharacterDevice() override;
    int WriteAll(std::span<const char> bytes) override;

private:
    int fd_;
    WriteFunction write_;
    bool character_device_ = false;  // both found by Open
    bool null_device_ = false;
};

// The buffered text stream. Text is copied into a 128-byte buffer, which is written out
// whenever it fills, at every line end on a character device, and by Close. When a write
// fails, the buffer is discarded, the rest of the piece being written is lost, and the code
// is kept until checked; later pieces are buffered as usual and go out with the next
// successful write.
class TextOutput {
public:
    static constexpr std::size_t kBufferSize = 128;

    explicit TextOutput(OutputDevice& device) : device_(device) {}
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;

    // One piece of text (a field of a line). Inline, because a key writes some 350 of them
    // and nearly all fit the buffer with room to spare: one copy and done.
    void Write(std::string_view piece) {
        if (ready_ && piece.size() < kBufferSize - used_) {
            // Not memcpy: an empty view may have no data pointer at all.
            std::char_traits<char>::copy(buffer_ + used_, piece.data(), piece.size());
            used_ += piece.size();
            return;
        }
        WriteFillingBuffer(piece);
    }
    // Carriage return and line feed.
    void WriteLineEnd();
    // Raises EInOutError when a write failed since the last check, and clears the code.
    void CheckIoResult();
    // The pending code without raising or clearing it.
    int IoResult() const { return error_; }
    // Writes out what is buffered: 0, or the code of the failure (then also pending). A code
    // still pending from an earlier unchecked failure is returned too, so the caller learns
    // that the text is incomplete. The descriptor itself stays open: the stream may go on.
    int Close();

private:
    // Opens the device at the first write; false (with the code recorded) while it is not
    // open for output, which no later write can change.
    bool EnsureOpen();
    // Write for a piece that fills the buffer, or comes before the device is open.
    void WriteFillingBuffer(std::string_view piece);
    // False when the write failed; the buffer is empty afterwards either way.
    bool FlushBuffer();
    void Fail(int code);

    OutputDevice& device_;
    bool opened_ = false;
    bool ready_ = false;  // opened, and open for output
    bool character_device_ = false;
    int open_error_ = kNoError;
    int error_ = kNoError;
    std::size_t used_ = 0;
    char buffer_[kBufferSize];
};

}  // namespace orbits

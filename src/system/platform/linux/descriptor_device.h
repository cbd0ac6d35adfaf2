#pragma once

// A POSIX file descriptor as an output device.

#include <cstddef>
#include <span>

#include "io_error.h"
#include "output_device.h"

namespace orbits {

// The operating system's error `errno_value`, met while writing, as an I/O error code.
int IoErrorCodeFromErrno(int errno_value);

// The other way: the errno value behind an I/O error code that has no text of its own in the
// runtime (EBADF for "not open for output", which a write to a descriptor open for reading
// gives too), or 0 for a code that has one.
int ErrnoOfIoErrorCode(int code);

// Retries EINTR, finishes short writes, waits out EAGAIN on a non-blocking descriptor; a
// write that makes no progress is a full disk. Output to the null device is dropped without
// a system call: the kernel would drop it anyway and never fails such a write, and as a
// character device it would otherwise cost one call per line.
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
    enum class Kind { kOther, kCharacterDevice, kNullDevice };  // found by Open

    int fd_;
    WriteFunction write_;
    Kind kind_ = Kind::kOther;
};

}  // namespace orbits

#pragma once

// A Windows file handle as an output device.

#include <windows.h>

#include <span>

#include "output_device.h"

namespace orbits {

// The system's error `error` (from GetLastError), met while writing, as an I/O error code.
// The runtime's first codes are the system's own numbering: 2, 3, 4 and 5 keep their number
// and show their messages. A full disk is "Disk full" and a handle that is not valid "file
// not open for output". Every other error is kSystemErrorBase + its number, "I/O error 1109"
// for a pipe whose reader has gone (109, 232 or 233): the system's 100 to 106 would otherwise
// read as the runtime's "Read beyond end of file" or "Invalid numeric input".
int IoErrorCodeFromWindowsError(DWORD error);

// The other way: the system's error behind an I/O error code (ERROR_INVALID_HANDLE for "not
// open for output"), or 0 for a code whose text is the runtime's own.
DWORD WindowsErrorOfIoErrorCode(int code);

// Writes with WriteFile and nothing else: no console API, so the bytes reach a console, a
// file or a pipe unchanged, line ends included. A write that makes no progress is a full
// disk, as it is for a file system with no room left.
class HandleDevice : public OutputDevice {
public:
    // One of the process's standard handles (STD_OUTPUT_HANDLE), asked for at Open, the
    // first write: a launcher may leave it null, or hand over something that is no handle.
    explicit HandleDevice(DWORD standard_handle);

    int Open() override;
    bool IsCharacterDevice() override;
    int WriteAll(std::span<const char> bytes) override;

private:
    DWORD standard_handle_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    bool character_device_ = false;
};

}  // namespace orbits

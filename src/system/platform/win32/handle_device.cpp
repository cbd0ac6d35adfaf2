#include "handle_device.h"

#include <algorithm>

#include "io_error.h"

namespace orbits {

int IoErrorCodeFromWindowsError(DWORD error) {
    switch (error) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return kDiskFull;
        case ERROR_INVALID_HANDLE:
            return kFileNotOpenForOutput;
        case ERROR_FILE_NOT_FOUND:
            return kFileNotFound;
        case ERROR_PATH_NOT_FOUND:
            return kInvalidFilename;
        case ERROR_TOO_MANY_OPEN_FILES:
            return kTooManyOpenFiles;
        case ERROR_ACCESS_DENIED:
            return kFileAccessDenied;
        default:
            // The system's codes are below 16000 (and its HRESULTs do not come here).
            return kSystemErrorBase + static_cast<int>(error);
    }
}

DWORD WindowsErrorOfIoErrorCode(int code) {
    if (code >= kSystemErrorBase) return static_cast<DWORD>(code - kSystemErrorBase);
    return code == kFileNotOpenForOutput ? ERROR_INVALID_HANDLE : 0;
}

HandleDevice::HandleDevice(DWORD standard_handle) : standard_handle_(standard_handle) {}

int HandleDevice::Open() {
    handle_ = ::GetStdHandle(standard_handle_);
    // A process started without standard output has a null handle, and one whose launcher
    // passed something that is not a handle fails GetFileType: neither is open for output.
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return kFileNotOpenForOutput;
    // An unknown type is no error by itself; the error code tells the two apart.
    ::SetLastError(NO_ERROR);
    const DWORD type = ::GetFileType(handle_);
    if (type == FILE_TYPE_UNKNOWN) {
        const DWORD error = ::GetLastError();
        if (error != NO_ERROR) return IoErrorCodeFromWindowsError(error);
    }
    // A console, the NUL device or a serial port: the text goes out line by line.
    character_device_ = type == FILE_TYPE_CHAR;
    return kNoError;
}

bool HandleDevice::IsCharacterDevice() { return character_device_; }

int HandleDevice::WriteAll(std::span<const char> bytes) {
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit count; the buffer is far smaller, but a caller's span need
        // not be.
        const DWORD request = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(handle_, bytes.data(), request, &written, nullptr)) {
            return IoErrorCodeFromWindowsError(::GetLastError());
        }
        if (written == 0) return kDiskFull;
        bytes = bytes.subspan(std::min<std::size_t>(written, bytes.size()));
    }
    return kNoError;
}

}  // namespace orbits

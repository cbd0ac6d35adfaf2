// The Windows side of system.h.

#include <windows.h>

#include <string>

#include "handle_device.h"
#include "system.h"
#include "wide_text.h"

namespace orbits {

void StartProcess() {
    // A write to a drive that went away would otherwise wait on the system's "insert a disk"
    // box; it is to fail with its error code, which the program shows itself. Nothing else
    // needs setting up: a write to a closed pipe already fails with a code, and Ctrl+C and
    // Ctrl+Break in the console keep ending the process at once, for want of a handler.
    ::SetErrorMode(::GetErrorMode() | SEM_FAILCRITICALERRORS);
}

bool ReaderIsGone(int code) {
    // A pipe whose reading end is closed: broken while writing, closing, or not connected.
    for (const DWORD gone : {ERROR_BROKEN_PIPE, ERROR_NO_DATA, ERROR_PIPE_NOT_CONNECTED}) {
        if (code == static_cast<int>(gone)) return true;
    }
    return false;
}

void EndForGoneReader() {
    // Windows has no signal for it; the status is the one a POSIX shell shows for the same
    // ending, so that scripts run on either system see the same.
    ::ExitProcess(141);
}

bool IsTerminal(StandardStream stream) {
    // A console, not merely a character device: the null device is one of those too.
    const HANDLE handle =
        ::GetStdHandle(stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

OutputDevice& StandardOutput() {
    // Never destroyed: the window program writes the tail of its trace from an exit handler,
    // which may run after static objects are gone.
    static auto* const device = new HandleDevice(STD_OUTPUT_HANDLE);
    return *device;
}

std::string ExecutableFileName() {
    // The path may be longer than MAX_PATH; a buffer that comes back full was too short.
    // Empty in the unlikely case that the system cannot say.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t separator = path.find_last_of(L"\\/");
    return Utf8Text(separator == std::wstring::npos ? path : path.substr(separator + 1));
}

}  // namespace orbits

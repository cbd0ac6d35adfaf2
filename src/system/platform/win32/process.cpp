// The Windows side of system.h.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <string>

#include "handle_device.h"
#include "io_error.h"
#include "line_blanking.h"
#include "system.h"
#include "system_words.h"
#include "wide_text.h"

namespace orbits {

void StartProcess() {
    // A write to a drive that went away would otherwise wait on the system's "insert a disk"
    // box; it is to fail with its error code, which the program shows itself. Nothing else
    // needs setting up: a write to a closed pipe already fails with a code, and Ctrl+C and
    // Ctrl+Break in the console keep ending the process at once (BlankOnInterrupt's handler
    // only blanks a line first).
    ::SetErrorMode(::GetErrorMode() | SEM_FAILCRITICALERRORS);
}

bool ReaderIsGone(int code) {
    // A pipe whose reading end is closed: broken while writing, closing, or not connected.
    for (const DWORD gone : {ERROR_BROKEN_PIPE, ERROR_NO_DATA, ERROR_PIPE_NOT_CONNECTED}) {
        if (code == IoErrorCodeFromWindowsError(gone)) return true;
    }
    return false;
}

namespace {

// Windows has no signal for a reader that went away; the status is the one a POSIX shell shows
// for the same ending, so that scripts run on either system see the same.
constexpr UINT kGoneReaderStatus = 141;

}  // namespace

void EndForGoneReader() { ::ExitProcess(kGoneReaderStatus); }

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

std::string SystemName() { return "Windows"; }

GoneReaderEnding HowGoneReaderEnds() { return {kGoneReaderStatus, {}}; }

std::string SystemErrorText(int code) {
    // The runtime's codes with a text of their own say it; "not open for output" stands for
    // a handle that is not valid (or none at all); every other code is the system's own.
    if (IoErrorHasName(code)) return {};
    const DWORD error = WindowsErrorOfIoErrorCode(code);
    return error != 0 ? WindowsErrorWords(error) : std::string();
}

int ProcessorsAvailable() {
    DWORD_PTR process = 0, system = 0;
    if (!::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) || process == 0) {
        return 1;
    }
    return std::popcount(static_cast<std::uint64_t>(process));
}

namespace {

std::atomic<std::size_t> g_blank_length{0};

// Runs on a thread of its own that the system starts for the event. Declining it passes the
// event on to the system's own handler, which ends the process.
BOOL WINAPI BlankAndPassOn(DWORD event) {
    const std::size_t length = g_blank_length.load();
    if ((event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) && length > 0) {
        std::string blank;
        WriteBlanking(length,
                      [&](const char* bytes, std::size_t count) { blank.append(bytes, count); });
        DWORD written = 0;
        ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), blank.data(),
                    static_cast<DWORD>(blank.size()), &written, nullptr);
    }
    return FALSE;
}

}  // namespace

void BlankOnInterrupt(std::size_t length) {
    g_blank_length.store(length);
    // The handler goes in with the first line to blank, once. A process started with Ctrl+C
    // ignored gets no CTRL_C_EVENT at its handlers.
    if (length > 0) {
        static const BOOL installed = ::SetConsoleCtrlHandler(BlankAndPassOn, TRUE);
        (void)installed;
    }
}

}  // namespace orbits

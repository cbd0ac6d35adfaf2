// The Windows backend's error codes, checked where they are made: under Wine, against the
// backend's own sources. Every system error lands where no runtime code is, except the few
// that mean a runtime code, and the system's words come back for the codes it owns. Written
// without a test framework, which the cross compilers do not have: it prints each failure and
// ends with status 1, or prints PASS.

#include <windows.h>

#include <cstdio>
#include <string>

#include "handle_device.h"
#include "io_error.h"
#include "system.h"
#include "system_words.h"

namespace {

int failures = 0;

void Expect(bool holds, const char* what, DWORD error) {
    if (holds) return;
    std::printf("FAIL: system error %lu: %s\n", static_cast<unsigned long>(error), what);
    ++failures;
}

}  // namespace

int main() {
    using namespace orbits;
    struct Case {
        DWORD error;
        int code;
        bool reader_gone;
    };
    const Case cases[] = {
        // The runtime's first codes are the system's numbering: they keep their number.
        {ERROR_FILE_NOT_FOUND, kFileNotFound, false},
        {ERROR_PATH_NOT_FOUND, kInvalidFilename, false},
        {ERROR_TOO_MANY_OPEN_FILES, kTooManyOpenFiles, false},
        {ERROR_ACCESS_DENIED, kFileAccessDenied, false},
        {ERROR_DISK_FULL, kDiskFull, false},
        {ERROR_HANDLE_DISK_FULL, kDiskFull, false},
        {ERROR_INVALID_HANDLE, kFileNotOpenForOutput, false},
        // The system's 100, 101, 105 and 106 are not the runtime's codes of those numbers.
        {100, kSystemErrorBase + 100, false},
        {101, kSystemErrorBase + 101, false},
        {105, kSystemErrorBase + 105, false},
        {106, kSystemErrorBase + 106, false},
        {ERROR_GEN_FAILURE, kSystemErrorBase + 31, false},
        // A pipe whose reader has gone, in each of the ways the system says it.
        {ERROR_BROKEN_PIPE, kSystemErrorBase + 109, true},
        {ERROR_NO_DATA, kSystemErrorBase + 232, true},
        {ERROR_PIPE_NOT_CONNECTED, kSystemErrorBase + 233, true},
    };
    for (const Case& c : cases) {
        const int code = IoErrorCodeFromWindowsError(c.error);
        Expect(code == c.code, ("the code is " + std::to_string(code)).c_str(), c.error);
        Expect(ReaderIsGone(code) == c.reader_gone, "reader gone or not", c.error);
        const std::string words = SystemErrorText(code);
        if (IoErrorHasName(code)) {
            Expect(words.empty(), ("words beside the runtime's name: " + words).c_str(), c.error);
        } else {
            // The system's own words, the same as it gives for its number, without the full
            // stop and line end.
            const DWORD own = code == kFileNotOpenForOutput ? ERROR_INVALID_HANDLE : c.error;
            Expect(!words.empty() && words == WindowsErrorWords(own) && words.back() != '.' &&
                       words.back() != '\n',
                   ("the words are '" + words + "'").c_str(), c.error);
            Expect(IoErrorMessage(code) == "I/O error " + std::to_string(code),
                   ("the message is " + IoErrorMessage(code)).c_str(), c.error);
        }
    }
    if (failures > 0) return 1;
    std::printf("PASS\n");
    return 0;
}

#pragma once

// The error model of text output, as a classic language runtime has it: a failed write
// records a numeric code, and the check after each line raises `EInOutError` with that code
// and its message. Each system's output device says which of its own errors mean the codes
// below.

#include <stdexcept>
#include <string>

namespace orbits {

// The runtime's own codes, the ones with a message of their own. A system error with the
// same meaning is reported with these; every other system error keeps a number of the
// device's choosing, shown as "I/O error N".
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
};

// Every system error without a runtime code of the same meaning is reported from here up, as
// kSystemErrorBase + the system's own number, so that none is mistaken for one of the codes
// above: POSIX's errno 5 (EIO) is not "File access denied", nor Windows' error 101 "Disk
// full". A system's words for it come from its backend (system.h: SystemErrorText).
inline constexpr int kSystemErrorBase = 1000;

// "Disk full" for 101, "I/O error 1032" for a code without a text of its own.
std::string IoErrorMessage(int code);

// True when `code` has a text of its own ("Disk full"), false for "I/O error N".
bool IoErrorHasName(int code);

class EInOutError : public std::runtime_error {
public:
    explicit EInOutError(int code) : std::runtime_error(IoErrorMessage(code)), ErrorCode(code) {}
    int ErrorCode;
};

}  // namespace orbits

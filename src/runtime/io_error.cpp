/*
 * Turns I/O error codes into message text. One lookup serves both public functions: its null
 * result selects the numbered message in one and means "no name" in the other.
 */
#include "io_error.h"

namespace orbits {

namespace {

// The text of a code that has one; null for the others.
const char* IoErrorName(int code) {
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
        // kNoError and kFileNotOpenForOutput end up here too, so 105 reads "I/O error 105".
        default:
            return nullptr;
    }
}

}  // namespace

std::string IoErrorMessage(int code) {
    const char* const name = IoErrorName(code);
    // The conditional's common type is std::string, so a found name is copied into one.
    return name != nullptr ? name : "I/O error " + std::to_string(code);
}

bool IoErrorHasName(int code) { return IoErrorName(code) != nullptr; }

}  // namespace orbits

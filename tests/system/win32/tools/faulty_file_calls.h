#pragma once

// The fault seam of the Windows file replacement, for its test alone: faulty_file_calls.cpp
// defines src/system/platform/win32/file_calls.h's calls in place of the real ones, and fails
// them as the test sets here; with no fault set they are the system's own.

#include <windows.h>

#include <functional>

namespace orbits::file_calls {

enum class Fault {
    kNone,
    kInspectDenied,           // the existence check fails with "access denied"
    kReplace1175,             // ERROR_UNABLE_TO_REMOVE_REPLACED: nothing changed
    kReplace1176,             // ERROR_UNABLE_TO_MOVE_REPLACEMENT, with a backup name: nothing
                              // changed
    kReplace1176OldGone,      // the same, as the documentation tells it without a backup name:
                              // the old file is gone, the new one under its temporary name
    kReplace1177,             // ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: the old file under the
                              // backup name, the new one under its temporary name
    kReplace1177MoveRefused,  // the same, and moving the new one in is refused too
};

// The fault of the next calls; kNone after a replacement's calls are done.
extern Fault fault;

// Called just before ReplaceFileW, while the temporary file waits to take the old one's place.
extern std::function<void()> before_replace;

}  // namespace orbits::file_calls

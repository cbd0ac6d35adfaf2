#pragma once

// The system's calls by which a file replacement can fail in ways no test brings about on its
// own: file_calls.cpp makes them as they are, and only those go into the programs. The tests of
// the Windows backend link their own (tests/system/win32/tools/faulty_file_calls.cpp), which
// fail as a test asks, and otherwise make the same calls.

#include <windows.h>

namespace orbits::file_calls {

// Opens what is at `path` to ask about it (CreateFileW with no access, every sharing,
// OPEN_EXISTING and backup semantics, so that a folder opens too and a link is followed).
HANDLE OpenToInspect(const wchar_t* path);

// ReplaceFileW(replaced, replacement, backup, REPLACEFILE_IGNORE_MERGE_ERRORS).
BOOL Replace(const wchar_t* replaced, const wchar_t* replacement, const wchar_t* backup);

// MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH).
BOOL Move(const wchar_t* from, const wchar_t* to);

}  // namespace orbits::file_calls

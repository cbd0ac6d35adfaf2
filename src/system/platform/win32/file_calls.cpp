// The system's calls of file_calls.h, made as they are.

#include "file_calls.h"

namespace orbits::file_calls {

// Failure is INVALID_HANDLE_VALUE, not null; otherwise the caller must close the handle.
HANDLE OpenToInspect(const wchar_t* path) {
    return ::CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

BOOL Replace(const wchar_t* replaced, const wchar_t* replacement, const wchar_t* backup) {
    // RenameOver picks its recovery by GetLastError, so no other system call may follow this one.
    return ::ReplaceFileW(replaced, replacement, backup, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                          nullptr);
}

BOOL Move(const wchar_t* from, const wchar_t* to) {
    // Without MOVEFILE_COPY_ALLOWED, a move to another volume fails instead of becoming a copy.
    return ::MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

}  // namespace orbits::file_calls

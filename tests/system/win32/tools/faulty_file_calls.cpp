// file_calls.h's calls for the test of the Windows file replacement: the system's own, or the
// failure faulty_file_calls.h sets, leaving the files as the documentation of ReplaceFileW says
// that failure leaves them.

#include "faulty_file_calls.h"

#include "file_calls.h"

namespace orbits::file_calls {

// Shared state steers the three calls: each looks at the fault as it starts, and nothing here
// resets it, so the test sets it back to kNone itself.
Fault fault = Fault::kNone;
std::function<void()> before_replace;

namespace {

const wchar_t* g_refused_from = nullptr;  // the move that kReplace1177MoveRefused refuses

BOOL Fail(DWORD error) {
    ::SetLastError(error);
    return FALSE;
}

}  // namespace

HANDLE OpenToInspect(const wchar_t* path) {
    if (fault == Fault::kInspectDenied) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Access 0 asks only for metadata, and sharing everything lets the open succeed beside other
    // handles; backup semantics lets a folder open too.
    return ::CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

BOOL Replace(const wchar_t* replaced, const wchar_t* replacement, const wchar_t* backup) {
    // Runs before the fault is looked at, so under every fault as well.
    if (before_replace) before_replace();
    switch (fault) {
        case Fault::kReplace1175:
            return Fail(ERROR_UNABLE_TO_REMOVE_REPLACED);
        case Fault::kReplace1176:
            return Fail(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
        case Fault::kReplace1176OldGone:
            ::DeleteFileW(replaced);
            return Fail(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
        case Fault::kReplace1177MoveRefused:
            // Keeps the pointer, not a copy: the caller's string must live until its Move calls
            // are done.
            g_refused_from = replacement;
            [[fallthrough]];
        case Fault::kReplace1177:
            // Without a backup name, or when that name is taken (flags 0 do not overwrite), the
            // state 1177 describes cannot be made, so a different error comes back.
            if (!backup || !::MoveFileExW(replaced, backup, 0)) return Fail(ERROR_GEN_FAILURE);
            return Fail(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
        default:
            return ::ReplaceFileW(replaced, replacement, backup, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                  nullptr, nullptr);
    }
}

BOOL Move(const wchar_t* from, const wchar_t* to) {
    // Compares the text, so only moves of the replacement fail; moving the backup back to the old
    // name still works.
    if (fault == Fault::kReplace1177MoveRefused && g_refused_from &&
        ::lstrcmpW(from, g_refused_from) == 0) {
        return Fail(ERROR_ACCESS_DENIED);
    }
    return ::MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

}  // namespace orbits::file_calls

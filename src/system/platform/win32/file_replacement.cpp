// The Windows side of system.h's file replacement: a new file beside the old one, open with
// no sharing while it is written, and ReplaceFileW (or MoveFileExW for a file not there yet),
// which put it in place in one step.

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "handle_device.h"
#include "system.h"
#include "system_words.h"
#include "wide_text.h"

namespace orbits {

namespace {

constexpr wchar_t kTemporaryTag[] = L".orbits-";
constexpr std::size_t kRandomLength = 6;

// What is at `path` now, asked of the file itself, so that a symbolic link is followed.
struct Existing {
    bool exists = false;
    bool plain_file = false;  // on a disk, not a folder: not a device, a pipe or the console
    bool read_only = false;
    std::wstring final_path;  // the file a link leads to; empty when the system cannot say
};

Existing Inspect(const std::wstring& path) {
    Existing existing;
    const HANDLE handle =
        ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Not there, or not to be asked: the file is made new, and writing it tells the rest.
        const DWORD error = ::GetLastError();
        existing.exists = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
        return existing;
    }
    existing.exists = true;
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileType(handle) == FILE_TYPE_DISK &&
        ::GetFileInformationByHandle(handle, &information) &&
        !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        existing.plain_file = true;
        existing.read_only = information.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
        std::wstring final_path(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length = ::GetFinalPathNameByHandleW(
                handle, final_path.data(), static_cast<DWORD>(final_path.size()), 0);
            if (length == 0) {
                final_path.clear();
                break;
            }
            if (length < final_path.size()) {
                final_path.resize(length);
                break;
            }
            final_path.resize(length);
        }
        existing.final_path = final_path;
    }
    ::CloseHandle(handle);
    return existing;
}

// The folder of `path`, with its separator (empty for the working folder), and the name.
std::pair<std::wstring, std::wstring> SplitName(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L"\\/:");
    if (separator == std::wstring::npos) return {L"", path};
    return {path.substr(0, separator + 1), path.substr(separator + 1)};
}

// Removes what runs killed before they finished left beside `name`. A run still writing has
// its file open without sharing, so the system refuses to delete that one.
void RemoveLeftovers(const std::wstring& folder, const std::wstring& name) {
    const std::wstring prefix = L"." + name + kTemporaryTag;
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((folder + prefix + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring found_name = found.cFileName;
        if (found_name.size() == prefix.size() + kRandomLength &&
            !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            ::DeleteFileW((folder + found_name).c_str());
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

// Creates `.NAME.orbits-XXXXXX` in `folder`, open for this process alone: a descriptor of the
// C runtime, or -1 with errno set, so that a folder that is not there reads as on other
// systems ("No such file or directory").
int CreateTemporary(const std::wstring& folder, const std::wstring& name, std::wstring& path) {
    static constexpr wchar_t kLetters[] =
        L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::minstd_rand random(seed());
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters / sizeof *kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = folder + L"." + name + kTemporaryTag;
        for (std::size_t i = 0; i < kRandomLength; ++i) path += kLetters[letter(random)];
        const int fd = ::_wsopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                                 _SH_DENYRW, _S_IREAD | _S_IWRITE);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

std::string SystemWords(DWORD error) {
    const std::string words = WindowsErrorWords(error);
    return words.empty() ? "system error " + std::to_string(error) : words;
}

FileReplacement Failed(FileReplacement replacement, const std::string& reason) {
    replacement.file = nullptr;
    replacement.error = reason;
    return replacement;
}

}  // namespace

FileReplacement StartReplacing(const std::string& path) {
    FileReplacement replacement;
    replacement.destination = path;
    const std::wstring wide_path = WideText(path);
    const Existing existing = Inspect(wide_path);
    if (existing.exists && !existing.plain_file) {
        // The null device, a pipe or a console takes the bytes as they come, and a folder
        // fails to open: nothing is renamed over either.
        replacement.file = ::_wfopen(wide_path.c_str(), L"wb");
        if (!replacement.file) return Failed(replacement, std::strerror(errno));
        return replacement;
    }
    // A file its owner made read-only stays as it is, as writing it in place would.
    if (existing.read_only) return Failed(replacement, std::strerror(EACCES));
    replacement.replaces = existing.exists;
    const std::wstring destination = existing.final_path.empty() ? wide_path : existing.final_path;
    replacement.destination = Utf8Text(destination);
    const auto [folder, name] = SplitName(destination);
    RemoveLeftovers(folder, name);
    std::wstring temporary;
    const int fd = CreateTemporary(folder, name, temporary);
    if (fd < 0) return Failed(replacement, std::strerror(errno));
    replacement.temporary = Utf8Text(temporary);
    replacement.file = ::_fdopen(fd, "wb");
    if (!replacement.file) {
        const int error = errno;
        ::_close(fd);
        AbandonReplacing(replacement);
        return Failed(replacement, std::strerror(error));
    }
    return replacement;
}

std::string FinishReplacing(FileReplacement& replacement) {
    if (!replacement.file) return replacement.error.empty() ? "not open" : replacement.error;
    std::FILE* const file = replacement.file;
    if (replacement.temporary.empty()) {
        replacement.file = nullptr;
        return std::fclose(file) == 0 ? std::string() : std::strerror(errno);
    }
    // On the disk before its name is: a crash after the replace must not leave an empty file
    // where the old one was.
    if (std::fflush(file) != 0) {
        const int error = errno;
        AbandonReplacing(replacement);
        return std::strerror(error);
    }
    if (!::FlushFileBuffers(reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file))))) {
        const DWORD error = ::GetLastError();
        AbandonReplacing(replacement);
        return SystemWords(error);
    }
    // Closed first: the system moves no file that is open without sharing.
    replacement.file = nullptr;
    if (std::fclose(file) != 0) {
        const int error = errno;
        AbandonReplacing(replacement);
        return std::strerror(error);
    }
    const std::wstring temporary = WideText(replacement.temporary);
    const std::wstring destination = WideText(replacement.destination);
    // ReplaceFileW keeps the old file's attributes and security, its permissions; a new file
    // keeps those its folder gave the temporary one, as any new file there.
    BOOL replaced = FALSE;
    if (replacement.replaces) {
        replaced = ::ReplaceFileW(destination.c_str(), temporary.c_str(), nullptr,
                                  REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
    }
    if (!replaced && (!replacement.replaces || ::GetLastError() == ERROR_FILE_NOT_FOUND)) {
        // No file to replace, or gone meanwhile.
        replaced = ::MoveFileExW(temporary.c_str(), destination.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
    if (!replaced) {
        const DWORD error = ::GetLastError();
        AbandonReplacing(replacement);
        return SystemWords(error);
    }
    replacement.temporary.clear();
    return {};
}

void AbandonReplacing(FileReplacement& replacement) {
    if (replacement.file) std::fclose(replacement.file);
    replacement.file = nullptr;
    if (!replacement.temporary.empty()) {
        ::DeleteFileW(WideText(replacement.temporary).c_str());
        replacement.temporary.clear();
    }
}

}  // namespace orbits

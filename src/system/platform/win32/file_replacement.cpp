// The Windows primitives of the shared file replacement (file_primitives.h): a lock that is a
// named mutex of the file's identity (its volume and file index), which a run holds from the
// temporary file's creation until that file has replaced the old one, although ReplaceFileW
// takes the file only once no handle has it open (Wine opens it without sharing); ReplaceFileW
// with a backup name and its documented recovery, MoveFileExW for a file not there yet; and
// Ctrl+C, which marks the temporary file for deletion. And StandardStreamAt, by volume and
// file index.

#include <aclapi.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "file_calls.h"
#include "file_primitives.h"
#include "system.h"
#include "system_words.h"
#include "wide_text.h"

namespace orbits {

namespace files {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::string Words(DWORD error) {
    // The C runtime's words where another system's file would say the same, so that both
    // systems read alike ("No such file or directory").
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return std::strerror(ENOENT);
        case ERROR_ACCESS_DENIED:
            return std::strerror(EACCES);
        default:
            break;
    }
    const std::string words = WindowsErrorWords(error);
    return words.empty() ? "system error " + std::to_string(error) : words;
}

bool Exists(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Whether the user the process runs as owns the file: its owner is the token's user, or the
// owner the token gives what it makes (the Administrators of an elevated process).
bool OwnedByMe(HANDLE handle) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                          nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    bool mine = false;
    HANDLE token = nullptr;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        for (const TOKEN_INFORMATION_CLASS what : {TokenUser, TokenOwner}) {
            DWORD size = 0;
            ::GetTokenInformation(token, what, nullptr, 0, &size);
            std::vector<unsigned char> buffer(size);
            if (size == 0 || !::GetTokenInformation(token, what, buffer.data(), size, &size))
                continue;
            const PSID sid = what == TokenUser
                                 ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                 : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
            mine = mine || ::EqualSid(owner, sid);
        }
        ::CloseHandle(token);
    }
    ::LocalFree(descriptor);
    return mine;
}

bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

// Takes the lock of the file `information` describes: a mutex named by its identity, which the
// system removes when its last holder ends, however it ends. Null where another run holds it
// (`held`), or where the system makes no such mutex.
HANDLE TakeLock(const BY_HANDLE_FILE_INFORMATION& information, bool& held) {
    wchar_t name[96];
    std::swprintf(name, sizeof name / sizeof *name, L"Global\\orbits-partial-%08lx-%08lx%08lx",
                  static_cast<unsigned long>(information.dwVolumeSerialNumber),
                  static_cast<unsigned long>(information.nFileIndexHigh),
                  static_cast<unsigned long>(information.nFileIndexLow));
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name);
    held = mutex != nullptr && ::GetLastError() == ERROR_ALREADY_EXISTS;
    if (held) {
        ::CloseHandle(mutex);
        return nullptr;
    }
    return mutex;
}

// The file Ctrl+C (or Ctrl+Break, or the console closing) marks for deletion: it goes when the
// process ends, which the system's own handler, called next, does.
std::atomic<HANDLE> g_remove{nullptr};

BOOL WINAPI RemoveAndPassOn(DWORD /*event*/) {
    if (const HANDLE handle = g_remove.exchange(nullptr)) {
        FILE_DISPOSITION_INFO disposition{TRUE};
        ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
    }
    return FALSE;
}

class WinFile : public OpenFile {
public:
    explicit WinFile(HANDLE handle) : handle_(handle) {}
    ~WinFile() override {
        Close();
        if (lock_) ::CloseHandle(lock_);
    }

    HANDLE handle() const { return handle_; }

    // Closes the file and keeps its lock, for ReplaceFileW and MoveFileExW, which take only a
    // file no handle has open.
    void Close() {
        if (stream_) {
            std::fclose(std::exchange(stream_, nullptr));  // closes the handle with it
        } else if (handle_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle_);
        }
        handle_ = INVALID_HANDLE_VALUE;
    }

    // The lock of this file: kTaken, kHeld by another run, or kUnavailable.
    Lock TakeLock() {
        if (lock_) return Lock::kTaken;
        bool held = false;
        BY_HANDLE_FILE_INFORMATION information{};
        if (::GetFileInformationByHandle(handle_, &information)) {
            lock_ = files::TakeLock(information, held);
        }
        return lock_ ? Lock::kTaken : held ? Lock::kHeld : Lock::kUnavailable;
    }

    std::FILE* Stream(std::string& error) override {
        if (stream_) return stream_;
        const int fd =
            ::_open_osfhandle(reinterpret_cast<intptr_t>(handle_), _O_WRONLY | _O_BINARY);
        if (fd >= 0) stream_ = ::_fdopen(fd, "wb");
        if (!stream_) {
            error = std::strerror(errno);
            if (fd >= 0) {
                ::_close(fd);
                handle_ = INVALID_HANDLE_VALUE;
            }
        }
        return stream_;
    }

    std::string FlushToDisk() override {
        if (stream_ && std::fflush(stream_) != 0) return std::strerror(errno);
        return ::FlushFileBuffers(handle_) ? std::string() : Words(::GetLastError());
    }

    // ReplaceFileW gives the new file what the old one has (attributes, security, streams); a
    // new file has what its folder gave it.
    bool TakeWhatItHas(const OpenFile* /*old*/) override { return true; }

    BY_HANDLE_FILE_INFORMATION Information() const {
        BY_HANDLE_FILE_INFORMATION information{};
        ::GetFileInformationByHandle(handle_, &information);
        return information;
    }

private:
    HANDLE handle_;
    HANDLE lock_ = nullptr;
    std::FILE* stream_ = nullptr;
};

class WinFolder : public Folder {
public:
    explicit WinFolder(std::wstring path) : path_(std::move(path)) {}
    ~WinFolder() override { g_remove.store(nullptr); }

    std::vector<std::string> Names() override {
        std::vector<std::string> names;
        WIN32_FIND_DATAW found{};
        const HANDLE search = ::FindFirstFileW((path_ + L"*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") names.push_back(Utf8Text(name));
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
        return names;
    }

    std::unique_ptr<OpenFile> OpenToLook(const std::string& name, Facts& facts) override {
        facts = {};
        const std::wstring path = Path(name);
        // Reading and deleting, for a leftover's lock and removal; only its security, for a
        // file that may not be read.
        HANDLE handle = ::CreateFileW(
            path.c_str(), GENERIC_READ | DELETE | READ_CONTROL, kShareAll, nullptr, OPEN_EXISTING,
            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            handle = ::CreateFileW(
                path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        }
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            facts.exists = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
            return {};
        }
        auto file = std::make_unique<WinFile>(handle);
        facts.exists = true;
        const BY_HANDLE_FILE_INFORMATION information = file->Information();
        facts.regular = ::GetFileType(handle) == FILE_TYPE_DISK &&
                        !(information.dwFileAttributes &
                          (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
        facts.links = information.nNumberOfLinks;
        facts.mine = OwnedByMe(handle);
        return file;
    }

    Lock TryLock(OpenFile& file) override { return static_cast<WinFile&>(file).TakeLock(); }

    // Deleted through the handle that holds the lock: the very file looked at goes, when that
    // handle closes, whatever its name leads to by then.
    void RemoveIfStill(const std::string& /*name*/, const OpenFile& file) override {
        FILE_DISPOSITION_INFO disposition{TRUE};
        ::SetFileInformationByHandle(static_cast<const WinFile&>(file).handle(),
                                     FileDispositionInfo, &disposition, sizeof disposition);
    }

    std::unique_ptr<OpenFile> CreateExclusive(const std::string& name, bool& exists,
                                              std::string& error) override {
        exists = false;
        const std::wstring path = Path(name);
        const HANDLE handle =
            ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, kShareAll, nullptr,
                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD failure = ::GetLastError();
            exists = failure == ERROR_FILE_EXISTS || failure == ERROR_ALREADY_EXISTS;
            error = Words(failure);
            return {};
        }
        auto file = std::make_unique<WinFile>(handle);
        // The lock tells other runs that it is in use, until it has replaced the old file.
        // Where the system makes no such lock it goes without.
        if (file->TakeLock() == Lock::kHeld) {
            exists = true;  // another run is taking it for a leftover: a new name
            return {};
        }
        // Another run may have taken it for a leftover before the lock: then the name leads
        // elsewhere, or to a file being deleted, which does not open.
        const HANDLE again = ::CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                           FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        BY_HANDLE_FILE_INFORMATION named{};
        const bool same = again != INVALID_HANDLE_VALUE &&
                          ::GetFileInformationByHandle(again, &named) &&
                          SameFile(named, file->Information());
        if (again != INVALID_HANDLE_VALUE) ::CloseHandle(again);
        if (!same) {
            exists = true;
            return {};
        }
        return file;
    }

    void RemoveOnInterrupt(const std::string& name, OpenFile* file) override {
        if (name.empty() || !file) {
            g_remove.store(nullptr);
            return;
        }
        static const BOOL installed = ::SetConsoleCtrlHandler(RemoveAndPassOn, TRUE);
        (void)installed;
        g_remove.store(static_cast<WinFile*>(file)->handle());
    }

    void Remove(const std::string& name) override { ::DeleteFileW(Path(name).c_str()); }

    std::FILE* OpenInPlace(const std::string& name, std::string& error) override {
        std::FILE* const stream = ::_wfopen(Path(name).c_str(), L"wb");
        if (!stream) error = std::strerror(errno);
        return stream;
    }

    Renamed RenameOver(const std::string& from, OpenFile& file, const std::string& to,
                       bool to_exists, const std::string& spare, std::string& error) override {
        const std::wstring temporary = Path(from), destination = Path(to), backup = Path(spare);
        // Closed, still locked: the system moves only a file that no handle has open.
        static_cast<WinFile&>(file).Close();
        if (to_exists) {
            // The old file goes to the spare name first: after every failure the documentation
            // of ReplaceFileW names, each file is then where it says.
            if (file_calls::Replace(destination.c_str(), temporary.c_str(), backup.c_str())) {
                ::DeleteFileW(backup.c_str());
                return Renamed::kDone;
            }
            const DWORD failure = ::GetLastError();
            error = Words(failure);
            switch (failure) {
                case ERROR_FILE_NOT_FOUND:
                    break;  // gone meanwhile: moved in as a new file, below
                case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
                    // 1176: with a backup name, both files keep their names.
                    return Recovered(temporary, destination, backup);
                case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
                    // 1177: the old file is under the backup name, the new one under its own:
                    // the new one is moved in, or else the old one back.
                    if (file_calls::Move(temporary.c_str(), destination.c_str())) {
                        ::DeleteFileW(backup.c_str());
                        error.clear();
                        return Renamed::kDone;
                    }
                    return Recovered(temporary, destination, backup);
                default:
                    // 1175 and the rest: nothing was changed.
                    return Recovered(temporary, destination, backup);
            }
        }
        if (file_calls::Move(temporary.c_str(), destination.c_str())) return Renamed::kDone;
        error = Words(::GetLastError());
        return Renamed::kFailed;
    }

    std::string CopyInto(OpenFile& file, const std::string& name) override {
        const HANDLE from = static_cast<WinFile&>(file).handle();
        const HANDLE to = ::CreateFileW(Path(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (to == INVALID_HANDLE_VALUE) return Words(::GetLastError());
        std::string error;
        std::vector<char> buffer(1 << 16);
        LARGE_INTEGER start{};
        if (!::SetFilePointerEx(from, start, nullptr, FILE_BEGIN)) error = Words(::GetLastError());
        while (error.empty()) {
            DWORD got = 0;
            if (!::ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &got,
                            nullptr)) {
                error = Words(::GetLastError());
                break;
            }
            if (got == 0) break;
            DWORD put = 0;
            if (!::WriteFile(to, buffer.data(), got, &put, nullptr) || put != got) {
                error = Words(::GetLastError());
            }
        }
        if (error.empty() && (!::SetEndOfFile(to) || !::FlushFileBuffers(to))) {
            error = Words(::GetLastError());
        }
        ::CloseHandle(to);
        return error;
    }

private:
    std::wstring Path(const std::string& name) const { return path_ + WideText(name); }

    // After a ReplaceFileW that failed: the file's name has the old picture or, where only the
    // new one is left, the new one; the new one moves in only where the old one is gone.
    static Renamed Recovered(const std::wstring& temporary, const std::wstring& destination,
                             const std::wstring& backup) {
        if (Exists(destination)) return Renamed::kFailed;
        if (file_calls::Move(temporary.c_str(), destination.c_str())) {
            ::DeleteFileW(backup.c_str());
            return Renamed::kDone;
        }
        if (Exists(backup)) file_calls::Move(backup.c_str(), destination.c_str());
        return Renamed::kFailed;
    }

    std::wstring path_;  // with its separator; empty for the working folder
};

// The folder of `path`, with its separator (empty for the working folder), and the name.
std::pair<std::wstring, std::wstring> SplitName(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L"\\/:");
    if (separator == std::wstring::npos) return {L"", path};
    return {path.substr(0, separator + 1), path.substr(separator + 1)};
}

std::wstring FinalPath(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length);
    }
}

}  // namespace

Place Locate(const std::string& path) {
    Place place;
    std::wstring destination = WideText(path);
    // Asked of the file itself, so that a symbolic link is followed: the file it leads to is
    // replaced. Not there is a new file; anything else that keeps it from being asked is a
    // failure, said before any work.
    const HANDLE handle = file_calls::OpenToInspect(destination.c_str());
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            place.error = Words(error);
            return place;
        }
    } else {
        place.facts.exists = true;
        BY_HANDLE_FILE_INFORMATION information{};
        if (::GetFileType(handle) == FILE_TYPE_DISK &&
            ::GetFileInformationByHandle(handle, &information) &&
            !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            place.facts.regular = true;
            place.facts.links = information.nNumberOfLinks;
            // A file its owner made read-only stays as it is, as writing it in place would.
            if (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
                place.may_not_write = std::strerror(EACCES);
            }
            if (const std::wstring final_path = FinalPath(handle); !final_path.empty()) {
                destination = final_path;
            }
        }
        ::CloseHandle(handle);
    }
    auto [folder, name] = SplitName(destination);
    place.folder = std::make_unique<WinFolder>(folder);
    place.name = Utf8Text(name);
    return place;
}

// NTFS takes 255 UTF-16 units in a name; as many bytes of UTF-8 are never more units.
std::size_t LongestName(Folder& /*folder*/) { return 255; }

}  // namespace files

namespace {

// The identity of an open file on a disk: its volume and its file's 128-bit identifier, or
// (before Windows 8) its 64-bit index. False where the handle is no file on a disk.
bool IdentityOf(HANDLE handle, FILE_ID_INFO& identity) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        ::GetFileType(handle) != FILE_TYPE_DISK) {
        return false;
    }
    if (::GetFileInformationByHandleEx(handle, FileIdInfo, &identity, sizeof identity)) return true;
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handle, &information)) return false;
    identity = {};
    identity.VolumeSerialNumber = information.dwVolumeSerialNumber;
    const ULONGLONG index =
        (static_cast<ULONGLONG>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    std::memcpy(identity.FileId.Identifier, &index, sizeof index);
    return true;
}

}  // namespace

std::optional<StandardStream> StandardStreamAt(const std::string& path) {
    const HANDLE named = file_calls::OpenToInspect(WideText(path).c_str());
    if (named == INVALID_HANDLE_VALUE) return std::nullopt;
    FILE_ID_INFO file{};
    const bool on_disk = IdentityOf(named, file);
    ::CloseHandle(named);
    if (!on_disk) return std::nullopt;  // the null device, a console, a pipe
    for (const auto& [handle, stream] : {std::pair{STD_OUTPUT_HANDLE, StandardStream::kOutput},
                                         std::pair{STD_ERROR_HANDLE, StandardStream::kError}}) {
        // Wine knows no volume (0) for a handle the process was started with: the file's
        // identifier then decides alone.
        FILE_ID_INFO open{};
        if (IdentityOf(::GetStdHandle(handle), open) &&
            (open.VolumeSerialNumber == file.VolumeSerialNumber || open.VolumeSerialNumber == 0) &&
            std::memcmp(&open.FileId, &file.FileId, sizeof file.FileId) == 0) {
            return stream;
        }
    }
    return std::nullopt;
}

}  // namespace orbits

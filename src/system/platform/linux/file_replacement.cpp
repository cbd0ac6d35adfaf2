// The Linux side of system.h's file replacement: a new file beside the old one, locked while
// it is written, and rename(2), which puts it in place in one step.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "interrupt.h"
#include "system.h"

namespace orbits {

namespace {

// A symbolic link is followed this many times at most, as the kernel does (ELOOP).
constexpr int kMaxLinks = 40;

constexpr char kTemporaryTag[] = ".orbits-";
constexpr std::size_t kRandomLength = 6;

// The file `path` stands for, with every symbolic link on the way followed: the file that is
// replaced, so that the link itself stays. It need not exist (a link that leads nowhere yet).
// Empty, with errno set, for a chain of links too long.
std::string FollowLinks(std::string path) {
    for (int links = 0; links < kMaxLinks; ++links) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        std::string target(static_cast<std::size_t>(status.st_size) + 1, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) return path;  // gone meanwhile: whatever is there now is used
        target.resize(static_cast<std::size_t>(length));
        if (!target.starts_with('/')) {
            const std::size_t slash = path.rfind('/');
            if (slash != std::string::npos) target = path.substr(0, slash + 1) + target;
        }
        path = target;
    }
    errno = ELOOP;
    return {};
}

// The folder of `path`, with its slash ("" for the working folder), and the name in it.
std::pair<std::string, std::string> SplitName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Removes what runs killed before they finished left beside `name` in `folder`. A run that is
// still writing holds the lock on its file, so only the files of runs that are gone are
// taken; a run checks that its file is still there once it holds the lock (CreateTemporary).
void RemoveLeftovers(const std::string& folder, const std::string& name) {
    const std::string prefix = "." + name + kTemporaryTag;
    DIR* const directory = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!directory) return;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string entry_name = entry->d_name;
        if (!entry_name.starts_with(prefix) || entry_name.size() != prefix.size() + kRandomLength) {
            continue;
        }
        const std::string path = folder + entry_name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat status {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &status) == 0 &&
            S_ISREG(status.st_mode)) {
            ::unlink(path.c_str());
        }
        ::close(fd);
    }
    ::closedir(directory);
}

// Creates `.NAME.orbits-XXXXXX` in `folder` with the permissions a new file gets there (the
// mode 0666 less the umask, or the folder's default ACL), and locks it: its descriptor, or -1
// with errno set.
int CreateTemporary(const std::string& folder, const std::string& name, std::string& path) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::minstd_rand random(seed());
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = folder + "." + name + kTemporaryTag;
        for (std::size_t i = 0; i < kRandomLength; ++i) path += kLetters[letter(random)];
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // Another run may have taken the file for a leftover between its creation and the
        // lock: then the name leads elsewhere, or nowhere, and this one starts again.
        struct stat mine {
        }, named{};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &mine) == 0 &&
            ::lstat(path.c_str(), &named) == 0 && mine.st_ino == named.st_ino &&
            mine.st_dev == named.st_dev) {
            return fd;
        }
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

FileReplacement Failed(FileReplacement replacement, int error) {
    replacement.file = nullptr;
    replacement.error = std::strerror(error);
    return replacement;
}

}  // namespace

FileReplacement StartReplacing(const std::string& path) {
    FileReplacement replacement;
    replacement.destination = path;
    struct stat status {};
    const bool exists = ::stat(path.c_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode)) {
        // A device or a FIFO takes the bytes as they come; renaming over it would replace the
        // device node itself (as root) or the pipe a reader waits on.
        replacement.file = std::fopen(path.c_str(), "wb");
        if (!replacement.file) return Failed(replacement, errno);
        return replacement;
    }
    replacement.destination = FollowLinks(path);
    if (replacement.destination.empty()) return Failed(replacement, errno);
    // A file its owner made read-only stays as it is, as writing it in place would.
    if (exists && ::access(replacement.destination.c_str(), W_OK) != 0) {
        return Failed(replacement, errno);
    }
    replacement.replaces = exists;
    const auto [folder, name] = SplitName(replacement.destination);
    RemoveLeftovers(folder, name);
    const int fd = CreateTemporary(folder, name, replacement.temporary);
    if (fd < 0) {
        const int error = errno;
        replacement.temporary.clear();
        return Failed(replacement, error);
    }
    RemoveOnInterrupt(replacement.temporary);
    if (exists) {
        // The owner first, since changing it may clear the set-user-ID bits; an owner this
        // process may not give (it is not root) leaves the file this process's, as any file
        // it writes.
        if (status.st_uid != ::geteuid() || status.st_gid != ::getegid()) {
            const int refused = ::fchown(fd, status.st_uid, status.st_gid);
            (void)refused;
        }
        if (::fchmod(fd, status.st_mode & 07777) != 0) {
            const int error = errno;
            ::close(fd);
            AbandonReplacing(replacement);
            return Failed(replacement, error);
        }
    }
    replacement.file = ::fdopen(fd, "wb");
    if (!replacement.file) {
        const int error = errno;
        ::close(fd);
        AbandonReplacing(replacement);
        return Failed(replacement, error);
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
    // On the disk before its name is: a crash after the rename must not leave an empty file
    // where the old one was.
    if (std::fflush(file) != 0 || ::fsync(::fileno(file)) != 0) {
        const int error = errno;
        AbandonReplacing(replacement);
        return std::strerror(error);
    }
    RemoveOnInterrupt({});
    // Renamed while still open and locked, so that no other run takes it for a leftover.
    if (::rename(replacement.temporary.c_str(), replacement.destination.c_str()) != 0) {
        const int error = errno;
        AbandonReplacing(replacement);
        return std::strerror(error);
    }
    replacement.temporary.clear();
    replacement.file = nullptr;
    // Everything is written and flushed: closing cannot lose a byte any more.
    std::fclose(file);
    return {};
}

void AbandonReplacing(FileReplacement& replacement) {
    if (!replacement.temporary.empty()) {
        RemoveOnInterrupt({});
        ::unlink(replacement.temporary.c_str());
        replacement.temporary.clear();
    }
    if (replacement.file) std::fclose(replacement.file);
    replacement.file = nullptr;
}

}  // namespace orbits

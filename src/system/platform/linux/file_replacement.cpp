// The Linux primitives of the shared file replacement (file_primitives.h): a folder held by a
// descriptor, so that every name is taken in the folder the walk found and no link is followed
// behind the walk's back; flock(2) for the lock; renameat(2) for the rename; xattrs and
// fchown(2) for what a file has. And StandardStreamAt, by device and inode.

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "file_primitives.h"
#include "interrupt.h"
#include "replacement_policy.h"
#include "system.h"

namespace orbits {

namespace files {

namespace {

// A symbolic link is followed this many times at most, as the kernel does (ELOOP).
constexpr int kMaxLinks = 40;
constexpr long kProcMagic = 0x9fa0;  // statfs's f_type of /proc

std::string Words(int error) { return std::strerror(error); }

// A descriptor closed with its owner.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            Reset();
            fd_ = other.Release();
        }
        return *this;
    }
    int get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }
    void Reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The extended attributes of the file at `path` (a /proc/self/fd path), or of `fd`: their
// names, or false when they cannot be read. A file system without them has none.
bool AttributeNames(int fd, const std::string& path, std::vector<std::string>& names) {
    names.clear();
    std::vector<char> buffer(1024);
    for (;;) {
        const ssize_t size = fd >= 0 ? ::flistxattr(fd, buffer.data(), buffer.size())
                                     : ::listxattr(path.c_str(), buffer.data(), buffer.size());
        if (size >= 0) {
            for (const char* name = buffer.data(); name < buffer.data() + size;
                 name += std::strlen(name) + 1) {
                names.emplace_back(name);
            }
            return true;
        }
        if (errno == ENOTSUP) return true;
        if (errno != ERANGE) return false;
        buffer.resize(buffer.size() * 4);
        if (buffer.size() > (1u << 24)) return false;
    }
}

bool AttributeValue(int fd, const std::string& path, const std::string& name, std::string& value) {
    value.assign(256, '\0');
    for (;;) {
        const ssize_t size =
            fd >= 0 ? ::fgetxattr(fd, name.c_str(), value.data(), value.size())
                    : ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (size >= 0) {
            value.resize(static_cast<std::size_t>(size));
            return true;
        }
        if (errno != ERANGE || value.size() > (1u << 24)) return false;
        value.assign(value.size() * 4, '\0');
    }
}

// The permissions a file created with mode 0666 gets in the folder `dir`: those the folder's
// default ACL gives, or 0666 less the umask. The temporary file is made 0600 and given these
// once whole, so that it is the file a plain create would have made.
mode_t NewFileMode(int dir) {
    std::string acl;
    const std::string path = "/proc/self/fd/" + std::to_string(dir);
    if (AttributeValue(-1, path, "system.posix_acl_default", acl) && acl.size() >= 4) {
        // posix_acl_xattr: a 4-byte version, then entries of tag (2 bytes), permissions
        // (2 bytes) and an id (4 bytes), little-endian.
        int user = -1, group = -1, mask = -1, other = -1;
        for (std::size_t at = 4; at + 8 <= acl.size(); at += 8) {
            const auto byte = [&](std::size_t i) {
                return static_cast<unsigned char>(acl[at + i]);
            };
            const int tag = byte(0) | byte(1) << 8;
            const int permissions = (byte(2) | byte(3) << 8) & 7;
            if (tag == 0x01) user = permissions;
            if (tag == 0x04) group = permissions;
            if (tag == 0x10) mask = permissions;
            if (tag == 0x20) other = permissions;
        }
        if (user >= 0 && group >= 0 && other >= 0) {
            const int group_class = mask >= 0 ? mask : group;
            return static_cast<mode_t>(((user << 6) | (group_class << 3) | other) & 0666);
        }
    }
    // The umask can only be read by setting it; files are replaced before the trace's threads
    // start, so nothing else reads it meanwhile.
    const mode_t umask = ::umask(022);
    ::umask(umask);
    return 0666 & ~umask;
}

class LinuxFile : public OpenFile {
public:
    // `mode`: the permissions a new file gets in its folder.
    LinuxFile(Descriptor fd, bool looking_only, mode_t mode = 0)
        : fd_(std::move(fd)), looking_only_(looking_only), new_mode_(mode) {}
    ~LinuxFile() override {
        if (stream_) {
            std::fclose(stream_);
            fd_.Release();
        }
    }

    int fd() const { return fd_.get(); }
    bool looking_only() const { return looking_only_; }

    std::FILE* Stream(std::string& error) override {
        if (!stream_) stream_ = ::fdopen(fd_.get(), "wb");
        if (!stream_) error = Words(errno);
        return stream_;
    }

    std::string FlushToDisk() override {
        if (stream_ && std::fflush(stream_) != 0) return Words(errno);
        return ::fsync(fd_.get()) == 0 ? std::string() : Words(errno);
    }

    bool TakeWhatItHas(const OpenFile* old_file) override {
        if (!old_file) return ::fchmod(fd_.get(), new_mode_) == 0;
        const auto& old = static_cast<const LinuxFile&>(*old_file);
        struct stat was {
        }, is{};
        if (::fstat(old.fd(), &was) != 0 || ::fstat(fd_.get(), &is) != 0) return false;
        bool kept = true;
        // The owner first, since giving it clears the set-user-ID bits; the group with it. An
        // owner or a group this user may not give is kept only by copying in place.
        if ((was.st_uid != is.st_uid || was.st_gid != is.st_gid) &&
            ::fchown(fd_.get(), was.st_uid, was.st_gid) != 0) {
            kept = false;
        }
        // The extended attributes, the ACL among them, exactly: what the old file has, and
        // nothing that the folder gave the new one (a default ACL the old file did not take).
        const int old_fd = old.looking_only() ? -1 : old.fd();
        const std::string old_path = "/proc/self/fd/" + std::to_string(old.fd());
        std::vector<std::string> old_names, new_names;
        if (!AttributeNames(old_fd, old_path, old_names) ||
            !AttributeNames(fd_.get(), {}, new_names)) {
            return false;
        }
        for (const std::string& name : new_names) {
            if (std::find(old_names.begin(), old_names.end(), name) == old_names.end() &&
                ::fremovexattr(fd_.get(), name.c_str()) != 0) {
                kept = false;
            }
        }
        std::string value;
        for (const std::string& name : old_names) {
            if (!AttributeValue(old_fd, old_path, name, value) ||
                ::fsetxattr(fd_.get(), name.c_str(), value.data(), value.size(), 0) != 0) {
                kept = false;
            }
        }
        // The permissions last: they agree with the ACL just given.
        if (::fchmod(fd_.get(), was.st_mode & 07777) != 0) kept = false;
        return kept;
    }

private:
    Descriptor fd_;
    bool looking_only_;  // opened with O_PATH: no reading, no lock, no xattrs through it
    mode_t new_mode_;
    std::FILE* stream_ = nullptr;
};

// Blocks the signals that end the process while a file is copied in place, so that the copy
// is not cut short halfway; they come once it is done.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            sigaddset(&held, signal_number);
        }
        ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

private:
    sigset_t previous_;
};

class LinuxFolder : public Folder {
public:
    LinuxFolder(Descriptor dir, bool procfs) : dir_(std::move(dir)), procfs_(procfs) {}
    ~LinuxFolder() override { RemoveOnInterrupt({}, nullptr); }

    int fd() const { return dir_.get(); }

    std::vector<std::string> Names() override {
        std::vector<std::string> names;
        const int fd = ::openat(dir_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return names;
        DIR* const directory = ::fdopendir(fd);
        if (!directory) {
            ::close(fd);
            return names;
        }
        while (const dirent* entry = ::readdir(directory)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(directory);
        return names;
    }

    std::unique_ptr<OpenFile> OpenToLook(const std::string& name, Facts& facts) override {
        facts = {};
        struct stat status {};
        if (::fstatat(dir_.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return {};
        facts.exists = true;
        bool looking_only = false;
        Descriptor fd;
        if (S_ISREG(status.st_mode)) {
            fd = Descriptor(
                ::openat(dir_.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        }
        if (fd.get() < 0) {
            // Not readable, or not a plain file (a device is never opened to look at it).
            fd = Descriptor(::openat(dir_.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
            looking_only = true;
        }
        if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0) return {};
        facts.regular = S_ISREG(status.st_mode);
        facts.links = status.st_nlink;
        facts.mine = status.st_uid == ::geteuid();
        return std::make_unique<LinuxFile>(std::move(fd), looking_only);
    }

    Lock TryLock(OpenFile& file) override {
        const auto& linux_file = static_cast<LinuxFile&>(file);
        if (linux_file.looking_only()) return Lock::kUnavailable;
        if (::flock(linux_file.fd(), LOCK_EX | LOCK_NB) == 0) return Lock::kTaken;
        return errno == EWOULDBLOCK ? Lock::kHeld : Lock::kUnavailable;
    }

    void RemoveIfStill(const std::string& name, const OpenFile& file) override {
        struct stat named {
        }, open{};
        if (::fstatat(dir_.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            ::fstat(static_cast<const LinuxFile&>(file).fd(), &open) == 0 &&
            SameFile(named, open)) {
            ::unlinkat(dir_.get(), name.c_str(), 0);
        }
    }

    std::unique_ptr<OpenFile> CreateExclusive(const std::string& name, bool& exists,
                                              std::string& error) override {
        exists = false;
        if (new_mode_ == kUnknownMode) new_mode_ = NewFileMode(dir_.get());
        Descriptor fd(::openat(dir_.get(), name.c_str(),
                               O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() < 0) {
            exists = errno == EEXIST;
            error = Words(errno);
            return {};
        }
        // Where the system refuses locks, the file is written without one: no other run
        // removes it then, since none can tell that it is a leftover.
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            exists = true;  // another run is taking it for a leftover: a new name
            return {};
        }
        // Another run may have removed it as a leftover between its creation and the lock:
        // then the name leads elsewhere, or nowhere, and this one starts again.
        struct stat mine {
        }, named{};
        if (::fstat(fd.get(), &mine) != 0 ||
            ::fstatat(dir_.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !SameFile(mine, named)) {
            exists = true;
            return {};
        }
        return std::make_unique<LinuxFile>(std::move(fd), false, new_mode_);
    }

    void RemoveOnInterrupt(const std::string& name, OpenFile* /*file*/) override {
        orbits::RemoveOnInterrupt(name.empty() ? -1 : dir_.get(), name);
    }

    void Remove(const std::string& name) override { ::unlinkat(dir_.get(), name.c_str(), 0); }

    std::FILE* OpenInPlace(const std::string& name, std::string& error) override {
        // A descriptor's link in /proc (a pipe's, a socket's) is followed by the kernel alone.
        const int follow = procfs_ ? 0 : O_NOFOLLOW;
        const int fd = ::openat(dir_.get(), name.c_str(), O_WRONLY | O_CLOEXEC | follow);
        if (fd < 0) {
            error = Words(errno);
            return nullptr;
        }
        std::FILE* const stream = ::fdopen(fd, "wb");
        if (!stream) {
            error = Words(errno);
            ::close(fd);
        }
        return stream;
    }

    Renamed RenameOver(const std::string& from, OpenFile& /*file*/, const std::string& to,
                       bool to_exists, const std::string& /*spare*/, std::string& error) override {
        if (::renameat(dir_.get(), from.c_str(), dir_.get(), to.c_str()) == 0)
            return Renamed::kDone;
        error = Words(errno);
        // A mount point (a bind-mounted file) or another user's file in a sticky folder.
        const bool refused = errno == EBUSY || errno == EPERM || errno == EXDEV;
        return refused && to_exists ? Renamed::kRefused : Renamed::kFailed;
    }

    std::string CopyInto(OpenFile& file, const std::string& name) override {
        const int from = static_cast<LinuxFile&>(file).fd();
        const SignalsHeld held;
        Descriptor to(
            ::openat(dir_.get(), name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat source {
        }, target{};
        if (to.get() < 0 || ::fstat(to.get(), &target) != 0 || ::fstat(from, &source) != 0) {
            return Words(errno);
        }
        if (!S_ISREG(target.st_mode)) return Words(EINVAL);
        // Room first, where the file system can promise it: a full disk then fails before a
        // byte of the old file is changed.
        if (::fallocate(to.get(), FALLOC_FL_KEEP_SIZE, 0, source.st_size) != 0 &&
            errno != EOPNOTSUPP && errno != ENOSYS) {
            return Words(errno);
        }
        std::vector<char> buffer(1 << 16);
        for (off_t at = 0; at < source.st_size;) {
            const ssize_t got = ::pread(from, buffer.data(), buffer.size(), at);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return Words(got < 0 ? errno : EIO);
            for (ssize_t done = 0; done < got;) {
                const ssize_t put = ::pwrite(to.get(), buffer.data() + done,
                                             static_cast<std::size_t>(got - done), at + done);
                if (put < 0 && errno == EINTR) continue;
                if (put <= 0) return Words(put < 0 ? errno : ENOSPC);
                done += put;
            }
            at += got;
        }
        if (::ftruncate(to.get(), source.st_size) != 0 || ::fsync(to.get()) != 0) {
            return Words(errno);
        }
        return {};
    }

    std::size_t Longest() const {
        const long longest = ::fpathconf(dir_.get(), _PC_NAME_MAX);
        return longest > 0 ? static_cast<std::size_t>(longest) : 255;
    }

private:
    static constexpr mode_t kUnknownMode = static_cast<mode_t>(-1);
    Descriptor dir_;
    bool procfs_;
    mode_t new_mode_ = kUnknownMode;
};

bool OnProc(int dir) {
    struct statfs status {};
    return ::fstatfs(dir, &status) == 0 && status.f_type == kProcMagic;
}

std::deque<std::string> Parts(const std::string& path) {
    std::deque<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

}  // namespace

Place Locate(const std::string& path) {
    Place place;
    if (path.empty()) {
        place.error = Words(ENOENT);
        return place;
    }
    const auto root = [] { return Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)); };
    Descriptor dir =
        path.starts_with('/') ? root() : Descriptor(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::deque<std::string> parts = Parts(path);
    int links = 0;
    const uid_t follower = ::geteuid();
    while (!parts.empty()) {
        if (dir.get() < 0) {
            place.error = Words(errno);
            return place;
        }
        const std::string part = parts.front();
        parts.pop_front();
        const bool last = parts.empty();
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            dir = Descriptor(::openat(dir.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            continue;
        }
        struct stat status {};
        if (::fstatat(dir.get(), part.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT && last) {
                // Not there yet: made new in this folder.
                place.folder = std::make_unique<LinuxFolder>(std::move(dir), false);
                place.name = part;
                return place;
            }
            place.error = Words(errno);
            return place;
        }
        if (S_ISLNK(status.st_mode)) {
            struct stat folder {};
            if (++links > kMaxLinks || ::fstat(dir.get(), &folder) != 0) {
                place.error = Words(links > kMaxLinks ? ELOOP : errno);
                return place;
            }
            const LinkFacts facts{(folder.st_mode & S_ISVTX) != 0, (folder.st_mode & S_IWOTH) != 0,
                                  folder.st_uid, status.st_uid, follower};
            if (!MayFollowLink(facts)) {
                place.error = Words(EACCES) +
                              " (a link of another user's in a sticky folder that anyone may "
                              "write to is not followed)";
                return place;
            }
            std::string target(static_cast<std::size_t>(std::max<off_t>(status.st_size, 255)) + 1,
                               '\0');
            const ssize_t length =
                ::readlinkat(dir.get(), part.c_str(), target.data(), target.size());
            if (length <= 0) {
                place.error = Words(length < 0 ? errno : ENOENT);
                return place;
            }
            target.resize(static_cast<std::size_t>(length));
            if (!target.starts_with('/') && target.find(':') != std::string::npos &&
                OnProc(dir.get())) {
                // A descriptor's link in /proc ("pipe:[...]"), which only the kernel can follow:
                // what it leads to is no file with a name, so it is written into as it is.
                if (!last) {
                    place.error = Words(ENOTDIR);
                    return place;
                }
                place.facts.exists = true;
                place.folder = std::make_unique<LinuxFolder>(std::move(dir), true);
                place.name = part;
                return place;
            }
            if (target.starts_with('/')) dir = root();
            std::deque<std::string> target_parts = Parts(target);
            parts.insert(parts.begin(), target_parts.begin(), target_parts.end());
            continue;
        }
        if (last) {
            auto folder = std::make_unique<LinuxFolder>(std::move(dir), false);
            place.file = folder->OpenToLook(part, place.facts);
            if (!place.file) {  // there, if not to be opened
                place.facts = {true, S_ISREG(status.st_mode), status.st_nlink,
                               status.st_uid == follower};
            }
            if (::faccessat(folder->fd(), part.c_str(), W_OK, AT_EACCESS) != 0) {
                place.may_not_write = Words(errno);
            }
            place.folder = std::move(folder);
            place.name = part;
            return place;
        }
        if (!S_ISDIR(status.st_mode)) {
            place.error = Words(ENOTDIR);
            return place;
        }
        dir = Descriptor(
            ::openat(dir.get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    // The path ends in a folder: "a/", ".", "..".
    place.error = Words(EISDIR);
    return place;
}

std::size_t LongestName(Folder& folder) { return static_cast<LinuxFolder&>(folder).Longest(); }

}  // namespace files

std::optional<StandardStream> StandardStreamAt(const std::string& path) {
    struct stat named {};
    if (path.empty() || ::stat(path.c_str(), &named) != 0) return std::nullopt;
    struct stat null {};
    if (S_ISCHR(named.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
        named.st_rdev == null.st_rdev) {
        return std::nullopt;
    }
    for (const auto& [fd, stream] : {std::pair{STDOUT_FILENO, StandardStream::kOutput},
                                     std::pair{STDERR_FILENO, StandardStream::kError}}) {
        struct stat open {};
        if (::fstat(fd, &open) == 0 && files::SameFile(named, open)) return stream;
    }
    return std::nullopt;
}

}  // namespace orbits

#pragma once
// What the tests of orbits-trace --picture share: the old file they put in its way, the names
// in a folder, the picture they expect, and orbits-trace started with a pipe for its trace.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/png_reader.h"
#include "trace_process.h"

namespace orbits::testing {

// What the user had: 7669 bytes that are no picture, so that a byte of it changed shows.
inline std::string OldBytes() {
    std::string bytes;
    for (int i = 0; i < 7669; ++i) bytes += static_cast<char>("old picture\n"[i % 12] ^ (i / 12));
    return bytes;
}

inline void WriteFile(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    chmod(path.c_str(), mode);
}

// The names in `folder`, sorted, without "." and "..".
inline std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    DIR* const directory = opendir(folder.c_str());
    while (const dirent* entry = directory ? readdir(directory) : nullptr) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    if (directory) closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

// A file that replaced another is the picture the run should have made.
inline void ExpectPicture(const std::string& path) {
    std::string error;
    const std::optional<Bitmap> picture = ReadPng(path, &error);
    ASSERT_TRUE(picture) << path << ": " << error;
    EXPECT_EQ(picture->width(), 862);
    EXPECT_EQ(picture->height(), 606);
}

// orbits-trace with standard output into a pipe whose reading end it returns, standard error
// on the null device, as the user and with the environment of `setup`, and no core file.
inline pid_t StartTrace(const std::vector<std::string>& arguments, int& read_end,
                        const StdoutSetup& setup = {}) {
    const std::string program = TraceFor(setup);
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(ends[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        BecomeUser(setup);
        alarm(kHangSeconds);
        ExecTrace(arguments, program);
    }
    close(ends[1]);
    read_end = ends[0];
    return pid;
}

// Reads `count` bytes of the trace: then the run is under way, past making its picture file.
inline bool ReadSome(int fd, std::size_t count) {
    char buffer[4096];
    while (count > 0) {
        const ssize_t n = read(fd, buffer, std::min(sizeof buffer, count));
        if (n <= 0) return false;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// Reads to the end, so that a program being ended never waits on a full pipe.
inline void Drain(int fd) {
    char buffer[4096];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
}

inline int WaitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// The user nobody, whom root runs the program as where a test needs another user.
inline constexpr uid_t kNobody = 65534;
// A third user, neither root nor nobody: the owner of a folder where a link of either is
// another's.
inline constexpr uid_t kDaemon = 1;

// Whom a test runs the program as: root and nobody when the test runs as root, else the user
// it runs as, who is not root.
struct Runner {
    std::string name;
    int user = -1;  // StdoutSetup::user: -1 for the test's own user
    uid_t uid() const { return user >= 0 ? static_cast<uid_t>(user) : geteuid(); }
};
inline std::vector<Runner> Runners() {
    if (geteuid() == 0) return {{"root", -1}, {"nobody", static_cast<int>(kNobody)}};
    return {{"a user without root", -1}};
}

// Gives `path` (not following a link) to `uid`, and its group too; false where the test may
// not (it does not run as root).
inline bool GiveTo(const std::string& path, uid_t uid, gid_t gid) {
    if (geteuid() != 0) return uid == geteuid();
    return lchown(path.c_str(), uid, gid) == 0;
}
inline bool GiveTo(const std::string& path, uid_t uid) {
    return GiveTo(path, uid, uid == 0 ? 0 : uid);
}

inline ino_t InodeOf(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

}  // namespace orbits::testing

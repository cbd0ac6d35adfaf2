#pragma once
// Running the real orbits-trace (ORBITS_TRACE_PATH) as a child with its standard output set
// up as a test needs, and its standard error and exit status collected.

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace orbits::testing {

// A directory of its own for each test, removed with everything in it.
struct TempDir {
    std::string path;
    TempDir() {
        char pattern[] = "/tmp/orbits-trace-test-XXXXXX";
        path = mkdtemp(pattern);
    }
    // A directory that cannot be removed must not fail the test that used it.
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// How standard output of the child is set up.
struct StdoutSetup {
    std::string file;     // write to this file (created, truncated)
    int fd = -1;          // or use this descriptor
    bool closed = false;  // or leave standard output closed
    rlim_t file_size_limit = RLIM_INFINITY;
    // When the test runs as root: the user the program runs as, for a test of permissions that
    // root would pass by (-1: root itself), with these supplementary groups. Ignored for any
    // other user.
    int user = -1;
    std::vector<gid_t> groups;
    // More of the environment, NAME=VALUE each.
    std::vector<std::string> environment;
    // Standard error into this file (appended to) instead of the pipe the result reads; the
    // result's text is then what the file holds after the run.
    std::string error_file;
};

inline StdoutSetup ToFile(const std::string& path, rlim_t file_size_limit = RLIM_INFINITY) {
    StdoutSetup setup;
    setup.file = path;
    setup.file_size_limit = file_size_limit;
    return setup;
}
inline StdoutSetup ToDescriptor(int fd) {
    StdoutSetup setup;
    setup.fd = fd;
    return setup;
}
inline StdoutSetup Closed() {
    StdoutSetup setup;
    setup.closed = true;
    return setup;
}

// A pseudo-terminal: `terminal` is the program's side, raw so that it passes CR LF on as they
// are; `master` is what a terminal window reads. Both -1 when one cannot be had. Take the two
// ends into plain variables, not a structured binding: Clang 14 lets no lambda capture one.
struct Terminal {
    int master = -1;
    int terminal = -1;
};
inline Terminal OpenRawTerminal() {
    Terminal pair;
    pair.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (pair.master < 0 || grantpt(pair.master) != 0 || unlockpt(pair.master) != 0) return {};
    pair.terminal = open(ptsname(pair.master), O_RDWR | O_NOCTTY);
    termios mode{};
    if (pair.terminal < 0 || tcgetattr(pair.terminal, &mode) != 0) return {};
    cfmakeraw(&mode);
    if (tcsetattr(pair.terminal, TCSANOW, &mode) != 0) return {};
    return pair;
}

struct Result {
    int status = -1;  // exit status, or 128 + signal
    std::string stderr_text;
};

inline int StatusOf(int wait_status) {
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

// A program that has not ended after this long hangs: the alarm ends it with SIGALRM, which
// the test then reports as a signal instead of waiting for the test runner's timeout.
inline constexpr unsigned kHangSeconds = 60;

// A copy of orbits-trace that any user can run, for a test that runs it as another user: the
// build folder may lie below a folder closed to others (/root, a home of mode 0700, a folder
// made with mktemp -d), where that user could not even start it (status 127). Made once, in a
// fresh folder that all may read, and removed when the test program ends.
inline const std::string& TraceForAnyUser() {
    static const std::string path = [] {
        char pattern[] = "/tmp/orbits-trace-program-XXXXXX";
        const char* const folder = mkdtemp(pattern);
        if (!folder || chmod(folder, 0755) != 0) return std::string(ORBITS_TRACE_PATH);
        const std::string copy = std::string(folder) + "/orbits-trace";
        std::error_code error;
        std::filesystem::copy_file(ORBITS_TRACE_PATH, copy, error);
        if (error || chmod(copy.c_str(), 0755) != 0) return std::string(ORBITS_TRACE_PATH);
        static const std::string made = folder;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        return copy;
    }();
    return path;
}

// In a child process: becomes orbits-trace (the build's, or `program`) with `arguments`; ends
// with 127 when it cannot.
[[noreturn]] inline void ExecTrace(const std::vector<std::string>& arguments,
                                   const std::string& program = ORBITS_TRACE_PATH) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

// In a child process: becomes the user of `setup` (when the test runs as root, with only the
// groups it names), with its environment added; ends with 126 when it cannot.
inline void BecomeUser(const StdoutSetup& setup) {
    for (const std::string& variable : setup.environment) putenv(strdup(variable.c_str()));
    if (setup.user >= 0 && geteuid() == 0) {
        const auto user = static_cast<uid_t>(setup.user);
        if (setgroups(setup.groups.size(), setup.groups.data()) != 0 || setgid(user) != 0 ||
            setuid(user) != 0) {
            _exit(126);
        }
    }
}

// The program a child with `setup` runs: a copy any user can run, for another user.
inline std::string TraceFor(const StdoutSetup& setup) {
    return setup.user >= 0 && geteuid() == 0 ? TraceForAnyUser() : ORBITS_TRACE_PATH;
}

inline Result RunTrace(const std::vector<std::string>& arguments, const StdoutSetup& setup) {
    const std::string program = TraceFor(setup);
    // Standard error goes to a pipe, out of reach of a file size limit.
    int error_pipe[2];
    if (pipe(error_pipe) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        if (setup.error_file.empty()) {
            dup2(error_pipe[1], STDERR_FILENO);
        } else {
            const int error = open(setup.error_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2(error, STDERR_FILENO);
        }
        close(error_pipe[0]);
        close(error_pipe[1]);
        if (setup.closed) {
            close(STDOUT_FILENO);
        } else if (setup.fd >= 0) {
            dup2(setup.fd, STDOUT_FILENO);
        } else {
            const int out = open(setup.file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, STDOUT_FILENO);
        }
        if (setup.file_size_limit != RLIM_INFINITY) {
            const rlimit limit{setup.file_size_limit, setup.file_size_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        BecomeUser(setup);
        alarm(kHangSeconds);
        ExecTrace(arguments, program);
    }
    close(error_pipe[1]);
    Result result;
    char buffer[4096];
    for (ssize_t n; (n = read(error_pipe[0], buffer, sizeof buffer)) > 0;) {
        result.stderr_text.append(buffer, static_cast<std::size_t>(n));
    }
    close(error_pipe[0]);
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    result.status = StatusOf(wait_status);
    if (!setup.error_file.empty()) {
        std::ifstream file(setup.error_file, std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        result.stderr_text = content.str();
    }
    return result;
}

// Starts `body` in a child process (a reader on the other end of a pipe or a terminal);
// returns its id.
inline pid_t StartChild(const std::function<void()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(kHangSeconds);
        body();
        _exit(0);
    }
    return pid;
}

// Copies `from` to the file `path` until end of input, an error, or `limit` bytes.
inline void CopyToFile(int from, const std::string& path, std::size_t limit = SIZE_MAX,
                       std::chrono::microseconds pause = {}) {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char buffer[4096];
    std::size_t copied = 0;
    while (copied < limit) {
        const ssize_t n = read(from, buffer, std::min(sizeof buffer, limit - copied));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (write(file, buffer, static_cast<std::size_t>(n)) != n) _exit(1);
        copied += static_cast<std::size_t>(n);
        if (pause.count() > 0) std::this_thread::sleep_for(pause);
    }
    close(file);
}

}  // namespace orbits::testing

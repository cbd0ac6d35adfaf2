// The POSIX side of system.h.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "descriptor_device.h"
#include "system.h"

namespace orbits {

namespace {

// A program started with standard input, output or error closed would hand that descriptor
// number to the next file it opens (the picture file, the display connection) and then write
// its trace into it. Each closed one is taken with /dev/null: standard output read-only, so
// that writing the trace still fails as "not open for output", the others as they are
// usually opened.
void ReserveStandardDescriptors() {
    const int modes[] = {O_RDONLY, O_RDONLY, O_WRONLY};
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // Opening gives the lowest free number, which is `fd`: every lower one is open.
        const int opened = ::open("/dev/null", modes[fd] | O_CLOEXEC);
        if (opened >= 0 && opened != fd) ::close(opened);
    }
}

}  // namespace

void StartProcess() {
    ReserveStandardDescriptors();
    // A closed pipe or an exceeded file size limit must come back as a write error, not end
    // the process silently: the window program shows it, and orbits-trace decides itself to
    // end quietly for a closed pipe (EndForGoneReader). Ctrl+C and a closed terminal keep
    // ending the process at once.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

bool ReaderIsGone(int code) { return code == IoErrorCodeFromErrno(EPIPE); }

void EndForGoneReader() {
    // StartProcess ignored SIGPIPE, and the parent may have blocked it: undo both, then take
    // the signal the kernel would have sent.
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    ::sigprocmask(SIG_UNBLOCK, &pipe_signal, nullptr);
    ::raise(SIGPIPE);
    ::_exit(128 + SIGPIPE);  // not reached: the status a shell would show for the signal
}

bool IsTerminal(StandardStream stream) {
    return ::isatty(stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

OutputDevice& StandardOutput() {
    // Never destroyed: the window program writes the tail of its trace from an exit handler,
    // which may run after static objects are gone.
    static auto* const device = new FileDescriptorDevice(STDOUT_FILENO);
    return *device;
}

std::string ExecutableFileName() {
    // The executable's own file, as the kernel knows it; the name it was started by if that
    // cannot be read.
    std::string path;
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer) {
        path.assign(buffer, static_cast<std::size_t>(length));
    } else {
        path = program_invocation_name;
    }
    return path.substr(path.rfind('/') + 1);
}

}  // namespace orbits

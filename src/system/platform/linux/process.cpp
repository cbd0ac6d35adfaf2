// The Linux side of system.h.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include "descriptor_device.h"
#include "interrupt.h"
#include "line_blanking.h"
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

std::string SystemName() {
    utsname name{};
    return ::uname(&name) == 0 ? name.sysname : "POSIX";
}

GoneReaderEnding HowGoneReaderEnds() { return {128 + SIGPIPE, "SIGPIPE"}; }

std::string SystemErrorText(int code) {
    const int error = ErrnoOfIoErrorCode(code);
    return error != 0 ? std::strerror(error) : std::string();
}

int ProcessorsAvailable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

namespace {

// Read by the signal handler, on whichever thread the signal comes: a lock-free atomic is
// safe there.
std::atomic<std::size_t> g_blank_length{0};
static_assert(std::atomic<std::size_t>::is_always_lock_free);

// The file the handler removes, a name in the folder g_remove_folder, written only while
// g_remove is false, so the handler never reads it half-written.
char g_remove_name[4096];
int g_remove_folder = -1;
std::atomic<bool> g_remove{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Writes to standard error with write(2) alone, the only output a signal handler may make.
void WriteFromHandler(const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(STDERR_FILENO, bytes, count);
        if (written <= 0) return;  // nothing else to be done about it here
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

// Blanks the line and removes the unfinished file, then ends the process by the same signal,
// its handler reset by then: the parent sees an interrupted program, as it would without the
// handler.
extern "C" void BlankAndEnd(int signal_number) {
    const int saved_errno = errno;
    if (g_remove.exchange(false)) ::unlinkat(g_remove_folder, g_remove_name, 0);
    if (const std::size_t length = g_blank_length.load(); length > 0) {
        WriteBlanking(length, WriteFromHandler);
    }
    errno = saved_errno;
    ::raise(signal_number);
}

// The handlers go in once, when first needed; a signal the process was started with ignored
// stays ignored.
void InstallInterruptHandlers() {
    static const bool installed = [] {
        for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            struct sigaction previous {};
            if (::sigaction(signal_number, nullptr, &previous) != 0 ||
                previous.sa_handler == SIG_IGN) {
                continue;
            }
            struct sigaction action {};
            action.sa_handler = BlankAndEnd;
            sigemptyset(&action.sa_mask);
            // Reset to the default on entry, so that the signal raised again ends the process.
            action.sa_flags = SA_RESETHAND;
            ::sigaction(signal_number, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
}

}  // namespace

void BlankOnInterrupt(std::size_t length) {
    g_blank_length.store(length);
    if (length > 0) InstallInterruptHandlers();
}

void RemoveOnInterrupt(int folder, const std::string& name) {
    g_remove.store(false);
    if (name.empty() || name.size() >= sizeof g_remove_name) return;
    name.copy(g_remove_name, name.size());
    g_remove_name[name.size()] = '\0';
    g_remove_folder = folder;
    InstallInterruptHandlers();
    g_remove.store(true);
}

}  // namespace orbits

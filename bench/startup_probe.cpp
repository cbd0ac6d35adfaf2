// orbits-startup-probe COMMAND [ARGS...]: how long COMMAND takes from its start to a mapped
// top-level window on the X display, and how much memory it holds once the window is shown.
// Prints one line, "<milliseconds> <resident kB>", and ends the command.
//
// The probe watches the root window for MapNotify before it starts the command, so the time
// runs from fork to the moment the server maps the window: loading, connecting, creating and
// mapping, with no polling in between. Resident memory is read from /proc after the window
// has had half a second to draw itself.

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace {

int Fail(const char* message) {
    std::fprintf(stderr, "orbits-startup-probe: %s\n", message);
    return 1;
}

long ResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Fail("usage: orbits-startup-probe COMMAND [ARGS...]");
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return Fail("cannot open the X display");
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return Fail("cannot fork");
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execvp(argv[1], argv + 1);
        _exit(127);
    }

    // Wait for the map, giving up after 10 s or when the command ends first.
    const int fd = ConnectionNumber(display);
    bool mapped = false;
    while (!mapped && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        while (!mapped && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            mapped = event.type == MapNotify && !event.xmap.override_redirect;
        }
        if (mapped || waitpid(pid, nullptr, WNOHANG) == pid) break;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval timeout{0, 1000};
        select(fd + 1, &readable, nullptr, nullptr, &timeout);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (!mapped) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return Fail("no window was mapped");
    }

    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long resident = ResidentKilobytes(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::printf("%.1f %ld\n", std::chrono::duration<double, std::milli>(elapsed).count(), resident);
    return 0;
}

// orbits-pty-run: runs a program with its standard output on a terminal, as when it is
// started from one, and copies what reaches the terminal to a file as it arrives.
//
//   orbits-pty-run FILE PROGRAM [ARGUMENT...]
//   orbits-pty-run --hang-up PROGRAM [ARGUMENT...]
//
// The terminal is raw, so the bytes arrive as written (no CR added before LF). Standard
// input and standard error stay as they are. Exits with the program's status (128 + the
// signal when a signal ended it) once the program has ended and the terminal is drained.
//
// With --hang-up the terminal's other side is closed before the program starts, as when the
// terminal window goes away under a program it does not control: every write to it then
// fails with EIO. The terminal is never the program's controlling terminal, so no SIGHUP
// comes with it.

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Fail(const char* what) {
    std::fprintf(stderr, "orbits-pty-run: %s: %s\n", what, std::strerror(errno));
    return 125;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: orbits-pty-run FILE PROGRAM [ARGUMENT...]\n"
                     "       orbits-pty-run --hang-up PROGRAM [ARGUMENT...]\n");
        return 125;
    }
    const bool hang_up = std::strcmp(argv[1], "--hang-up") == 0;
    const int out = hang_up ? -1 : open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!hang_up && out < 0) return Fail(argv[1]);
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return Fail("posix_openpt");
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (terminal < 0) return Fail("open the terminal");
    termios mode{};
    if (tcgetattr(terminal, &mode) != 0) return Fail("tcgetattr");
    cfmakeraw(&mode);
    if (tcsetattr(terminal, TCSANOW, &mode) != 0) return Fail("tcsetattr");
    if (hang_up) {
        close(master);
        master = -1;
    }

    const pid_t child = fork();
    if (child < 0) return Fail("fork");
    if (child == 0) {
        dup2(terminal, STDOUT_FILENO);
        close(terminal);
        if (master >= 0) close(master);
        if (out >= 0) close(out);
        execvp(argv[2], argv + 2);
        std::fprintf(stderr, "orbits-pty-run: %s: %s\n", argv[2], std::strerror(errno));
        _exit(127);
    }
    close(terminal);
    // Reading the master ends with EIO once nobody has the terminal open any more.
    char buffer[4096];
    while (master >= 0) {
        const ssize_t count = read(master, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        if (write(out, buffer, static_cast<std::size_t>(count)) != count) return Fail(argv[1]);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return Fail("waitpid");
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

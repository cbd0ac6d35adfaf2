// Preloaded into orbits-trace (LD_PRELOAD) by the test of a file system that refuses locks:
// flock(2) fails with ENOLCK, as on NFS without a lock daemon. Each refusal is noted in the
// file ORBITS_NO_LOCKS_MARK names, so that the test sees the interposer was used.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern "C" int flock(int /*fd*/, int /*operation*/) {
    if (const char* const mark = std::getenv("ORBITS_NO_LOCKS_MARK")) {
        const int fd = ::open(mark, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const ssize_t written = ::write(fd, "ENOLCK\n", 7);
            (void)written;
            ::close(fd);
        }
    }
    errno = ENOLCK;
    return -1;
}

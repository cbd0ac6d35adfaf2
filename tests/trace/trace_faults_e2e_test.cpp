// orbits-trace when standard output fails for real: a file system that fills up, a reader
// that takes ten bytes and leaves, a terminal that goes away, a non-blocking pipe that is
// drained slowly. Whatever happens, the program must end by itself with a status and a
// message that say what went wrong, and what arrived must be the exact start of the trace.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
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

#include "trace_process.h"

namespace orbits {
namespace {

using testing::CopyToFile;
using testing::ReadFile;
using testing::Result;
using testing::StartChild;
using testing::StatusOf;
using testing::TempDir;

// Runs orbits-trace --keys `keys` with standard output on `stdout_fd` (which the caller still
// owns) and standard error collected.
Result RunTrace(int keys, int stdout_fd) {
    return testing::RunTrace({"--keys", std::to_string(keys)}, testing::ToDescriptor(stdout_fd));
}

class TraceFaults : public ::testing::Test {
protected:
    TempDir dir;

    // The true trace of `keys` keys, written to a plain file.
    std::string Trace(int keys) {
        const std::string path = dir / ("trace-" + std::to_string(keys) + ".txt");
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const Result result = RunTrace(keys, file);
        close(file);
        EXPECT_EQ(result.status, 0) << result.stderr_text;
        return ReadFile(path);
    }
};

// A file system of 16 KiB (four pages) mounted for the test; root only.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::string& path) : path_(path) {
        if (geteuid() != 0) {
            why_not_ = "mounting a file system needs root";
            return;
        }
        mkdir(path.c_str(), 0755);
        if (mount("tmpfs", path.c_str(), "tmpfs", 0, "size=16k") != 0) {
            why_not_ = std::string("mount -t tmpfs refused: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallFileSystem() {
        if (mounted_ && umount(path_.c_str()) != 0) umount2(path_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why_not() const { return why_not_; }

private:
    std::string path_;
    bool mounted_ = false;
    std::string why_not_;
};

// The file system takes exactly four pages of the file. 16384 is a multiple of the 128-byte
// block, so the refused write is a whole block and nothing of it may appear; ten keys (26990
// bytes) are more than fit.
TEST_F(TraceFaults, FullFileSystemIsDiskFullAndKeepsAnExactPrefix) {
    const std::string expected = Trace(10);
    const SmallFileSystem disk(dir / "disk");
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
    const std::string path = dir / "disk/trace.txt";
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(file, 0);
    const Result result = RunTrace(10, file);
    close(file);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.stderr_text, "orbits-trace: Disk full\n");
    const std::string written = ReadFile(path);
    EXPECT_EQ(written.size(), 16384u);
    EXPECT_TRUE(written == expected.substr(0, written.size())) << "not the start of the trace";
}

// A picture that does not fit on its file system: the file it was to replace is left byte for
// byte, and the new one beside it is gone, so that the space is free again. The old file
// takes two of the four pages, the new picture of 4000 x 4000 pixels some 57 KB.
TEST_F(TraceFaults, FullFileSystemKeepsTheOldPicture) {
    const SmallFileSystem disk(dir / "disk");
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
    const std::string picture = dir / "disk/fig.png";
    std::string old;
    for (int i = 0; i < 7669; ++i) old += static_cast<char>(i * 7);
    std::ofstream(picture, std::ios::binary) << old;
    ASSERT_EQ(ReadFile(picture), old);
    const Result result = testing::RunTrace(
        {"--keys", "1", "--size", "4000x4000", "--picture", picture}, testing::ToFile("/dev/null"));
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.stderr_text.starts_with("orbits-trace: cannot write " + picture + ": "))
        << result.stderr_text;
    EXPECT_TRUE(ReadFile(picture) == old) << "the old picture changed";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "disk")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"fig.png"}) << "something was left beside it";
    // The space is free again: the same picture at the size of the window fits.
    const Result fits =
        testing::RunTrace({"--keys", "1", "--picture", picture}, testing::ToFile("/dev/null"));
    EXPECT_EQ(fits.status, 0) << fits.stderr_text;
    EXPECT_FALSE(ReadFile(picture) == old);
}

// `orbits-trace | head -c 10`: a hundred keys (269900 bytes) are more than the pipe holds, so
// the program is still writing when head leaves. It must end at once and quietly, by SIGPIPE,
// as the tools of a pipeline do, not stuck.
TEST_F(TraceFaults, ReaderThatTakesTenBytesAndLeaves) {
    const std::string expected = Trace(100);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string got = dir / "head.txt";
    const pid_t head = StartChild([&] {
        dup2(ends[0], STDIN_FILENO);
        const int out = open(got.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        close(ends[0]);
        close(ends[1]);
        execlp("head", "head", "-c", "10", static_cast<char*>(nullptr));
        _exit(127);
    });
    close(ends[0]);
    const Result result = RunTrace(100, ends[1]);
    close(ends[1]);
    int head_status = 0;
    waitpid(head, &head_status, 0);
    ASSERT_EQ(StatusOf(head_status), 0);
    EXPECT_EQ(result.status, 128 + SIGPIPE);
    EXPECT_EQ(result.stderr_text, "");
    EXPECT_EQ(ReadFile(got), expected.substr(0, 10));
}

// A terminal whose other side is closed answers every write with EIO; it is a character
// device, so the very first line fails.
TEST_F(TraceFaults, TerminalThatIsGoneIsAnIoError) {
    const testing::Terminal pty = testing::OpenRawTerminal();
    const int master = pty.master;
    const int terminal = pty.terminal;
    ASSERT_GE(master, 0);
    ASSERT_GE(terminal, 0);
    close(master);
    const Result result = RunTrace(1, terminal);
    close(terminal);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.stderr_text, "orbits-trace: I/O error 1005 (Input/output error)\n");
}

// The terminal goes away in the middle: its reader shows 3000 bytes and closes it while the
// program, two hundred keys ahead of it, waits for room. What the terminal showed is the start
// of the trace, line by line as written (raw mode keeps CR LF as they are).
TEST_F(TraceFaults, TerminalThatGoesAwayWhileWritingIsAnIoError) {
    const std::string expected = Trace(200);
    const testing::Terminal pty = testing::OpenRawTerminal();
    const int master = pty.master;
    const int terminal = pty.terminal;
    ASSERT_GE(master, 0);
    ASSERT_GE(terminal, 0);
    const std::string shown = dir / "shown.txt";
    const pid_t reader = StartChild([&] {
        close(terminal);
        CopyToFile(master, shown, 3000);
        close(master);
    });
    close(master);
    const Result result = RunTrace(200, terminal);
    close(terminal);
    waitpid(reader, nullptr, 0);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.stderr_text, "orbits-trace: I/O error 1005 (Input/output error)\n");
    const std::string text = ReadFile(shown);
    EXPECT_EQ(text.size(), 3000u);
    EXPECT_TRUE(text == expected.substr(0, text.size())) << "not the start of the trace";
}

// Standard output may be non-blocking (a shell or a parent may leave it so). A full pipe then
// answers EAGAIN, and the program must wait for room instead of dropping or failing. The
// reader starts late and drains slowly, so that the 64 KiB pipe fills again and again.
TEST_F(TraceFaults, NonBlockingPipeDrainedSlowlyGetsEveryByte) {
    const std::string expected = Trace(100);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK), 0);
    const std::string got = dir / "drained.txt";
    const pid_t reader = StartChild([&] {
        close(ends[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        CopyToFile(ends[0], got, SIZE_MAX, std::chrono::milliseconds(2));
    });
    close(ends[0]);
    const Result result = RunTrace(100, ends[1]);
    close(ends[1]);
    waitpid(reader, nullptr, 0);
    EXPECT_EQ(result.status, 0) << result.stderr_text;
    EXPECT_EQ(result.stderr_text, "");
    const std::string received = ReadFile(got);
    EXPECT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected) << "bytes dropped or repeated";
}

}  // namespace
}  // namespace orbits

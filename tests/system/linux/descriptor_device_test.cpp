#include "descriptor_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_device.h"
#include "text_output.h"

namespace orbits {
namespace {

using namespace orbits::testing;

// A WriteFunction that follows a script, one step per call, and then behaves like write().
// Plain function pointers cannot capture, hence the file-level state, reset per test.
struct WriteStep {
    long accept;  // bytes to pass on (at most the request), or -1 to fail with `error`
    int error = 0;
};
std::deque<WriteStep> g_script;
int g_write_calls = 0;
int g_eagain_results = 0;

long ScriptedWrite(int fd, const void* data, std::size_t size) {
    ++g_write_calls;
    if (g_script.empty()) return ::write(fd, data, size);
    const WriteStep step = g_script.front();
    g_script.pop_front();
    if (step.accept < 0) {
        errno = step.error;
        return -1;
    }
    return ::write(fd, data, std::min(size, static_cast<std::size_t>(step.accept)));
}

long CountingWrite(int fd, const void* data, std::size_t size) {
    ++g_write_calls;
    const long result = ::write(fd, data, size);
    if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) ++g_eagain_results;
    return result;
}

class FdTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_script.clear();
        g_write_calls = 0;
        g_eagain_results = 0;
    }
    void TearDown() override {
        for (int fd : fds_) ::close(fd);
    }
    int Keep(int fd) {
        EXPECT_GE(fd, 0) << std::strerror(errno);
        fds_.push_back(fd);
        return fd;
    }
    std::pair<int, int> Pipe() {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        return {Keep(ends[0]), Keep(ends[1])};
    }
    // A temporary regular file, already unlinked.
    int TempFile() {
        char path[] = "/tmp/orbits_text_output_XXXXXX";
        const int fd = Keep(::mkstemp(path));
        ::unlink(path);
        return fd;
    }

private:
    std::vector<int> fds_;
};

// What can be read from `fd` now. A terminal passes bytes on to its other side a moment
// after they were written, so readers of one may wait `wait_ms` for each chunk.
std::string ReadAvailable(int fd, int wait_ms = 0) {
    std::string text;
    char chunk[4096];
    pollfd ready{fd, POLLIN, 0};
    while (::poll(&ready, 1, wait_ms) == 1 && (ready.revents & POLLIN)) {
        const long count = ::read(fd, chunk, sizeof chunk);
        if (count <= 0) break;
        text.append(chunk, static_cast<std::size_t>(count));
    }
    return text;
}

std::string ReadWholeFile(int fd) {
    std::string text;
    char chunk[4096];
    long count;
    for (off_t at = 0; (count = ::pread(fd, chunk, sizeof chunk, at)) > 0; at += count) {
        text.append(chunk, static_cast<std::size_t>(count));
    }
    return text;
}

TEST(IoErrorCodeFromErrno, ErrnoKeepsItsMeaningOrStaysApart) {
    struct Case {
        const char* name;
        int errno_value;
        int code;
    };
    const Case cases[] = {
        {"ENOSPC", ENOSPC, kDiskFull},
        {"EDQUOT", EDQUOT, kDiskFull},
        {"EACCES", EACCES, kFileAccessDenied},
        {"EPERM", EPERM, kFileAccessDenied},
        {"EMFILE", EMFILE, kTooManyOpenFiles},
        {"ENFILE", ENFILE, kTooManyOpenFiles},
        {"EBADF", EBADF, kFileNotOpenForOutput},
        // errno 5 must not be read as the runtime's 5, nor errno 2 as "File not found".
        {"EIO", EIO, 1005},
        {"ENOENT", ENOENT, 1002},
        {"EPIPE", EPIPE, 1032},
        {"EFBIG", EFBIG, 1027},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IoErrorCodeFromErrno(c.errno_value), c.code);
    }
}

// ---------------------------------------------------------------------------------------
// FileDescriptorDevice on real descriptors

using FileDescriptorDeviceTest = FdTest;

TEST_F(FileDescriptorDeviceTest, KnowsCharacterDevicesFromFilesAndPipes) {
    struct Case {
        const char* name;
        int fd;
        bool character_device;
    };
    const auto [read_end, write_end] = Pipe();
    (void)read_end;
    const Case cases[] = {
        {"/dev/null", Keep(::open("/dev/null", O_WRONLY)), true},
        {"regular file", TempFile(), false},
        {"pipe", write_end, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileDescriptorDevice device(c.fd);
        ASSERT_EQ(device.Open(), kNoError);
        EXPECT_EQ(device.IsCharacterDevice(), c.character_device);
    }
}

TEST_F(FileDescriptorDeviceTest, PipeSeesNothingUntilA128ByteBlockIsFull) {
    const auto [read_end, write_end] = Pipe();
    FileDescriptorDevice device(write_end);
    TextOutput output(device);
    for (int k = 0; k < 4; ++k) WriteLine(output, k);  // 124 bytes
    EXPECT_EQ(ReadAvailable(read_end), "");
    WriteLine(output, 4);
    const std::string all = StreamText(0, 10);
    EXPECT_EQ(ReadAvailable(read_end), all.substr(0, 128));
    for (int k = 5; k < 10; ++k) WriteLine(output, k);  // up to byte 310
    EXPECT_EQ(ReadAvailable(read_end), all.substr(128, 128));
    EXPECT_EQ(output.Close(), kNoError);
    EXPECT_EQ(ReadAvailable(read_end), all.substr(256));
}

// /dev/zero takes writes and drops them like /dev/null, but gets no shortcut: a character
// device of any kind gets one write per line.
TEST_F(FileDescriptorDeviceTest, CharacterDeviceGetsOneWritePerLine) {
    FileDescriptorDevice device(Keep(::open("/dev/zero", O_WRONLY)), &CountingWrite);
    TextOutput output(device);
    for (int k = 0; k < 3; ++k) {
        WriteLine(output, k);
        EXPECT_EQ(g_write_calls, k + 1);
    }
    EXPECT_EQ(output.Close(), kNoError);
    EXPECT_EQ(g_write_calls, 3);
}

TEST_F(FileDescriptorDeviceTest, NullDeviceTakesEverythingWithoutWriting) {
    FileDescriptorDevice device(Keep(::open("/dev/null", O_WRONLY)), &CountingWrite);
    TextOutput output(device);
    for (int k = 0; k < 10; ++k) WriteLine(output, k);
    EXPECT_NO_THROW(output.CheckIoResult());
    EXPECT_EQ(output.Close(), kNoError);
    EXPECT_EQ(g_write_calls, 0);
}

TEST_F(FileDescriptorDeviceTest, TerminalShowsEachLineAsItEnds) {
    const int master = Keep(::posix_openpt(O_RDWR | O_NOCTTY));
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int terminal = Keep(::open(::ptsname(master), O_RDWR | O_NOCTTY));
    // Raw, so the terminal passes "\r\n" on as it is instead of expanding the "\n".
    termios mode{};
    ASSERT_EQ(::tcgetattr(terminal, &mode), 0);
    ::cfmakeraw(&mode);
    ASSERT_EQ(::tcsetattr(terminal, TCSANOW, &mode), 0);

    FileDescriptorDevice device(terminal);
    TextOutput output(device);
    const Line line = MakeLine(7);
    output.Write(line.index);
    output.Write(line.separator);
    output.Write(line.number);
    EXPECT_EQ(ReadAvailable(master, 100), "");
    output.WriteLineEnd();
    EXPECT_EQ(ReadAvailable(master, 100), LineText(7));
    WriteLine(output, 8);
    EXPECT_EQ(ReadAvailable(master, 100), LineText(8));
}

TEST_F(FileDescriptorDeviceTest, DevFullIsDiskFullAtTheFirstLineEnd) {
    FileDescriptorDevice device(Keep(::open("/dev/full", O_WRONLY)));
    TextOutput output(device);
    const Line line = MakeLine(0);
    output.Write(line.index);
    output.Write(line.separator);
    output.Write(line.number);
    EXPECT_NO_THROW(output.CheckIoResult());
    output.WriteLineEnd();
    try {
        output.CheckIoResult();
        ADD_FAILURE() << "no error raised";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode, kDiskFull);
        EXPECT_STREQ(error.what(), "Disk full");
    }
}

TEST_F(FileDescriptorDeviceTest, ClosedOrReadOnlyDescriptorIsNotOpenForOutput) {
    int closed = ::open("/dev/null", O_WRONLY);
    ASSERT_GE(closed, 0);
    ::close(closed);
    struct Case {
        const char* name;
        int fd;
    };
    const Case cases[] = {
        {"closed", closed},
        {"read-only", Keep(::open("/dev/null", O_RDONLY))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_write_calls = 0;
        FileDescriptorDevice device(c.fd, &CountingWrite);
        TextOutput output(device);
        WriteLine(output, 0);
        EXPECT_EQ(CheckedCode(output), kFileNotOpenForOutput);
        WriteLine(output, 1);
        EXPECT_EQ(CheckedCode(output), kFileNotOpenForOutput);
        EXPECT_EQ(g_write_calls, 0);
    }
}

TEST_F(FileDescriptorDeviceTest, RetriesInterruptsAndFinishesShortWrites) {
    const int file = TempFile();
    FileDescriptorDevice device(file, &ScriptedWrite);
    g_script = {{-1, EINTR}, {3}, {-1, EINTR}, {-1, EINTR}, {1}, {5}};
    const std::string text = "the whole of it";
    EXPECT_EQ(device.WriteAll(text), kNoError);
    EXPECT_EQ(g_write_calls, 7) << "six scripted calls and one for the last 6 bytes";
    EXPECT_EQ(ReadWholeFile(file), text);
}

TEST_F(FileDescriptorDeviceTest, StopsAtTheFirstRealErrorKeepingWhatWasWritten) {
    struct Case {
        const char* name;
        std::deque<WriteStep> script;
        int code;
        const char* kept;
    };
    const Case cases[] = {
        {"no progress is a full disk", {{4}, {0}}, kDiskFull, "0123"},
        {"EIO after a short write", {{2}, {-1, EIO}}, kSystemErrorBase + EIO, "01"},
        {"EBADF from write", {{-1, EBADF}}, kFileNotOpenForOutput, ""},
        {"EPIPE", {{6}, {-1, EINTR}, {-1, EPIPE}}, kSystemErrorBase + EPIPE, "012345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int file = TempFile();
        FileDescriptorDevice device(file, &ScriptedWrite);
        g_script = c.script;
        g_write_calls = 0;
        EXPECT_EQ(device.WriteAll(std::string_view("0123456789")), c.code);
        EXPECT_EQ(g_write_calls, static_cast<int>(c.script.size())) << "no retry after it";
        EXPECT_EQ(ReadWholeFile(file), c.kept);
    }
}

// The writer meets a full non-blocking pipe and has to wait for the reader, more than once
// for a payload many times the pipe's size.
TEST_F(FileDescriptorDeviceTest, WaitsOnAFullNonBlockingPipeWhileItIsDrained) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const int read_end = Keep(ends[0]);
    const int write_end = ends[1];  // closed below, so that the reader ends even on failure
    ::fcntl(write_end, F_SETPIPE_SZ, 4096);
    ASSERT_EQ(::fcntl(write_end, F_SETFL, ::fcntl(write_end, F_GETFL) | O_NONBLOCK), 0);
    std::string filler;
    for (char byte = 'f'; ::write(write_end, &byte, 1) == 1;) filler += byte;
    ASSERT_EQ(errno, EAGAIN);

    std::string payload;
    for (int k = 0; payload.size() < 64 * 1024; ++k) payload += LineText(k);

    std::string drained;
    int reads = 0;
    std::thread reader(
        [&drained, &reads, fd = read_end, expected = filler.size() + payload.size()] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            char chunk[1000];  // smaller than the pipe, so the writer wakes up many times
            while (drained.size() < expected) {
                const long count = ::read(fd, chunk, sizeof chunk);
                if (count <= 0) break;
                ++reads;
                drained.append(chunk, static_cast<std::size_t>(count));
            }
        });
    FileDescriptorDevice device(write_end, &CountingWrite);
    const int code = device.WriteAll(payload);
    ::close(write_end);
    reader.join();
    EXPECT_EQ(code, kNoError);
    EXPECT_GE(g_eagain_results, 1);
    // The writer sleeps until the reader made room instead of spinning: every refusal but
    // the first needs a read before it.
    EXPECT_LE(g_eagain_results, reads + 1);
    EXPECT_EQ(drained, filler + payload);
}

// A real file that may not grow beyond 200 bytes: the second block (bytes 128-255, cut off
// in line 8's number) is written short, then refused with EFBIG. The file keeps exactly the
// first 200 bytes and the check after line 8 raises.
TEST_F(FileDescriptorDeviceTest, FileSizeLimitFailsTheBlockThatCrossesIt) {
    const int file = TempFile();
    const auto [report_read, report_write] = Pipe();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{200, 200};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
        FileDescriptorDevice device(file);
        TextOutput output(device);
        int report[2] = {-1, kNoError};
        for (int k = 0; k < 12 && report[1] == kNoError; ++k) {
            WriteLine(output, k);
            report[0] = k;
            report[1] = CheckedCode(output);
        }
        const bool sent = ::write(report_write, report, sizeof report) == sizeof report;
        ::_exit(sent ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    int report[2] = {};
    ASSERT_EQ(::read(report_read, report, sizeof report), static_cast<long>(sizeof report));
    EXPECT_EQ(report[0], 8) << "the failing line";
    EXPECT_EQ(report[1], kSystemErrorBase + EFBIG);
    EXPECT_EQ(IoErrorMessage(report[1]), "I/O error 1027");
    EXPECT_EQ(ReadWholeFile(file), StreamText(0, 9).substr(0, 200));
}

}  // namespace
}  // namespace orbits

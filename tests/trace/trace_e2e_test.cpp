// orbits-trace as a user meets it: real standard output on files, pipes and devices, real
// PNG files, real exit statuses.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/png_reader.h"
#include "support/trace_lines.h"
#include "trace_process.h"

namespace orbits {
namespace {

using testing::Closed;
using testing::Lines;
using testing::ReadFile;
using testing::Result;
using testing::RunTrace;
using testing::TempDir;
using testing::ToDescriptor;
using testing::ToFile;

class TraceProgram : public ::testing::Test {
protected:
    TempDir dir;
    std::string out = dir / "out.txt";

    // The trace of `keys` keys on the standard image, written to a file.
    std::string Trace(int keys) {
        const Result result = RunTrace({"--keys", std::to_string(keys)}, ToFile(out));
        EXPECT_EQ(result.status, 0) << result.stderr_text;
        EXPECT_EQ(result.stderr_text, "");
        return ReadFile(out);
    }
};

TEST_F(TraceProgram, ThreeKeysGiveThreeRunsOf87Lines) {
    const std::vector<std::string> lines = Lines(Trace(3));
    ASSERT_EQ(lines.size(), 3u * 88);
    EXPECT_EQ(lines[0], "  0 :  5.00000000232831E-0001");
    EXPECT_EQ(lines[1], "  1 :  2.32830643653870E-0010");
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        for (int index = 0; index < 87; ++index) {
            const std::string& line = lines[run * 88 + index];
            ASSERT_EQ(line.size(), 29u);
            EXPECT_EQ(std::stoi(line.substr(0, 3)), index);
            EXPECT_EQ(line.substr(3, 3), " : ");
        }
        EXPECT_EQ(lines[run * 88 + 87], "");
    }
    // The doubling run: its 30th iterate is 0.5, and from its 31st line on every value is 1.
    EXPECT_EQ(lines[88 + 29], " 29 :  5.00000000000000E-0001");
    for (int index = 30; index < 87; ++index) {
        EXPECT_EQ(lines[88 + index], std::string(index < 100 ? " " : "") + std::to_string(index) +
                                         " :  1.00000000000000E+0000");
    }
}

TEST_F(TraceProgram, PipeGetsTheSameBytesAsAFile) {
    const std::string expected = Trace(4);
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    const pid_t reader = testing::StartChild([&] {
        close(pipe_fds[1]);
        testing::CopyToFile(pipe_fds[0], dir / "piped.txt");
    });
    close(pipe_fds[0]);
    const Result result = RunTrace({"--keys", "4"}, ToDescriptor(pipe_fds[1]));
    close(pipe_fds[1]);
    waitpid(reader, nullptr, 0);
    EXPECT_EQ(result.status, 0) << result.stderr_text;
    EXPECT_EQ(ReadFile(dir / "piped.txt"), expected);
}

// A terminal is a character device: the text goes out line by line, and must be the same
// bytes. The terminal is raw, so that it passes CR LF through as they are.
TEST_F(TraceProgram, TerminalGetsTheSameBytesAsAFile) {
    const std::string expected = Trace(2);
    const testing::Terminal pty = testing::OpenRawTerminal();
    const int master = pty.master;
    const int terminal = pty.terminal;
    ASSERT_GE(master, 0);
    ASSERT_GE(terminal, 0);
    const pid_t reader = testing::StartChild([&] {
        close(terminal);
        // Reading the master ends with EIO once no one has the terminal open any more.
        testing::CopyToFile(master, dir / "tty.txt");
    });
    close(master);
    const Result result = RunTrace({"--keys", "2"}, ToDescriptor(terminal));
    close(terminal);
    waitpid(reader, nullptr, 0);
    EXPECT_EQ(result.status, 0) << result.stderr_text;
    EXPECT_EQ(ReadFile(dir / "tty.txt"), expected);
}

TEST_F(TraceProgram, PictureOfTheFirstRunIsAZigzag) {
    const std::string png = dir / "first.png";
    const Result result = RunTrace({"--keys", "1", "--picture", png}, ToFile(out));
    ASSERT_EQ(result.status, 0) << result.stderr_text;
    std::string error;
    const std::optional<Bitmap> picture = ReadPng(png, &error);
    ASSERT_TRUE(picture) << error;
    ASSERT_EQ(picture->width(), 862);
    ASSERT_EQ(picture->height(), 606);
    // Even steps at row 303, odd steps at row 606: the lower discs show only their top half
    // (rows 603 to 605), and the disc at x = 0 only its right half (columns 0 to 2).
    for (int x = 0; x <= 860; x += 10) {
        SCOPED_TRACE(x);
        const bool upper = (x / 10) % 2 == 0;
        const int y = upper ? 303 : 606;
        if (x > 0) {
            EXPECT_EQ(picture->pixel(x - 2, y - 2), kRed);
        }
        EXPECT_EQ(picture->pixel(x + 1, y - 2), kRed);
        if (x + 3 < 862) {
            EXPECT_EQ(picture->pixel(x + 3, y - 2), kWhite) << "right of the disc";
        }
        if (upper && x + 3 < 862) {
            EXPECT_EQ(picture->pixel(x + 3, y + 3), kWhite) << "below the disc";
        }
    }
    EXPECT_EQ(picture->pixel(0, 303 - 3), kBlack) << "top of the disc at x = 0";
    EXPECT_EQ(picture->pixel(430, 10), kWhite);
}

TEST_F(TraceProgram, PictureIsOfTheLastRunOnTheGivenSize) {
    const std::string png = dir / "small.png";
    const Result result =
        RunTrace({"--keys", "2", "--size", "405x40", "--picture", png}, ToFile(out));
    ASSERT_EQ(result.status, 0) << result.stderr_text;
    const std::optional<Bitmap> picture = ReadPng(png);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 405);
    EXPECT_EQ(picture->height(), 40);
    EXPECT_EQ(Lines(ReadFile(out)).size(), 2u * (41 + 1));
    // The doubling run ends on value 1: its last disc sits on the top edge at x = 400.
    EXPECT_EQ(picture->pixel(399, 0), kRed);
    EXPECT_EQ(picture->pixel(399, 2), kBlack);
    EXPECT_EQ(picture->pixel(399, 3), kWhite);
}

TEST_F(TraceProgram, BadArgumentsExitWithStatus2AndOneLine) {
    const std::vector<std::vector<std::string>> cases = {
        {"--keys", "many"},
        {"--keys", "-3"},
        {"--keys", "99999999999999999999"},
        {"--size", "862x"},
        {"--size", "100000x100000"},
        {"--size", "0x0", "--picture", dir / "p.png"},
        {"--picture", "-"},
        {"--frobnicate"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(arguments[0] + " " + (arguments.size() > 1 ? arguments[1] : ""));
        const Result result = RunTrace(arguments, ToFile(out));
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.stderr_text.starts_with("orbits-trace: ")) << result.stderr_text;
        EXPECT_EQ(result.stderr_text.find('\n'), result.stderr_text.size() - 1);
        EXPECT_EQ(ReadFile(out), "") << "nothing runs";
    }
}

TEST_F(TraceProgram, HelpExplainsAndSucceeds) {
    const Result result = RunTrace({"--help"}, ToFile(out));
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(ReadFile(out).find("--picture"), std::string::npos);
}

TEST_F(TraceProgram, VersionIsOneLineAndSucceeds) {
    const Result result = RunTrace({"--version", "--keys", "3"}, ToFile(out));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.stderr_text, "");
    const std::string text = ReadFile(out);
    EXPECT_TRUE(text.starts_with("orbits-trace ")) << text;
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line, nothing of a trace";
}

TEST_F(TraceProgram, FullDiskIsReported) {
    const Result result = RunTrace({"--keys", "2"}, ToFile("/dev/full"));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.stderr_text, "orbits-trace: Disk full\n");
}

TEST_F(TraceProgram, ClosedStandardOutputIsReported) {
    const Result result = RunTrace({"--keys", "1"}, Closed());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.stderr_text, "orbits-trace: I/O error 105 (Bad file descriptor)\n");
}

// With standard output closed, the picture file must not take its place: the trace would
// go into the PNG.
TEST_F(TraceProgram, ClosedStandardOutputDoesNotWriteIntoThePicture) {
    const std::string png = dir / "picture.png";
    const Result result = RunTrace({"--keys", "1", "--picture", png}, Closed());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.stderr_text, "orbits-trace: I/O error 105 (Bad file descriptor)\n");
    std::string error;
    const std::optional<Bitmap> picture = ReadPng(png, &error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->width(), 862);
}

// A picture that cannot be written is an error; a half-written plain file is removed, but a
// device or a pipe named as the picture is never deleted.
TEST_F(TraceProgram, PictureThatCannotBeWrittenIsReported) {
    const std::string fifo = dir / "picture.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const pid_t reader = testing::StartChild([&] {
        // Opening waits for the writer; closing at once leaves it writing to no one.
        close(open(fifo.c_str(), O_RDONLY));
    });
    const Result result = RunTrace({"--keys", "1", "--picture", fifo}, ToFile(out));
    waitpid(reader, nullptr, 0);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.stderr_text.starts_with("orbits-trace: cannot write " + fifo + ": "))
        << result.stderr_text;
    EXPECT_EQ(access(fifo.c_str(), F_OK), 0) << "the pipe was deleted";
    EXPECT_EQ(Lines(ReadFile(out)).size(), 88u) << "the trace itself is complete";
}

TEST_F(TraceProgram, ReaderThatGoesAwayEndsItQuietly) {
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    close(pipe_fds[0]);
    const Result result = RunTrace({"--keys", "3"}, ToDescriptor(pipe_fds[1]));
    close(pipe_fds[1]);
    EXPECT_EQ(result.status, 128 + SIGPIPE);
    EXPECT_EQ(result.stderr_text, "");
}

// A file that cannot grow past a limit fails the write at a chosen byte; what reached it must
// be exactly the start of the true trace, whatever the limit.
TEST_F(TraceProgram, WriteFailingAtAChosenByteLeavesAnExactPrefix) {
    const std::string expected = Trace(3);
    for (const rlim_t limit : {rlim_t{1}, rlim_t{127}, rlim_t{128}, rlim_t{129}, rlim_t{2700},
                               rlim_t{2730}, rlim_t{5000}}) {
        SCOPED_TRACE(limit);
        const std::string limited = dir / "limited.txt";
        const Result result = RunTrace({"--keys", "3"}, ToFile(limited, limit));
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.stderr_text, "orbits-trace: I/O error 1027 (File too large)\n");
        const std::string written = ReadFile(limited);
        // A short write is finished up to the limit, and the write after it fails.
        EXPECT_EQ(written.size(), limit);
        EXPECT_EQ(written, expected.substr(0, written.size()));
    }
}

}  // namespace
}  // namespace orbits

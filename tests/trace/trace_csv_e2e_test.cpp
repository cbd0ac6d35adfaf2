// orbits-trace --format csv on real files, pipes, terminals and devices: the same bytes on each
// (made on threads for files and pipes, line by line on a terminal), the trace's failure rules
// and the trace's picture. What the rows say is checked by csv_read_test.py, which reads them
// as Python's csv module and pandas do.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "support/png_reader.h"
#include "trace_process.h"

namespace orbits {
namespace {

using testing::Closed;
using testing::ReadFile;
using testing::Result;
using testing::RunTrace;
using testing::TempDir;
using testing::ToDescriptor;
using testing::ToFile;

constexpr const char* kHeader = "key,map,step,k,value,text,start,bits,exact\r\n";

class TraceCsv : public ::testing::Test {
protected:
    TempDir dir;
    std::string out = dir / "out.csv";

    // The CSV of `keys` keys, written to a file.
    std::string Csv(int keys, const std::vector<std::string>& more = {}) {
        std::vector<std::string> arguments = {"--keys", std::to_string(keys), "--format", "csv"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        const Result result = RunTrace(arguments, ToFile(out));
        EXPECT_EQ(result.status, 0) << result.stderr_text;
        EXPECT_EQ(result.stderr_text, "");
        return ReadFile(out);
    }

    // What reaches a pipe or a terminal `fd` (the other end `other`, read into a file).
    std::string Through(int fd, int other, int keys) {
        const pid_t reader = testing::StartChild([&] {
            close(fd);
            testing::CopyToFile(other, dir / "read.csv");
        });
        close(other);
        const Result result =
            RunTrace({"--keys", std::to_string(keys), "--format=csv"}, ToDescriptor(fd));
        close(fd);
        waitpid(reader, nullptr, 0);
        EXPECT_EQ(result.status, 0) << result.stderr_text;
        return ReadFile(dir / "read.csv");
    }
};

// The first rows, worked out from the trace's first lines: the start value 2^-32, half a turn
// to 2^31 + 1 over 2^32, then half a turn back; the bits have their 1s at 2^-1 and 2^-32, the
// exact value is the computed one (every step is exact on multiples of 2^-32).
TEST_F(TraceCsv, BeginsWithTheHeaderAndTheFirstSteps) {
    const std::string csv = Csv(1);
    const std::string zeros(30, '0');
    EXPECT_TRUE(csv.starts_with(std::string(kHeader) +
                                "1,half-turn,0,2147483649,0.5000000002328306,\" "
                                "5.00000000232831E-0001\",2.3283064365386963e-10,0.1" +
                                zeros + "1,2147483649/4294967296\r\n" +
                                "1,half-turn,1,1,2.3283064365386963e-10,\" "
                                "2.32830643653870E-0010\",2.3283064365386963e-10,0.0" +
                                zeros + "1,1/4294967296\r\n"))
        << csv.substr(0, 400);
}

TEST_F(TraceCsv, NoKeysGiveTheHeaderAlone) { EXPECT_EQ(Csv(0), kHeader); }

// 40 keys are two batches for the threads that make a file's or a pipe's CSV; a terminal gets
// it line by line from one thread. The bytes are the same.
TEST_F(TraceCsv, PipeAndTerminalGetTheSameBytesAsAFile) {
    const std::string expected = Csv(40);
    ASSERT_GT(expected.size(), 200'000u);
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    EXPECT_TRUE(Through(pipe_fds[1], pipe_fds[0], 40) == expected) << "pipe";
    const testing::Terminal pty = testing::OpenRawTerminal();
    ASSERT_GE(pty.master, 0);
    EXPECT_TRUE(Through(pty.terminal, pty.master, 40) == expected) << "terminal";
}

// A file that cannot grow past a limit: an exact prefix, status 1, the message, whether the
// failure falls in the header, in the first block, on a block's edge or far into the CSV.
TEST_F(TraceCsv, WriteFailingAtAChosenByteLeavesAnExactPrefix) {
    const std::string expected = Csv(100);
    for (const rlim_t limit : {rlim_t{1}, rlim_t{27}, rlim_t{28}, rlim_t{65535}, rlim_t{65536},
                               rlim_t{65537}, rlim_t{400000}}) {
        SCOPED_TRACE(limit);
        const std::string limited = dir / "limited.csv";
        const Result result =
            RunTrace({"--keys", "100", "--format", "csv"}, ToFile(limited, limit));
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.stderr_text, "orbits-trace: I/O error 1027 (File too large)\n");
        const std::string written = ReadFile(limited);
        EXPECT_EQ(written.size(), limit);
        EXPECT_TRUE(written == expected.substr(0, written.size())) << "not a prefix";
    }
}

TEST_F(TraceCsv, FailuresEndItAsTheyEndTheTrace) {
    const Result full = RunTrace({"--keys", "2", "--format", "csv"}, ToFile("/dev/full"));
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.stderr_text, "orbits-trace: Disk full\n");

    const Result closed = RunTrace({"--keys", "1", "--format", "csv"}, Closed());
    EXPECT_EQ(closed.status, 1);
    EXPECT_EQ(closed.stderr_text, "orbits-trace: I/O error 105 (Bad file descriptor)\n");

    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    close(pipe_fds[0]);
    const Result gone = RunTrace({"--keys", "3", "--format", "csv"}, ToDescriptor(pipe_fds[1]));
    close(pipe_fds[1]);
    EXPECT_EQ(gone.status, 128 + SIGPIPE);
    EXPECT_EQ(gone.stderr_text, "");
}

// The picture is the last run's, whatever the format, on a file (threads) and a terminal.
TEST_F(TraceCsv, PictureIsTheTracesPicture) {
    const std::vector<std::string> keys_and_size = {"--keys", "5", "--size", "405x140"};
    std::vector<std::string> arguments = keys_and_size;
    arguments.insert(arguments.end(), {"--picture", dir / "trace.png"});
    ASSERT_EQ(RunTrace(arguments, ToFile(dir / "trace.txt")).status, 0);
    const std::optional<Bitmap> expected = ReadPng(dir / "trace.png");
    ASSERT_TRUE(expected);

    Csv(5, {"--size", "405x140", "--picture", dir / "file.png"});
    const std::optional<Bitmap> on_file = ReadPng(dir / "file.png");
    ASSERT_TRUE(on_file);
    EXPECT_TRUE(*on_file == *expected) << "on a file";

    const testing::Terminal pty = testing::OpenRawTerminal();
    ASSERT_GE(pty.master, 0);
    const pid_t reader = testing::StartChild([&] {
        close(pty.terminal);
        testing::CopyToFile(pty.master, dir / "tty.csv");
    });
    close(pty.master);
    arguments = keys_and_size;
    arguments.insert(arguments.end(), {"--format", "csv", "--picture", dir / "tty.png"});
    const Result result = RunTrace(arguments, ToDescriptor(pty.terminal));
    close(pty.terminal);
    waitpid(reader, nullptr, 0);
    ASSERT_EQ(result.status, 0) << result.stderr_text;
    const std::optional<Bitmap> on_terminal = ReadPng(dir / "tty.png");
    ASSERT_TRUE(on_terminal);
    EXPECT_TRUE(*on_terminal == *expected) << "on a terminal";
    EXPECT_EQ(ReadFile(dir / "tty.csv"), ReadFile(out));
}

}  // namespace
}  // namespace orbits

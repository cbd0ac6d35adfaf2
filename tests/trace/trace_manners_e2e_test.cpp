// orbits-trace as a command-line tool among others: it ends quietly when the reader of its
// output goes away, writes files and pipes in large blocks without changing a byte or the
// picture a failure leaves, shows its progress on a terminal and nowhere else, and its
// documents say what it does.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "key_cycle.h"
#include "support/fake_device.h"
#include "support/png_reader.h"
#include "trace_options.h"
#include "trace_process.h"

namespace orbits {
namespace {

using testing::ReadFile;
using testing::StartChild;
using testing::TempDir;

// Descriptors made here are not inherited by the programs started; each child keeps what it
// is given on its standard descriptors.
void CloseOnExec(int fd) { fcntl(fd, F_SETFD, FD_CLOEXEC); }

struct Pipe {
    int read = -1, write = -1;
    Pipe() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) == 0) read = ends[0], write = ends[1];
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    void CloseRead() {
        if (read >= 0) close(read);
        read = -1;
    }
    void CloseWrite() {
        if (write >= 0) close(write);
        write = -1;
    }
};

// Starts orbits-trace with standard output on `out` and standard error on `err`, after
// `prepare` has run in the child (to set up signals or limits).
pid_t StartTrace(const std::vector<std::string>& arguments, int out, int err,
                 const std::function<void()>& prepare = {}) {
    return StartChild([&] {
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        if (prepare) prepare();
        testing::ExecTrace(arguments);
    });
}

int WaitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// Everything from `fd` until end of input or an error (a terminal's master ends with EIO).
std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);) {
        if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// Copies `from` into the file `path` until end of input (a terminal's master ends with EIO),
// after `wait` and with `pause` after every 4 KiB: a reader slow enough that the program must
// wait for it.
void DrainSlowly(int from, const std::string& path, std::chrono::milliseconds wait,
                 std::chrono::milliseconds pause) {
    std::this_thread::sleep_for(wait);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char buffer[4096];
    for (ssize_t n; (n = read(from, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EIO) break;
        if (n < 0 || write(file, buffer, static_cast<std::size_t>(n)) != n) _exit(1);
        std::this_thread::sleep_for(pause);
    }
    close(file);
}

// A terminal, and its window: a child that copies what reaches the terminal into the file
// `path`, as DrainSlowly does. `terminal` is the programs' side; once they have ended, the
// test closes it and waits for `reader`. Both -1 when no terminal can be had.
struct TerminalWindow {
    int terminal = -1;
    pid_t reader = -1;
};
TerminalWindow OpenTerminalWindow(const std::string& path, std::chrono::milliseconds wait,
                                  std::chrono::milliseconds pause) {
    const testing::Terminal pty = testing::OpenRawTerminal();
    const int master = pty.master;
    const int terminal = pty.terminal;
    if (master < 0 || terminal < 0) return {};
    CloseOnExec(master);
    CloseOnExec(terminal);
    const pid_t reader = StartChild([&] {
        close(terminal);
        DrainSlowly(master, path, wait, pause);
    });
    close(master);
    return {terminal, reader};
}

class TraceManners : public ::testing::Test {
protected:
    TempDir dir;

    // The true trace of `keys` keys, written to a plain file.
    std::string Trace(int keys) {
        const std::string path = dir / ("trace-" + std::to_string(keys) + ".txt");
        const testing::Result result =
            testing::RunTrace({"--keys", std::to_string(keys)}, testing::ToFile(path));
        EXPECT_EQ(result.status, 0) << result.stderr_text;
        return ReadFile(path);
    }
};

// ---------------------------------------------------------------------------------------
// A reader that goes away

// `orbits-trace | head`: whether the reader left before the first byte or took ten bytes
// and then left, and whether the parent left SIGPIPE as it is, ignored it or blocked it, the
// program dies by SIGPIPE, says nothing, and leaves no picture file behind.
TEST_F(TraceManners, ReaderThatGoesAwayEndsItBySigpipeAndQuietly) {
    enum class Parent { kDefault, kIgnores, kBlocks };
    struct Case {
        const char* name;
        Parent parent;
        std::vector<std::string> arguments;
        bool reader_takes_ten_bytes;
    };
    const std::string picture = dir / "picture.png";
    const Case cases[] = {
        {"reader gone before the start", Parent::kDefault, {"--keys", "3"}, false},
        {"reader gone before the start, SIGPIPE ignored", Parent::kIgnores, {"--keys", "3"}, false},
        {"reader gone before the start, SIGPIPE blocked", Parent::kBlocks, {"--keys", "3"}, false},
        {"head -c 10", Parent::kDefault, {"--keys", "100"}, true},
        {"head -c 10, SIGPIPE ignored", Parent::kIgnores, {"--keys", "100"}, true},
        {"head -c 10, SIGPIPE blocked", Parent::kBlocks, {"--keys", "100"}, true},
        {"head -c 10 with a picture, SIGPIPE ignored",
         Parent::kIgnores,
         {"--keys", "100", "--picture", picture},
         true},
        {"--help, SIGPIPE ignored", Parent::kIgnores, {"--help"}, false},
    };
    const std::string expected = Trace(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pipe out, err;
        const std::string got = dir / "head.txt";
        std::optional<pid_t> reader;
        if (c.reader_takes_ten_bytes) {
            reader = StartChild([&] {
                char buffer[10];
                std::size_t taken = 0;
                while (taken < 10) {
                    const ssize_t n = read(out.read, buffer + taken, 10 - taken);
                    if (n <= 0) break;
                    taken += static_cast<std::size_t>(n);
                }
                const int file = open(got.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (write(file, buffer, taken) != static_cast<ssize_t>(taken)) _exit(1);
            });
        }
        out.CloseRead();
        const pid_t trace = StartTrace(c.arguments, out.write, err.write, [&] {
            sigset_t pipe_signal;
            sigemptyset(&pipe_signal);
            sigaddset(&pipe_signal, SIGPIPE);
            if (c.parent == Parent::kIgnores) signal(SIGPIPE, SIG_IGN);
            if (c.parent == Parent::kBlocks) sigprocmask(SIG_BLOCK, &pipe_signal, nullptr);
        });
        out.CloseWrite();
        err.CloseWrite();
        const std::string stderr_text = ReadAll(err.read);
        const int status = WaitFor(trace);
        if (reader) {
            ASSERT_EQ(WaitFor(*reader), 0);
        }

        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE)
            << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        EXPECT_EQ(stderr_text, "");
        if (reader) {
            EXPECT_EQ(ReadFile(got), expected.substr(0, 10));
        }
        EXPECT_NE(access(picture.c_str(), F_OK), 0) << "an empty picture file was left";
    }
}

// Any other failure keeps its message and status 1, also for --help.
TEST_F(TraceManners, HelpThatCannotBeWrittenIsAnError) {
    const testing::Result result = testing::RunTrace({"--help"}, testing::ToFile("/dev/full"));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.stderr_text, "orbits-trace: Disk full\n");
}

// ---------------------------------------------------------------------------------------
// Large blocks

// The picture orbits-trace should save for `keys` keys on the standard image when its
// standard output takes `accept` bytes and then fails, writing blocks of `block_size`:
// drawn here by the window program's own way, every run drawn in full.
Bitmap ExpectedPicture(int keys, std::size_t accept, std::size_t block_size) {
    TImage image(862, 606);
    testing::FakeDevice device;
    device.accept_bytes = accept;
    TextOutput output(device, block_size);
    KeyCycle cycle(image, output);
    cycle.Start();
    try {
        for (int key = 0; key < keys; ++key) cycle.RunKey();
        output.Close();
    } catch (const EInOutError&) {
    }
    return image.canvas()->bitmap();
}

// A file that cannot grow past a limit, on both sides of the 64 KiB block boundaries: what
// reached it is exactly the start of the trace, and the picture is the one of the run the
// failing block cut short, as drawing every run would leave it. With 128-byte blocks the
// failure would come in another run, and the picture would differ. The limit holds for every
// plain file the program writes, so the picture goes through a FIFO, which it does not bind.
TEST_F(TraceManners, FileSizeLimitAcrossLargeBlocksLeavesAnExactPrefixAndItsPicture) {
    const std::string expected = Trace(100);  // 269900 bytes
    const std::string fifo = dir / "picture.fifo";
    const std::string picture = dir / "picture.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const rlim_t limit : {rlim_t{1}, rlim_t{127}, rlim_t{128}, rlim_t{129}, rlim_t{2700},
                               rlim_t{2730}, rlim_t{5000}, rlim_t{65535}, rlim_t{65536},
                               rlim_t{65537}, rlim_t{131072}, rlim_t{200000}}) {
        SCOPED_TRACE(limit);
        const pid_t copier = StartChild([&] {
            const int from = open(fifo.c_str(), O_RDONLY);
            const std::string png = ReadAll(from);
            const int file = open(picture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (write(file, png.data(), png.size()) != static_cast<ssize_t>(png.size())) _exit(1);
        });
        const std::string limited = dir / "limited.txt";
        const testing::Result result = testing::RunTrace({"--keys", "100", "--picture", fifo},
                                                         testing::ToFile(limited, limit));
        ASSERT_EQ(WaitFor(copier), 0);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.stderr_text, "orbits-trace: I/O error 1027 (File too large)\n");
        const std::string written = ReadFile(limited);
        EXPECT_EQ(written.size(), limit);
        EXPECT_TRUE(written == expected.substr(0, written.size())) << "not the start of the trace";

        std::string error;
        const std::optional<Bitmap> saved = ReadPng(picture, &error);
        ASSERT_TRUE(saved) << error;
        EXPECT_TRUE(*saved == ExpectedPicture(100, limit, 64 * 1024)) << "not the cut run";
        if (limit == 1000 || limit == 200000) {
            EXPECT_FALSE(*saved == ExpectedPicture(100, limit, 128));
        }
    }
}

// ---------------------------------------------------------------------------------------
// Progress on a terminal

// Standard output is a pipe whose reader starts after a second and then drains it slowly, so
// that 300 keys take well over a second; standard error is `err`.
struct SlowRun {
    std::string trace;
    int status = -1;
};
SlowRun RunSlowly(const TempDir& dir, int err, const std::vector<int>& close_in_reader) {
    Pipe out;
    const std::string got = dir / "drained.txt";
    const pid_t reader = StartChild([&] {
        out.CloseWrite();
        for (const int fd : close_in_reader) close(fd);
        DrainSlowly(out.read, got, std::chrono::seconds(1), std::chrono::milliseconds(5));
    });
    out.CloseRead();
    const pid_t trace = StartTrace({"--keys", "300"}, out.write, err);
    out.CloseWrite();
    SlowRun run;
    run.status = WaitFor(trace);
    WaitFor(reader);
    run.trace = ReadFile(got);
    return run;
}

// One line on the terminal, rewritten in place while the keys run, then blanked: the
// terminal ends up where it was. Standard output gets the trace and nothing else.
TEST_F(TraceManners, ProgressShowsOnATerminalAndIsErased) {
    const std::string expected = Trace(300);
    const std::string shown_path = dir / "terminal.txt";
    const TerminalWindow window = OpenTerminalWindow(shown_path, {}, {});
    ASSERT_GE(window.terminal, 0);
    const SlowRun run = RunSlowly(dir, window.terminal, {window.terminal});
    close(window.terminal);
    WaitFor(window.reader);

    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
    EXPECT_TRUE(run.trace == expected) << "standard output is not the trace";
    const std::string shown = ReadFile(shown_path);
    // "\r" LINE, rewritten a few times, then "\r" BLANKS "\r".
    ASSERT_TRUE(shown.starts_with("\r")) << shown;
    ASSERT_TRUE(shown.ends_with("\r")) << shown;
    std::vector<std::string> parts;
    for (std::size_t start = 1; start < shown.size();) {
        const std::size_t end = shown.find('\r', start);
        parts.push_back(shown.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_GE(parts.size(), 4u) << "at least three lines and the blanks: " << shown;
    const std::regex line(R"(orbits-trace: (\d+) of 300 keys, (\d+ s|\d+ min \d\d s) left *)");
    std::size_t longest = 0;
    long last_done = 0;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        SCOPED_TRACE(parts[i]);
        std::smatch match;
        ASSERT_TRUE(std::regex_match(parts[i], match, line));
        const long done = std::stol(match[1]);
        EXPECT_GT(done, last_done) << "the count goes up";
        EXPECT_LT(done, 300);
        last_done = done;
        longest = std::max(longest, parts[i].size());
    }
    EXPECT_EQ(parts.back(), std::string(longest, ' ')) << "the line is blanked at the end";
}

// Ctrl+C on the terminal that shows the progress line: the terminal sends SIGINT to the
// program, which blanks the line and ends by that signal, as interrupted programs do. The
// program's own session has the terminal as its controlling terminal, so that the terminal's
// Ctrl+C reaches it and nothing else; its standard output is drained slowly, so that the keys
// run for long.
TEST_F(TraceManners, CtrlCBlanksTheProgressLine) {
    const auto [master, terminal] = testing::OpenRawTerminal();
    ASSERT_GE(master, 0);
    ASSERT_GE(terminal, 0);
    termios mode{};
    ASSERT_EQ(tcgetattr(terminal, &mode), 0);
    mode.c_lflag |= ISIG;  // Ctrl+C becomes SIGINT, not a character
    ASSERT_EQ(tcsetattr(terminal, TCSANOW, &mode), 0);
    CloseOnExec(master);
    CloseOnExec(terminal);
    Pipe out;
    const pid_t reader = StartChild([&] {
        close(master);
        close(terminal);
        out.CloseWrite();
        DrainSlowly(out.read, dir / "drained.txt", std::chrono::milliseconds(0),
                    std::chrono::milliseconds(5));
    });
    const pid_t trace = StartChild([&] {
        setsid();
        ioctl(terminal, TIOCSCTTY, 0);
        dup2(out.write, STDOUT_FILENO);
        dup2(terminal, STDERR_FILENO);
        testing::ExecTrace({"--keys", "1000000"});
    });
    out.CloseRead();
    out.CloseWrite();
    close(terminal);

    std::string shown;
    char buffer[4096];
    while (shown.find(" left") == std::string::npos) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        shown.append(buffer, static_cast<std::size_t>(n));
    }
    ASSERT_NE(shown.find(" left"), std::string::npos) << "no progress line: " << shown;
    ASSERT_EQ(write(master, "\x03", 1), 1);
    shown += ReadAll(master);  // until the program, the terminal's last user, has ended
    close(master);
    const int status = WaitFor(trace);
    WaitFor(reader);

    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT)
        << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    // "\r" LINE ... then "\r" BLANKS "\r", as long as the longest line.
    ASSERT_TRUE(shown.ends_with("\r")) << shown;
    const std::size_t blanks_start = shown.rfind('\r', shown.size() - 2) + 1;
    const std::string blanks = shown.substr(blanks_start, shown.size() - 1 - blanks_start);
    std::size_t longest = 0;
    for (std::size_t start = 1; start < blanks_start;) {
        const std::size_t end = shown.find('\r', start);
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    EXPECT_GT(longest, 0u);
    EXPECT_EQ(blanks, std::string(longest, ' ')) << "the line is not blanked: " << shown;
}

// Standard error on a pipe, or the trace itself on the terminal: the same slow run shows no
// progress at all, and the terminal shows exactly the trace.
TEST_F(TraceManners, NoProgressWhereItIsNotSeenAlone) {
    const std::string expected = Trace(300);
    {
        SCOPED_TRACE("standard error on a pipe");
        Pipe err;
        const SlowRun run = RunSlowly(dir, err.write, {err.read});
        err.CloseWrite();
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
        EXPECT_EQ(ReadAll(err.read), "");
        EXPECT_TRUE(run.trace == expected);
    }
    {
        SCOPED_TRACE("standard output and standard error on one terminal");
        const std::string shown_path = dir / "terminal.txt";
        const TerminalWindow window =
            OpenTerminalWindow(shown_path, std::chrono::seconds(1), std::chrono::milliseconds(1));
        ASSERT_GE(window.terminal, 0);
        const pid_t trace = StartTrace({"--keys", "300"}, window.terminal, window.terminal);
        const int status = WaitFor(trace);
        close(window.terminal);
        WaitFor(window.reader);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_TRUE(ReadFile(shown_path) == expected) << "not exactly the trace";
    }
}

// ---------------------------------------------------------------------------------------
// What the documents say

// A picture that cannot be written is a failure to write, with status 1 as the help says,
// found before any work: nothing reaches standard output.
TEST_F(TraceManners, PictureThatCannotBeOpenedIsAFailureToWrite) {
    const std::string out = dir / "out.txt";
    const std::string picture = dir / "no/such/folder/p.png";
    const testing::Result result =
        testing::RunTrace({"--keys", "3", "--picture", picture}, testing::ToFile(out));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.stderr_text,
              "orbits-trace: cannot write " + picture + ": No such file or directory\n");
    EXPECT_EQ(ReadFile(out), "") << "nothing runs";
}

// The help tells what this build does: it offers --picture exactly when a picture comes out,
// and a reader that goes away ends the program with the status the help names, by the signal
// it names when it names one.
TEST_F(TraceManners, HelpTellsWhatTheProgramDoes) {
    const std::string out = dir / "help.txt";
    ASSERT_EQ(testing::RunTrace({"--help"}, testing::ToFile(out)).status, 0);
    std::string help = ReadFile(out);
    std::replace(help.begin(), help.end(), '\n', ' ');

    const std::string png = dir / "picture.png";
    const testing::Result picture =
        testing::RunTrace({"--keys", "1", "--picture", png}, testing::ToFile(dir / "trace.txt"));
    const bool offered = help.find("--picture FILE") != std::string::npos;
    EXPECT_EQ(picture.status == 0 && ReadPng(png).has_value(), offered) << picture.stderr_text;

    std::smatch promise;
    ASSERT_TRUE(std::regex_search(
        help, promise, std::regex(R"(says nothing, with status (\d+)( \(on \w+ by (\w+)\))?\.)")))
        << help;
    Pipe gone, err;
    gone.CloseRead();
    const pid_t trace = StartTrace({"--keys", "3"}, gone.write, err.write);
    gone.CloseWrite();
    err.CloseWrite();
    EXPECT_EQ(ReadAll(err.read), "");
    const int status = WaitFor(trace);
    EXPECT_EQ(testing::StatusOf(status), std::stoi(promise[1]));
    if (promise[3].matched) {
        ASSERT_EQ(promise[3], "SIGPIPE") << "a signal this test does not know";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE);
    } else {
        EXPECT_TRUE(WIFEXITED(status));
    }
}

// Its page in docs/ shows the usage text byte for byte as --help prints it.
TEST_F(TraceManners, ItsPageShowsTheHelpAsItIs) {
    const std::string out = dir / "help.txt";
    const testing::Result result = testing::RunTrace({"--help"}, testing::ToFile(out));
    ASSERT_EQ(result.status, 0);
    const std::string help = ReadFile(out);
    ASSERT_TRUE(help.starts_with("Usage: orbits-trace"));
    const std::string page = ReadFile(ORBITS_SOURCE_DIR "/docs/orbits-trace.md");
    const std::string fence = "```\n";
    const std::size_t start = page.find(fence + "Usage: orbits-trace");
    ASSERT_NE(start, std::string::npos) << "no usage block in docs/orbits-trace.md";
    const std::size_t end = page.find(fence, start + fence.size());
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(page.substr(start + fence.size(), end - start - fence.size()), help);
}

// The manual page names the limits the program keeps and every exit status.
TEST_F(TraceManners, ManualPageNamesTheLimitsAndStatuses) {
    const std::string page = ReadFile(ORBITS_SOURCE_DIR "/packaging/man/orbits-trace.1.in");
    ASSERT_FALSE(page.empty());
    for (const std::string& text :
         {std::to_string(kMaxKeys), std::to_string(kMaxSide), std::to_string(kMaxPixels),
          std::string(".B 0\n"), std::string(".B 1\n"), std::string(".B 2\n"),
          std::string(".B 141\n")}) {
        EXPECT_NE(page.find(text), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace orbits

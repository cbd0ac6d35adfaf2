// orbits-trace --picture FILE never destroys what is at FILE: the new picture is written beside
// it and put in its place only once whole. A run that fails, is interrupted or loses its
// reader leaves the old file byte for byte; a file replaced keeps its permissions, a link
// its place, and a device or a pipe named as the picture is written into, never renamed over.

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "picture_files.h"
#include "support/png_reader.h"
#include "trace_process.h"

namespace orbits {
namespace {

using testing::Drain;
using testing::ExpectPicture;
using testing::kNobody;
using testing::Names;
using testing::OldBytes;
using testing::ReadFile;
using testing::ReadSome;
using testing::Result;
using testing::RunTrace;
using testing::StartTrace;
using testing::StdoutSetup;
using testing::TempDir;
using testing::ToFile;
using testing::WaitFor;
using testing::WriteFile;

const std::regex kTemporaryName(R"(\.fig\.png\.orbits-partial-[A-Za-z0-9]{6})");

class TracePicture : public ::testing::Test {
protected:
    TempDir dir;
    const std::string fig = dir / "fig.png";
    const std::string old = OldBytes();
};

// Ctrl+C, SIGTERM, a closed terminal (SIGHUP) or Ctrl+\ (SIGQUIT) during a long run: the
// process ends by that signal, the old picture is as it was, and the new file beside it is
// gone too.
TEST_F(TracePicture, InterruptedRunKeepsTheOldFileAndLeavesNothing) {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal_number));
        WriteFile(fig, old);
        int out = -1;
        const pid_t trace = StartTrace({"--keys", "1000000", "--picture", fig}, out);
        ASSERT_TRUE(ReadSome(out, 64 * 1024)) << "no trace came";
        kill(trace, signal_number);
        Drain(out);
        const int status = WaitFor(trace);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
        EXPECT_TRUE(ReadFile(fig) == old) << "the old picture changed";
        EXPECT_EQ(Names(dir.path), std::vector<std::string>{"fig.png"});
    }
}

// `orbits-trace --keys 1000000 --picture fig.png | head -c 100`: the reader goes, the run is
// given up, and fig.png stays.
TEST_F(TracePicture, GoneReaderKeepsTheOldFile) {
    WriteFile(fig, old);
    int out = -1;
    const pid_t trace = StartTrace({"--keys", "1000000", "--picture", fig}, out);
    ASSERT_TRUE(ReadSome(out, 100));
    close(out);
    const int status = WaitFor(trace);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
    EXPECT_TRUE(ReadFile(fig) == old) << "the old picture changed";
    EXPECT_EQ(Names(dir.path), std::vector<std::string>{"fig.png"});
}

// A run killed outright (SIGKILL, a crash) leaves its new file. Another run for the same
// picture leaves it alone while the first still runs, and removes it once that one is gone.
TEST_F(TracePicture, LeftoverOfAKilledRunIsRemovedByTheNextRun) {
    WriteFile(fig, old);
    int out = -1;
    const pid_t killed = StartTrace({"--keys", "1000000", "--picture", fig}, out);
    ASSERT_TRUE(ReadSome(out, 64 * 1024));
    std::vector<std::string> names = Names(dir.path);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(std::regex_match(names[0], kTemporaryName)) << names[0];

    const Result beside = RunTrace({"--keys", "1", "--picture", fig}, ToFile("/dev/null"));
    EXPECT_EQ(beside.status, 0) << beside.stderr_text;
    ExpectPicture(fig);
    EXPECT_EQ(Names(dir.path), names) << "the running one's file was taken";

    kill(killed, SIGKILL);
    Drain(out);
    WaitFor(killed);
    EXPECT_EQ(Names(dir.path), names) << "a killed run cleans up nothing";
    WriteFile(fig, old);
    const Result next = RunTrace({"--keys", "1", "--picture", fig}, ToFile("/dev/null"));
    EXPECT_EQ(next.status, 0) << next.stderr_text;
    ExpectPicture(fig);
    EXPECT_EQ(Names(dir.path), std::vector<std::string>{"fig.png"});
}

// A picture that cannot be written whole (a file size limit: 2 KiB of a far larger picture)
// is a failure that leaves an old file as it was, and no new one where there was none.
TEST_F(TracePicture, FailedWriteKeepsTheOldFileOrLeavesNone) {
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "a file was there" : "no file was there");
        unlink(fig.c_str());
        if (existed) WriteFile(fig, old);
        const Result result = RunTrace({"--keys", "1", "--size", "4000x4000", "--picture", fig},
                                       ToFile("/dev/null", 2048));
        EXPECT_EQ(result.status, 1);
        // The system's words for the write that failed, not the encoder's.
        EXPECT_EQ(result.stderr_text, "orbits-trace: cannot write " + fig + ": File too large\n");
        if (existed) {
            EXPECT_TRUE(ReadFile(fig) == old) << "the old picture changed";
            EXPECT_EQ(Names(dir.path), std::vector<std::string>{"fig.png"});
        } else {
            EXPECT_EQ(Names(dir.path), std::vector<std::string>{});
        }
    }
}

// A file replaced keeps its permissions whatever the umask; a new one gets what the umask
// leaves of 0666, as any new file.
TEST_F(TracePicture, ReplacedFileKeepsItsPermissionsAndANewOneTakesTheUmask) {
    struct Case {
        const char* name;
        bool existed;
        mode_t old_mode, umask, expected;
    };
    const Case cases[] = {
        {"private file, umask 022", true, 0600, 022, 0600},
        {"group-writable file, umask 077", true, 0664, 077, 0664},
        {"executable file, umask 022", true, 0751, 022, 0751},
        {"new file, umask 022", false, 0, 022, 0644},
        {"new file, umask 077", false, 0, 077, 0600},
        {"new file, umask 002", false, 0, 002, 0664},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(fig.c_str());
        if (c.existed) WriteFile(fig, old, c.old_mode);
        const mode_t saved = umask(c.umask);
        const Result result = RunTrace({"--keys", "1", "--picture", fig}, ToFile("/dev/null"));
        umask(saved);
        EXPECT_EQ(result.status, 0) << result.stderr_text;
        struct stat status {};
        ASSERT_EQ(stat(fig.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.expected) << std::oct << (status.st_mode & 07777);
        ExpectPicture(fig);
    }
}

// A symbolic link has the file it leads to replaced, and stays a link, whether that file is
// beside it, in another folder, or not there yet.
TEST_F(TracePicture, LinkKeepsItsPlaceAndItsTargetIsReplaced) {
    struct Case {
        const char* name;
        std::string target;  // as the link holds it
        bool target_exists;
    };
    const Case cases[] = {
        {"target beside it", "real.png", true},
        {"target in another folder", "sub/real.png", true},
        {"target by its full path", dir / "sub/full.png", true},
        {"target not there yet", "sub/new.png", false},
    };
    mkdir((dir / "sub").c_str(), 0755);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string link = dir / "link.png";
        const std::string target = c.target.starts_with('/') ? c.target : dir / c.target;
        unlink(link.c_str());
        unlink(target.c_str());
        ASSERT_EQ(symlink(c.target.c_str(), link.c_str()), 0);
        if (c.target_exists) WriteFile(target, old);
        const Result result = RunTrace({"--keys", "1", "--picture", link}, ToFile("/dev/null"));
        EXPECT_EQ(result.status, 0) << result.stderr_text;
        char held[4096] = {};
        ASSERT_GT(readlink(link.c_str(), held, sizeof held - 1), 0) << "the link is gone";
        EXPECT_EQ(std::string(held), c.target);
        ExpectPicture(target);
    }
    EXPECT_EQ(Names(dir / "sub"), (std::vector<std::string>{"full.png", "new.png", "real.png"}));
}

// The null device and a FIFO take the picture as it is written, and stay what they were: a
// rename over them would replace the device node (as root) or the pipe.
TEST_F(TracePicture, DeviceAndPipeAreWrittenIntoNotReplaced) {
    const Result to_null =
        RunTrace({"--keys", "1", "--picture", "/dev/null"}, ToFile(dir / "trace.txt"));
    EXPECT_EQ(to_null.status, 0) << to_null.stderr_text;
    struct stat status {};
    ASSERT_EQ(stat("/dev/null", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode)) << "/dev/null is no longer a device";

    const std::string fifo = dir / "picture.fifo";
    const std::string received = dir / "received.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const pid_t reader = testing::StartChild([&] {
        const int fd = open(fifo.c_str(), O_RDONLY);
        testing::CopyToFile(fd, received);
    });
    const Result to_fifo = RunTrace({"--keys", "1", "--picture", fifo}, ToFile(dir / "trace.txt"));
    WaitFor(reader);
    EXPECT_EQ(to_fifo.status, 0) << to_fifo.stderr_text;
    ASSERT_EQ(lstat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the pipe was replaced";
    ExpectPicture(received);
    EXPECT_EQ(Names(dir.path),
              (std::vector<std::string>{"picture.fifo", "received.png", "trace.txt"}));
}

// A file its owner made read-only, or one in a folder that takes no new file, is refused
// before any work, and stays as it was. Root may write anything, so as root the program runs
// as nobody.
TEST_F(TracePicture, UnwritableFileOrFolderIsRefusedBeforeAnyWork) {
    struct Case {
        const char* name;
        mode_t file_mode, folder_mode;
    };
    const Case cases[] = {
        {"read-only file", 0444, 0777},
        {"writable file in a read-only folder", 0666, 0555},
    };
    const std::string folder = dir / "folder";
    const std::string picture = folder + "/fig.png";
    const std::string trace = dir / "trace.txt";
    chmod(dir.path.c_str(), 0777);  // made 0700; nobody has to reach the folder in it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mkdir(folder.c_str(), 0777);
        chmod(folder.c_str(), 0777);
        WriteFile(picture, old, c.file_mode);
        chmod(folder.c_str(), c.folder_mode);
        StdoutSetup as_nobody = ToFile(trace);
        as_nobody.user = kNobody;
        const Result result = RunTrace({"--keys", "3", "--picture", picture}, as_nobody);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.stderr_text,
                  "orbits-trace: cannot write " + picture + ": Permission denied\n");
        EXPECT_EQ(ReadFile(trace), "") << "the work was done";
        EXPECT_TRUE(ReadFile(picture) == old) << "the old picture changed";
        EXPECT_EQ(Names(folder), std::vector<std::string>{"fig.png"});
        chmod(folder.c_str(), 0777);
        unlink(picture.c_str());
    }
}

// Root replacing another user's file leaves it that user's, with its permissions: the program
// run with sudo does not take the file from its owner.
TEST_F(TracePicture, RootKeepsTheOwnerOfAFileItReplaces) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    WriteFile(fig, old, 0640);
    ASSERT_EQ(chown(fig.c_str(), kNobody, kNobody), 0);
    const Result result = RunTrace({"--keys", "1", "--picture", fig}, ToFile("/dev/null"));
    EXPECT_EQ(result.status, 0) << result.stderr_text;
    struct stat status {};
    ASSERT_EQ(stat(fig.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kNobody);
    EXPECT_EQ(status.st_gid, kNobody);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    ExpectPicture(fig);
}

}  // namespace
}  // namespace orbits

// orbits-trace --picture FILE at its edges: only its own leftovers go; a link is followed only
// where the protected-symlinks rule allows it, whatever the machine sets; the picture never
// lands where standard output or standard error goes; what the file has (an ACL, extended
// attributes, other names, an owner and a group) stays, by a copy in place where a rename would
// lose it or is refused; no leftovers where locks are refused; a name too long for the
// temporary prefix; the system's words for a write that fails. Each as root and as a user
// without root, where the test can be both.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "picture_files.h"
#include "trace_process.h"

namespace orbits {
namespace {

using testing::Drain;
using testing::ExpectPicture;
using testing::GiveTo;
using testing::InodeOf;
using testing::kDaemon;
using testing::kNobody;
using testing::Names;
using testing::OldBytes;
using testing::ReadFile;
using testing::ReadSome;
using testing::Result;
using testing::Runner;
using testing::Runners;
using testing::RunTrace;
using testing::StartTrace;
using testing::StdoutSetup;
using testing::TempDir;
using testing::ToDescriptor;
using testing::ToFile;
using testing::WaitFor;
using testing::WriteFile;

constexpr gid_t kUsers = 100;  // Debian's group "users"

class TraceReplacement : public ::testing::Test {
protected:
    void SetUp() override { chmod(dir.path.c_str(), 0777); }  // every runner works in it

    // orbits-trace --keys 1 --picture PATH as `runner`, its trace into trace.txt.
    Result Run(const Runner& runner, const std::string& path, StdoutSetup setup = {}) {
        if (setup.file.empty() && setup.fd < 0) setup.file = dir / "trace.txt";
        setup.user = runner.user;
        return RunTrace({"--keys", "1", "--picture", path}, setup);
    }

    TempDir dir;
    const std::string old = OldBytes();
};

// --- Only its own leftovers go ---------------------------------------------------------------

// Beside fig.png: one leftover of a run of this user that is gone, which goes; and every file
// that looks like one but that the program cannot tell it made, which stays.
TEST_F(TraceReplacement, OnlyItsOwnLeftoversGo) {
    for (const Runner& runner : Runners()) {
        SCOPED_TRACE("run as " + runner.name);
        const std::string folder = dir / runner.name;
        mkdir(folder.c_str(), 0777);
        chmod(folder.c_str(), 0777);
        const auto at = [&](const std::string& name) { return folder + "/" + name; };
        const auto make = [&](const std::string& name, uid_t owner) {
            WriteFile(at(name), "left over", 0600);
            return GiveTo(at(name), owner);
        };
        const uid_t me = runner.uid();
        WriteFile(at("fig.png"), old, 0666);
        std::vector<std::string> staying = {"fig.png"};
        ASSERT_TRUE(make(".fig.png.orbits-partial-AbC123", me));       // its own: goes
        for (const char* name : {".fig.png.orbits-backup",             // a person's
                                 ".fig.png.orbits-AbC123",             // the old shape
                                 ".fig.png.orbits-partial-AbC12",      // too short
                                 ".fig.png.orbits-partial-AbC-12",     // not letters and digits
                                 ".fig.png.orbits-partial-AbC1234",    // too long
                                 ".pic.png.orbits-partial-AbC123"}) {  // another file's
            ASSERT_TRUE(make(name, me));
            staying.push_back(name);
        }
        // Another user's, of the exact shape: where the test may make one.
        const uid_t other = me == 0 ? kNobody : 0;
        if (make(".fig.png.orbits-partial-Other1", other)) {
            staying.push_back(".fig.png.orbits-partial-Other1");
        }
        // With a second name: the program cannot tell that the other name is not a person's.
        ASSERT_TRUE(make(".fig.png.orbits-partial-Links2", me));
        ASSERT_EQ(link(at(".fig.png.orbits-partial-Links2").c_str(), at("kept.png").c_str()), 0);
        staying.insert(staying.end(), {".fig.png.orbits-partial-Links2", "kept.png"});
        // Held by a run that is still going (the lock of this test's process).
        ASSERT_TRUE(make(".fig.png.orbits-partial-Held33", me));
        const int held = open(at(".fig.png.orbits-partial-Held33").c_str(), O_RDONLY);
        ASSERT_EQ(flock(held, LOCK_EX), 0);
        staying.push_back(".fig.png.orbits-partial-Held33");
        // Not a plain file: a folder, a link, a FIFO.
        ASSERT_EQ(mkdir(at(".fig.png.orbits-partial-Dir444").c_str(), 0700), 0);
        GiveTo(at(".fig.png.orbits-partial-Dir444"), me);
        ASSERT_EQ(symlink("fig.png", at(".fig.png.orbits-partial-Sym555").c_str()), 0);
        GiveTo(at(".fig.png.orbits-partial-Sym555"), me);
        ASSERT_EQ(mkfifo(at(".fig.png.orbits-partial-Fifo66").c_str(), 0600), 0);
        GiveTo(at(".fig.png.orbits-partial-Fifo66"), me);
        staying.insert(staying.end(),
                       {".fig.png.orbits-partial-Dir444", ".fig.png.orbits-partial-Sym555",
                        ".fig.png.orbits-partial-Fifo66"});

        const Result result = Run(runner, at("fig.png"));
        close(held);
        EXPECT_EQ(result.status, 0) << result.stderr_text;
        ExpectPicture(at("fig.png"));
        std::sort(staying.begin(), staying.end());
        EXPECT_EQ(Names(folder), staying);
    }
}

// A name so long that the temporary prefix would pass the longest name a folder takes (255
// bytes): the temporary name is cut to fit, and the leftover of that shape still goes.
TEST_F(TraceReplacement, NameTooLongForThePrefixGetsAShorterTemporaryName) {
    const std::string name = std::string(246, 'p') + ".png";  // 250 bytes
    const std::string leftover = "." + name.substr(0, 232) + ".orbits-partial-AbC123";
    ASSERT_EQ(leftover.size(), 255u);
    WriteFile(dir / name, old);
    WriteFile(dir / leftover, "left over", 0600);
    const Result result = Run({"this user", -1}, dir / name);
    EXPECT_EQ(result.status, 0) << result.stderr_text;
    ExpectPicture(dir / name);
    EXPECT_EQ(Names(dir.path), (std::vector<std::string>{name, "trace.txt"}));
}

// The temporary file is this user's alone while it is written (mode 0600, whatever the umask
// or the old file's permissions), and gets its final permissions only once whole.
TEST_F(TraceReplacement, TemporaryFileIsPrivateWhileWritten) {
    const std::string fig = dir / "fig.png";
    WriteFile(fig, old, 0644);
    const mode_t saved = umask(0);
    int out = -1;
    const pid_t trace = StartTrace({"--keys", "1000000", "--picture", fig}, out);
    umask(saved);
    ASSERT_TRUE(ReadSome(out, 64 * 1024)) << "no trace came";
    std::vector<std::string> names = Names(dir.path);
    ASSERT_EQ(names.size(), 2u);
    struct stat status {};
    ASSERT_EQ(stat((dir / names[0]).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u) << std::oct << (status.st_mode & 07777);
    kill(trace, SIGTERM);
    Drain(out);
    WaitFor(trace);
}

// --- Links only where the kernel would follow them -------------------------------------------

// In a sticky folder that anyone may write to (as /tmp), a link is followed only when it is
// the follower's or the folder owner's, as Linux's protected-symlinks rule says, whatever the
// machine sets (this one may have it off); otherwise the run is refused before any work, in one
// line, and the file the link leads to stays as it was. Elsewhere a link is followed.
TEST_F(TraceReplacement, LinksAreFollowedOnlyWhereTheProtectedSymlinksRuleAllows) {
    for (const Runner& runner : Runners()) {
        SCOPED_TRACE("run as " + runner.name);
        const uid_t me = runner.uid();
        const std::string base = dir / runner.name;
        mkdir(base.c_str(), 0777);
        chmod(base.c_str(), 0777);
        // The folder's owner is a third user where the test may say so.
        const std::string sticky = base + "/sticky";
        mkdir(sticky.c_str(), 01777);
        chmod(sticky.c_str(), 01777);
        const bool as_root = geteuid() == 0;
        const uid_t folder_owner = as_root ? kDaemon : me;
        GiveTo(sticky, folder_owner);
        const std::string open_folder = base + "/open";
        mkdir(open_folder.c_str(), 0777);
        chmod(open_folder.c_str(), 0777);
        const std::string victims = base + "/victims";
        mkdir(victims.c_str(), 0777);
        chmod(victims.c_str(), 0777);
        const uid_t stranger = me == 0 ? kNobody : 0;  // neither the follower nor the folder's

        struct Case {
            std::string name;
            std::string folder;
            uid_t link_owner;
            bool followed;
        };
        std::vector<Case> cases = {
            {"the follower's link in a sticky folder", sticky, me, true},
            {"the follower's link in a folder that is not sticky", open_folder, me, true},
        };
        if (as_root) {
            cases.push_back(
                {"another's link in a folder that is not sticky", open_folder, stranger, true});
            cases.push_back(
                {"the folder owner's link in a sticky folder", sticky, folder_owner, true});
            cases.push_back({"another's link in a sticky folder", sticky, stranger, false});
        }
        int number = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string victim = victims + "/victim" + std::to_string(++number);
            WriteFile(victim, old, 0600);
            ASSERT_TRUE(GiveTo(victim, me));
            const std::string link = c.folder + "/pic" + std::to_string(number) + ".png";
            ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
            ASSERT_TRUE(GiveTo(link, c.link_owner));
            const Result result = Run(runner, link);
            if (c.followed) {
                EXPECT_EQ(result.status, 0) << result.stderr_text;
                ExpectPicture(victim);
            } else {
                EXPECT_EQ(result.status, 1);
                EXPECT_EQ(result.stderr_text,
                          "orbits-trace: cannot write " + link +
                              ": Permission denied (a link of another user's in a sticky "
                              "folder that anyone may write to is not followed)\n");
                EXPECT_TRUE(ReadFile(victim) == old) << "the file behind the link changed";
                EXPECT_EQ(ReadFile(dir / "trace.txt"), "") << "the work was done";
            }
            char held[4096] = {};
            ASSERT_GT(readlink(link.c_str(), held, sizeof held - 1), 0) << "the link is gone";
        }
        // A planted link on the way to the file, not at its end, is refused the same way.
        if (as_root) {
            const std::string folder_link = sticky + "/into";
            ASSERT_EQ(symlink(victims.c_str(), folder_link.c_str()), 0);
            ASSERT_TRUE(GiveTo(folder_link, stranger));
            WriteFile(victims + "/deep.png", old, 0600);
            ASSERT_TRUE(GiveTo(victims + "/deep.png", me));
            const Result result = Run(runner, folder_link + "/deep.png");
            EXPECT_EQ(result.status, 1) << result.stderr_text;
            EXPECT_TRUE(ReadFile(victims + "/deep.png") == old);
        }
    }
    if (geteuid() != 0) {
        std::cout
            << "[ NOTE ] another user's link needs root to make: that case ran only as root\n";
    }
}

// --- The trace is never the picture -----------------------------------------------------------

// A picture path that is the file standard output goes to, by any name, is refused before any
// work with status 2, and what the file had stays; so is the file of standard error. The null
// device keeps nothing of either, and may be both.
TEST_F(TraceReplacement, PictureIsNeverWhereAStandardStreamGoes) {
    const std::string out = dir / "out.txt";
    WriteFile(out, "kept\n");
    ASSERT_EQ(link(out.c_str(), (dir / "same.txt").c_str()), 0);
    ASSERT_EQ(symlink("out.txt", (dir / "link.txt").c_str()), 0);
    for (const std::string& path :
         {out, dir / "same.txt", dir / "link.txt", std::string("/dev/stdout"),
          std::string("/dev/fd/1"), std::string("/proc/self/fd/1")}) {
        SCOPED_TRACE(path);
        const int fd = open(out.c_str(), O_WRONLY | O_APPEND);
        const Result result = RunTrace({"--keys", "1", "--picture", path}, ToDescriptor(fd));
        close(fd);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.stderr_text, "orbits-trace: --picture " + path +
                                          " is where standard output goes: it carries the trace\n");
        EXPECT_EQ(ReadFile(out), "kept\n");
    }
    // Standard output a pipe: /dev/stdout is that pipe.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const Result to_pipe =
        RunTrace({"--keys", "1", "--picture", "/dev/stdout"}, ToDescriptor(ends[1]));
    close(ends[1]);
    char byte;
    EXPECT_EQ(read(ends[0], &byte, 1), 0) << "something reached the pipe";
    close(ends[0]);
    EXPECT_EQ(to_pipe.status, 2) << to_pipe.stderr_text;
    // Standard error: a file, and the pipe the test reads it from.
    const std::string err = dir / "err.txt";
    StdoutSetup to_error_file = ToFile(dir / "trace.txt");
    to_error_file.error_file = err;
    const Result error_file = RunTrace({"--keys", "1", "--picture", err}, to_error_file);
    EXPECT_EQ(error_file.status, 2);
    EXPECT_EQ(error_file.stderr_text,
              "orbits-trace: --picture " + err +
                  " is where standard error goes: it carries the messages\n");
    const Result error_pipe =
        RunTrace({"--keys", "1", "--picture", "/dev/stderr"}, ToFile(dir / "trace.txt"));
    EXPECT_EQ(error_pipe.status, 2) << error_pipe.stderr_text;
    EXPECT_EQ(ReadFile(dir / "trace.txt"), "") << "the work was done";
    // The null device, as both.
    const Result null = RunTrace({"--keys", "1", "--picture", "/dev/null"}, ToFile("/dev/null"));
    EXPECT_EQ(null.status, 0) << null.stderr_text;
}

// --- What the file was stays ------------------------------------------------------------------

// The bytes of an ACL as the kernel takes it (posix_acl_xattr): version 2, then tag,
// permissions and id of each entry.
std::string AclBytes(const std::vector<std::array<std::uint32_t, 3>>& entries) {
    std::string bytes;
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(2, 4);
    for (const auto& [tag, permissions, id] : entries) {
        put(tag, 2);
        put(permissions, 2);
        put(id, 4);
    }
    return bytes;
}
constexpr std::uint32_t kNoId = 0xFFFFFFFF;

std::string Attribute(const std::string& path, const char* name) {
    char value[4096];
    const ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(size));
}

struct stat StatusOf(const std::string& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return status;
}

// An ACL (nobody may write; the owning group only read, though the mode shows the mask's rw)
// and an extended attribute of the user's stay with the file, and the mode with them: the
// group gets no write access it did not have.
TEST_F(TraceReplacement, AclAndExtendedAttributesStay) {
    for (const Runner& runner : Runners()) {
        SCOPED_TRACE("run as " + runner.name);
        const std::string fig = dir / ("fig-" + std::to_string(runner.uid()) + ".png");
        WriteFile(fig, old, 0664);
        ASSERT_TRUE(GiveTo(fig, runner.uid()));
        const std::string acl = AclBytes({{0x01, 6, kNoId},
                                          {0x02, 6, kNobody},
                                          {0x04, 4, kNoId},
                                          {0x10, 6, kNoId},
                                          {0x20, 4, kNoId}});
        if (setxattr(fig.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
            GTEST_SKIP() << "this file system takes no ACL: " << std::strerror(errno);
        }
        ASSERT_EQ(setxattr(fig.c_str(), "user.orbits-note", "kept", 4, 0), 0)
            << std::strerror(errno);
        const std::string acl_before = Attribute(fig, "system.posix_acl_access");
        const mode_t mode_before = StatusOf(fig).st_mode & 07777;
        const Result result = Run(runner, fig);
        EXPECT_EQ(result.status, 0) << result.stderr_text;
        ExpectPicture(fig);
        EXPECT_EQ(Attribute(fig, "system.posix_acl_access"), acl_before) << "the ACL changed";
        EXPECT_EQ(Attribute(fig, "user.orbits-note"), "kept");
        EXPECT_EQ(StatusOf(fig).st_mode & 07777, mode_before);
        EXPECT_EQ(StatusOf(fig).st_uid, runner.uid());
    }
}

// A new file in a folder with a default ACL gets what a plain create would give it there,
// although its temporary file was made 0600.
TEST_F(TraceReplacement, NewFileTakesTheFoldersDefaultAcl) {
    const std::string folder = dir / "shared";
    mkdir(folder.c_str(), 0777);
    const std::string acl = AclBytes({{0x01, 7, kNoId}, {0x04, 5, kNoId}, {0x20, 5, kNoId}});
    if (setxattr(folder.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0) {
        GTEST_SKIP() << "this file system takes no ACL: " << std::strerror(errno);
    }
    const mode_t saved = umask(077);
    const Result result = Run({"this user", -1}, folder + "/fig.png");
    umask(saved);
    EXPECT_EQ(result.status, 0) << result.stderr_text;
    EXPECT_EQ(StatusOf(folder + "/fig.png").st_mode & 07777, 0644u);
}

// A file with a second name is copied into, in place: both names show the new picture, and it
// is the same file.
TEST_F(TraceReplacement, FileWithOtherNamesIsCopiedInPlace) {
    for (const Runner& runner : Runners()) {
        SCOPED_TRACE("run as " + runner.name);
        const std::string fig = dir / ("fig-" + runner.name + ".png");
        const std::string other = dir / ("other-" + runner.name + ".png");
        WriteFile(fig, old, 0644);
        ASSERT_TRUE(GiveTo(fig, runner.uid()));
        ASSERT_EQ(link(fig.c_str(), other.c_str()), 0);
        const ino_t inode = InodeOf(fig);
        const Result result = Run(runner, fig);
        EXPECT_EQ(result.status, 0) << result.stderr_text;
        ExpectPicture(fig);
        ExpectPicture(other);
        EXPECT_EQ(InodeOf(fig), inode);
        EXPECT_EQ(StatusOf(fig).st_nlink, 2u);
    }
}

// A file whose owner or group the user may not give keeps them: it is copied into, in place. A
// group the user may give stays with a file that is renamed over.
TEST_F(TraceReplacement, OwnerAndGroupStay) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may make files of other users and groups";
    struct Case {
        const char* name;
        uid_t owner;
        gid_t group;
        std::vector<gid_t> runner_groups;
        bool renamed;
    };
    const Case cases[] = {
        {"another user's file", 0, 0, {}, false},
        {"own file, of a group the user is not in", kNobody, kUsers, {}, false},
        {"own file, of a group the user is in", kNobody, kUsers, {kUsers}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fig = dir / "fig.png";
        unlink(fig.c_str());
        WriteFile(fig, old, 0666);
        ASSERT_TRUE(GiveTo(fig, c.owner, c.group));
        chmod(fig.c_str(), 0666);
        const ino_t inode = InodeOf(fig);
        StdoutSetup setup = ToFile(dir / "trace.txt");
        setup.groups = c.runner_groups;
        const Result result = Run({"nobody", static_cast<int>(kNobody)}, fig, setup);
        EXPECT_EQ(result.status, 0) << result.stderr_text;
        ExpectPicture(fig);
        const struct stat status = StatusOf(fig);
        EXPECT_EQ(status.st_uid, c.owner);
        EXPECT_EQ(status.st_gid, c.group);
        EXPECT_EQ(status.st_mode & 07777, 0666u);
        EXPECT_EQ(InodeOf(fig) != inode, c.renamed) << (c.renamed ? "not renamed" : "not copied");
    }
}

// In a sticky folder another user's file that this user may write (group- or world-writable)
// cannot be renamed over (EPERM): it is copied into, in place, and stays that user's.
TEST_F(TraceReplacement, AnotherUsersFileInAStickyFolderIsCopiedInPlace) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may make another user's file";
    const std::string sticky = dir / "sticky";
    mkdir(sticky.c_str(), 01777);
    chmod(sticky.c_str(), 01777);
    const std::string fig = sticky + "/fig.png";
    WriteFile(fig, old, 0664);
    ASSERT_EQ(chown(fig.c_str(), 0, kUsers), 0);
    StdoutSetup setup = ToFile(dir / "trace.txt");
    setup.groups = {kUsers};
    const Result result = Run({"nobody", static_cast<int>(kNobody)}, fig, setup);
    EXPECT_EQ(result.status, 0) << result.stderr_text;
    ExpectPicture(fig);
    EXPECT_EQ(StatusOf(fig).st_uid, 0u);
    EXPECT_EQ(Names(sticky), std::vector<std::string>{"fig.png"});
}

// A bind-mounted file (a container's volume) cannot be renamed over (EBUSY): it is copied
// into, in place, and the file behind the mount has the picture.
TEST_F(TraceReplacement, BindMountedFileIsCopiedInPlace) {
    if (geteuid() != 0) GTEST_SKIP() << "binding a file over another needs root";
    const std::string fig = dir / "fig.png";
    const std::string volume = dir / "volume.png";
    WriteFile(fig, "placeholder");
    WriteFile(volume, old);
    int error_pipe[2];
    ASSERT_EQ(pipe(error_pipe), 0);
    const pid_t child = fork();
    if (child == 0) {
        // A mount namespace of its own, so that the mount goes with it.
        dup2(error_pipe[1], STDERR_FILENO);
        if (unshare(CLONE_NEWNS) != 0) _exit(77);
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(77);
        if (mount(volume.c_str(), fig.c_str(), nullptr, MS_BIND, nullptr) != 0) _exit(77);
        const int out = open("/dev/null", O_WRONLY);
        dup2(out, STDOUT_FILENO);
        alarm(testing::kHangSeconds);
        testing::ExecTrace({"--keys", "1", "--picture", fig});
    }
    close(error_pipe[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = read(error_pipe[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
    close(error_pipe[0]);
    const int status = testing::StatusOf(WaitFor(child));
    if (status == 77) GTEST_SKIP() << "no mount namespace for a bind mount here";
    EXPECT_EQ(status, 0) << said;
    ExpectPicture(volume);
    EXPECT_EQ(ReadFile(fig), "placeholder");
    EXPECT_EQ(Names(dir.path), (std::vector<std::string>{"fig.png", "volume.png"}));
}

// --- No leftovers where locks are refused -----------------------------------------------------

// Where flock is refused (ENOLCK, as on NFS without a lock daemon; here an interposed flock):
// every run works without a lock and leaves nothing beside the file, and an interrupted one
// removes its temporary file as ever.
TEST_F(TraceReplacement, WithoutLocksItWorksAndLeavesNothing) {
    const std::string fig = dir / "fig.png";
    WriteFile(fig, old);
    StdoutSetup setup = ToFile("/dev/null");
    const char* const asan = std::getenv("ASAN_OPTIONS");
    setup.environment = {"LD_PRELOAD=" ORBITS_NO_LOCKS_PATH,
                         // The interposer comes before the sanitizer's runtime: let it.
                         std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                             "verify_asan_link_order=0",
                         "ORBITS_NO_LOCKS_MARK=" + (dir / "refused")};
    for (int run = 0; run < 3; ++run) {
        const Result result = RunTrace({"--keys", "1", "--picture", fig}, setup);
        EXPECT_EQ(result.status, 0) << result.stderr_text;
        ExpectPicture(fig);
    }
    EXPECT_EQ(ReadFile(dir / "refused").substr(0, 6), "ENOLCK") << "no lock was refused";
    unlink((dir / "refused").c_str());
    setup.environment.pop_back();  // no more marks
    int out = -1;
    const pid_t trace = StartTrace({"--keys", "1000000", "--picture", fig}, out, setup);
    ASSERT_TRUE(ReadSome(out, 64 * 1024));
    kill(trace, SIGINT);
    Drain(out);
    WaitFor(trace);
    EXPECT_EQ(Names(dir.path), std::vector<std::string>{"fig.png"});
}

// --- The system's words ------------------------------------------------------------------------

// A picture written into a device that fails (/dev/full) says the system's words, as every
// other failed write does, not the encoder's "Write Error".
TEST_F(TraceReplacement, FailedWriteSaysTheSystemsWords) {
    const Result result = RunTrace({"--keys", "1", "--picture", "/dev/full"}, ToFile("/dev/null"));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.stderr_text,
              "orbits-trace: cannot write /dev/full: No space left on device\n");
}

}  // namespace
}  // namespace orbits

#pragma once

// What a platform gives the shared file replacement (file_replacement.cpp, which implements
// system.h's StartReplacing, FinishReplacing and AbandonReplacing): only what its system alone
// can do. The policy, written once there and in replacement_policy.h, decides the temporary
// name, which leftovers may go, when to rename and when to copy in place, and what to keep;
// a platform opens, creates, locks, renames, copies and removes, and tells what it finds.
//
// Every text a primitive returns is a failure in the system's own words ("Permission
// denied"); empty means it went well.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace orbits::files {

// What is at a name, as the platform finds it without following a link.
struct Facts {
    bool exists = false;
    bool regular = false;     // a plain file on a disk: not a device, a pipe, a folder
    std::uint64_t links = 0;  // the names it has
    bool mine = false;        // the user the process runs as owns it
};

// Whether a file of this process is held by a lock of its own.
enum class Lock {
    kTaken,        // this process holds it: no other run takes the file for a leftover
    kHeld,         // another process holds it
    kUnavailable,  // the system refuses locks here (ENOLCK, as on NFS without a lock daemon)
};

// What the rename of the finished file over the old one did.
enum class Renamed {
    kDone,     // the new file has the name, the old one is gone
    kRefused,  // the system will not rename over that name (a bind-mounted file, another
               // user's file in a sticky folder): nothing changed, a copy in place may serve
    kFailed,   // nothing changed, and the reason says why
};

// A file the platform holds open: the temporary file, or a leftover being looked at.
class OpenFile {
public:
    virtual ~OpenFile() = default;
    // The stream the picture is written through; owned by the file, null until asked for.
    virtual std::FILE* Stream(std::string& error) = 0;
    // Everything written through the stream, and the file itself, on the disk.
    virtual std::string FlushToDisk() = 0;
    // Gives this file what `old`, the file it is to replace, has: each of its owner, group,
    // extended attributes (an ACL among them) and permissions, or, with `old` null, the
    // permissions a new file gets in its folder. False when one could not be given, so that a
    // rename would lose it.
    virtual bool TakeWhatItHas(const OpenFile* old) = 0;
};

// The folder a file is replaced in, held by the platform, and the file's name in it.
class Folder {
public:
    virtual ~Folder() = default;

    // The names in the folder ("." and ".." left out); none when it cannot be read.
    virtual std::vector<std::string> Names() = 0;

    // What is at `name`, never following a link, and the file open to look at (never waiting,
    // as a FIFO would; a device is not opened). Null when nothing is there, or it cannot be
    // opened.
    virtual std::unique_ptr<OpenFile> OpenToLook(const std::string& name, Facts& facts) = 0;
    // Tries for the lock of `file`, opened by OpenToLook, without waiting.
    virtual Lock TryLock(OpenFile& file) = 0;
    // Removes `name`, which `file` (open, locked) still is; does nothing if it is another file.
    virtual void RemoveIfStill(const std::string& name, const OpenFile& file) = 0;

    // Creates `name`, which must not exist, for this process alone (mode 0600), and takes its
    // lock, where the system has locks. Null with `exists` set when the name was taken, or taken
    // for a leftover by another run before the lock, and null with `error` for anything else.
    virtual std::unique_ptr<OpenFile> CreateExclusive(const std::string& name, bool& exists,
                                                      std::string& error) = 0;
    // While `name` is not empty, an interrupt that ends the process (Ctrl+C, SIGTERM, a closed
    // terminal) first removes the file `file` at `name`. Empty: nothing is removed.
    virtual void RemoveOnInterrupt(const std::string& name, OpenFile* file) = 0;
    // Removes `name`.
    virtual void Remove(const std::string& name) = 0;

    // Opens the existing file `name`, a device or a FIFO, to write into as it is.
    virtual std::FILE* OpenInPlace(const std::string& name, std::string& error) = 0;

    // Renames `from` (the open `file`) over `to`, in one step. `spare` is a free name of the
    // policy's for the old file, for a system that moves it aside first (Windows' ReplaceFileW).
    virtual Renamed RenameOver(const std::string& from, OpenFile& file, const std::string& to,
                               bool to_exists, const std::string& spare, std::string& error) = 0;
    // Copies the whole of `file` into the existing file `name`, over what it had: the same file
    // stays, with everything it has. Not one step: a failure part way leaves `name` damaged.
    virtual std::string CopyInto(OpenFile& file, const std::string& name) = 0;
};

// Where a path leads: its folder, held open, the name there, and what is at it.
struct Place {
    std::unique_ptr<Folder> folder;
    std::string name;
    Facts facts;
    std::unique_ptr<OpenFile> file;  // the file at the name, open to look at, when it exists
    std::string may_not_write;       // why this process may not write that file; empty: it may
    std::string error;               // why the path leads nowhere that can be written
};

// Follows `path` to the file it stands for, every symbolic link on the way followed as
// replacement_policy.h's MayFollowLink allows, and opens its folder.
Place Locate(const std::string& path);

// How long a name in that folder may be, in bytes of UTF-8.
std::size_t LongestName(Folder& folder);

}  // namespace orbits::files

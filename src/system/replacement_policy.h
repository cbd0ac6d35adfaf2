#pragma once

// The rules of system.h's file replacement, as plain decisions on what the platform found
// (file_primitives.h), written once for every system: file_replacement.cpp follows them, a
// platform's link walk asks MayFollowLink, and the unit tests ask them all.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "file_primitives.h"

namespace orbits::files {

// The word beside the random part of a temporary file's name: no person names a file so.
inline constexpr std::string_view kTemporaryTag = ".orbits-partial-";
// The random part: this many letters and digits.
inline constexpr std::size_t kRandomLength = 6;

// What every temporary file for the file `name` begins with: ".NAME.orbits-partial-". A
// name too long for that in a folder whose names are at most `longest` bytes is cut, at a
// character's first byte, so that the whole temporary name fits.
std::string TemporaryPrefix(const std::string& name, std::size_t longest);

// A temporary name for `name`: TemporaryPrefix and `random`, kRandomLength letters and digits.
std::string TemporaryName(const std::string& name, std::size_t longest, std::string_view random);

// Whether `entry` has the exact shape of a temporary name for `name`: its prefix, then
// kRandomLength letters and digits, and nothing else.
bool IsTemporaryNameOf(const std::string& name, std::size_t longest, std::string_view entry);

// Whether a file of that shape is a leftover this run may remove: a run of this user's that
// is gone made it. A plain file with one name, this user's, which nobody holds; where locks
// are refused nobody can tell who holds it, so it stays.
bool MayRemoveLeftover(const Facts& facts, Lock lock);

// How a finished picture takes the place of the file there.
enum class Way {
    kRename,       // renamed over it in one step: it goes, the new file takes its name
    kCopyInPlace,  // copied into it: the same file stays, with all it has
};

// The way for an existing file with these facts (looked at once the picture is whole), where
// `kept` says whether the new file could be given everything it has. A file with other names
// keeps them only if it stays; so does what the new file could not be given (an owner, a group
// or an extended attribute the user may not set).
Way ChooseWay(const Facts& old, bool kept);

// What the platform found on the way to a file, for each symbolic link it meets.
struct LinkFacts {
    bool folder_sticky = false;          // the link's folder has the sticky bit
    bool folder_world_writable = false;  // and anyone may write to it
    std::uint64_t folder_owner = 0;
    std::uint64_t link_owner = 0;
    std::uint64_t follower = 0;  // the user the process runs as
};

// Linux's protected-symlinks rule (fs.protected_symlinks), applied whatever the machine sets:
// in a sticky folder that anyone may write to, a link is followed only when it belongs to the
// follower or to the folder's owner. Elsewhere every link is followed.
bool MayFollowLink(const LinkFacts& facts);

}  // namespace orbits::files

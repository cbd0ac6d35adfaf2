// system.h's file replacement, written once for every system that has files: the policy of
// replacement_policy.h on the primitives each platform gives (file_primitives.h).

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "file_primitives.h"
#include "replacement_policy.h"
#include "system.h"

namespace orbits {

namespace files {

std::string TemporaryPrefix(const std::string& name, std::size_t longest) {
    const std::size_t fixed = 1 + kTemporaryTag.size() + kRandomLength;
    std::size_t keep = std::min(name.size(), longest > fixed ? longest - fixed : 0);
    // Cut before a character, not inside one: a UTF-8 continuation byte is 10xxxxxx.
    while (keep > 0 && keep < name.size() &&
           (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) {
        --keep;
    }
    // Built in place: GCC 12's optimizer takes "." + a string for a possible overlap and
    // warns, which stops a Release build with warnings as errors.
    std::string prefix = ".";
    prefix.append(name, 0, keep);
    prefix += kTemporaryTag;
    return prefix;
}

std::string TemporaryName(const std::string& name, std::size_t longest, std::string_view random) {
    return TemporaryPrefix(name, longest) + std::string(random);
}

bool IsTemporaryNameOf(const std::string& name, std::size_t longest, std::string_view entry) {
    const std::string prefix = TemporaryPrefix(name, longest);
    if (entry.size() != prefix.size() + kRandomLength || !entry.starts_with(prefix)) return false;
    for (const char c : entry.substr(prefix.size())) {
        const bool letter_or_digit =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letter_or_digit) return false;
    }
    return true;
}

bool MayRemoveLeftover(const Facts& facts, Lock lock) {
    return facts.exists && facts.regular && facts.links == 1 && facts.mine && lock == Lock::kTaken;
}

Way ChooseWay(const Facts& old, bool kept) {
    return old.links > 1 || !kept ? Way::kCopyInPlace : Way::kRename;
}

bool MayFollowLink(const LinkFacts& facts) {
    if (!facts.folder_sticky || !facts.folder_world_writable) return true;
    return facts.link_owner == facts.follower || facts.link_owner == facts.folder_owner;
}

}  // namespace files

// What a replacement holds between its start and its end.
struct ReplacementState {
    std::unique_ptr<files::Folder> folder;
    std::string name;                       // the file's name in the folder
    std::size_t longest = 0;                // the longest name the folder takes
    std::string temporary;                  // the temporary file's name; empty once gone
    std::unique_ptr<files::OpenFile> file;  // the temporary file
    std::FILE* in_place = nullptr;          // a device or a FIFO, written into as it is
};

namespace {

using files::Facts;
using files::OpenFile;
using files::Way;

std::string RandomLetters() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::minstd_rand random(std::random_device{}());
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    std::string letters;
    for (std::size_t i = 0; i < files::kRandomLength; ++i) letters += kLetters[letter(random)];
    return letters;
}

// Removes what runs of this user that are gone left beside the file: only files that the
// policy can tell are such leftovers, so a file of a person's or of another user stays.
void RemoveLeftovers(files::Folder& folder, const std::string& name, std::size_t longest) {
    for (const std::string& entry : folder.Names()) {
        if (!files::IsTemporaryNameOf(name, longest, entry)) continue;
        Facts facts;
        const std::unique_ptr<OpenFile> file = folder.OpenToLook(entry, facts);
        if (!file || !files::MayRemoveLeftover(facts, folder.TryLock(*file))) continue;
        folder.RemoveIfStill(entry, *file);
    }
}

FileReplacement Failed(std::string reason) {
    FileReplacement replacement;
    replacement.error = reason.empty() ? std::strerror(EIO) : std::move(reason);
    return replacement;
}

}  // namespace

FileReplacement StartReplacing(const std::string& path) {
    files::Place place = files::Locate(path);
    if (!place.error.empty()) return Failed(place.error);
    auto state = std::make_shared<ReplacementState>();
    state->folder = std::move(place.folder);
    state->name = place.name;
    FileReplacement replacement;
    std::string error;
    if (place.facts.exists && !place.facts.regular) {
        // A device or a FIFO takes the bytes as they come; renaming over it would replace the
        // device node itself (as root) or the pipe a reader waits on.
        state->in_place = state->folder->OpenInPlace(place.name, error);
        if (!state->in_place) return Failed(error);
        replacement.file = state->in_place;
        replacement.state = std::move(state);
        return replacement;
    }
    // A file its owner made read-only stays as it is, as writing it in place would.
    if (place.facts.exists && !place.may_not_write.empty()) return Failed(place.may_not_write);
    place.file.reset();
    state->longest = files::LongestName(*state->folder);
    RemoveLeftovers(*state->folder, state->name, state->longest);
    for (int attempt = 0; attempt < 100 && !state->file; ++attempt) {
        const std::string name = files::TemporaryName(state->name, state->longest, RandomLetters());
        bool exists = false;
        state->file = state->folder->CreateExclusive(name, exists, error);
        if (state->file) {
            state->temporary = name;
        } else if (!exists) {
            return Failed(error);
        }
    }
    if (!state->file) return Failed(std::strerror(EEXIST));
    state->folder->RemoveOnInterrupt(state->temporary, state->file.get());
    replacement.state = std::move(state);
    replacement.file = replacement.state->file->Stream(error);
    if (!replacement.file) {
        AbandonReplacing(replacement);
        return Failed(error);
    }
    return replacement;
}

std::string FinishReplacing(FileReplacement& replacement) {
    if (!replacement.file || !replacement.state) {
        return replacement.error.empty() ? "not open" : replacement.error;
    }
    std::FILE* const stream = replacement.file;
    replacement.file = nullptr;
    ReplacementState& state = *replacement.state;
    if (state.in_place) {
        state.in_place = nullptr;
        return std::fclose(stream) == 0 ? std::string() : std::strerror(errno);
    }
    // Whole: every byte is written before the file is given its final permissions.
    if (std::fflush(stream) != 0) {
        const int error = errno;
        AbandonReplacing(replacement);
        return std::strerror(error);
    }
    // Looked at again now: the file may have changed while the picture was made.
    Facts old;
    std::unique_ptr<OpenFile> old_file = state.folder->OpenToLook(state.name, old);
    const bool kept = state.file->TakeWhatItHas(old.exists ? old_file.get() : nullptr) &&
                      (!old.exists || old_file);
    old_file.reset();  // not open while it is renamed over or written into
    Way way = old.exists ? files::ChooseWay(old, kept) : Way::kRename;
    // On the disk before its name is: a crash after the rename must not leave an empty file
    // where the old one was.
    if (std::string error = state.file->FlushToDisk(); !error.empty()) {
        AbandonReplacing(replacement);
        return error;
    }
    std::string error;
    if (way == Way::kRename) {
        // Renamed while still open and locked, so that no other run takes it for a leftover;
        // from here an interrupt must not remove the name, which may be the picture's.
        state.folder->RemoveOnInterrupt({}, nullptr);
        const std::string spare = files::TemporaryName(state.name, state.longest, RandomLetters());
        switch (state.folder->RenameOver(state.temporary, *state.file, state.name, old.exists,
                                         spare, error)) {
            case files::Renamed::kDone:
                state.temporary.clear();
                state.file.reset();
                return {};
            case files::Renamed::kRefused:
                if (old.exists) {
                    way = Way::kCopyInPlace;
                    state.folder->RemoveOnInterrupt(state.temporary, state.file.get());
                    break;
                }
                [[fallthrough]];
            case files::Renamed::kFailed:
                AbandonReplacing(replacement);
                return error.empty() ? std::strerror(EIO) : error;
        }
    }
    error = state.folder->CopyInto(*state.file, state.name);
    AbandonReplacing(replacement);
    return error;
}

void AbandonReplacing(FileReplacement& replacement) {
    replacement.file = nullptr;
    if (!replacement.state) return;
    ReplacementState& state = *replacement.state;
    if (state.in_place) std::fclose(std::exchange(state.in_place, nullptr));
    if (!state.temporary.empty()) {
        state.folder->RemoveOnInterrupt({}, nullptr);
        // Removed while still open and locked, then closed.
        state.folder->Remove(state.temporary);
        state.temporary.clear();
    }
    state.file.reset();
}

}  // namespace orbits

#pragma once

// What a program asks of its system. A platform backend (platform/NAME beside this file:
// linux, win32, browser, and memory for tests) implements it, a toolkit backend
// (toolkit/NAME) the native window of native_window.h, and a program links one of each
// (cmake/backends.cmake).
//
// Two parts, because not every system has a command line:
//  - every platform provides the first part: the window program needs all of it;
//  - a platform that builds the command-line programs (orbits-trace, orbits-icon) provides
//    the second part too.
// platform_contract.cpp and command_line_contract.cpp call every function of each part, and
// every platform's build links them with the parts it claims (toolkit_contract.cpp, for a
// toolkit): a backend that lacks a function fails to link there, with the linker naming the
// function and the line of the check that asks for it.
//
// Errors: a system's failure reaches the program as what the layer above already speaks:
// standard output's as the runtime's I/O error codes (the system's own from kSystemErrorBase
// up, in words through SystemErrorText), a file's as a one-line text in the system's words
// (FileReplacement::error, FinishReplacing). Nothing here throws. A system that cannot open
// a window at all ends the program itself, with a line on standard error (OpenNativeWindow).

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "output_device.h"

namespace orbits {

// --- Every backend ---------------------------------------------------------------------

// Call first thing in main: makes standard output safe to write to (a closed descriptor is
// not handed to the next file opened) and makes a failed write come back as an error code
// instead of ending the process.
void StartProcess();

// Standard output, opened at its first write; lives until the process ends.
OutputDevice& StandardOutput();

// The file name of the running executable, without its folder: "orbits", "orbits.exe".
std::string ExecutableFileName();

// --- Backends with a command line ------------------------------------------------------

// True when `code`, an I/O error code from writing standard output, says that the reader at
// its other end went away (a pipe whose reading end was closed: `orbits-trace | head`). After
// StartProcess that is a failed write like any other, which the window program reports; a
// command-line program ends with EndForGoneReader instead.
bool ReaderIsGone(int code);

// Ends the process at once and without a word, the way the system ends a program whose
// reader went away if the program lets it, so that shells and pipelines see the usual
// status: on POSIX death by SIGPIPE (status 141 in a shell), even when the parent had that
// signal ignored or blocked.
[[noreturn]] void EndForGoneReader();

enum class StandardStream { kOutput, kError };

// True when `stream` is an interactive terminal: what is written there is seen as it comes,
// and a line rewritten in place (carriage return, no line end) is seen as one line.
bool IsTerminal(StandardStream stream);

// What orbits-trace tells of this system: in its help, its messages and on its way out.

// The system's name as its users know it: "Linux", "Windows".
std::string SystemName();

// How EndForGoneReader ends the process: the status a shell or a parent then sees, and the
// signal the process dies by ("SIGPIPE"), empty where it exits with that status itself.
struct GoneReaderEnding {
    int status = 0;
    std::string signal;
};
GoneReaderEnding HowGoneReaderEnds();

// The system's own words for the error behind the I/O error `code`, met writing standard
// output: "File too large" for the 1027 of a Linux file size limit. Empty where the system has
// none, as for the codes it shares with the runtime's own ("Disk full").
std::string SystemErrorText(int code);

// The processors this process may run on: at least 1, and fewer than the machine has where
// the process was confined to some (taskset).
int ProcessorsAvailable();

// While `length` is not 0, an interrupt from the keyboard (Ctrl+C) that ends the process first
// blanks that many characters of the line that standard error shows last (WriteBlanking of
// line_blanking.h). Where interrupts were ignored when the process started, they stay ignored.
void BlankOnInterrupt(std::size_t length);

// Which standard stream `path` names, when it names the file that standard output or standard
// error goes to (the same file: the same device and inode, or on Windows the same volume and
// file index), whatever name it is given (out.txt, /dev/stdout, /dev/fd/1): a picture written
// there would overwrite or break into what the stream carries. None for a path that names
// another file or none, and for the null device, which keeps nothing of either.
std::optional<StandardStream> StandardStreamAt(const std::string& path);

// A file written beside the one it is to replace, and put in its place only once whole: a run
// that fails, is interrupted or loses its reader leaves the old file byte for byte as it was.
// The new file is `.NAME.orbits-partial-XXXXXX` in the folder of NAME, the file a symbolic
// link at the path leads to (the link stays), made for this user alone (mode 0600) and locked
// while it is written; a NAME too long for that is cut in the temporary name. Once whole it
// gets what the old file has (its owner, group, extended attributes and permissions), or the
// permissions every new file gets there, and is renamed over it in one step. Where a rename
// would lose something of the old file (other hard links; an owner, group or extended
// attribute this user may not set) or the system refuses it (a bind-mounted file, another
// user's file in a sticky folder), the whole new file is copied into the old one instead,
// which stays with all it has: that copy is not one step. A path that names no plain file
// (the null device, a FIFO) is written into as it is, and never renamed over. A link is
// followed only where Linux's protected-symlinks rule allows it, whatever the machine sets.
// What a run killed outright leaves behind, the next run for the same file removes: only
// files of that exact name shape, plain, with one name, this user's and held by no run.
// The policy is shared (file_replacement.cpp, replacement_policy.h); a platform gives the
// primitives (file_primitives.h).
struct ReplacementState;  // the implementation's
struct FileReplacement {
    std::FILE* file = nullptr;  // where the bytes go; null when it could not be opened
    std::string error;          // why not, in the system's words
    std::shared_ptr<ReplacementState> state;
};

// Opens the file that is to replace `path`, before the work that makes its bytes, so that a
// path that cannot be written costs no work: an existing file that may not be written, or a
// folder that takes no new file, fails here.
FileReplacement StartReplacing(const std::string& path);

// Closes the file and puts it in place: empty, or what went wrong, after which the old file
// is as it was and the new one gone.
std::string FinishReplacing(FileReplacement& replacement);

// Closes the file, if still open, and removes the new file: for work given up or failed.
void AbandonReplacing(FileReplacement& replacement);

}  // namespace orbits

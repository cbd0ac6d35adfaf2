#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include "descriptor_device.h"
#include "io_error.h"
#include "system.h"

namespace orbits {
namespace {

// The error box's caption comes from this name, so it must be the file's own name, without
// its folder, whatever the program was started as.
TEST(ExecutableFileName, IsTheRunningFilesNameWithoutItsFolder) {
    EXPECT_EQ(ExecutableFileName(), "orbits_linux_unit_tests");
}

// The system's words for each code a write of standard output gives that the runtime has no
// name for, and none for the codes it names itself.
TEST(SystemErrorText, TheSystemsWordsForCodesWithoutANameOfTheirOwn) {
    struct Case {
        const char* name;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {"a file size limit", IoErrorCodeFromErrno(EFBIG), "File too large"},
        {"a terminal gone", IoErrorCodeFromErrno(EIO), "Input/output error"},
        {"a closed pipe", IoErrorCodeFromErrno(EPIPE), "Broken pipe"},
        {"not open for output, as writing to a descriptor open for reading is",
         kFileNotOpenForOutput, "Bad file descriptor"},
        {"disk full has a name", IoErrorCodeFromErrno(ENOSPC), ""},
        {"access denied has a name", IoErrorCodeFromErrno(EPERM), ""},
        {"no error", kNoError, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SystemErrorText(c.code), c.text);
    }
}

TEST(HowGoneReaderEnds, BySigpipeWithTheStatusAShellShows) {
    const GoneReaderEnding ending = HowGoneReaderEnds();
    EXPECT_EQ(ending.signal, "SIGPIPE");
    EXPECT_EQ(ending.status, 141);
    EXPECT_EQ(SystemName(), "Linux");
}

}  // namespace
}  // namespace orbits

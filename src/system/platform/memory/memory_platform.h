#pragma once

// The in-memory platform: standard output in a string, and no descriptors and no process of
// its own, for tests. A test sets it up, runs the program's code, and reads what it wrote.
//
// It is also the smallest complete platform backend: a new system starts as a copy of this
// folder.

#include <cstddef>
#include <span>
#include <string>

#include "io_error.h"
#include "output_device.h"

namespace orbits::memory {

// Standard output in memory: keeps what is written, or fails every write that does not fit a
// chosen room with a chosen code.
class MemoryOutput : public OutputDevice {
public:
    int Open() override { return kNoError; }
    bool IsCharacterDevice() override { return character_device; }
    int WriteAll(std::span<const char> bytes) override;

    std::string bytes;            // everything written so far
    int failing_code = kNoError;  // otherwise a write past `room` fails with it, keeping nothing
    std::size_t room = 0;         // the bytes `bytes` may hold before writes fail
    bool character_device = false;
};

// What the in-memory platform is: set up by a test before it runs the program's code, read
// after.
struct MemoryPlatform {
    std::string executable_file_name = "orbits";
    MemoryOutput standard_output;
    // Whether the terminal tests of the command-line side say yes.
    bool output_is_terminal = false, error_is_terminal = false;
};

// The one platform of the process.
MemoryPlatform& Platform();

// Back to a new platform's state, for the next test.
void ResetPlatform();

}  // namespace orbits::memory

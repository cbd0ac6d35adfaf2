#pragma once

// An output device that keeps what reaches it, and can act as a disk that fills up after a
// chosen number of bytes.

#include <cstddef>
#include <limits>
#include <span>
#include <string>

#include "platform/text_output.h"

namespace orbits::testing {

class RecordingDevice : public OutputDevice {
public:
    // Bytes accepted before every further write fails with `fail_code`.
    std::size_t capacity = std::numeric_limits<std::size_t>::max();
    int fail_code = kDiskFull;
    bool character_device = false;
    std::string written;
    int write_calls = 0;

    int Open() override { return kNoError; }
    bool IsCharacterDevice() override { return character_device; }
    int WriteAll(std::span<const char> bytes) override {
        ++write_calls;
        const std::size_t room = capacity - written.size();
        if (bytes.size() <= room) {
            written.append(bytes.data(), bytes.size());
            return kNoError;
        }
        written.append(bytes.data(), room);
        return fail_code;
    }
};

}  // namespace orbits::testing

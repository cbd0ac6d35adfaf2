#pragma once

// Trace-shaped lines for the buffered output's tests, and a device that fails where a test
// says. The device is the tests' only stand-in for standard output.

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "text_output.h"

namespace orbits::testing {

// The four pieces of a trace-shaped line, 31 bytes with its line end: a 3-column index, the
// separator, a 23-character number, "\r\n". Line k starts at byte 31 * k of the stream, so
// the 128-byte boundaries fall at known places: byte 128 is the second byte of line 4's
// separator, byte 256 the third byte of line 8's number.
struct Line {
    std::string index, separator, number;
};

inline Line MakeLine(int k) {
    char index[8];
    std::snprintf(index, sizeof index, "%3d", k);
    // Distinct digits per line, so a byte that went missing or moved is seen.
    std::string number = {' ', static_cast<char>('0' + k % 10), '.'};
    while (number.size() < 23) number += static_cast<char>('0' + (number.size() + k) % 10);
    return {index, " : ", number};
}

inline std::string LineText(int k) {
    const Line line = MakeLine(k);
    return line.index + line.separator + line.number + "\r\n";
}

inline std::string StreamText(int first, int end) {
    std::string text;
    for (int k = first; k < end; ++k) text += LineText(k);
    return text;
}

inline void WriteLine(TextOutput& output, int k) {
    const Line line = MakeLine(k);
    output.Write(line.index);
    output.Write(line.separator);
    output.Write(line.number);
    output.WriteLineEnd();
}

// The code raised by CheckIoResult, or kNoError when it does not raise.
inline int CheckedCode(TextOutput& output) {
    try {
        output.CheckIoResult();
    } catch (const EInOutError& error) {
        return error.ErrorCode;
    }
    return kNoError;
}

// A device that takes `accept_bytes` bytes and then fails `failing_writes` writes with
// `code`, after which it takes everything again. A write that crosses the limit keeps the
// bytes before it, as a real file does. With `keep_bytes` false it counts the bytes it takes
// and keeps none, as the null device does, and allocates nothing.
class FakeDevice : public OutputDevice {
public:
    explicit FakeDevice(bool is_character_device = false) : character_device(is_character_device) {}

    bool character_device;
    std::size_t accept_bytes = SIZE_MAX;
    int code = kDiskFull;
    int failing_writes = INT_MAX;
    int open_code = kNoError;
    bool keep_bytes = true;

    std::string received;
    std::size_t received_size = 0;  // counted also when the bytes are not kept
    std::vector<std::size_t> write_sizes;
    int open_calls = 0;

    int Open() override {
        ++open_calls;
        return open_code;
    }
    bool IsCharacterDevice() override { return character_device; }
    int WriteAll(std::span<const char> bytes) override {
        if (keep_bytes) write_sizes.push_back(bytes.size());
        if (received_size + bytes.size() <= accept_bytes || failing_writes == 0) {
            Take(bytes);
            return kNoError;
        }
        Take(bytes.first(accept_bytes - received_size));
        --failing_writes;
        accept_bytes = failing_writes == 0 ? SIZE_MAX : received_size;
        return code;
    }

private:
    void Take(std::span<const char> bytes) {
        received_size += bytes.size();
        if (keep_bytes) received.append(bytes.data(), bytes.size());
    }
};

}  // namespace orbits::testing

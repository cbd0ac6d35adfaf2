#pragma once

// Where the buffered text output sends full buffers: standard output on each system, or a
// test's device that fails a write at a chosen byte.

#include <cstddef>
#include <memory>
#include <span>

namespace orbits {

class OutputDevice {
public:
    virtual ~OutputDevice() = default;
    // Called before the first write: 0, or the code that makes every write fail
    // (kFileNotOpenForOutput for a device that is missing or open for reading only). Every
    // call gives the same answer: orbits-trace asks itself, to choose how to write, before its
    // text output asks.
    virtual int Open() = 0;
    // True when lines should go out as they end (an interactive terminal or another
    // character device). Asked after a successful Open.
    virtual bool IsCharacterDevice() = 0;
    // Writes all of `bytes` or stops at the first error: 0, or that error's code (see
    // io_error.h). Bytes written before the error stay written.
    virtual int WriteAll(std::span<const char> bytes) = 0;
    // Writes the first `size` bytes of a full buffer, as WriteAll does, but may keep `block`
    // itself and leave another buffer of the same capacity in its place: a device that writes
    // on a thread of its own takes the bytes this way instead of copying them.
    virtual int TakeBlock(std::unique_ptr<char[]>& block, std::size_t size) {
        return WriteAll({block.get(), size});
    }
};

}  // namespace orbits

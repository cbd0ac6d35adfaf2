#pragma once

// Buffered text output on an output device, with the error model of io_error.h: a failed
// write does not throw, it records an error code; the caller checks after each line
// (`CheckIoResult`), which raises `EInOutError` and clears the code.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "io_error.h"
#include "output_device.h"

namespace orbits {

// The buffered text stream. Text is copied into a buffer of one block (128 bytes unless
// the owner chooses otherwise), which is written out whenever it fills, at every line end on
// a character device, and by Close (or handed to a device that writes it on a thread of its
// own, which gives another buffer back). When a write fails, the buffer is discarded, the rest of
// the piece being written is lost, and the code is kept until checked; later pieces are
// buffered as usual and go out with the next successful write. The block size changes only
// when bytes go out, never which bytes: what reached the device is always a prefix of
// what was written.
class TextOutput {
public:
    static constexpr std::size_t kDefaultBlockSize = 128;

    // `block_size` >= 1. The buffer is allocated here, once: writing allocates nothing.
    explicit TextOutput(OutputDevice& device, std::size_t block_size = kDefaultBlockSize)
        : device_(device), block_size_(block_size), buffer_(new char[block_size]) {}
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;

    // One piece of text (a field of a line). Inline, because a key writes some 350 of them
    // and nearly all fit the buffer with room to spare: one copy and done.
    void Write(std::string_view piece) {
        if (Ready() && piece.size() < block_size_ - used_) {
            // Not memcpy: an empty view may have no data pointer at all.
            std::char_traits<char>::copy(buffer_.get() + used_, piece.data(), piece.size());
            used_ += piece.size();
            return;
        }
        WriteFillingBuffer(piece);
    }
    // Room for a whole line, line end included, that the caller writes in place and ends
    // with LineWritten(size): null unless its `size` bytes fit the buffer without filling it
    // (and the device is open), and the caller then writes its pieces instead. Where it is
    // given, the pieces and WriteLineEnd would have done nothing else than copy the same bytes
    // there, so the blocks stay the same.
    char* RoomForLine(std::size_t size) {
        return Ready() && size < block_size_ - used_ ? buffer_.get() + used_ : nullptr;
    }
    void LineWritten(std::size_t size) {
        used_ += size;
        if (state_ == State::kLines) FlushBuffer();
    }
    // Carriage return and line feed.
    void WriteLineEnd() {
        Write("\r\n");
        if (state_ == State::kLines) FlushBuffer();
    }
    // Raises EInOutError when a write failed since the last check, and clears the code.
    void CheckIoResult() {
        if (io_result_ != kNoError) RaiseIoError();
    }
    // Writes out what is buffered: 0, or the code of the failure (then also pending). A code
    // still pending from an earlier unchecked failure is returned too, so the caller learns
    // that the text is incomplete. The descriptor itself stays open: the stream may go on.
    int Close();

private:
    // Opens the device at the first write; false (with the code recorded) while it is not
    // open for output, which no later write can change.
    bool EnsureOpen();
    // Write for a piece that fills the buffer, or comes before the device is open.
    void WriteFillingBuffer(std::string_view piece);
    // False when the write failed; the buffer is empty afterwards either way.
    bool FlushBuffer();
    void Fail(int code);
    [[noreturn]] void RaiseIoError();

    enum class State {
        kUnopened,  // the device is opened by the first write
        kBlocks,    // open for output: written whenever the buffer fills
        kLines,     // open on a character device: written at every line end too
        kNotOpen,   // opening failed with `open_error_`, and every write fails with it
    };
    bool Ready() const { return state_ == State::kBlocks || state_ == State::kLines; }

    OutputDevice& device_;
    State state_ = State::kUnopened;
    int open_error_ = kNoError;
    int io_result_ = kNoError;
    const std::size_t block_size_;
    std::size_t used_ = 0;
    std::unique_ptr<char[]> buffer_;  // another of the same size after a device took it
};

}  // namespace orbits

#include "text_output.h"

#include <algorithm>
#include <cstring>

namespace orbits {

void TextOutput::WriteFillingBuffer(std::string_view piece) {
    if (piece.empty() || !EnsureOpen()) return;
    while (!piece.empty()) {
        const std::size_t count = std::min(piece.size(), block_size_ - used_);
        std::memcpy(buffer_.get() + used_, piece.data(), count);
        used_ += count;
        piece.remove_prefix(count);
        // Written out as soon as it is full, even when the piece ends exactly here; when that
        // write fails, what is left of the piece is lost with the buffer.
        if (used_ == block_size_ && !FlushBuffer()) return;
    }
}

void TextOutput::RaiseIoError() {
    const int code = io_result_;
    io_result_ = kNoError;
    throw EInOutError(code);
}

int TextOutput::Close() {
    if (used_ > 0 && EnsureOpen()) FlushBuffer();
    return io_result_;
}

bool TextOutput::EnsureOpen() {
    if (state_ == State::kUnopened) {
        open_error_ = device_.Open();
        if (open_error_ != kNoError) {
            state_ = State::kNotOpen;
        } else {
            state_ = device_.IsCharacterDevice() ? State::kLines : State::kBlocks;
        }
    }
    if (state_ != State::kNotOpen) return true;
    Fail(open_error_);
    return false;
}

bool TextOutput::FlushBuffer() {
    if (used_ == 0) return true;
    const int code = device_.TakeBlock(buffer_, used_);
    used_ = 0;
    if (code == kNoError) return true;
    Fail(code);
    return false;
}

void TextOutput::Fail(int code) {
    // The first failure since the last check is the one reported; a later one is usually
    // its consequence.
    if (io_result_ == kNoError) io_result_ = code;
}

}  // namespace orbits

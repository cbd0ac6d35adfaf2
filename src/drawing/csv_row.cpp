#include "csv_row.h"

#include <cassert>
#include <charconv>
#include <cstring>

#include "orbit_run.h"
#include "real_text.h"
#include "shortest_decimal.h"

namespace orbits {

std::string_view MapName(std::int32_t selector) {
    switch (selector) {
        case kHalfTurnMap:
            return "half-turn";
        case kDoublingMap:
            return "doubling";
        case kShiftMap:
            return "shift";
        default:
            return "none";
    }
}

void WriteCsvHeader(TextOutput& output) {
    output.Write(kCsvHeader);
    output.WriteLineEnd();
    output.CheckIoResult();
}

std::int64_t CsvRunMaxLength(int width) {
    const std::int64_t last_index = width / PlotStep;
    std::int64_t index_digits = 1;
    for (std::int64_t power = 10; power <= last_index; power *= 10) ++index_digits;
    // A prefix of at most 21 bytes ("9999999999,half-turn,"), the step and its comma, the tail.
    const std::int64_t longest_row =
        21 + index_digits + 1 + static_cast<std::int64_t>(kCsvTailMaxLength);
    return (last_index + 1) * longest_row;
}

std::size_t CsvTail(double a, char* out) {
    // Exact: a is a multiple of 2^-32 in [0, 1], so a * 2^32 is a whole number up to 2^32,
    // which a double holds exactly and the conversion keeps.
    const auto k = static_cast<std::uint64_t>(a * 4294967296.0);
    assert(static_cast<double>(k) == a * 4294967296.0 && k <= (std::uint64_t{1} << 32));
    char* end = out + kCsvTailMaxLength;
    char* at = std::to_chars(out, end, k).ptr;
    *at++ = ',';
    at += ShortestDecimal(a, at);
    *at++ = ',';
    *at++ = '"';
    StoreRealText(at, RealTextAsWords(a));
    at += kRealTextLength;
    std::memcpy(at, "\"\r\n", 3);
    at += 3;
    return static_cast<std::size_t>(at - out);
}

CsvRun::CsvRun(std::int64_t key, std::int32_t selector) {
    assert(key >= 1 && key < 10'000'000'000);
    char* at = std::to_chars(prefix_, prefix_ + sizeof prefix_, key).ptr;
    *at++ = ',';
    const std::string_view name = MapName(selector);
    std::memcpy(at, name.data(), name.size());
    at += name.size();
    *at++ = ',';
    prefix_length_ = static_cast<std::size_t>(at - prefix_);
}

const CsvRun::Tail& CsvRun::TailOf(double a) {
    // Compared by their bits, as the trace compares its values.
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    for (const Tail& tail : tails_) {
        if (tail.known && tail.bits == bits) return tail;
    }
    Tail& oldest = tails_[next_tail_];
    next_tail_ = 1 - next_tail_;
    oldest.known = true;
    oldest.bits = bits;
    oldest.length = CsvTail(a, oldest.bytes);
    return oldest;
}

void CsvRun::WriteRow(TextOutput& output, int index, double a) {
    const Tail& tail = TailOf(a);
    char step[12];
    char* step_end = std::to_chars(step, step + sizeof step - 1, index).ptr;
    *step_end++ = ',';
    const auto step_length = static_cast<std::size_t>(step_end - step);
    const std::size_t length = prefix_length_ + step_length + tail.length;
    if (char* const line = output.RoomForLine(length)) {
        std::memcpy(line, prefix_, prefix_length_);
        std::memcpy(line + prefix_length_, step, step_length);
        std::memcpy(line + prefix_length_ + step_length, tail.bytes, tail.length);
        output.LineWritten(length);
        return;
    }
    // The buffer is about to fill (or the device is not open): the same bytes in pieces, the
    // last of them ending the line.
    output.Write({prefix_, prefix_length_});
    output.Write({step, step_length});
    output.Write({tail.bytes, tail.length - 2});
    output.WriteLineEnd();
}

}  // namespace orbits

#include "csv_row.h"

#include <cassert>
#include <charconv>
#include <cstring>

#include "binary_digits.h"
#include "orbit_run.h"
#include "real_text.h"

namespace orbits {

namespace {

// k, the value, the quoted text and a comma: the value's fields before the start.
std::size_t ValueFields(double a, char* out) {
    char* at = out;
    // a * 2^32 is exact (a power of two, far from overflow); k is written only where it is a
    // whole number, which, up to 2^32, a double holds exactly and the conversion keeps.
    const double scaled = a * 4294967296.0;
    const auto k = static_cast<std::uint64_t>(scaled);
    if (static_cast<double>(k) == scaled) at = std::to_chars(at, at + 10, k).ptr;
    *at++ = ',';
    at += ShortestDecimal(a, at);
    *at++ = ',';
    *at++ = '"';
    StoreRealText(at, RealTextAsWords(a));
    at += kRealTextLength;
    *at++ = '"';
    *at++ = ',';
    return static_cast<std::size_t>(at - out);
}

std::size_t BitsField(double a, char* out) {
    const std::size_t length = BinaryDigits(a, out);
    assert(length <= kCsvBitsMaxLength);
    out[length] = ',';
    return length + 1;
}

// The exact value and the line end.
std::size_t ExactField(const Fraction* exact, char* out) {
    char* at = out;
    if (exact != nullptr) {
        char* const end = out + kCsvExactMaxLength;
        at = std::to_chars(at, end, exact->numerator).ptr;
        // 0 and 1 stand alone, as the bits column writes them.
        if (exact->denominator != 1) {
            *at++ = '/';
            at = std::to_chars(at, end, exact->denominator).ptr;
        }
    }
    *at++ = '\r';
    *at++ = '\n';
    return static_cast<std::size_t>(at - out);
}

}  // namespace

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

std::int64_t CsvRunMaxLength(std::int64_t steps) {
    const std::int64_t last_index = steps - 1;
    std::int64_t index_digits = 1;
    for (std::int64_t power = 10; power <= last_index; power *= 10) ++index_digits;
    // A prefix of at most 21 bytes ("9999999999,half-turn,"), the step and its comma, the tail.
    const std::int64_t longest_row =
        21 + index_digits + 1 + static_cast<std::int64_t>(kCsvTailMaxLength);
    return steps * longest_row;
}

std::size_t CsvTail(double a, double start, const Fraction* exact, char* out) {
    char* at = out;
    at += ValueFields(a, at);
    at += ShortestDecimal(start, at);
    *at++ = ',';
    at += BitsField(a, at);
    at += ExactField(exact, at);
    return static_cast<std::size_t>(at - out);
}

CsvRun::CsvRun(std::int64_t key, std::int32_t selector, double start) {
    assert(key >= 1 && key < 10'000'000'000);
    char* at = std::to_chars(prefix_, prefix_ + sizeof prefix_, key).ptr;
    *at++ = ',';
    const std::string_view name = MapName(selector);
    std::memcpy(at, name.data(), name.size());
    at += name.size();
    *at++ = ',';
    prefix_length_ = static_cast<std::size_t>(at - prefix_);
    start_length_ = ShortestDecimal(start, start_);
    start_[start_length_++] = ',';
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
    oldest.fields_length = ValueFields(a, oldest.fields);
    oldest.digits_length = BitsField(a, oldest.digits);
    return oldest;
}

void CsvRun::WriteRow(TextOutput& output, int index, double a, const Fraction* exact) {
    const Tail& tail = TailOf(a);
    char step[12];
    char* step_end = std::to_chars(step, step + sizeof step - 1, index).ptr;
    *step_end++ = ',';
    const auto step_length = static_cast<std::size_t>(step_end - step);
    char exact_field[kCsvExactMaxLength + 2];
    const std::size_t exact_length = ExactField(exact, exact_field);
    const std::size_t length = prefix_length_ + step_length + tail.fields_length + start_length_ +
                               tail.digits_length + exact_length;
    if (char* line = output.RoomForLine(length)) {
        const auto put = [&line](const char* bytes, std::size_t size) {
            std::memcpy(line, bytes, size);
            line += size;
        };
        put(prefix_, prefix_length_);
        put(step, step_length);
        put(tail.fields, tail.fields_length);
        put(start_, start_length_);
        put(tail.digits, tail.digits_length);
        put(exact_field, exact_length);
        output.LineWritten(length);
        return;
    }
    // The buffer is about to fill (or the device is not open): the same bytes in pieces, the
    // last of them ending the line.
    output.Write({prefix_, prefix_length_});
    output.Write({step, step_length});
    output.Write({tail.fields, tail.fields_length});
    output.Write({start_, start_length_});
    output.Write({tail.digits, tail.digits_length});
    output.Write({exact_field, exact_length - 2});
    output.WriteLineEnd();
}

}  // namespace orbits

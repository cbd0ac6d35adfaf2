#pragma once

// The trace as a table: one CSV row per step, for a program to read (Python's csv module,
// pandas, a spreadsheet) where the trace's lines are for a person. RFC 4180 throughout: a
// header row, fields separated by commas, CR LF after every row, and a field in double quotes
// only where a reader could otherwise lose its blanks.
//
//   key,map,step,k,value,text
//   1,half-turn,0,2147483649,0.5000000002328306," 5.00000000232831E-0001"
//
// key is the key's number from 1; step the step's number as the trace numbers it, from 0; k
// the value times 2^32, exact, since every value of an orbit is a multiple of 2^-32 in
// [0, 1]; value the shortest decimal that reads back as the same double; text the trace's
// 23-character number text, byte for byte, in quotes because it begins with a blank (the sign
// column) that a spreadsheet would trim.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "orbit_maps.h"
#include "text_output.h"

namespace orbits {

// What orbits-trace writes for its keys: the trace, or the same steps as CSV.
enum class TraceFormat { kTrace, kCsv };

// The header row's fields.
inline constexpr std::string_view kCsvHeader = "key,map,step,k,value,text";

// Writes the header row, line end included, and checks the output after it.
void WriteCsvHeader(TextOutput& output);

// The map's name in the CSV's map column: "half-turn", "doubling", "shift"; "none" for a
// selector that applies no map.
std::string_view MapName(std::int32_t selector);

// The bytes of one run's rows for an image `width` wide (>= 0) are at most this many, for any
// key number below 10^10 and any value in [0, 1]: a buffer this long holds any run.
std::int64_t CsvRunMaxLength(int width);

// The longest of the fields after the step, "k,value,\"text\"\r\n": 10 digits of k, 24
// characters of the shortest decimal (the longest any double has), 25 of the quoted text.
inline constexpr std::size_t kCsvTailMaxLength = 10 + 1 + 24 + 1 + 25 + 2;

// The fields after the step for the value `a`, a multiple of 2^-32 in [0, 1], with the row's
// line end, written at `out` (at least kCsvTailMaxLength bytes): returns their length.
std::size_t CsvTail(double a, char* out);

// The rows of one run: the key's number and the map's name are the same in every row, so they
// are made once, and the fields of the last two distinct values are kept, as a half-turn orbit
// alternates between two values and a doubling orbit stays at 1 for most of its steps.
class CsvRun {
public:
    // `key` in [1, 10^10).
    CsvRun(std::int64_t key, std::int32_t selector);

    // The row of step `index` with value `a`, written as one line; check the output after it.
    void WriteRow(TextOutput& output, int index, double a);

private:
    struct Tail {
        bool known = false;
        std::uint64_t bits = 0;  // of the value
        std::size_t length = 0;
        char bytes[kCsvTailMaxLength];
    };
    const Tail& TailOf(double a);

    // "key,map," at most 10 digits, a comma, 9 letters and a comma.
    char prefix_[21];
    std::size_t prefix_length_ = 0;
    Tail tails_[2];
    int next_tail_ = 0;
};

}  // namespace orbits

#pragma once

// The trace as a table: one CSV row per step, for a program to read (Python's csv module,
// pandas, a spreadsheet) where the trace's lines are for a person. RFC 4180 throughout: a
// header row, fields separated by commas, CR LF after every row, and a field in double quotes
// only where a reader could otherwise lose its blanks.
//
//   key,map,step,k,value,text,start,bits,exact
//   1,half-turn,0,2147483649,0.5000000002328306," 5.00000000232831E-0001",2.3283064365386963e-10,0.10000000000000000000000000000001,2147483649/4294967296
//
// key is the key's number from 1; step the step's number as the trace numbers it, from 0; k
// the value times 2^32 where that is a whole number (every value of a run from a drawn start
// is a multiple of 2^-32 in [0, 1]), empty where it is not; value the shortest decimal that
// reads back as the same double; text the trace's 23-character number text, byte for byte,
// in quotes because it begins with a blank (the sign column) that a spreadsheet would trim;
// start the run's start as the shortest decimal; bits the value's binary digits, exactly;
// exact the true orbit's value at this step as a fraction in lowest terms (0, 1 or P/Q), the
// orbit of the number the user typed, or of the drawn start itself, under the same map and
// reduction; empty for the shift map, whose 16-bit arithmetic is its own definition.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exact_orbit.h"
#include "orbit_maps.h"
#include "shortest_decimal.h"
#include "text_output.h"

namespace orbits {

// What orbits-trace writes for its keys: the trace, or the same steps as CSV.
enum class TraceFormat { kTrace, kCsv };

// The header row's fields.
inline constexpr std::string_view kCsvHeader = "key,map,step,k,value,text,start,bits,exact";

// Writes the header row, line end included, and checks the output after it.
void WriteCsvHeader(TextOutput& output);

// The map's name in the CSV's map column: "half-turn", "doubling", "shift"; "none" for a
// selector that applies no map.
std::string_view MapName(std::int32_t selector);

// The bytes of one run's rows of `steps` steps (>= 0) are at most this many, for any key
// number below 10^10 and any run the key cycle makes: a buffer this long holds any run.
std::int64_t CsvRunMaxLength(std::int64_t steps);

// The longest bits field of a run. Every value of a run is a multiple of 2^-113: a start read
// from text is 0 or at least 2^-61 (its denominator is at most 2^61), so its last digit is
// at most 52 places below 2^-61; a drawn start is a multiple of 2^-32; doubling and taking 1
// off a value in [1, 2] keep the multiple, and the half-turn map's sum in [1/2, 3/2] is a
// multiple of 2^-53.
inline constexpr std::size_t kCsvBitsMaxLength = 2 + 113;

// The longest "P/Q" of the exact column: both at most 2^62 (exact_orbit.h), 19 digits each.
inline constexpr std::size_t kCsvExactMaxLength = 19 + 1 + 19;

// The longest of the fields after the step, "k,value,\"text\",start,bits,exact\r\n": 10 digits
// of k, the shortest decimal twice, 25 of the quoted text, the bits and the exact value.
inline constexpr std::size_t kCsvTailMaxLength = 10 + 1 + kShortestDecimalMaxLength + 1 + 25 + 1 +
                                                 kShortestDecimalMaxLength + 1 + kCsvBitsMaxLength +
                                                 1 + kCsvExactMaxLength + 2;

// The fields after the step for the value `a` of a run from `start`, with the true value
// `exact` (null: none, the shift map's), and the row's line end, written at `out` (at least
// kCsvTailMaxLength bytes): returns their length. `a` is a value a run can have (see
// kCsvBitsMaxLength).
std::size_t CsvTail(double a, double start, const Fraction* exact, char* out);

// The rows of one run: the key's number, the map's name and the start are the same in every
// row, so they are made once, and the fields of the last two distinct values are kept, as a
// half-turn orbit alternates between two values and a doubling orbit stays at 1 for most of
// its steps. Only the exact value is made for every row: two whole numbers.
class CsvRun {
public:
    // `key` in [1, 10^10).
    CsvRun(std::int64_t key, std::int32_t selector, double start);

    // The row of step `index` with value `a` and true value `exact` (null: none), written as
    // one line; check the output after it.
    void WriteRow(TextOutput& output, int index, double a, const Fraction* exact);

private:
    // The value's fields before the start, "k,value,\"text\",", and its bits with their comma.
    static constexpr std::size_t kValueFieldsMaxLength =
        10 + 1 + kShortestDecimalMaxLength + 1 + 25 + 1;
    struct Tail {
        bool known = false;
        std::uint64_t bits = 0;  // of the value
        std::size_t fields_length = 0;
        char fields[kValueFieldsMaxLength];
        std::size_t digits_length = 0;
        char digits[kCsvBitsMaxLength + 1];
    };
    const Tail& TailOf(double a);

    // "key,map," at most 10 digits, a comma, 9 letters and a comma.
    char prefix_[21];
    std::size_t prefix_length_ = 0;
    // The start and its comma.
    char start_[kShortestDecimalMaxLength + 1];
    std::size_t start_length_ = 0;
    Tail tails_[2];
    int next_tail_ = 0;
};

}  // namespace orbits

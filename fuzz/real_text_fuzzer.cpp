// libFuzzer target: RealText on arbitrary doubles. Each 8 bytes of input are the bits of one
// double. Every text must have the layout; a finite value's text must read back within the
// error that 15 digits allow and equal both references; the sanitizers catch the rest.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "real_text.h"
#include "support/real_text_reference.h"

namespace {

using orbits::kRealTextLength;
using orbits::RealTextChars;

[[noreturn]] void Fail(double v, const RealTextChars& text, const std::string& what) {
    std::fprintf(stderr, "RealText(%a = %.17g) = \"%.*s\": %s\n", v, v,
                 static_cast<int>(kRealTextLength), text.data(), what.c_str());
    std::abort();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void CheckNonFinite(double v, const RealTextChars& text) {
    const char* word = std::isnan(v) ? "Nan" : v < 0 ? "-Inf" : "+Inf";
    const std::size_t length = std::strlen(word);
    for (std::size_t i = 0; i < kRealTextLength; ++i) {
        const char expected =
            i < kRealTextLength - length ? ' ' : word[i - (kRealTextLength - length)];
        if (text[i] != expected) Fail(v, text, std::string("not the right-aligned ") + word);
    }
}

// s d . 14 digits E ± 4 digits.
void CheckLayout(double v, const RealTextChars& text) {
    if (text[0] != (std::signbit(v) ? '-' : ' ')) Fail(v, text, "sign column");
    if (!IsDigit(text[1]) || text[2] != '.' || text[17] != 'E') Fail(v, text, "layout");
    for (int i = 3; i <= 16; ++i) {
        if (!IsDigit(text[i])) Fail(v, text, "digits");
    }
    if (text[18] != '+' && text[18] != '-') Fail(v, text, "exponent sign");
    for (int i = 19; i <= 22; ++i) {
        if (!IsDigit(text[i])) Fail(v, text, "exponent digits");
    }
    const int exponent =
        (text[19] - '0') * 1000 + (text[20] - '0') * 100 + (text[21] - '0') * 10 + (text[22] - '0');
    if (v == 0) {
        if (std::strncmp(text.data() + 1, "0.00000000000000E+0000", 22) != 0) {
            Fail(v, text, "zero");
        }
        return;
    }
    if (text[1] == '0') Fail(v, text, "lead digit 0 for a value other than 0");
    // The least subnormal is about 4.9e-324, DBL_MAX about 1.8e308.
    if (exponent > (text[18] == '-' ? 324 : 308)) Fail(v, text, "exponent out of range");
}

// The shown digits are within one unit of the 15th significant digit of |v|: 0.5 unit from
// rounding on the 16th digit in [1, 10), and just under 1 unit in [10, 16), where the 15th is
// dropped after that rounding. Relative to the value that is at most 1e-14, plus the few
// 2^-64 of the extended steps. The text is read back in the extended type, which holds every
// double (subnormals too) and 15 decimal digits with room to spare.
void CheckReadsBack(double v, const RealTextChars& text) {
    const std::string decimal(text.data() + 1, kRealTextLength - 1);
    const long double read = std::strtold(decimal.c_str(), nullptr);
    const long double magnitude = std::fabs(static_cast<long double>(v));
    if (std::fabs(read - magnitude) > 1.0001e-14L * magnitude) {
        Fail(v, text, "reads back as " + decimal + ", too far from the value");
    }
}

void CheckOne(double v) {
    const RealTextChars text = orbits::RealText(v);
    if (!std::isfinite(v)) {
        CheckNonFinite(v, text);
        return;
    }
    CheckLayout(v, text);
    CheckReadsBack(v, text);
    if (text != orbits::testing::ExactReferenceText(v)) Fail(v, text, "exact reference differs");
    if constexpr (orbits::testing::kHaveX87Reference) {
        if (text != orbits::testing::X87ReferenceText(v)) Fail(v, text, "x87 reference differs");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::size_t offset = 0; offset + sizeof(double) <= size; offset += sizeof(double)) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, data + offset, sizeof bits);
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        CheckOne(v);
    }
    return 0;
}

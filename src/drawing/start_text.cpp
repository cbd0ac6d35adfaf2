#include "start_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

namespace orbits {

namespace {

StartText Refused(StartTextFault fault) { return {Fraction{}, 0.0, fault}; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (!IsDigit(c)) return false;
    }
    return true;
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view{} : digits.substr(first);
}

// Divides the decimal digits `number` (no leading zero) by `divisor` in place when it divides
// them, and says whether it did.
bool DivideExactly(std::string& number, int divisor) {
    std::string quotient;
    int remainder = 0;
    for (const char c : number) {
        remainder = remainder * 10 + (c - '0');
        const int digit = remainder / divisor;
        remainder %= divisor;
        if (!quotient.empty() || digit != 0) quotient += static_cast<char>('0' + digit);
    }
    if (remainder != 0) return false;
    number = quotient;
    return true;
}

// base^count into `value`, false when it would exceed `limit` (at most 2^63).
bool PowerAtMost(std::uint64_t base, int count, std::uint64_t limit, std::uint64_t& value) {
    value = 1;
    for (int i = 0; i < count; ++i) {
        if (value > limit / base) return false;
        value *= base;
    }
    return true;
}

StartText FromFraction(Fraction exact) {
    if (exact.denominator > kMaxStartDenominator) return Refused(StartTextFault::kTooPrecise);
    return {exact, NearestDouble(exact), StartTextFault::kNone};
}

StartText ParseFraction(std::string_view numerator_text, std::string_view denominator_text) {
    if (!AllDigits(numerator_text) || !AllDigits(denominator_text)) {
        return Refused(StartTextFault::kNotANumber);
    }
    std::uint64_t numerator = 0, denominator = 0;
    const auto read = [](std::string_view text, std::uint64_t& value) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc{} && end == text.data() + text.size();
    };
    if (!read(numerator_text, numerator) || !read(denominator_text, denominator)) {
        // A number of 64 bits or more: over 2^61 even reduced, unless it reduces by a great
        // factor, which a person writes in lower terms anyway.
        return Refused(StartTextFault::kTooPrecise);
    }
    if (denominator == 0) return Refused(StartTextFault::kZeroDenominator);
    if (numerator > denominator) return Refused(StartTextFault::kOutOfRange);
    return FromFraction(Reduced(numerator, denominator));
}

StartText ParseDecimal(std::string_view text) {
    // digits [. digits] [e [sign] digits]
    std::size_t at = 0;
    const auto digits_from = [&text](std::size_t from) {
        std::size_t end = from;
        while (end < text.size() && IsDigit(text[end])) ++end;
        return end;
    };
    const std::size_t whole_end = digits_from(0);
    std::string_view fraction_digits;
    at = whole_end;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fraction_end = digits_from(at + 1);
        fraction_digits = text.substr(at + 1, fraction_end - at - 1);
        at = fraction_end;
    }
    if (whole_end == 0 && fraction_digits.empty()) return Refused(StartTextFault::kNotANumber);
    // The exponent, held to +-10^9: beyond, a number with a digit other than 0 is out of
    // range or too precise either way, and 0 is 0 whatever its exponent.
    std::int64_t exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
        const std::size_t exponent_end = digits_from(at);
        if (exponent_end == at) return Refused(StartTextFault::kNotANumber);
        for (; at < exponent_end; ++at) {
            exponent = std::min<std::int64_t>(exponent * 10 + (text[at] - '0'), 1'000'000'000);
        }
        if (negative) exponent = -exponent;
    }
    if (at != text.size()) return Refused(StartTextFault::kNotANumber);

    // The number is digits * 10^exponent, digits without leading or trailing zeros.
    std::string digits(text.substr(0, whole_end));
    digits += fraction_digits;
    exponent -= static_cast<std::int64_t>(fraction_digits.size());
    digits = std::string(WithoutLeadingZeros(digits));
    if (digits.empty()) return {Fraction{0, 1}, 0.0, StartTextFault::kNone};
    while (digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    if (exponent >= 0) {
        // A whole number: 1 is the only one in range.
        if (digits == "1" && exponent == 0) return {Fraction{1, 1}, 1.0, StartTextFault::kNone};
        return Refused(StartTextFault::kOutOfRange);
    }
    // digits / 10^places. Without a trailing zero digits is not 10^places, so the number lies
    // below 1 exactly when digits has at most `places` digits.
    const std::int64_t places = -exponent;
    if (static_cast<std::int64_t>(digits.size()) > places) {
        return Refused(StartTextFault::kOutOfRange);
    }
    // In lowest terms the denominator is 2^(places - twos) * 5^(places - fives), and digits,
    // which 10 does not divide, has no factor 2 or none of 5: the denominator is at least 2^places.
    if (places > 61) return Refused(StartTextFault::kTooPrecise);
    const int count = static_cast<int>(places);
    int twos = 0, fives = 0;
    while (twos < count && DivideExactly(digits, 2)) ++twos;
    while (fives < count && DivideExactly(digits, 5)) ++fives;
    std::uint64_t power_of_two = 0, power_of_five = 0;
    PowerAtMost(2, count - twos, kMaxStartDenominator, power_of_two);  // places <= 61
    if (!PowerAtMost(5, count - fives, kMaxStartDenominator / power_of_two, power_of_five)) {
        return Refused(StartTextFault::kTooPrecise);
    }
    // Below the denominator, so within 61 bits.
    std::uint64_t numerator = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), numerator);
    return FromFraction({numerator, power_of_two * power_of_five});
}

}  // namespace

StartText ParseStartText(std::string_view text) {
    if (const auto slash = text.find('/'); slash != std::string_view::npos) {
        return ParseFraction(text.substr(0, slash), text.substr(slash + 1));
    }
    return ParseDecimal(text);
}

}  // namespace orbits

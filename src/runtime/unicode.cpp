/*
 * Converts text between UTF-8 and UTF-16, putting U+FFFD where the input is malformed.
 * Utf16FromUtf8 walks the bytes with DecodeUtf8 and splits code points from 0x10000 up into
 * surrogate pairs. Utf8FromUtf16 passes its units to Utf16Characters, which keeps a high surrogate
 * between calls and writes through AppendUtf8. Finish has to follow the last Take, or a high
 * surrogate that ends the text is lost.
 */
#include "unicode.h"

namespace orbits {

namespace {

constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xd800 && unit <= 0xdbff; }
constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xdc00 && unit <= 0xdfff; }

constexpr char32_t FromSurrogates(char16_t high, char16_t low) {
    // 0xd83d and 0xde00 give 0x10000 + 0xf400 + 0x200 = 0x1f600.
    return 0x10000 + ((char32_t{high} - 0xd800) << 10) + (char32_t{low} - 0xdc00);
}

// The code point that starts at `text[at]`, and how many bytes it takes (at least 1, so that
// a stray byte is skipped as one replacement character).
struct Decoded {
    char32_t code_point;
    std::size_t length;
};

// `at` must be below text.size(), since the lead byte is read unchecked.
Decoded DecodeUtf8(std::string_view text, std::size_t at) {
    // Where char is signed, bytes from 0x80 up would be negative and pass as ASCII below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t code_point = 0, smallest = 0;
    // 0xc0 and 0xc1 are left out: with one continuation byte they reach 0x7f at most, so they
    // could only be overlong.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, code_point = lead & 0x1f, smallest = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, code_point = lead & 0x0f, smallest = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, code_point = lead & 0x07, smallest = 0x10000;
    } else {
        return {kReplacementCharacter, 1};  // a continuation byte, or a lead no text may hold
    }
    for (std::size_t i = 1; i < length; ++i) {
        // A sequence cut short is one replacement character; the byte that cut it starts
        // the next character.
        if (at + i >= text.size() || (byte(at + i) & 0xc0) != 0x80) {
            // `i` counts the bytes accepted so far: e2 82 41 gives length 2, and 0x41 is decoded
            // next.
            return {kReplacementCharacter, i};
        }
        // e2 82 ac goes 0x2, 0x82, 0x20ac.
        code_point = code_point << 6 | (byte(at + i) & 0x3f);
    }
    // Overlong forms, surrogates and values past 0x10ffff are not characters.
    if (code_point < smallest || code_point > 0x10ffff || IsHighSurrogate(code_point) ||
        IsLowSurrogate(code_point)) {
        return {kReplacementCharacter, length};
    }
    return {code_point, length};
}

}  // namespace

void AppendUtf8(std::string& text, char32_t code_point) {
    if (code_point > 0x10ffff || IsHighSurrogate(code_point) || IsLowSurrogate(code_point)) {
        code_point = kReplacementCharacter;
    }
    const auto put = [&](char32_t bits) { text += static_cast<char>(bits); };
    if (code_point < 0x80) {
        put(code_point);
    } else if (code_point < 0x800) {
        // U+00E9 becomes c3 a9.
        put(0xc0 | code_point >> 6);
        put(0x80 | (code_point & 0x3f));
    } else if (code_point < 0x10000) {
        put(0xe0 | code_point >> 12);
        put(0x80 | (code_point >> 6 & 0x3f));
        put(0x80 | (code_point & 0x3f));
    } else {
        put(0xf0 | code_point >> 18);
        put(0x80 | (code_point >> 12 & 0x3f));
        put(0x80 | (code_point >> 6 & 0x3f));
        put(0x80 | (code_point & 0x3f));
    }
}

std::u16string Utf16FromUtf8(std::string_view text) {
    std::u16string result;
    // Enough for the whole result: no sequence gives more units than it has bytes.
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Decoded decoded = DecodeUtf8(text, at);
        at += decoded.length;
        if (decoded.code_point < 0x10000) {
            result += static_cast<char16_t>(decoded.code_point);
        } else {
            // 0x1f600 leaves 0xf600, whose halves 0x3d and 0x200 give 0xd83d 0xde00.
            const char32_t offset = decoded.code_point - 0x10000;
            result += static_cast<char16_t>(0xd800 + (offset >> 10));
            result += static_cast<char16_t>(0xdc00 + (offset & 0x3ff));
        }
    }
    return result;
}

std::string Utf8FromUtf16(std::u16string_view text) {
    std::string result;
    // Only a first guess, as one unit can need three bytes.
    result.reserve(text.size());
    Utf16Characters characters;
    for (const char16_t unit : text) {
        if (const std::optional<std::string> character = characters.Take(unit)) {
            result += *character;
        }
    }
    result += characters.Finish();
    return result;
}

std::string Utf16Characters::Finish() {
    std::string text;
    if (high_surrogate_ != 0) AppendUtf8(text, kReplacementCharacter);
    // Cleared so that the object can take a new stream.
    high_surrogate_ = 0;
    return text;
}

std::optional<std::string> Utf16Characters::Take(char16_t unit) {
    std::string text;
    if (high_surrogate_ != 0) {
        const char16_t high = high_surrogate_;
        high_surrogate_ = 0;
        if (IsLowSurrogate(unit)) {
            AppendUtf8(text, FromSurrogates(high, unit));
            return text;
        }
        // No return yet: `unit` is still to be handled, so 0xd83d then 'A' gives U+FFFD and "A".
        AppendUtf8(text, kReplacementCharacter);
    }
    if (IsHighSurrogate(unit)) {
        high_surrogate_ = unit;
        // After two high surrogates in a row, the text holds U+FFFD for the first while the second
        // waits.
        if (text.empty()) return std::nullopt;
        return text;
    }
    AppendUtf8(text, unit);  // a lone low surrogate becomes U+FFFD here
    return text;
}

}  // namespace orbits

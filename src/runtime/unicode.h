#pragma once

// Text between the encodings the systems speak: the programs keep text in UTF-8, Windows takes
// and gives UTF-16, a web page hands over code points. What does not convert (a lone
// surrogate, a stray or truncated UTF-8 byte, an overlong form) becomes U+FFFD, the
// replacement character, rather than an error: the text is for a person to read, or one key
// that must still run once.

#include <optional>
#include <string>
#include <string_view>

namespace orbits {

inline constexpr char32_t kReplacementCharacter = 0xfffd;

// `code_point` in UTF-8, appended to `text`: 1 to 4 bytes. A surrogate (0xd800 to 0xdfff) or a
// value above 0x10ffff, which UTF-8 cannot hold, is appended as U+FFFD.
void AppendUtf8(std::string& text, char32_t code_point);

std::u16string Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::u16string_view text);

// Puts a stream of UTF-16 units back together into characters, one unit at a time, the way a
// window receives them: a character outside the Basic Multilingual Plane comes as two units,
// and must count once, when its second half arrives.
class Utf16Characters {
public:
    // The UTF-8 of the character that `unit` completes, or nothing while it waits for a low
    // surrogate. A high surrogate that is followed by no low one stands for a character of
    // its own (U+FFFD), which comes out first: the returned text then holds two characters.
    std::optional<std::string> Take(char16_t unit);
    // At the end of the stream: U+FFFD for a first half still waiting, otherwise nothing.
    std::string Finish();

private:
    char16_t high_surrogate_ = 0;  // 0 while no first half is waiting
};

}  // namespace orbits

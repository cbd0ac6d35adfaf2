/*
 * Pins down the conversions between code points, UTF-8 and UTF-16, with the exact bytes or units
 * expected at each length limit and for malformed input. What cannot be converted must turn into
 * U+FFFD, which is ef bf bd in UTF-8, rather than stop the conversion or vanish. The last test
 * feeds UTF-16 one unit at a time, where a first half has to be remembered between calls until the
 * next unit or Finish settles it.
 */
#include "unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orbits {
namespace {

using namespace std::string_literals;

TEST(AppendUtf8, EveryLengthAndItsEdges) {
    struct Case {
        const char* name;
        char32_t code_point;
        std::string utf8;
    };
    // The euro sign shows the three-byte split: 0x20ac gives its top 4 bits to e2, the next 6 to
    // 82 and the last 6 to ac. NUL needs the s suffix, as a plain "\0" would convert to an empty
    // string.
    const Case cases[] = {
        {"NUL is one byte", 0, "\0"s},
        {"last of one byte", 0x7f, "\x7f"},
        {"first of two bytes", 0x80, "\xc2\x80"},
        {"e acute", 0xe9, "\xc3\xa9"},
        {"last of two bytes", 0x7ff, "\xdf\xbf"},
        {"first of three bytes", 0x800, "\xe0\xa0\x80"},
        {"euro sign", 0x20ac, "\xe2\x82\xac"},
        {"just below the surrogates", 0xd7ff, "\xed\x9f\xbf"},
        {"a high surrogate is no character", 0xd800, "\xef\xbf\xbd"},
        {"a low surrogate is no character", 0xdfff, "\xef\xbf\xbd"},
        {"just above the surrogates", 0xe000, "\xee\x80\x80"},
        {"last of three bytes", 0xffff, "\xef\xbf\xbf"},
        {"first of four bytes", 0x10000, "\xf0\x90\x80\x80"},
        {"grinning face", 0x1f600, "\xf0\x9f\x98\x80"},
        {"last code point", 0x10ffff, "\xf4\x8f\xbf\xbf"},
        {"beyond Unicode", 0x110000, "\xef\xbf\xbd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from a non-empty string shows that the bytes are appended and the earlier text
        // is kept.
        std::string text = "x";
        AppendUtf8(text, c.code_point);
        EXPECT_EQ(text, "x" + c.utf8);
    }
}

TEST(Utf16FromUtf8, PairsForCharactersBeyondTheBasicPlane) {
    EXPECT_EQ(Utf16FromUtf8(""), u"");
    EXPECT_EQ(Utf16FromUtf8("Form1"), u"Form1");
    EXPECT_EQ(Utf16FromUtf8("\xc3\xa9\xe2\x82\xac"), u"\u00e9\u20ac");
    // 0x1f600 - 0x10000 = 0xf600; its upper ten bits, 0x3d, are added to d800 and its lower ten,
    // 0x200, to dc00.
    EXPECT_EQ(Utf16FromUtf8("\xf0\x9f\x98\x80"), u"\xd83d\xde00");
    EXPECT_EQ(Utf16FromUtf8("\xf4\x8f\xbf\xbf"), u"\xdbff\xdfff");
}

// Every malformed sequence becomes one U+FFFD, and what follows it is read as it stands.
TEST(Utf16FromUtf8, WhatDoesNotConvertBecomesOneReplacementEach) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string expected;
    };
    // The number of replacements is part of the contract: c0 can never begin a character, so c0
    // and af count separately, while e0 80 af has the shape of a three-byte character and counts
    // once. A sequence cut short must not swallow the byte that interrupts it.
    const Case cases[] = {
        {"a stray continuation byte", "a\x80z", u"a\ufffdz"},
        {"a lead byte that never starts a character", "a\xffz", u"a\ufffdz"},
        {"an overlong slash", "\xc0\xaf", u"\ufffd\ufffd"},
        {"an overlong form of three bytes", "\xe0\x80\xaf", u"\ufffd"},
        {"a surrogate encoded in UTF-8", "\xed\xa0\x80", u"\ufffd"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\ufffd"},
        {"cut short by the end", "a\xe2\x82", u"a\ufffd"},
        {"cut short by the next character", "\xe2\x82z", u"\ufffdz"},
        {"cut short by the next lead byte", "\xe2\xc3\xa9", u"\ufffd\u00e9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf16FromUtf8(c.utf8), c.expected);
    }
}

TEST(Utf8FromUtf16, RoundTripsAndReplacesLoneSurrogates) {
    // Holds characters of one, two, three and four bytes, so the round trip passes through each
    // length.
    const std::string text = "Form1 \xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";
    EXPECT_EQ(Utf8FromUtf16(Utf16FromUtf8(text)), text);
    EXPECT_EQ(Utf8FromUtf16(u"a\xd83d"), "a\xef\xbf\xbd") << "a first half at the end";
    EXPECT_EQ(Utf8FromUtf16(u"\xde00z"), "\xef\xbf\xbdz") << "a second half alone";
    // Only the first d83d is replaced; the second must stay available to pair with de00.
    EXPECT_EQ(Utf8FromUtf16(u"\xd83d\xd83d\xde00"), "\xef\xbf\xbd\xf0\x9f\x98\x80")
        << "a first half followed by a whole pair";
}

// As a window receives characters: one unit at a time, a character beyond the Basic
// Multilingual Plane in two messages that must make one character, once.
TEST(Utf16Characters, OneCharacterPerWholeCharacter) {
    struct Case {
        const char* name;
        std::u16string units;
        std::vector<std::string> characters;
    };
    // Each entry in the last column is the result of one Take call. A plain character after a
    // waiting first half yields both in a single string, whereas a second first half yields one
    // replacement and then waits itself. The literals are split before "a" because it would
    // otherwise be read as another digit of the hex escape.
    const Case cases[] = {
        {"plain characters, each at once", u"a\u00e9", {"a", "\xc3\xa9"}},
        {"a pair, when its second half comes", u"\xd83d\xde00", {"\xf0\x9f\x98\x80"}},
        {"a first half followed by a plain character: both count",
         u"\xd83d"
         u"a",
         {"\xef\xbf\xbd"
          "a"}},
        {"two first halves, then a second",
         u"\xd83d\xd83d\xde00",
         {"\xef\xbf\xbd", "\xf0\x9f\x98\x80"}},
        {"a second half alone", u"\xde00", {"\xef\xbf\xbd"}},
        {"NUL is a character", std::u16string(1, u'\0'), {"\0"s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Utf16Characters characters;
        std::vector<std::string> taken;
        for (const char16_t unit : c.units) {
            if (const auto character = characters.Take(unit)) taken.push_back(*character);
        }
        EXPECT_EQ(taken, c.characters);
        // Nothing may be left waiting, since none of the cases ends in a first half.
        EXPECT_EQ(characters.Finish(), "");
    }
    Utf16Characters waiting;
    // A lone first half gives no result yet; Finish turns it into the replacement and forgets it.
    EXPECT_FALSE(waiting.Take(0xd83d));
    EXPECT_EQ(waiting.Finish(), "\xef\xbf\xbd");
    EXPECT_EQ(waiting.Finish(), "") << "only once";
}

}  // namespace
}  // namespace orbits

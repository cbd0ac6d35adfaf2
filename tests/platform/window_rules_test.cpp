/*
 * Checks the window's small rules, mostly as tables of input and expected result: which key
 * presses type a character, how text height follows the screen's dpi, how lengths follow text
 * height, and how the title and error message are formed. The functions get plain values and no
 * window is opened, so the tests share no state and can run in any order. A row's name goes into
 * SCOPED_TRACE, so a failure names its row and the rows after it still run.
 */
#include "platform/window_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace orbits {
namespace {

using namespace std::string_literals;

// Key codes as the toolkit reports them (X keysyms).
constexpr int kEscape = 0xff1b, kReturn = 0xff0d, kBackSpace = 0xff08, kLeft = 0xff51,
              kPageDown = 0xff56, kEnd = 0xff57, kF1 = 0xffbe, kF12 = 0xffc9, kShiftL = 0xffe1,
              kNumLock = 0xff7f, kKeypadEnter = 0xff8d, kKeypad7 = 0xffb7;

// The flags after the text are Shift, Ctrl and Alt, in that order. Text makes a key count, except
// with Alt but no Ctrl, on Tab without Ctrl, and on Delete, navigation and function keys. The rows
// that give End, Page Down and F12 the text "x" show that these are refused by key code, not for
// lack of text.
TEST(IsCharacterKey, CountsEveryKeyThatTypesACharacter) {
    struct Case {
        const char* name;
        KeyEvent event;
        bool counts;
    };
    // Built by count, because converting the literal "\0" would stop at its first byte and give an
    // empty text.
    const std::string nul(1, '\0');
    const Case cases[] = {
        {"letter", {'a', "a"}, true},
        {"Shift+letter", {'a', "A", true}, true},
        {"Space", {' ', " "}, true},
        {"Enter", {kReturn, "\r"}, true},
        {"keypad Enter", {kKeypadEnter, "\r"}, true},
        {"keypad digit with NumLock", {kKeypad7, "7"}, true},
        {"Escape", {kEscape, "\x1b"}, true},
        {"Backspace", {kBackSpace, "\b"}, true},
        {"Ctrl+letter", {'a', "\x01", false, true}, true},
        {"Ctrl+I gives Tab's character", {'i', "\t", false, true}, true},
        {"Ctrl+Tab", {keys::kTab, "\t", false, true}, true},
        {"Ctrl+Space gives one NUL byte", {' ', nul, false, true}, true},
        {"Ctrl+Alt+letter (AltGr on some systems)", {'a', "\x01", false, true, true}, true},
        {"AltGr character comes without Alt", {0x20ac, "\xe2\x82\xac"}, true},
        {"two-byte UTF-8 character", {0xe9, "\xc3\xa9"}, true},
        {"four-byte UTF-8 character", {0x101f600, "\xf0\x9f\x98\x80"}, true},
        {"Tab", {keys::kTab, "\t"}, false},
        {"Shift+Tab", {keys::kTab, "\t", true}, false},
        {"Alt+letter", {'a', "a", false, false, true}, false},
        {"Alt+Enter", {kReturn, "\r", false, false, true}, false},
        {"Delete gives DEL all the same", {keys::kDelete, "\x7f"}, false},
        {"Ctrl+Delete", {keys::kDelete, "\x7f", false, true}, false},
        {"Insert", {keys::kInsert, ""}, false},
        {"arrow", {kLeft, ""}, false},
        {"Home, first navigation key", {keys::kHome, ""}, false},
        {"End with text would still not count", {kEnd, "x"}, false},
        {"Page Down with text would still not count", {kPageDown, "x"}, false},
        {"F1", {kF1, ""}, false},
        {"F12 with text would still not count", {kF12, "x"}, false},
        {"Shift alone", {kShiftL, ""}, false},
        {"NumLock", {kNumLock, ""}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsCharacterKey(c.event), c.counts);
    }
}

TEST(IsCharacterKey, TheNulOfCtrlSpaceIsTextNotAnEndOfText) {
    // An event read with strlen would look empty; its length says one byte.
    const char nul[] = {'\0'};
    // The two events differ just in the length of the view, so the answer has to come from that
    // length and not from a search for a terminator.
    EXPECT_TRUE(IsCharacterKey({' ', std::string_view(nul, 1), false, true}));
    EXPECT_FALSE(IsCharacterKey({' ', std::string_view(nul, 0), false, true}));
}

TEST(TextHeightForDpi, RoundsToTheNearestPixel) {
    struct Case {
        const char* name;
        double dpi;
        int text_height;
    };
    const Case cases[] = {
        {"exactly 96", 96.0, 13},
        {"96 as a virtual screen measures it", 95.976, 13},
        {"just under half a pixel more", 99.6, 13},           // 13.4875
        {"just over half a pixel more", 99.8, 14},            // 13.5146
        {"120 (125 %)", 120.0, 16},                           // 16.25
        {"144 as a virtual screen measures it", 143.77, 19},  // 19.47
        {"72", 72.0, 10},                                     // 9.75
        {"no dpi reported", 0.0, 13},
        {"negative", -96.0, 13},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 13},
        {"infinite", std::numeric_limits<double>::infinity(), 13},
        {"a screen too coarse for a pixel of text", 2.0, 1},  // 0.27
        {"768 dpi, the largest followed", 768.0, 104},
        {"absurdly fine", 1e9, 104},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextHeightForDpi(c.dpi), c.text_height);
    }
}

// The result is length × text_height / 13, rounded to nearest. As 13 is odd, an exact half cannot
// occur, so 6/13 and 7/13 are the closest cases on either side of one. A short length may come out
// as 0, unlike a text height, which stays at least 1.
TEST(ScaleLength, ScalesByTextHeightOverThirteen) {
    struct Case {
        const char* name;
        int length, text_height, scaled;
    };
    const Case cases[] = {
        {"unchanged at 13", 862, 13, 862},       {"width at 19", 862, 19, 1260},  // 1259.85
        {"height at 19", 606, 19, 886},                                           // 885.69
        {"width at 16", 862, 16, 1061},                                           // 1060.92
        {"height at 16", 606, 16, 746},                                           // 745.85
        {"width at 10", 862, 10, 663},                                            // 663.08
        {"height at 10", 606, 10, 466},                                           // 466.15
        {"just under a half", 3, 2, 0},                                           // 0.46
        {"just over a half", 7, 1, 1},                                            // 0.54
        {"just under one and a half", 19, 1, 1},                                  // 1.46
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScaleLength(c.length, c.text_height), c.scaled);
    }
}

// The directory has to go before the cut at the full stop: cutting "/home/a.b/build.x/orbits"
// first would leave "/home/a". The first byte keeps its case and just ASCII capitals after it are
// lowered, so the bytes of a UTF-8 character pass through whole.
TEST(ApplicationTitle, FileNameUpToTheFirstFullStopWithLaterLettersLowered) {
    struct Case {
        const char* name;
        const char* path;
        const char* title;
    };
    const Case cases[] = {
        {"plain name", "/usr/local/bin/orbits", "orbits"},
        {"first letter kept as it is", "/opt/Orbits", "Orbits"},
        {"later capitals lowered", "/opt/ORBITS", "Orbits"},
        {"lower-case first letter stays", "/opt/oRBITS", "orbits"},
        {"up to the first full stop", "/opt/Orbits.Debug.exe", "Orbits"},
        {"full stops in directories do not count", "/home/a.b/build.x/orbits", "orbits"},
        {"relative path", "build/window/src/orbits", "orbits"},
        {"no directory", "orbits", "orbits"},
        {"digits and marks unchanged", "/bin/Orbits-2_X", "Orbits-2_x"},
        {"non-ASCII bytes unchanged", "/bin/\xc3\x89T\xc3\x89", "\xc3\x89t\xc3\x89"},
        {"name starting with a full stop", "/bin/.orbits", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ApplicationTitle(c.path), c.title);
    }
}

// The last byte decides: above '.' (0x2E) a full stop is added, otherwise the message stays as it
// is. So '/' (0x2F) gets one and '-' (0x2D) does not. The byte must compare as unsigned: the 0xA9
// that ends "café" would be negative as a signed char and get no full stop. An empty message has
// no last byte and stays empty.
TEST(ErrorBoxText, AppendsAFullStopAfterCharactersThatSortAfterIt) {
    struct Case {
        const char* name;
        std::string message;
        std::string text;
    };
    const Case cases[] = {
        {"letter", "Disk full", "Disk full."},
        {"digit", "I/O error 1032", "I/O error 1032."},
        {"slash, just after the full stop", "a/", "a/."},
        {"full stop itself", "Done.", "Done."},
        {"hyphen, just before it", "a-", "a-"},
        {"exclamation mark", "Stop!", "Stop!"},
        {"closing parenthesis", "(x)", "(x)"},
        {"space", "x ", "x "},
        {"non-ASCII last character", "caf\xc3\xa9", "caf\xc3\xa9."},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorBoxText(c.message), c.text);
    }
}

}  // namespace
}  // namespace orbits

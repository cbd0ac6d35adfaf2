/*
 * Checks, mostly through tables of named cases, the decisions a graphical front end takes from
 * plain values: which key presses count as typing, how text is escaped for a label, how a fatal
 * display error is worded, where the parts of an error box go and which text resolution the
 * desktop asks for. Inputs are literals and results are compared directly, so no test here opens a
 * window or a display. The tests share only constant key codes and may run in any order.
 */
#include "fltk_rules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace orbits {
namespace {

using namespace std::string_literals;

// Key codes as the toolkit reports them (X keysyms).
constexpr int kEscape = 0xff1b, kReturn = 0xff0d, kBackSpace = 0xff08, kLeft = 0xff51,
              kPageDown = 0xff56, kEnd = 0xff57, kF1 = 0xffbe, kF12 = 0xffc9, kShiftL = 0xffe1,
              kNumLock = 0xff7f, kKeypadEnter = 0xff8d, kKeypad7 = 0xffb7;

// A press counts when it brings text, with two groups of exceptions: Alt held without Ctrl, and
// keys such as Tab, Delete, navigation and function keys, which stay out even if text comes with
// them. Ctrl brings Tab back in, but not Delete.
TEST(IsCharacterKey, CountsEveryKeyThatTypesACharacter) {
    struct Case {
        const char* name;
        // Rows fill the event in order: key code, text, then the Shift, Ctrl and Alt flags, left
        // at their defaults when not given. So {'a', "\x01", false, true, true} is Ctrl+Alt+A.
        KeyEvent event;
        bool counts;
    };
    // Built with an explicit length, because a "\0" literal read as a C string would end at once
    // and give an empty text.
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
        // Names the row in a failure message, since every row fails at the same source line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsCharacterKey(c.event), c.counts);
    }
}

TEST(IsCharacterKey, TheNulOfCtrlSpaceIsTextNotAnEndOfText) {
    // An event read with strlen would look empty; its length says one byte.
    const char nul[] = {'\0'};
    EXPECT_TRUE(IsCharacterKey({' ', std::string_view(nul, 1), false, true}));
    // Same pointer and same keys as above, with only the length changed from 1 to 0, so the length
    // alone must turn the answer.
    EXPECT_FALSE(IsCharacterKey({' ', std::string_view(nul, 0), false, true}));
}

// FLTK reads "@" in a label as the start of a symbol and shows "@@" as a single at sign, so
// unescaped text could be drawn differently from what it says.
TEST(PlainLabel, DoublesEveryAtSignAndNothingElse) {
    EXPECT_EQ(PlainLabel("Disk full."), "Disk full.");
    EXPECT_EQ(PlainLabel("@"), "@@");
    // Each of the three at signs is doubled on its own, adjacent ones included, so six characters
    // become nine.
    EXPECT_EQ(PlainLabel("a@b@@c"), "a@@b@@@@c");
    EXPECT_EQ(PlainLabel(""), "");
}

TEST(FatalErrorLine, OneLineInTheProgramsName) {
    struct Case {
        const char* name;
        const char* message;
        // Null stands for an unset variable, as getenv reports it; an empty value must give the
        // same wording.
        const char* display;
        const char* line;
    };
    const Case cases[] = {
        {"display that cannot be opened", "Can't open display: :7\n", ":7",
         "orbits: cannot open the X display ':7'"},
        {"no DISPLAY at all", "Can't open display: ", nullptr,
         "orbits: cannot open the X display (DISPLAY is not set)"},
        {"empty DISPLAY", "Can't open display: ", "",
         "orbits: cannot open the X display (DISPLAY is not set)"},
        {"other message: trailing colon and blanks go", "X I/O error: \n", ":0",
         "orbits: X I/O error"},
        {"other message kept as it is", "Out of memory", ":0", "orbits: Out of memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FatalErrorLine("orbits", c.message, c.display), c.line);
    }
}

TEST(LayOutErrorBox, EvenMarginsAndNothingOverlaps) {
    struct Case {
        const char* name;
        int text_width, text_height;
    };
    const Case cases[] = {
        {"short message: the text keeps its minimum width", 60, 14},
        {"long message", 400, 14},
        {"text taller than the icon", 300, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ErrorBoxLayout box = LayOutErrorBox(c.text_width, c.text_height);
        EXPECT_GE(box.text_width, c.text_width);
        EXPECT_GE(box.text_height, c.text_height);
        // The button is placed from the bottom of the text, so a text area lower than the icon
        // could bring the button up into it.
        EXPECT_GE(box.text_height, box.icon_size) << "the text is never lower than the icon";
        // The same margin left of the icon, between icon and text, and right of the text.
        const int margin = box.icon_x;
        EXPECT_GT(margin, 0);
        EXPECT_EQ(box.icon_y, margin);
        EXPECT_EQ(box.text_x, box.icon_x + box.icon_size + margin);
        // Spelled out, the width is three margins plus the icon and the text.
        EXPECT_EQ(box.width, box.text_x + box.text_width + margin);
        // The button below the text, centred, a margin from the bottom.
        EXPECT_EQ(box.button_y, box.text_y + box.text_height + margin);
        EXPECT_EQ(box.height, box.button_y + box.button_height + margin);
        // Left and right gaps may differ by one when the spare width is odd: a width of 101 with a
        // button of 80 leaves 21, split into 10 and 11.
        EXPECT_LE(std::abs(box.button_x - (box.width - box.button_x - box.button_width)), 1);
    }
}

TEST(DesktopTextDpi, TakesTheXftDpiEntryOfTheResources) {
    struct Case {
        const char* name;
        const char* resources;
        std::optional<double> dpi;
    };
    // The name must match exactly and the whole value must be a finite number above zero, with
    // only blanks around it. The last matching entry decides even when it is bad: 120 followed by
    // "large" gives no value, not 120.
    const Case cases[] = {
        {"no resources at all", nullptr, std::nullopt},
        {"empty", "", std::nullopt},
        {"as xrdb loads it", "Xft.dpi:\t120\n", 120.0},
        {"among other entries, no final newline",
         "Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1", 144.0},
        {"a fraction", "Xft.dpi:\t96.5\n", 96.5},
        {"blanks around name and value", "  Xft.dpi \t:  120 \t\n", 120.0},
        {"carriage return before the newline", "Xft.dpi:\t120\r\n", 120.0},
        {"the last entry counts", "Xft.dpi:\t120\nXft.dpi:\t192\n", 192.0},
        {"a bad last entry undoes an earlier one", "Xft.dpi:\t120\nXft.dpi:\tlarge\n",
         std::nullopt},
        {"other entries only", "Xft.antialias:\t1\nXcursor.size:\t24\n", std::nullopt},
        {"a longer name", "Xft.dpix:\t120\n", std::nullopt},
        {"a name that only ends the same", "MyApp.Xft.dpi:\t120\n", std::nullopt},
        {"names are case-sensitive", "xft.dpi:\t120\n", std::nullopt},
        {"wildcard binding is another entry", "Xft*dpi:\t120\n", std::nullopt},
        {"the value of another entry", "Xft.hinting:\tXft.dpi: 120\n", std::nullopt},
        {"no value", "Xft.dpi:\n", std::nullopt},
        {"zero", "Xft.dpi:\t0\n", std::nullopt},
        {"negative", "Xft.dpi:\t-96\n", std::nullopt},
        {"a unit after the number", "Xft.dpi:\t120dpi\n", std::nullopt},
        {"infinity", "Xft.dpi:\tinf\n", std::nullopt},
        {"not a number", "Xft.dpi:\tnan\n", std::nullopt},
        {"too large for a double", "Xft.dpi:\t1e400\n", std::nullopt},
        {"no colon", "Xft.dpi 120\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact comparison works because 96.5 and the whole numbers used here have exact double
        // values; an empty optional equals only another empty one.
        EXPECT_EQ(DesktopTextDpi(c.resources), c.dpi);
    }
}

}  // namespace
}  // namespace orbits

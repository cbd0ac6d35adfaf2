/*
 * Checks the toolkit-facing rules that can be judged from plain values: sorting key codes into
 * kinds, escaping label text, wording a fatal error, placing the parts of an error box and reading
 * a text resolution from X resources. The tests share no state and open no window or display, so
 * they run in any order. Where a test walks a table, SCOPED_TRACE adds the case's name to a
 * failure, and the EXPECT macros let the remaining cases run after one has failed.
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
              kAltR = 0xffea, kNumLock = 0xff7f, kKeypadEnter = 0xff8d, kKeypad7 = 0xffb7,
              kISOLevel3Shift = 0xfe03;

// The kinds cover ranges of X keysyms, so the table goes to their edges, where a wrong comparison
// shows first. F35, for example, is 0xffe0 and the left Shift key 0xffe1: neighbouring codes that
// must get different kinds. Keys such as Enter, Escape and NumLock have codes near these ranges
// and must still come out as kOther.
TEST(KeyKindOf, TellsTheKeysThePolicyTellsApart) {
    struct Case {
        const char* name;
        int key;
        KeyKind kind;
    };
    const Case cases[] = {
        {"letter", 'a', KeyKind::kOther},
        {"Space", ' ', KeyKind::kOther},
        {"Enter", kReturn, KeyKind::kOther},
        {"keypad Enter", kKeypadEnter, KeyKind::kOther},
        {"keypad digit with NumLock", kKeypad7, KeyKind::kOther},
        {"Escape", kEscape, KeyKind::kOther},
        {"Backspace", kBackSpace, KeyKind::kOther},
        {"a character beyond Latin-1", 0x20ac, KeyKind::kOther},
        {"Tab", keys::kTab, KeyKind::kTab},
        {"Home, the first navigation key", keys::kHome, KeyKind::kNavigation},
        {"an arrow", kLeft, KeyKind::kNavigation},
        {"Page Down", kPageDown, KeyKind::kNavigation},
        {"End", kEnd, KeyKind::kNavigation},
        {"Begin, the last navigation key", keys::kBegin, KeyKind::kNavigation},
        {"Insert", keys::kInsert, KeyKind::kEditing},
        {"Delete", keys::kDelete, KeyKind::kEditing},
        {"F1", kF1, KeyKind::kFunction},
        {"F12", kF12, KeyKind::kFunction},
        {"F35, the last function key", keys::kF35, KeyKind::kFunction},
        {"Shift", kShiftL, KeyKind::kModifier},
        {"Alt", kAltR, KeyKind::kModifier},
        {"Hyper, the last modifier", keys::kHyperR, KeyKind::kModifier},
        {"NumLock types nothing, and is no kind of its own", kNumLock, KeyKind::kOther},
        {"AltGr's own key", kISOLevel3Shift, KeyKind::kOther},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyKindOf(c.key), c.kind);
    }
}

// FLTK reads an at sign in a label as the start of a symbol and draws a doubled one as a single
// character, so text to be shown literally needs the doubling.
TEST(PlainLabel, DoublesEveryAtSignAndNothingElse) {
    EXPECT_EQ(PlainLabel("Disk full."), "Disk full.");
    EXPECT_EQ(PlainLabel("@"), "@@");
    // Signs that already stand in a pair are doubled one by one: two become four. Escaping is
    // therefore not idempotent, and a label must go through it just once.
    EXPECT_EQ(PlainLabel("a@b@@c"), "a@@b@@@@c");
    EXPECT_EQ(PlainLabel(""), "");
}

TEST(FatalErrorLine, OneLineInTheProgramsName) {
    struct Case {
        const char* name;
        const char* message;
        const char* display;
        const char* line;
    };
    // A null and an empty display name must give the same line. The last two cases pass ":0" and
    // expect no trace of it, since the display matters only for the message about opening it. "X
    // I/O error: \n" loses its newline, blank and colon, so that the result stays one clean line.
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
        // The box may give the text more room than it asked for, so the sums below use the
        // returned sizes and not the case's own.
        EXPECT_GE(box.text_width, c.text_width);
        EXPECT_GE(box.text_height, c.text_height);
        EXPECT_GE(box.text_height, box.icon_size) << "the text is never lower than the icon";
        // The same margin left of the icon, between icon and text, and right of the text.
        const int margin = box.icon_x;
        // Without this check a layout with no margins at all could satisfy the equalities that
        // follow.
        EXPECT_GT(margin, 0);
        EXPECT_EQ(box.icon_y, margin);
        EXPECT_EQ(box.text_x, box.icon_x + box.icon_size + margin);
        EXPECT_EQ(box.width, box.text_x + box.text_width + margin);
        // The button below the text, centred, a margin from the bottom.
        EXPECT_EQ(box.button_y, box.text_y + box.text_height + margin);
        EXPECT_EQ(box.height, box.button_y + box.button_height + margin);
        // The space beside the button may be an odd number of pixels: 21 split as 10 and 11 still
        // counts as centred.
        EXPECT_LE(std::abs(box.button_x - (box.width - box.button_x - box.button_width)), 1);
    }
}

TEST(DesktopTextDpi, TakesTheXftDpiEntryOfTheResources) {
    struct Case {
        const char* name;
        const char* resources;
        std::optional<double> dpi;
    };
    // The name is what stands before the line's first colon, stripped of blanks, and must match
    // exactly; the value must be a positive, finite number with nothing but blanks around it. The
    // last matching entry decides even when its value is bad: 120 followed by "large" gives
    // nothing, not 120.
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
        // Two optionals are equal when both are empty or both hold equal values. Exact comparison
        // works here because numbers such as 120 and 96.5 have an exact double representation.
        EXPECT_EQ(DesktopTextDpi(c.resources), c.dpi);
    }
}

}  // namespace
}  // namespace orbits

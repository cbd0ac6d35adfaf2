/*
 * Runs tables of key strokes through the rules that decide whether a stroke is a typed character
 * and which text it carries. A stroke gives the key's kind, its text, then flags for Ctrl, for Alt
 * and for text that names the key instead of what was typed. ControlCharacter maps a named key to
 * its control character, and the table after it checks that KeyCounts and TypedText follow the
 * same mapping.
 */
#include "key_policy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orbits {
namespace {

using namespace std::string_literals;

constexpr KeyKind kOther = KeyKind::kOther, kTab = KeyKind::kTab,
                  kNavigation = KeyKind::kNavigation, kEditing = KeyKind::kEditing,
                  kFunction = KeyKind::kFunction, kModifier = KeyKind::kModifier;

// The text alone cannot decide: Delete carries DEL and still does not count. The kind rules out
// navigation, editing, function and modifier keys, and Tab counts with Ctrl but not without it.
// For the remaining keys a non-empty text counts unless Alt is held without Ctrl, since Ctrl with
// Alt may be how AltGr is reported.
TEST(KeyCounts, EveryKeyThatTypesACharacterAndNoOther) {
    struct Case {
        const char* name;
        KeyStroke stroke;
        bool counts;
    };
    // The s suffix keeps the length at one byte; a plain "\0" literal would be read up to its
    // terminator and come out empty. The named string also outlives the rows that refer to it.
    const std::string nul = "\0"s;
    const Case cases[] = {
        {"letter", {kOther, "a"}, true},
        {"Shift+letter", {kOther, "A"}, true},
        {"Space", {kOther, " "}, true},
        {"Enter", {kOther, "\r"}, true},
        {"Escape", {kOther, "\x1b"}, true},
        {"Backspace", {kOther, "\b"}, true},
        {"Ctrl+letter", {kOther, "\x01", true}, true},
        {"Ctrl+I gives Tab's character", {kOther, "\t", true}, true},
        {"Ctrl+Tab", {kTab, "\t", true}, true},
        {"Ctrl+Space gives one NUL byte", {kOther, nul, true}, true},
        {"Ctrl+Alt+letter (AltGr on some systems)", {kOther, "\x01", true, true}, true},
        {"AltGr character, reported as neither modifier", {kOther, "\xe2\x82\xac"}, true},
        {"AltGr character, reported as Ctrl with Alt", {kOther, "\xe2\x82\xac", true, true}, true},
        {"two-byte UTF-8 character", {kOther, "\xc3\xa9"}, true},
        {"four-byte UTF-8 character", {kOther, "\xf0\x9f\x98\x80"}, true},
        {"Tab", {kTab, "\t"}, false},
        {"Shift+Tab", {kTab, "\t"}, false},
        {"Alt+Tab", {kTab, "\t", false, true}, false},
        {"Alt+letter", {kOther, "a", false, true}, false},
        {"Alt+Enter", {kOther, "\r", false, true}, false},
        {"Delete gives DEL all the same", {kEditing, "\x7f"}, false},
        {"Ctrl+Delete", {kEditing, "\x7f", true}, false},
        {"Insert", {kEditing, ""}, false},
        {"an arrow", {kNavigation, ""}, false},
        {"a navigation key with text would still not count", {kNavigation, "x"}, false},
        {"F1", {kFunction, ""}, false},
        {"a function key with text would still not count", {kFunction, "x"}, false},
        {"Shift alone", {kModifier, ""}, false},
        {"a key that types nothing", {kOther, ""}, false},
        {"Ctrl with a key that types nothing", {kOther, "", true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyCounts(c.stroke), c.counts);
    }
}

// Characters from @ (0x40) to _ (0x5f) keep their low five bits, so [ at 0x5b gives 0x1b, and
// small letters give the same result as capitals. Space is the one key outside those ranges that
// gives a result, NUL. The rows for ?, ` and { sit one place beyond the accepted ranges.
TEST(ControlCharacter, AsFltkAndWin32TypeCtrlWithTheKey) {
    struct Case {
        const char* name;
        const char* key;
        // Optional because NUL is a valid result: Ctrl+@ must give '\0', which differs from having
        // no control character.
        std::optional<char> control;
    };
    const Case cases[] = {
        {"Ctrl+A, the first letter", "a", '\x01'},
        {"Ctrl+Shift+A, the same", "A", '\x01'},
        {"Ctrl+I is Tab's character", "i", '\t'},
        {"Ctrl+M is Enter's", "m", '\r'},
        {"Ctrl+Z, the last letter", "z", '\x1a'},
        {"Ctrl+Z with Shift", "Z", '\x1a'},
        {"Ctrl+@", "@", '\0'},
        {"Ctrl+Space", " ", '\0'},
        {"Ctrl+[ is Escape's", "[", '\x1b'},
        {"Ctrl+\\", "\\", '\x1c'},
        {"Ctrl+]", "]", '\x1d'},
        {"Ctrl+^", "^", '\x1e'},
        {"Ctrl+_, the last", "_", '\x1f'},
        {"Ctrl+? just past the range below", "?", std::nullopt},
        {"Ctrl+` just past the letters below", "`", std::nullopt},
        {"Ctrl+{ just past the letters above", "{", std::nullopt},
        {"Ctrl+1", "1", std::nullopt},
        {"Ctrl+é, not ASCII", "\xc3\xa9", std::nullopt},
        {"no key", "", std::nullopt},
        {"two characters", "ab", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ControlCharacter(c.key), c.control);
    }
}

// The fifth member marks text that names the key. With Ctrl and no Alt such text is replaced by
// its control character, or by nothing when it has none, and then the stroke does not count.
// Without the mark, Ctrl+1 keeps its "1" and counts.
TEST(KeyCounts, AStrokeThatNamesItsKeyTypesWhatCtrlGivesIt) {
    struct Case {
        const char* name;
        KeyStroke stroke;
        bool counts;
        std::string typed;
    };
    const std::string nul = "\0"s;
    const Case cases[] = {
        {"Ctrl+A", {kOther, "a", true, false, true}, true, "\x01"},
        {"Ctrl+Space types NUL", {kOther, " ", true, false, true}, true, nul},
        {"Ctrl+1 types nothing", {kOther, "1", true, false, true}, false, ""},
        {"Ctrl+é types nothing", {kOther, "\xc3\xa9", true, false, true}, false, ""},
        {"Ctrl+Alt+A is AltGr's key: its own text", {kOther, "a", true, true, true}, true, "a"},
        {"Alt+A stays the system's", {kOther, "a", false, true, true}, false, "a"},
        {"the key alone types itself", {kOther, "a", false, false, true}, true, "a"},
        {"a control character handed over as typed stays", {kOther, "\x01", true}, true, "\x01"},
        {"a typed key with Ctrl stays as typed", {kOther, "1", true}, true, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyCounts(c.stroke), c.counts);
        // Checked apart from the count because the two can differ: Alt+A still has the text "a"
        // but does not count.
        EXPECT_EQ(TypedText(c.stroke), c.typed);
    }
}

TEST(KeyCounts, TheNulOfCtrlSpaceIsTextNotAnEndOfText) {
    // A text read with strlen would look empty; its length says one byte.
    const char nul[] = {'\0'};
    // Both calls pass the same pointer, so the length of 1 or 0 is all that can change the answer.
    EXPECT_TRUE(KeyCounts({kOther, std::string_view(nul, 1), true}));
    EXPECT_FALSE(KeyCounts({kOther, std::string_view(nul, 0), true}));
}

}  // namespace
}  // namespace orbits

#include "key_policy.h"

#include <algorithm>
#include <span>

namespace orbits {

namespace {

// A condition on a stroke's modifier or its text.
enum class Held { kEither, kYes, kNo };

// One row: a stroke matches when its kind is among `kinds` (any kind when `any_kind`), it
// typed a character or none as `typed_text` says, and its modifiers are as given.
struct KeyRule {
    bool any_kind;
    std::span<const KeyKind> kinds;
    Held typed_text, ctrl, alt;
    bool counts;
};

constexpr KeyKind kKeysThatNeverType[] = {KeyKind::kNavigation, KeyKind::kEditing,
                                          KeyKind::kFunction, KeyKind::kModifier};
constexpr KeyKind kTabKey[] = {KeyKind::kTab};

// Asked in order: the first row that matches decides.
constexpr KeyRule kRules[] = {
    // Types no character.
    {true, {}, Held::kNo, Held::kEither, Held::kEither, false},
    // Moves, edits or is a function key, whatever character it gives.
    {false, kKeysThatNeverType, Held::kEither, Held::kEither, Held::kEither, false},
    // Tab without Ctrl moves the focus.
    {false, kTabKey, Held::kEither, Held::kNo, Held::kEither, false},
    // Alt without Ctrl is the system's menu key.
    {true, {}, Held::kEither, Held::kNo, Held::kYes, false},
    // Types a character.
    {true, {}, Held::kYes, Held::kEither, Held::kEither, true},
};

bool Matches(Held condition, bool value) {
    return condition == Held::kEither || (condition == Held::kYes) == value;
}

bool Matches(const KeyRule& rule, const KeyStroke& stroke, bool typed_text) {
    const bool kind_matches = rule.any_kind || std::find(rule.kinds.begin(), rule.kinds.end(),
                                                         stroke.kind) != rule.kinds.end();
    return kind_matches && Matches(rule.typed_text, typed_text) &&
           Matches(rule.ctrl, stroke.ctrl) && Matches(rule.alt, stroke.alt);
}

// Ctrl+Alt is AltGr on some systems, and AltGr's keys type their own text.
bool TypesControlCharacter(const KeyStroke& stroke) {
    return stroke.names_key && stroke.ctrl && !stroke.alt;
}

}  // namespace

bool KeyCounts(const KeyStroke& stroke) {
    const bool typed_text = !TypedText(stroke).empty();
    for (const KeyRule& rule : kRules) {
        if (Matches(rule, stroke, typed_text)) return rule.counts;
    }
    return false;  // the last rule matches every stroke that types something
}

std::optional<char> ControlCharacter(std::string_view key) {
    // Every key with a control character is a single ASCII character.
    if (key.size() != 1) return std::nullopt;
    char upper = key[0];
    if (upper >= 'a' && upper <= 'z') upper = static_cast<char>(upper - 'a' + 'A');
    if (upper == ' ') return '\0';
    // Ctrl clears bit 6 of the characters from @ (0x40) to _ (0x5f).
    if (upper < '@' || upper > '_') return std::nullopt;
    return static_cast<char>(upper - '@');
}

std::string TypedText(const KeyStroke& stroke) {
    if (!TypesControlCharacter(stroke)) return std::string(stroke.text);
    const std::optional<char> control = ControlCharacter(stroke.text);
    return control ? std::string(1, *control) : std::string();
}

}  // namespace orbits

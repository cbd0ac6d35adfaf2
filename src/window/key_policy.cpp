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

bool Matches(const KeyRule& rule, const KeyStroke& stroke) {
    const bool kind_matches = rule.any_kind || std::find(rule.kinds.begin(), rule.kinds.end(),
                                                         stroke.kind) != rule.kinds.end();
    return kind_matches && Matches(rule.typed_text, !stroke.text.empty()) &&
           Matches(rule.ctrl, stroke.ctrl) && Matches(rule.alt, stroke.alt);
}

}  // namespace

bool KeyCounts(const KeyStroke& stroke) {
    for (const KeyRule& rule : kRules) {
        if (Matches(rule, stroke)) return rule.counts;
    }
    return false;  // the last rule matches every stroke that types something
}

}  // namespace orbits

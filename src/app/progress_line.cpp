/*
 * Decides when a progress line is due and builds the characters that rewrite or blank it, touching
 * neither the terminal nor the clock. Update turns down calls that come too early, works out the
 * time left from the rate so far and pads the new line over the last. shown_length_ ties the calls
 * together: it is 0 until a first line is made, grows to the longest line since, and goes back to
 * 0 in Erase.
 */
#include "progress_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "line_blanking.h"

namespace orbits {

std::string GroupedCount(std::int64_t count) {
    const std::string digits = std::to_string(count);
    std::string text;
    // A comma before every digit with a multiple of three digits after it, but not before the
    // first digit (or the minus sign).
    const std::size_t first = count < 0 ? 1 : 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > first && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

std::string TimeLeftText(std::chrono::duration<double> left) {
    // Rounded up before the unit is chosen, so 59.3 s reads "1 min 00 s" and never "60 s".
    const double seconds = std::max(1.0, std::ceil(left.count()));
    char text[64];
    if (seconds < 60) {
        std::snprintf(text, sizeof text, "%.0f s", seconds);
    } else if (seconds < 3600) {
        const auto whole = static_cast<long long>(seconds);
        std::snprintf(text, sizeof text, "%lld min %02lld s", whole / 60, whole % 60);
    } else {
        const auto minutes = static_cast<long long>(std::ceil(seconds / 60));
        std::snprintf(text, sizeof text, "%lld h %02lld min", minutes / 60, minutes % 60);
    }
    return text;
}

std::string ProgressLine::Update(std::int64_t done_keys, Duration elapsed) {
    // Also keeps the divisions by done_keys below away from zero.
    if (done_keys <= 0 || done_keys >= total_keys_) return {};
    if (shown_length_ == 0) {
        if (elapsed < kFirstShown) return {};
        // The keys of one run take alike long, so the rate so far foretells the rest.
        const double expected_total = std::chrono::duration<double>(elapsed).count() *
                                      static_cast<double>(total_keys_) /
                                      static_cast<double>(done_keys);
        // 600 of 1,000 keys in 0.5 s foretell 0.83 s in all and show nothing; 100 of 1,000
        // foretell 5 s and show the line.
        if (expected_total < std::chrono::duration<double>(kWorthShowing).count()) return {};
    } else if (elapsed < next_rewrite_) {
        return {};
    }
    next_rewrite_ = elapsed + kRewriteEvery;

    const std::chrono::duration<double> left = std::chrono::duration<double>(elapsed) *
                                               static_cast<double>(total_keys_ - done_keys) /
                                               static_cast<double>(done_keys);
    const std::string line = "orbits-trace: " + GroupedCount(done_keys) + " of " +
                             GroupedCount(total_keys_) + " keys, " + TimeLeftText(left) + " left";
    std::string text(1, '\r');
    text += line;
    if (line.size() < shown_length_) text.append(shown_length_ - line.size(), ' ');
    // A padded line fills the longest length so far, so that length, not this line's own, is what
    // Erase has to blank.
    shown_length_ = std::max(shown_length_, line.size());
    return text;
}

std::string ProgressLine::Erase() {
    if (shown_length_ == 0) return {};
    std::string text;
    WriteBlanking(shown_length_,
                  [&](const char* bytes, std::size_t count) { text.append(bytes, count); });
    // next_rewrite_ needs no reset: Update reads it only while this is above 0.
    shown_length_ = 0;
    return text;
}

}  // namespace orbits

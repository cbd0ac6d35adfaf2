#pragma once

// The progress of a long run of keys as one line on a terminal, rewritten in place:
// "orbits-trace: 1,200 of 100,000 keys, 1 min 23 s left". Only text and timing here: the
// caller says how far the work is and how long it has taken, and writes what it gets back.

#include <chrono>
#include <cstdint>
#include <string>

namespace orbits {

class ProgressLine {
public:
    using Duration = std::chrono::steady_clock::duration;

    // Nothing is shown before this much of the work is done...
    static constexpr Duration kFirstShown = std::chrono::milliseconds(500);
    // ... nor for work that will take less than this in all, which is over before anyone
    // would read the line;
    static constexpr Duration kWorthShowing = std::chrono::seconds(1);
    // once shown, the line is rewritten this often.
    static constexpr Duration kRewriteEvery = std::chrono::milliseconds(250);

    explicit ProgressLine(std::int64_t total_keys) : total_keys_(total_keys) {}

    // The text that brings the terminal up to date after `done_keys` keys and `elapsed`
    // time since the work began: empty when nothing is due. A line starts with a carriage
    // return and ends without a line end; one shorter than the last is padded with blanks, so
    // nothing of the last stays visible.
    std::string Update(std::int64_t done_keys, Duration elapsed);

    // The text that blanks the line and puts the cursor back at its start, where it was
    // before the first line; empty when nothing was shown.
    std::string Erase();

    // The characters Erase blanks: the longest line shown since the last Erase, 0 when none.
    std::size_t shown_length() const { return shown_length_; }

private:
    std::int64_t total_keys_;
    std::size_t shown_length_ = 0;  // 0 while nothing is shown
    Duration next_rewrite_{};
};

// A count as people read it, its digits in groups of three: "999", "1,200", "100,000".
std::string GroupedCount(std::int64_t count);

// The time left as people say it, in seconds rounded up: "1 s", "59 s", "1 min 05 s",
// "2 h 07 min" (minutes rounded up from an hour on).
std::string TimeLeftText(std::chrono::duration<double> left);

}  // namespace orbits

/*
 * Checks the text a long trace shows while it runs: the time-left and count formats on tables of
 * values, then ProgressLine through showing, rewriting and erasing, and last the blanking bytes.
 * The elapsed time is passed in to Update, so no test sleeps or reads a clock. A ProgressLine
 * remembers what it has shown and when, so the order of calls within a test decides what comes
 * back.
 */
#include "progress_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "line_blanking.h"

namespace orbits {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(TimeLeftText, SecondsRoundedUpThenMinutesThenHours) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Rounding up comes before the unit is chosen: 59.2 becomes 60 and so 1 min 00 s, and 3599.5
    // becomes 3600 and so 1 h 00 min. From an hour on the minutes are rounded up too, so 3601 s
    // counts as 61 minutes. Zero still reads 1 s.
    const Case cases[] = {
        {0.0, "1 s"},           {0.2, "1 s"},
        {1.0, "1 s"},           {1.01, "2 s"},
        {59.0, "59 s"},         {59.2, "1 min 00 s"},
        {65.0, "1 min 05 s"},   {3599.0, "59 min 59 s"},
        {3599.5, "1 h 00 min"}, {3601.0, "1 h 01 min"},
        {7620.0, "2 h 07 min"}, {360000.0, "100 h 00 min"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(TimeLeftText(std::chrono::duration<double>(c.seconds)), c.text);
    }
}

TEST(GroupedCount, CommasBetweenGroupsOfThreeDigits) {
    struct Case {
        std::int64_t count;
        const char* text;
    };
    // The sign is not a digit of any group: -123 must not come out with a comma after the minus.
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1200, "1,200"},
        {99'999, "99,999"},
        {100'000, "100,000"},
        {1'000'000, "1,000,000"},
        {1'000'000'000, "1,000,000,000"},
        {-1234, "-1,234"},
        {-123, "-123"},
        {INT64_MAX, "9,223,372,036,854,775,807"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(GroupedCount(c.count), c.text);
    }
}

TEST(ProgressLine, WorkOverWithinASecondShowsNothing) {
    struct Case {
        const char* name;
        std::int64_t total, done;
        milliseconds elapsed;
    };
    // 625 of 1000 keys in 500 ms is 0.8 ms a key, 800 ms for all; 70 of 100 in 693 ms is 9.9 ms a
    // key, 990 ms for all. With no key done there is no rate to estimate from.
    const Case cases[] = {
        {"too early to tell", 1000, 10, milliseconds(499)},
        {"will be done after 0.8 s", 1000, 625, milliseconds(500)},
        {"will be done after 0.99 s", 100, 70, milliseconds(693)},
        {"no key done yet", 1000, 0, milliseconds(5000)},
        {"every key done", 1000, 1000, milliseconds(5000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressLine line(c.total);
        EXPECT_EQ(line.Update(c.done, c.elapsed), "");
        EXPECT_EQ(line.Erase(), "") << "nothing shown, nothing to erase";
    }
}

TEST(ProgressLine, LongWorkShowsKeysTotalAndTimeLeft) {
    ProgressLine line(1000);
    // 100 keys in 0.5 s: 900 more take 4.5 s, shown as 5.
    EXPECT_EQ(line.Update(100, milliseconds(500)), "\rorbits-trace: 100 of 1,000 keys, 5 s left");
}

TEST(ProgressLine, RewrittenFourTimesASecondAndPaddedWhenShorter) {
    ProgressLine line(100000);
    const std::string first = line.Update(1000, seconds(1));  // 99 s left
    ASSERT_EQ(first, "\rorbits-trace: 1,000 of 100,000 keys, 1 min 39 s left");
    EXPECT_EQ(line.Update(1001, milliseconds(1100)), "") << "not due yet";
    EXPECT_EQ(line.Update(1002, milliseconds(1249)), "") << "not due yet";
    // 50000 keys in 10 s: 10 s left, a shorter line, padded over the longer one.
    const std::string second = line.Update(50000, seconds(10));
    // Against the first line the count is one character longer and the time six shorter, so five
    // blanks cover what is left of it.
    EXPECT_EQ(second, "\rorbits-trace: 50,000 of 100,000 keys, 10 s left     ");
    EXPECT_EQ(second.size(), first.size());
    // The quarter second runs from the last line shown, at 10 s.
    EXPECT_EQ(line.Update(50001, milliseconds(10249)), "");
    EXPECT_NE(line.Update(50002, milliseconds(10250)), "") << "a quarter second later";
}

TEST(ProgressLine, OnceShownItStaysUntilErased) {
    ProgressLine line(1000);
    ASSERT_NE(line.Update(100, milliseconds(500)), "");
    // The estimate falls below a second, but a line that is up is kept up to date.
    EXPECT_EQ(line.Update(999, milliseconds(750)), "\rorbits-trace: 999 of 1,000 keys, 1 s left");
    // The carriage return in front is not counted, as it takes no column.
    EXPECT_EQ(line.shown_length(), 41u);
    const std::string erase = line.Erase();
    EXPECT_EQ(erase, "\r" + std::string(41, ' ') + "\r");
    EXPECT_EQ(line.shown_length(), 0u);
    EXPECT_EQ(line.Erase(), "") << "erased once";
}

// The blanking every system writes, the signal handler's in pieces from a constant: lengths
// around the constant's 32 blanks, where a piece too long or too short would show.
TEST(WriteBlanking, IsCarriageReturnBlanksCarriageReturnAtEveryLength) {
    for (const std::size_t length : {1u, 31u, 32u, 33u, 64u, 65u, 200u}) {
        SCOPED_TRACE(length);
        std::string text;
        WriteBlanking(length, [&](const char* bytes, std::size_t count) {
            EXPECT_GE(count, 1u);
            text.append(bytes, count);
        });
        // Room for the blanks and a carriage return at either end.
        std::string expected(length + 2, ' ');
        expected.front() = expected.back() = '\r';
        EXPECT_EQ(text, expected);
    }
}

}  // namespace
}  // namespace orbits

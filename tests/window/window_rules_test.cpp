/*
 * Checks the arithmetic and text rules a window is built from, each as a table of inputs and exact
 * results. The sizes form a chain: a dpi gives a text height, and lengths are scaled by that
 * height over 13, so 120 dpi gives 16 and a width of 862 becomes 1061. The other rules divide the
 * client area between picture and background, and derive a title and a message text from plain
 * strings.
 */
#include "window_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace orbits {
namespace {

using namespace std::string_literals;

// The height is dpi x 13 / 96, rounded: 120 gives 16.25, hence 16. A dpi that is zero, negative,
// infinite or not a number falls back to 13, while a finite one is held between 1 and 104.
// Infinity therefore gives 13, but 1e9 gives 104.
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

// The result is length x text height / 13, rounded to the nearest: 862 x 19 / 13 = 1259.85 gives
// 1260. As 13 is odd, a quotient of whole numbers never lands exactly on a half, so no row is
// needed for ties.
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

// The first byte is kept, later ASCII capitals are lowered and the first full stop ends the title.
// In the non-ASCII row the T is lowered because it is not the first byte, while the bytes of the
// accented letters around it pass through.
TEST(ApplicationTitle, FileNameUpToTheFirstFullStopWithLaterLettersLowered) {
    struct Case {
        const char* name;
        const char* file_name;
        const char* title;
    };
    const Case cases[] = {
        {"plain name", "orbits", "orbits"},
        {"first letter kept as it is", "Orbits", "Orbits"},
        {"later capitals lowered", "ORBITS", "Orbits"},
        {"lower-case first letter stays", "oRBITS", "orbits"},
        {"up to the first full stop", "Orbits.Debug.exe", "Orbits"},
        {"a Windows program's extension", "orbits.exe", "orbits"},
        {"an extension in capitals", "ORBITS.EXE", "Orbits"},
        {"a single letter", "O", "O"},
        {"digits and marks unchanged", "Orbits-2_X", "Orbits-2_x"},
        {"non-ASCII bytes unchanged", "\xc3\x89T\xc3\x89", "\xc3\x89t\xc3\x89"},
        {"name starting with a full stop", ".orbits", ""},
        {"no name at all", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ApplicationTitle(c.file_name), c.title);
    }
}

// The strip beside the picture takes the client's full height and comes first; the strip below is
// only as wide as the picture. For 862 x 606 in 1000 x 700 the bottom-right corner thus belongs to
// the first strip alone. Without a picture the result is one rectangle, not two strips.
TEST(BackgroundRects, CoverExactlyWhatThePictureLeaves) {
    struct Case {
        const char* name;
        int client_width, client_height, picture_width, picture_height;
        std::vector<Rect> rects;
    };
    const Case cases[] = {
        {"no picture yet: all of it", 862, 606, 0, 0, {{0, 0, 862, 606}}},
        {"picture fills it: none", 862, 606, 862, 606, {}},
        {"picture larger than the client: none", 862, 606, 1000, 700, {}},
        {"maximized window beside and below",
         1000,
         700,
         862,
         606,
         {{862, 0, 1000, 700}, {0, 606, 862, 700}}},
        {"only beside", 900, 606, 862, 606, {{862, 0, 900, 606}}},
        {"only below", 862, 700, 862, 606, {{0, 606, 862, 700}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Rect> rects =
            BackgroundRects(c.client_width, c.client_height, c.picture_width, c.picture_height);
        EXPECT_EQ(rects, c.rects);
        // Every pixel of the client is the picture's or a rectangle's, never both or neither.
        for (int y = 0; y < c.client_height; y += 7) {
            // Sampling every seventh pixel keeps the loop short, 124 x 87 points for 862 x 606;
            // the exact edges are already settled by the comparison above.
            for (int x = 0; x < c.client_width; x += 7) {
                int owners = (x < c.picture_width && y < c.picture_height) ? 1 : 0;
                for (const Rect& r : rects) {
                    // Right and bottom are exclusive, so with a picture 862 wide, column 861 is
                    // the picture's and column 862 the strip's.
                    owners += (x >= r.left && x < r.right && y >= r.top && y < r.bottom) ? 1 : 0;
                }
                // A fatal check, so one misplaced rectangle reports its first bad pixel and ends
                // the test instead of repeating the failure for thousands of points.
                ASSERT_EQ(owners, 1) << x << ", " << y;
            }
        }
    }
}

// The last byte is compared with the full stop, 0x2e: a slash (0x2f) gets one appended, a hyphen
// (0x2d) does not, and a full stop is not doubled. The comparison has to be unsigned, because the
// final byte of é, 0xa9, would be negative as a signed char and sort before it. An empty message
// stays empty.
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

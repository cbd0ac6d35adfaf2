#include "main_icon.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace orbits {
namespace {

// The desktop icon is a 32 × 32 picture of at most 16 colours; a drawing change that
// smooths edges or adds a shade must not quietly break that.
TEST(MainIcon, Is32By32InAtMost16ColoursAndShowsAnOrbit) {
    const Bitmap icon = MainIcon();
    ASSERT_EQ(icon.width(), 32);
    ASSERT_EQ(icon.height(), 32);
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const Color c = icon.pixel(x, y);
            colours.insert({c.red, c.green, c.blue});
        }
    }
    EXPECT_LE(colours.size(), 16u);
    EXPECT_TRUE(colours.contains({255, 0, 0})) << "the red discs";
    EXPECT_TRUE(colours.contains({0, 0, 0})) << "the black line";
}

}  // namespace
}  // namespace orbits

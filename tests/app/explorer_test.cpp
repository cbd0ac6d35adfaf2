#include "explorer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "orbit_run.h"
#include "support/fake_device.h"

namespace orbits {
namespace {

using testing::FakeDevice;

// The double nearest 0.1 is 1/10 + 2^-55 / 5, and doubling doubles the difference until the
// computed value parts from the true one: 2^(s + 1) * 2^-55 / 5 passes 0.01 first at step 50
// (0.0125; step 49's is 0.00625). The true values, 1/5 to 4/5, lie far from where the
// reduction acts, so the two are reduced alike until then. For 1/3 the double lies 2^-54 / 3
// below: step 48 (0.0104; step 47's is 0.0052). The half-turn map's error does not grow.
TEST(Explore, FindsWhereTheComputedOrbitPartsFromTheTrueOne) {
    struct Case {
        const char* map;
        const char* start;
        int first_departure;
    };
    const Case cases[] = {
        {"doubling", "0.1", 50},  {"doubling", "1/10", 50}, {"doubling", "1/3", 48},
        {"doubling", ".5", -1},   {"half-turn", "0.1", -1}, {"shift", "0.1", -1},
        {"doubling", "0.25", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.map) + " " + c.start);
        TImage image(592, 606);
        const Exploration exploration = Explore(c.map, c.start, "60", image);
        EXPECT_EQ(exploration.error, "");
        EXPECT_EQ(exploration.first_departure, c.first_departure);
    }
}

// The table is the CSV's header and one row a step; the first row worked out by hand (the
// bits of 0.2 are those of 0.1 moved up one place).
TEST(Explore, GivesTheCsvOfOneKey) {
    TImage image(100, 100);
    const Exploration exploration = Explore("doubling", "0.1", "60", image);
    const std::string& csv = exploration.csv;
    ASSERT_EQ(csv.substr(0, csv.find('\n') + 1), "key,map,step,k,value,text,start,bits,exact\r\n");
    std::string nines;
    for (int i = 0; i < 12; ++i) nines += "1001";
    const std::string first_row =
        "1,doubling,0,,0.2,\" 2.00000000000000E-0001\",0.1,0.001" + nines + "101,1/5\r\n";
    EXPECT_EQ(csv.substr(csv.find('\n') + 1, first_row.size()), first_row);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 61);
    // Step 54 reaches 1; the true orbit, four steps round, is at 4/5.
    EXPECT_NE(csv.find("\r\n1,doubling,54,4294967296,1,\" 1.00000000000000E+0000\",0.1,1,4/5\r\n"),
              std::string::npos);
    EXPECT_EQ(csv.find(",1,\" 1.00000000000000E+0000\",0.1,1,"),
              csv.find("1,doubling,54,") + std::string("1,doubling,54,4294967296").size());
}

// The picture is the window's: what DrawOrbit draws for the same start on an image whose width
// makes as many steps, on a cleared image, whatever was on it before.
TEST(Explore, DrawsAsTheWindowDraws) {
    TImage explored(592, 606);
    ClearImage(explored);
    explored.EnsureCanvas().set_brush_color(kRed);
    explored.EnsureCanvas().FillRect({0, 0, 592, 606});
    ASSERT_EQ(Explore("doubling", "0.1", "60", explored).error, "");

    TImage drawn(592, 606);
    FakeDevice device;
    TextOutput output(device);
    RandomSource random;
    ClearImage(drawn);
    DrawOrbit(drawn, output, random, kDoublingMap, 0.1);
    EXPECT_TRUE(explored.canvas()->bitmap() == drawn.canvas()->bitmap());
}

// A bad value gets the line orbits-trace gives, and no table and no picture.
TEST(Explore, RefusesBadValuesInTheCompanionsWords) {
    struct Case {
        const char* map;
        const char* start;
        const char* steps;
        const char* error;
    };
    const Case cases[] = {
        {"cubic", "0.1", "5", "--map wants half-turn, doubling or shift, not 'cubic'"},
        {"doubling", "2", "5", "--start '2' is not in [0, 1]"},
        {"doubling", "", "5",
         "--start wants a decimal (0.1, .5, 1e-3) or a fraction of whole numbers (1/3) in "
         "[0, 1], not ''"},
        {"doubling", "0.1", "0", "--steps wants a whole number from 1 to 1000000, not '0'"},
        {"doubling", "0.1", "1000001",
         "--steps wants a whole number from 1 to 1000000, not '1000001'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        TImage image(100, 100);
        const Exploration exploration = Explore(c.map, c.start, c.steps, image);
        EXPECT_EQ(exploration.error, c.error);
        EXPECT_EQ(exploration.csv, "");
        EXPECT_EQ(exploration.first_departure, -1);
        EXPECT_EQ(image.canvas(), nullptr);
    }
}

}  // namespace
}  // namespace orbits

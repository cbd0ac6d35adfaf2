// orbits-trace draws only the run whose picture it saves; the picture must be exactly the one
// that drawing every run leaves, whatever the image, the number of keys, and wherever a
// failed write cuts the last run short.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "key_cycle.h"
#include "orbit_run.h"
#include "support/fake_device.h"

namespace orbits {
namespace {

using testing::FakeDevice;

struct Outcome {
    std::string received;
    int failed_key = -1;  // the key whose run raised, -1 when none did
    int close_code = kNoError;
    std::uint32_t seed = 0;
    std::int32_t selector = 0;
};

// Runs `keys` keys as orbits-trace does: until the first failed write, then closes the output
// when nothing failed. The device takes `accept_bytes` and fails every write after them.
struct Program {
    Program(Plotting plotting, int width, int height, bool character_device, std::size_t block_size,
            std::size_t accept_bytes)
        : image(width, height),
          device(character_device),
          output(device, block_size),
          cycle(image, output, plotting) {
        device.accept_bytes = accept_bytes;
        cycle.Start();
    }

    Outcome Run(int keys) {
        Outcome outcome;
        try {
            for (int key = 0; key < keys; ++key) {
                outcome.failed_key = key;
                cycle.RunKey();
            }
            outcome.failed_key = -1;
            outcome.close_code = output.Close();
        } catch (const EInOutError&) {
        }
        outcome.received = device.received;
        outcome.seed = cycle.random.RandomSeed;
        outcome.selector = cycle.MapSelector;
        return outcome;
    }

    TImage image;
    FakeDevice device;
    TextOutput output;
    KeyCycle cycle;
};

// The length of the trace of `keys` runs on an image `width` wide, with fewer than 1000
// steps a run: 31 bytes a step and the empty line.
std::size_t TraceLength(int keys, int width) {
    return static_cast<std::size_t>(keys) * ((width / PlotStep + 1) * 31 + 2);
}

TEST(LatestRun, PictureIsTheOneEveryRunDrawnLeaves) {
    struct Size {
        const char* name;
        int width, height;
    };
    const Size sizes[] = {
        {"the window", 862, 606}, {"one pixel", 1, 1},
        {"tiny", 7, 3},           {"square", 40, 40},
        {"very tall", 9, 5000},   {"very wide", 4000, 4},
        {"one row", 300, 1},      {"discs clipped all round", 23, 5},
    };
    struct Device {
        const char* name;
        bool character_device;
        std::size_t block_size;
    };
    const Device devices[] = {
        {"file, 128-byte blocks", false, 128},
        {"file, 64 KiB blocks", false, 64 * 1024},
        {"terminal", true, 128},
    };
    int runs_cut_short = 0;
    for (const Size& size : sizes) {
        for (const int keys : {1, 2, 3, 5}) {
            const std::size_t total = TraceLength(keys, size.width);
            const std::size_t last_run = TraceLength(keys - 1, size.width);
            // Nowhere, at the start, inside the first line, in the middle of the last run, in
            // its last line, at its empty line.
            const std::size_t accepts[] = {SIZE_MAX,  0,         1,        (last_run + total) / 2,
                                           total - 4, total - 2, total - 1};
            for (const Device& kind : devices) {
                for (const std::size_t accept : accepts) {
                    SCOPED_TRACE(std::string(size.name) + ", " + std::to_string(keys) + " keys, " +
                                 kind.name + ", device takes " +
                                 (accept == SIZE_MAX ? "all" : std::to_string(accept)));
                    Program every(Plotting::kEveryRun, size.width, size.height,
                                  kind.character_device, kind.block_size, accept);
                    Program latest(Plotting::kLatestRun, size.width, size.height,
                                   kind.character_device, kind.block_size, accept);
                    const Outcome drawn = every.Run(keys);
                    const Outcome kept = latest.Run(keys);
                    EXPECT_EQ(kept.received, drawn.received);
                    EXPECT_EQ(kept.failed_key, drawn.failed_key);
                    EXPECT_EQ(kept.close_code, drawn.close_code);
                    EXPECT_EQ(kept.seed, drawn.seed);
                    EXPECT_EQ(kept.selector, drawn.selector);
                    if (drawn.failed_key >= 0) ++runs_cut_short;

                    EXPECT_EQ(latest.image.canvas(), nullptr) << "drawn before it was asked";
                    latest.cycle.DrawLatestRun();
                    ASSERT_NE(latest.image.canvas(), nullptr);
                    EXPECT_TRUE(latest.image.canvas()->bitmap() == every.image.canvas()->bitmap())
                        << "the pictures differ";
                    EXPECT_EQ(latest.image.canvas()->brush_color(),
                              every.image.canvas()->brush_color());
                }
            }
        }
    }
    // The cases must include runs a failed write cut short, or the comparison shows little.
    EXPECT_GT(runs_cut_short, 200);
}

TEST(LatestRun, DrawingIsRepeatableAndNothingBeforeTheFirstKey) {
    Program latest(Plotting::kLatestRun, 100, 50, false, 128, SIZE_MAX);
    latest.cycle.DrawLatestRun();
    EXPECT_EQ(latest.image.canvas(), nullptr);
    latest.Run(2);
    latest.cycle.DrawLatestRun();
    const Bitmap once = latest.image.canvas()->bitmap();
    latest.cycle.DrawLatestRun();
    EXPECT_TRUE(latest.image.canvas()->bitmap() == once);
    EXPECT_FALSE(once == Bitmap(100, 50, kWhite)) << "a run was drawn";
}

TEST(LatestRun, WithoutAPictureNothingIsDrawnAndTheTraceIsTheSame) {
    Program every(Plotting::kEveryRun, 862, 606, false, 128, SIZE_MAX);
    Program none(Plotting::kNone, 862, 606, false, 128, SIZE_MAX);
    const Outcome drawn = every.Run(4);
    const Outcome traced = none.Run(4);
    EXPECT_EQ(traced.received, drawn.received);
    EXPECT_EQ(traced.seed, drawn.seed);
    EXPECT_EQ(none.image.canvas(), nullptr) << "the image never got a surface";
    none.cycle.DrawLatestRun();
    EXPECT_EQ(none.image.canvas(), nullptr);
}

}  // namespace
}  // namespace orbits

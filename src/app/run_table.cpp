#include "run_table.h"

#include <cassert>
#include <utility>

#include "csv_row.h"
#include "image.h"
#include "io_error.h"
#include "key_cycle.h"
#include "string_device.h"
#include "text_output.h"

namespace orbits {

void RunTable::KeyStarted(std::int32_t selector, const RandomSource& random, int width) {
    ++keys_started_;
    // After a failed run, or on an image of another width, the key starts a stretch of its
    // own: the cycle did not come to it as a run of the stretch would have left it.
    const bool continues = !stretches_.empty() && stretches_.back().last_steps < 0 &&
                           stretches_.back().width == width &&
                           stretches_.back().first_key + stretches_.back().keys == keys_started_;
    if (!continues) stretches_.push_back({keys_started_, selector, random, width});
}

void RunTable::KeyEnded() {
    assert(!stretches_.empty() &&
           stretches_.back().first_key + stretches_.back().keys == keys_started_);
    ++stretches_.back().keys;
}

void RunTable::KeyStopped(int steps_written) {
    KeyEnded();
    stretches_.back().last_steps = steps_written;
}

std::string RunTable::Csv() const {
    StringDevice table;
    TextOutput output(table, 1 << 16);
    WriteCsvHeader(output);
    for (const Stretch& stretch : stretches_) {
        TImage image(stretch.width, 1);  // never drawn on: its width is all a run asks
        KeyCycle cycle(image, output, Plotting::kNone, TraceFormat::kCsv);
        // The keys before the stretch give the rows their numbers; the stretch's own start
        // then stands in for where they left the cycle.
        cycle.SkipKeys(stretch.first_key - 1);
        cycle.MapSelector = stretch.selector;
        cycle.random = stretch.random;
        const std::int64_t whole = stretch.last_steps < 0 ? stretch.keys : stretch.keys - 1;
        for (std::int64_t key = 0; key < whole; ++key) cycle.RunKey();
        if (whole == stretch.keys) continue;
        // The run that stopped: its first rows, one a step that got through.
        output.Close();
        const std::size_t start = table.text.size();
        cycle.RunKey();
        output.Close();
        std::size_t end = start;
        for (int step = 0; step < stretch.last_steps; ++step) end = table.text.find('\n', end) + 1;
        table.text.resize(end);
    }
    output.Close();
    return std::move(table.text);
}

}  // namespace orbits

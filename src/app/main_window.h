#pragma once

// The window program: its one window, Form1, whose image Image1 shows the picture of the
// latest run, and whose two handlers do all the work: starten when it is created, volgende
// for every character typed into it.
//
// Errors: in the whole app module (the programs and what they are made of), a failure is a
// one-line text for the user, empty when there is none (TraceOptionsResult::error,
// PictureFile's). The runtime's EInOutError passes through the key cycle untouched: the window
// shows it, and orbits-trace's main takes its code. Each program's main alone turns a failure
// into the line "PROGRAM: TEXT" on standard error and an exit status.

#include <optional>
#include <string_view>

#include "image.h"
#include "key_cycle.h"
#include "run_table.h"
#include "text_output.h"
#include "window.h"

namespace orbits {

class TForm1 : public TForm {
public:
    // Creates the window, scaled to the screen, with Image1 filling its client area, and
    // raises its creation event. The trace goes to `output`, which must outlive the window.
    explicit TForm1(TextOutput& output);

    // Creation handler: the first key runs the half-turn map.
    void starten();
    // Character handler: one orbit run. The character itself makes no difference. A failed
    // write passes through as EInOutError with the map selector unchanged. Each run also
    // says in words what its picture shows (SetPictureText), and the status line the map of
    // the next (SetStatusText), which moves on only after a run that ended.
    void volgende(std::string_view key);

    TImage Image1;

    // The key cycle, for a look at the map of the next run.
    const KeyCycle& cycle() const { return cycle_; }

    // The explorer beside the picture: one run of `map` from `start` for `steps`, as
    // orbits-trace --map --start --steps makes it, on a picture of its own the size of
    // Image1's, its table's columns step, value, bits and exact, the first `shown_rows` of
    // its rows and the row where the computed orbit leaves the true one. The key cycle is
    // left as it was: the next key runs what it would have run.
    ExplorerAnswer Explore(std::string_view map, std::string_view start, std::string_view steps,
                           int shown_rows);

private:
    KeyCycle cycle_;
    std::optional<TImage> explored_image_;  // the explorer's latest picture
    RunTable table_;                        // the window's table (OnTable)
    int runs_ended_ = 0;                    // the runs no failed write cut short
};

}  // namespace orbits

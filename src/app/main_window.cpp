#include "main_window.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "csv_row.h"
#include "main_icon.h"
#include "real_text.h"

namespace orbits {

namespace {

// The words a reader hears in place of a run's picture: which run, its map, how many steps,
// and the last value as the trace writes it, e.g.
// "Run 3, the shift map: 87 steps, the last value 2.43453979492188E-0001."
std::string RunText(int run, const RunSummary& summary) {
    const RealTextChars digits = RealText(summary.last_value);
    std::string_view value(digits.data(), digits.size());
    // The sign column is blank for a value that is not negative; the texts of infinities and
    // NaN are right-aligned in blanks.
    value.remove_prefix(value.find_first_not_of(' '));
    std::string text = "Run " + std::to_string(run) + ", the ";
    text += MapName(summary.map);
    text += " map: " + std::to_string(summary.steps) + " steps, the last value ";
    text += value;
    text += '.';
    return text;
}

// Each map by its name and its rule, as a reader meets it before a run.
std::string MapWords(std::int32_t selector) {
    const char* rule = "";
    switch (selector) {
        case kHalfTurnMap:
            rule = "x → x + ½";
            break;
        case kDoublingMap:
            rule = "x → 2x";
            break;
        case kShiftMap:
            rule = "a 16-bit doubling that feeds in a random bit";
            break;
        default:
            break;
    }
    std::string words = "the ";
    words += MapName(selector);
    words += " map, ";
    words += rule;
    return words;
}

// The status line before a run of the map `selector`, e.g.
// "Next: the doubling map, x → 2x."
std::string NextRunText(std::int32_t selector) { return "Next: " + MapWords(selector) + "."; }

// The window as the program stores it: outer corner at 198, 171, client area 862 × 606 at
// text height 13, caption "Form1", and a status line that names the map of the next run.
FormDescription Form1Description() {
    return FormDescription{.left = 198,
                           .top = 171,
                           .client_width = 862,
                           .client_height = 606,
                           .caption = "Form1",
                           .status_texts = {NextRunText(kHalfTurnMap), NextRunText(kDoublingMap),
                                            NextRunText(kShiftMap)}};
}

}  // namespace

TForm1::TForm1(TextOutput& output)
    : TForm(Form1Description()), Image1(ClientWidth(), ClientHeight()), cycle_(Image1, output) {
    SetImage(Image1);
    SetIcon(MainIcon());
    // Image1 is aligned to the client area and takes every new size of it; its surface, once
    // the first key has made it, keeps the size it was made with.
    OnResize = [this] { Image1.SetBounds(ClientWidth(), ClientHeight()); };
    OnCreate = [this] { starten(); };
    OnKeyPress = [this](std::string_view key) { volgende(key); };
    OnTable = [this] { return table_.Csv(); };
    Create();
}

void TForm1::starten() {
    cycle_.Start();
    SetPictureText("No orbit has run yet: the picture is empty.");
    SetStatusText(NextRunText(cycle_.MapSelector));
}

void TForm1::volgende(std::string_view /*key*/) {
    // Said before the run: a failed write leaves the first steps of a run on the picture,
    // and the next key runs the same map again.
    std::string stopped = "The run of the ";
    stopped += MapName(cycle_.MapSelector);
    stopped += " map stopped before its end: its trace could not be written.";
    SetPictureText(std::move(stopped));
    table_.KeyStarted(cycle_.MapSelector, cycle_.random, Image1.Width());
    RunSummary run;
    try {
        run = cycle_.RunKey();
    } catch (...) {
        table_.KeyStopped(cycle_.LatestRunSteps());
        throw;
    }
    table_.KeyEnded();
    ++runs_ended_;
    SetPictureText(RunText(runs_ended_, run));
    SetStatusText(NextRunText(cycle_.MapSelector));
}

}  // namespace orbits

#include "main_window.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "csv_row.h"
#include "explorer.h"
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

// The fields of one CSV row without its line end, unquoted (RFC 4180: a quoted field may hold
// commas and doubled quotes).
std::vector<std::string> CsvFields(std::string_view row) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const char c = row[i];
        if (quoted) {
            if (c != '"') {
                fields.back() += c;
            } else if (i + 1 < row.size() && row[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// The rows of `csv`, header first, each without its CR LF.
std::vector<std::string_view> CsvRows(std::string_view csv) {
    std::vector<std::string_view> rows;
    while (!csv.empty()) {
        const std::size_t end = csv.find("\r\n");
        rows.push_back(csv.substr(0, end));
        if (end == std::string_view::npos) break;
        csv.remove_prefix(end + 2);
    }
    return rows;
}

// The columns of the run's table the explorer shows: the step, the computed value, its binary
// digits and the true orbit's value. The others (the key, the map, the start) are the same in
// every row, and k and the number text say the value again.
constexpr std::string_view kExplorerColumns[] = {"step", "value", "bits", "exact"};

// The explorer's table and words for `exploration`, a run of `map`: its first `shown_rows`
// rows, and the row of the first departure after them when it lies beyond.
void ShowExploration(const Exploration& exploration, std::string_view map, int shown_rows,
                     ExplorerAnswer& answer) {
    const std::vector<std::string_view> lines = CsvRows(exploration.csv);
    const std::vector<std::string> names = CsvFields(lines.empty() ? "" : lines.front());
    std::vector<std::size_t> columns;
    for (std::string_view column : kExplorerColumns) {
        const auto found = std::find(names.begin(), names.end(), column);
        if (found == names.end()) continue;
        columns.push_back(static_cast<std::size_t>(found - names.begin()));
        answer.header.emplace_back(column);
    }
    const auto row_of = [&](std::string_view line) {
        const std::vector<std::string> fields = CsvFields(line);
        std::vector<std::string> row;
        for (std::size_t column : columns) {
            row.push_back(column < fields.size() ? fields[column] : std::string());
        }
        return row;
    };
    // One row a step, from step 0.
    const std::int64_t steps = static_cast<std::int64_t>(lines.size()) - 1;
    const std::int64_t shown = std::min<std::int64_t>(steps, std::max(shown_rows, 1));
    for (std::int64_t step = 0; step < shown; ++step) {
        answer.rows.push_back(row_of(lines[static_cast<std::size_t>(step) + 1]));
    }
    const int departure = exploration.first_departure;
    if (departure >= 0 && departure < shown) answer.marked_row = departure;
    if (departure >= shown && departure < steps) {
        if (departure > shown) answer.rows.emplace_back();  // the rows left out
        answer.rows.push_back(row_of(lines[static_cast<std::size_t>(departure) + 1]));
        answer.marked_row = static_cast<int>(answer.rows.size()) - 1;
    }

    std::string& words = answer.words;
    if (departure >= 0) {
        words = "The computed orbit leaves the true one at step " + std::to_string(departure) +
                ": there it is more than 0.01 from it.";
    } else if (map == MapName(kShiftMap)) {
        words =
            "The shift map feeds in random bits at every step: it has no true orbit to "
            "compare with.";
    } else {
        words = "The computed orbit stays within 0.01 of the true one for all " +
                std::to_string(steps) + " steps.";
    }
    if (shown < steps) {
        words += " The table shows steps 0 to " + std::to_string(shown - 1) + " of " +
                 std::to_string(steps);
        if (departure >= shown) words += ", and step " + std::to_string(departure);
        words += "; Save CSV saves every step.";
    }
}

// The window as the program stores it: outer corner at 198, 171, client area 862 × 606 at
// text height 13, caption "Form1", and a status line that names the map of the next run.
FormDescription Form1Description() {
    return FormDescription{
        .left = 198,
        .top = 171,
        .client_width = 862,
        .client_height = 606,
        .caption = "Form1",
        .status_texts = {NextRunText(kHalfTurnMap), NextRunText(kDoublingMap),
                         NextRunText(kShiftMap)},
        .explorer_maps = {std::string(MapName(kHalfTurnMap)), std::string(MapName(kDoublingMap)),
                          std::string(MapName(kShiftMap))}};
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
    OnExplore = [this](std::string_view map, std::string_view start, std::string_view steps,
                       int shown_rows) { return Explore(map, start, steps, shown_rows); };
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

ExplorerAnswer TForm1::Explore(std::string_view map, std::string_view start, std::string_view steps,
                               int shown_rows) {
    // A picture of its own, made anew at Image1's size: the keys' picture stays as it is.
    explored_image_.emplace(Image1.Width(), Image1.Height());
    Exploration exploration = orbits::Explore(map, start, steps, *explored_image_);
    ExplorerAnswer answer;
    if (!exploration.error.empty()) {
        answer.error = std::move(exploration.error);
        return answer;
    }
    ShowExploration(exploration, map, shown_rows, answer);
    answer.table = std::move(exploration.csv);
    answer.picture = &*explored_image_;
    return answer;
}

}  // namespace orbits

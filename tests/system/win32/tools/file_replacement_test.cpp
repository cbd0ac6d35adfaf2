// The Windows file replacement under the failures no run brings about on its own, through the
// fault seam (faulty_file_calls.h) linked in place of the system's calls: after every failure
// of ReplaceFileW the documentation names (1175, 1176, 1177), the file has the old picture or
// the new one, never neither, and nothing is left beside it; an existence check that fails is
// an error said before any work; the temporary file stays locked until it takes the file's
// place, so another run leaves it alone, while a leftover nobody holds goes; a file with a
// second name is copied into in place. Run under Wine in an empty working folder; written
// without a test framework, which the cross compilers do not have: it prints each failure and
// ends with status 1, or prints PASS.

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "faulty_file_calls.h"
#include "system.h"

namespace {

using orbits::file_calls::Fault;

int failures = 0;

void Expect(bool holds, const std::string& what) {
    if (holds) return;
    std::printf("FAIL: %s\n", what.c_str());
    ++failures;
}

std::string Read(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

void Write(const char* path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The names in the working folder but fig.png and other.png: what a replacement left.
std::vector<std::string> Left() {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    const HANDLE search = ::FindFirstFileA("*", &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != ".." && name != "fig.png" && name != "other.png") {
            names.push_back(name);
        }
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return names;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += " " + name;
    return text.empty() ? " nothing" : text;
}

// Replaces fig.png ("old") with "new" under `fault`: what FinishReplacing said.
std::string Replace(Fault fault, const std::string& case_name) {
    Write("fig.png", "old");
    orbits::FileReplacement replacement = orbits::StartReplacing("fig.png");
    Expect(replacement.file != nullptr, case_name + ": not started: " + replacement.error);
    if (!replacement.file) return replacement.error;
    std::fputs("new", replacement.file);
    orbits::file_calls::fault = fault;
    const std::string error = orbits::FinishReplacing(replacement);
    orbits::file_calls::fault = Fault::kNone;
    Expect(Left().empty(), case_name + ": left beside it:" + Joined(Left()));
    return error;
}

}  // namespace

int main() {
    using orbits::file_calls::fault;

    const std::string plain = Replace(Fault::kNone, "no fault");
    Expect(plain.empty(), "no fault: " + plain);
    Expect(Read("fig.png") == "new", "no fault: fig.png is '" + Read("fig.png") + "'");

    // 1175 and 1176 with a backup name: nothing changed, the old picture stays.
    for (const auto& [fault_case, name] :
         {std::pair{Fault::kReplace1175, "1175"}, std::pair{Fault::kReplace1176, "1176"}}) {
        const std::string error = Replace(fault_case, name);
        Expect(!error.empty(), std::string(name) + ": no failure said");
        Expect(Read("fig.png") == "old",
               std::string(name) + ": fig.png is '" + Read("fig.png") + "'");
    }
    // 1176 as without a backup name: the old file is gone, so the new one is moved in.
    const std::string old_gone = Replace(Fault::kReplace1176OldGone, "1176, old gone");
    Expect(old_gone.empty(), "1176, old gone: " + old_gone);
    Expect(Read("fig.png") == "new", "1176, old gone: fig.png is '" + Read("fig.png") + "'");
    // 1177: the old file under the backup name; the new one is moved in.
    const std::string moved_aside = Replace(Fault::kReplace1177, "1177");
    Expect(moved_aside.empty(), "1177: " + moved_aside);
    Expect(Read("fig.png") == "new", "1177: fig.png is '" + Read("fig.png") + "'");
    // 1177, and the new one may not move in: the old one is moved back.
    Expect(!Replace(Fault::kReplace1177MoveRefused, "1177, move refused").empty(),
           "1177, move refused: no failure said");
    Expect(Read("fig.png") == "old", "1177, move refused: fig.png is '" + Read("fig.png") + "'");

    // An existence check that fails for another reason than "not there" is a failure, before
    // anything is made.
    fault = Fault::kInspectDenied;
    orbits::FileReplacement denied = orbits::StartReplacing("fig.png");
    fault = Fault::kNone;
    Expect(denied.file == nullptr && denied.error == "Permission denied",
           "existence check denied: '" + denied.error + "'");
    Expect(Left().empty(), "existence check denied: left" + Joined(Left()));

    // The temporary file is locked until it has replaced the file: a run that starts just then
    // leaves it alone (and the replacement succeeds); a leftover that nobody holds goes.
    Write(".fig.png.orbits-partial-AbC123", "left over");
    Write("fig.png", "old");
    orbits::FileReplacement first = orbits::StartReplacing("fig.png");
    Expect(first.file != nullptr, "first run: " + first.error);
    Expect(Left().size() == 1, "the leftover was not removed:" + Joined(Left()));
    if (first.file) {
        std::fputs("new", first.file);
        orbits::file_calls::before_replace = [] {
            orbits::file_calls::before_replace = nullptr;
            orbits::FileReplacement second = orbits::StartReplacing("fig.png");
            Expect(Left().size() == 2, "the second run took the first's file:" + Joined(Left()));
            orbits::AbandonReplacing(second);
        };
        const std::string error = orbits::FinishReplacing(first);
        Expect(error.empty(), "the first run: " + error);
        Expect(Read("fig.png") == "new", "first run: fig.png is '" + Read("fig.png") + "'");
        Expect(Left().empty(), "first run: left" + Joined(Left()));
    }

    // A file with a second name is copied into: both names have the new picture.
    Write("fig.png", "old");
    if (::CreateHardLinkW(L"other.png", L"fig.png", nullptr)) {
        orbits::FileReplacement linked = orbits::StartReplacing("fig.png");
        if (linked.file) std::fputs("new", linked.file);
        const std::string error = orbits::FinishReplacing(linked);
        Expect(error.empty(), "second name: " + error);
        Expect(Read("fig.png") == "new" && Read("other.png") == "new",
               "second name: '" + Read("fig.png") + "' and '" + Read("other.png") + "'");
        Expect(Left().empty(), "second name: left" + Joined(Left()));
    } else {
        std::printf("no hard link here (%lu): that case left out\n", ::GetLastError());
    }

    if (failures > 0) return 1;
    std::printf("PASS\n");
    return 0;
}

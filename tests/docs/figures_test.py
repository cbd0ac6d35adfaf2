"""The figures the pages state about orbits-trace's output, computed from the output itself.

    python3 figures_test.py ORBITS_TRACE SOURCE_DIR

A figure a program can compute goes stale when the output changes (a CSV that gains columns
makes every row longer), so each is computed here from the real program's output, and the
sentence that states it, built from the computed figure, must be on its page (line breaks
aside). A page that states it otherwise fails, with the sentence it should hold. Likewise what
the manual page says of --help beside other arguments.
"""

import csv
import io
import os
import re
import subprocess
import sys

KEYS = 3000  # the keys the byte figures are the mean over

failures = []


def run(trace, *arguments):
    return subprocess.run([trace, *arguments], check=True, stdout=subprocess.PIPE).stdout


def normalized(text):
    return re.sub(r"\s+", " ", text)


def says(source_dir, page, phrase):
    text = normalized(open(os.path.join(source_dir, page), encoding="utf-8").read())
    if normalized(phrase) not in text:
        failures.append(f"{page} should say: {phrase}")


def check_help(trace, source_dir):
    """What the manual page says --help does beside other arguments, good and bad."""
    cases = [
        # arguments, status, whether the usage text is shown
        (["--help", "--keys", "3"], 0, True),
        (["--keys", "3", "-h"], 0, True),
        (["--help", "--bogus"], 2, False),
        (["--bogus", "--help"], 2, False),
        (["--help", "--keys=x"], 2, False),
    ]
    for arguments, status, shown in cases:
        result = subprocess.run([trace, *arguments], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        usage = result.stdout.startswith(b"Usage: orbits-trace")
        if result.returncode != status or usage != shown or bool(result.stderr) == shown:
            failures.append(f"orbits-trace {' '.join(arguments)}: status {result.returncode}, "
                            f"usage text {'shown' if usage else 'not shown'}, standard error "
                            f"{result.stderr!r}; the manual page says {status}, "
                            f"{'shown' if shown else 'not shown'}")
    says(source_dir, "packaging/man/orbits-trace.1.in",
         "exit with status 0, whatever other options are given, as long as every argument is "
         "good: a bad argument anywhere on the command line is reported as under .B DIAGNOSTICS "
         "instead, with exit status 2, and the usage text is not shown.")


def lines_of(source_dir, *paths):
    total = 0
    for path in paths:
        full = os.path.join(source_dir, path)
        files = [full] if os.path.isfile(full) else [
            os.path.join(full, name) for name in sorted(os.listdir(full))
            if os.path.isfile(os.path.join(full, name))]
        for name in files:
            with open(name, "rb") as file:
                total += file.read().count(b"\n")
    return total


def check_backend_lines(source_dir):
    """The lines each backend has, as the page on systems states them: a new system starts
    from these, so they must be today's."""
    shared = ["src/system/file_replacement.cpp", "src/system/file_primitives.h",
              "src/system/replacement_policy.h"]
    says(source_dir, "docs/systems.md",
         f"`file_primitives.h` and `replacement_policy.h`, {lines_of(source_dir, *shared)} "
         f"lines):")
    for name, platform, toolkit in [("Linux, FLTK", "linux", "fltk"),
                                    ("Windows", "win32", "win32"),
                                    ("browser, canvas", "browser", "canvas"),
                                    ("memory", "memory", "memory")]:
        platform_lines = lines_of(source_dir, f"src/system/platform/{platform}")
        toolkit_lines = lines_of(source_dir, f"src/system/toolkit/{toolkit}")
        says(source_dir, "docs/systems.md", f"| {name} | {platform_lines} | {toolkit_lines} |")


def main():
    trace, source_dir = sys.argv[1], sys.argv[2]

    # Bytes per line and per row: a trace line and a CSV row, each with its CR LF; the empty
    # line after each run and the CSV's header are counted with the whole key's bytes only.
    trace_bytes = run(trace, "--keys", str(KEYS))
    csv_bytes = run(trace, "--keys", str(KEYS), "--format", "csv")
    lines = [line for line in trace_bytes.split(b"\r\n") if line]
    rows = csv_bytes.split(b"\r\n")[1:-1]
    assert len(lines) == len(rows), (len(lines), len(rows))
    line_mean = sum(len(line) + 2 for line in lines) / len(lines)
    row_mean = sum(len(row) + 2 for row in rows) / len(rows)
    ratio = row_mean / line_mean
    says(source_dir, "docs/performance.md",
         f"a CSV row is {ratio:.1f} times as long as a trace line ({row_mean:.1f} against "
         f"{line_mean:.1f} bytes on average over {KEYS:,} keys, by `tests/docs/figures_test.py`)")
    # The benchmark's figures were measured on the first six columns; the text field has no
    # comma, so they are the first six fields.
    six_mean = sum(len(b",".join(row.split(b",")[:6])) + 2 for row in rows) / len(rows)
    says(source_dir, "docs/performance.md",
         f"when the CSV had its first six columns only: a row was then {six_mean / line_mean:.1f} "
         "times as long as a trace line")
    says(source_dir, "docs/orbits-trace.md",
         f"A key's rows run to about {len(csv_bytes) / KEYS / 1000:.1f} kB, against its "
         f"{len(trace_bytes) / KEYS / 1000:.1f} kB of trace")

    # The second key's doubling run, as the CSV section tells it.
    table = list(csv.DictReader(io.StringIO(run(trace, "--keys", "2", "--format", "csv")
                                            .decode("ascii"), newline="")))
    ks = [int(row["k"]) for row in table if row["key"] == "2"]
    one = ks.index(2**32)
    half = ks.index(2**31)
    assert half == one - 1 and all(k == 2**32 for k in ks[one:]), ks
    says(source_dir, "docs/orbits-trace.md",
         f"the second key's k runs {ks[0]}, {ks[1]}, {ks[2]}, ... {ks[half]} (value 0.5) at step "
         f"{half}, and from step {one} on {ks[one]}, value 1, for good")

    check_help(trace, source_dir)
    check_backend_lines(source_dir)

    for failure in failures:
        print(f"FAIL: {failure}")
    if failures:
        print(f"{len(failures)} failures")
        return 1
    print(f"PASS: a CSV row is {ratio:.2f} times a trace line ({row_mean:.2f} against "
          f"{line_mean:.2f} bytes over {KEYS} keys), and the pages say so")
    return 0


if __name__ == "__main__":
    sys.exit(main())

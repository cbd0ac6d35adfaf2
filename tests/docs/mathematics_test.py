"""docs/mathematics.md, figure by figure, against what orbits-trace computes today.

    python3 mathematics_test.py ORBITS_TRACE SOURCE_DIR

Each figure the page states, and the README's paragraph for teaching, is computed here from orbits-trace's CSV (and its picture), and
the sentence that states it is built from the computed figure and looked for in the page, its
line breaks aside: a page that goes stale, or a program that changes, fails here and says which
sentence it expected. Where the page explains a figure (the trailing zero bits, the tie, the
random bits), the explanation is checked against the rows as well, on more runs than the page
shows. Skipped (status 77) when this orbits-trace cannot start a run from a chosen number.
"""

import csv
import io
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib
from fractions import Fraction

SKIP = 77  # the status ctest takes as a skip
HEIGHT = 606  # the picture's height when --steps sizes it
SUPERSCRIPTS = str.maketrans("0123456789-", "⁰¹²³⁴⁵⁶⁷⁸⁹⁻")
ORDINALS = ["first", "second", "third", "fourth", "fifth"]

failures = []


def run(trace, *arguments, cwd=None):
    return subprocess.run([trace, *arguments], check=True, stdout=subprocess.PIPE,
                          cwd=cwd).stdout


def rows_of(trace, *arguments):
    """The CSV's rows as dicts, with the numbers as exact fractions beside the texts."""
    text = run(trace, *arguments, "--format", "csv").decode("ascii")
    rows = list(csv.DictReader(io.StringIO(text, newline="")))
    for row in rows:
        row["x"] = Fraction(float(row["value"]))
        row["x0"] = Fraction(float(row["start"]))
        row["true"] = Fraction(row["exact"]) if row["exact"] else None
    return rows


def run_of(trace, map_name, start, steps):
    return rows_of(trace, "--map", map_name, "--start", start, "--steps", str(steps))


def first_step(rows, condition):
    return next(int(row["step"]) for row in rows if condition(row))


def first_one(rows):
    """The step at which the run is 1, checking that it stays 1 from there."""
    step = first_step(rows, lambda row: row["x"] == 1)
    stays = all(row["x"] == 1 for row in rows[step:])
    check(stays, f"the run from {rows[0]['start']} stays at 1 from step {step}")
    return step


def power(exponent):
    return "2" + str(exponent).translate(SUPERSCRIPTS)


def scientific(value):
    """3 significant digits as the page writes them: 5.55 × 10⁻¹⁸."""
    mantissa, exponent = f"{float(value):.2e}".split("e")
    return f"{mantissa} × 10{str(int(exponent)).translate(SUPERSCRIPTS)}"


def binary_places(fraction):
    """The binary digits after the point of a dyadic fraction in [0, 1]."""
    places = fraction.denominator.bit_length() - 1
    assert fraction.denominator == 1 << places, fraction
    return places


def check(condition, what):
    if not condition:
        failures.append(what)


def normalized(text):
    return re.sub(r"\s+", " ", text)


def says(page, phrase):
    check(normalized(phrase) in page, f"the page (or the README) should say: {phrase}")


def png_pixels(path):
    """An 8-bit RGB PNG's rows of (r, g, b), as orbits-trace writes them, unfiltered."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    position, chunks, header = 8, b"", None
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks += body
        position += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert (depth, colour, interlace) == (8, 2, 0), header
    raw, stride, rows, previous = zlib.decompress(chunks), width * 3, [], bytearray(width * 3)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 3] if i >= 3 else 0
            up, corner = previous[i], previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                nearest = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                              (abs(guess - corner), 2, corner))[2]
                line[i] = (line[i] + nearest) & 255
        rows.append([tuple(line[x * 3:x * 3 + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def check_random_source(trace, page):
    seeds = [int(row["x0"] * 2**32) for row in rows_of(trace, "--keys", "3") if row["step"] == "0"]
    seed, formula = 0, []
    for _ in seeds:
        seed = (seed * 134775813 + 1) % 2**32
        formula.append(seed)
    check(seeds == formula, f"the first starts are the formula's seeds: {seeds} against {formula}")
    says(page, "seed ← seed × 134775813 + 1 (mod 2³²), start = seed × 2⁻³²")
    says(page, f"draw the seeds {seeds[0]}, {seeds[1]} and {seeds[2]}")


def check_drawn_doubling(trace, page):
    # The rule the page gives, on every drawn start of 40 doubling runs.
    rows = rows_of(trace, "--map", "doubling", "--keys", "40")
    for key in range(1, 41):
        run_rows = [row for row in rows if row["key"] == str(key)]
        k = int(run_rows[0]["x0"] * 2**32)
        zeros = (k & -k).bit_length() - 1
        check(first_one(run_rows) == 31 - zeros,
              f"key {key}: k {k} with {zeros} trailing zero bits reaches 1 at step 31 - {zeros}")
    # The second key of the cycle, which the page names.
    second = [row for row in rows_of(trace, "--keys", "2") if row["key"] == "2"]
    check(second[0]["map"] == "doubling", "the second key runs the doubling map")
    k = int(second[0]["x0"] * 2**32)
    zeros = (k & -k).bit_length() - 1
    step = first_one(second)
    bit = "bit" if zeros == 1 else "bits"
    says(page, f"starts from k = {k}, which has {zeros} trailing zero {bit}: it reaches 1 after "
         f"{step + 1} doublings, at step {step}, and stays there")
    # Exercise 3: the first drawn start, k = 1, the longest a drawn start can take.
    first = rows_of(trace, "--map", "doubling")
    k = int(first[0]["x0"] * 2**32)
    step = first_one(first)
    check(k % 2 == 1, "the first drawn start's k is odd")
    says(page, f"A start whose k is odd: {step + 1} doublings, at step {step}. The first key's k "
         f"is {k}, and its run is 1 from step {step} on.")
    says(page, "an odd k takes 32 doublings")


def period(rows):
    values = [row["exact"] for row in rows]
    return next(p for p in range(1, len(values))
                if all(values[i] == values[i + p] for i in range(len(values) - p)))


def parting(rows):
    row = next(row for row in rows if abs(row["x"] - row["true"]) > Fraction(1, 100))
    return int(row["step"]), row["value"], row["exact"]


def check_famous_starts(trace, page, readme):
    tenth = run_of(trace, "doubling", "0.1", 60)
    start = tenth[0]["x0"]
    places = binary_places(start)
    check(tenth[0]["start"] == "0.1", "the start's shortest decimal is 0.1")
    says(page, f"The double nearest 0.1 is {start.numerator} / {power(places)}, a binary "
         f"fraction with {places} digits after the point")
    # Its 53 significant digits end where its exponent says; the last one is 0 when the
    # fraction is shorter than that.
    last = math.frexp(0.1)[1] - 53
    says(page, f"so its 53 digits end at {power(last)}, and that last one is "
         f"{'1' if places == -last else '0'}")
    says(page, f"It is {scientific(start - Fraction(1, 10))} above 1/10")
    check(start > Fraction(1, 10), "0.1's double lies above 1/10")
    cycle = period(tenth)
    check(all(row["exact"] != "1" for row in tenth), "1/10's true orbit never reaches 1")
    says(page, f"The true orbit of 1/10 is {', '.join(row['exact'] for row in tenth[:cycle])} "
         f"and again {tenth[cycle]['exact']}: it has period {cycle} and never reaches 1.")
    step, value, exact = parting(tenth)
    says(page, f"passes 0.01 at step {step} ({value} against {exact})")
    tenth_one = first_one(tenth)
    says(page, f"After {tenth_one + 1} doublings, at step {tenth_one}, it is 1 for good.")
    # The README's paragraph for teaching, and its picture's words.
    says(readme, f"1/10 cycles for ever ({', '.join(row['exact'] for row in tenth[:cycle + 1])}, "
         f"…), while the computed one, from the double nearest 0.1, reaches 1 after "
         f"{tenth_one + 1} doublings")
    says(readme, f"then 1 from step {tenth_one}")
    check(tenth_one + 1 == places, "0.1's double takes as many doublings as it has digits")

    third = run_of(trace, "doubling", "1/3", 60)
    # The column bits, as the page reads it: the digits move one place left a step and the one
    # that crosses the point is dropped, until the last 1 reaches it.
    for rows in [tenth, third]:
        for row, after in zip(rows, rows[1:]):
            if row["bits"] == "1":
                break
            digits = row["bits"][2:]
            shifted = "0." + digits[1:] if len(digits) > 1 else "1"
            check(after["bits"] == shifted, f"bits from {row['bits']} to {after['bits']}")
    start = third[0]["x0"]
    places = binary_places(start)
    cycle = period(third)
    says(page, f"Its true orbit is 1/3, {third[0]['exact']}, {third[1]['exact']}, …, period "
         f"{cycle}; the double nearest it is {start.numerator} / {power(places)}, "
         f"{scientific(Fraction(1, 3) - start)} below 1/3, with {places} binary digits after "
         "the point.")
    step, value, exact = parting(third)
    says(page, f"The two part at step {step} ({value} against {exact})")
    third_one = first_one(third)
    says(page, f"after {third_one + 1} doublings, at step {third_one}, the computed orbit is 1.")

    # Exercise 1: 0.2, twice 0.1's double, one doubling ahead.
    fifth = run_of(trace, "doubling", "0.2", 60)
    check(fifth[0]["x0"] == 2 * tenth[0]["x0"], "0.2's double is twice 0.1's")
    step = first_one(fifth)
    check(step == tenth_one - 1, "0.2 reaches 1 one step before 0.1")
    says(page, f"1. At step {step}. The double nearest 0.2 is exactly twice")
    says(page, f"one doubling ahead: {step + 1} doublings.")
    # Exercise 2: 0.75, two binary digits.
    three_quarters = run_of(trace, "doubling", "0.75", 10)
    step = first_one(three_quarters)
    check(binary_places(three_quarters[0]["x0"]) == step + 1 == 2, "0.75 takes two doublings")
    says(page, f"2. At step {step}: 0.75 is 0.11 in binary, two digits, so two doublings")
    # Exercise 4.
    says(page, f"4. 1/3, at step {parting(third)[0]} against step {parting(tenth)[0]}: its start "
         f"differs from it by {scientific(Fraction(1, 3) - third[0]['x0'])}, more than 0.1's "
         f"{scientific(tenth[0]['x0'] - Fraction(1, 10))}")


def leaves(rows):
    """The first step whose value is not the double nearest the true value."""
    return first_step(rows, lambda row: float(row["value"]) != float(row["true"]))


def check_half_turn(trace, page):
    rows = rows_of(trace, "--map", "half-turn", "--keys", "30")
    check(all(row["x"] == row["true"] for row in rows), "half-turn from drawn starts is exact")
    check(all(rows[i]["x"] == rows[i + 2]["x"] for i in range(len(rows) - 2)
              if rows[i]["key"] == rows[i + 2]["key"]), "half-turn runs alternate")

    tenth = run_of(trace, "half-turn", "0.1", 6)
    step = leaves(tenth)
    values = [row["value"] for row in tenth]
    # The sum at the step that leaves lies halfway between two doubles; ties go to even.
    total = Fraction(float(values[step - 1])) + Fraction(1, 2)
    computed = tenth[step]["x"] + 1
    below = Fraction(math.nextafter(float(computed), 0))
    check(step >= 1 and total - below == computed - total, "the second step's sum is a tie")
    check((computed * 2**52).denominator == 1 and (computed * 2**52).numerator % 2 == 0,
          "the tie went to the even one")
    check(math.ulp(0.6) == 2.0**-53, "near 0.6 a double's last digit is 2^-53")
    says(page, f"Near 0.6 a double's digits end at {power(-53)}")
    says(page, f"to the double nearest {tenth[0]['exact']}, which prints as {values[0]}")
    says(page, f"At the {ORDINALS[step]} step, {values[step - 1]} + ½ lies exactly halfway "
         f"between two doubles")
    says(page, f"less 1 that is {values[step]}, which is not the double nearest "
         f"{tenth[step]['exact']}: here the computed orbit leaves the true one.")
    check(tenth[step + 1]["x"] == tenth[step]["x"] + Fraction(1, 2), "the error repeats exactly")
    check(all(values[i] == values[i - 2] for i in range(step + 2, len(values))),
          "period 2 from the step")
    says(page, f"{values[step]} + ½ is {values[step + 1]} exactly, and that plus ½ less 1 is "
         f"{values[step + 2]} again")

    # Exercise 5.
    third = run_of(trace, "half-turn", "1/3", 6)
    step = leaves(third)
    v = [row["value"] for row in third]
    check(all(v[i] == v[i - 2] for i in range(2, len(v))), "1/3's computed orbit has period 2")
    says(page, f"5. Yes, at the {ORDINALS[step]} step: 1/3 + ½ rounds to {v[0]}, while the double "
         f"nearest {third[0]['exact']} is {float(third[0]['true'])!r}. From there it goes back "
         f"and forth between {v[1]} and {v[2]}.")


def check_shift(trace, page):
    # The map as the page describes it, from the random source's beginning.
    for start in ["0", "0.1", "1/3", "1"]:
        rows = run_of(trace, "shift", start, 40)
        check(all(row["exact"] == "" for row in rows), "the shift map has no exact column")
        x, seed = rows[0]["x0"], 0
        for row in rows:
            seed = (seed * 134775813 + 1) % 2**32
            bit = 1 if seed * 2 > 2**32 else 0
            x = Fraction(2 * math.floor(x * 2**16) + bit, 2**16)
            while x > 1:
                x -= 1
            check(row["x"] == x, f"shift from {start}, step {row['step']}: {row['value']}")

    def agreeing(first, second):
        a, b = run_of(trace, "shift", first, 40), run_of(trace, "shift", second, 40)
        differ = [i for i in range(40) if a[i]["x"] != b[i]["x"]]
        return differ[-1] + 1

    step = agreeing("0.1", "0.5")
    says(page, f"from 0.1 and from 0.5 the two runs differ up to step {step - 1} and are the same "
         f"from step {step} on, the {step + 1}th step")
    step = agreeing("0.1", "0.7")
    digits = [math.floor(Fraction(x) * 2**16) for x in ["0.1", "0.7"]]
    check(all(d % 2 == 1 for d in digits), "0.1 and 0.7's 16th digits are 1")
    says(page, f"6. From step {step}, one step before all 16 digits are random bits: 0.1 and 0.7 "
         f"begin with the 16 digits {digits[0]} and {digits[1]}, and both end in a 1")


def check_picture(trace, source_dir, page):
    steps = 60
    rows = run_of(trace, "doubling", "0.1", steps)
    with tempfile.TemporaryDirectory() as folder:
        run(trace, "--map", "doubling", "--start", "0.1", "--steps", str(steps), "--picture",
            "doubling-0.1.png", cwd=folder)
        width, height, pixels = png_pixels(os.path.join(folder, "doubling-0.1.png"))
    check((width, height) == (10 * (steps - 1) + 2, HEIGHT), f"the picture is {width}x{height}")
    says(page, f"{width} × {height} for {steps} steps")
    says(page, "10 × (N − 1) + 2 pixels wide and 606 high")
    # Every step's point where the page puts it; a disc's centre is never white.
    for row in rows:
        n, v = int(row["step"]), row["x"]
        y = min(round((1 - v) * height), height - 1)
        check(pixels[y][10 * n] != (255, 255, 255), f"step {n}'s point at ({10 * n}, {y})")
    says(page, "step n is 10 × n pixels from the left edge, and a value v lies (1 − v) × H rows "
         "below the top")
    one = first_one(rows)
    says(page, f"From step {one} the points run along the top edge")
    says(page, f"then the top edge from step {one}")
    # The README's picture is the one the same command draws today.
    shown = os.path.join(source_dir, "docs", "doubling-0.1.png")
    check(os.path.exists(shown) and png_pixels(shown)[2] == pixels,
          "docs/doubling-0.1.png is what the command draws today")


def main():
    trace, source_dir = os.path.abspath(sys.argv[1]), sys.argv[2]
    if "--start" not in run(trace, "--help").decode("ascii"):
        print("SKIP: this orbits-trace takes no --start, which every run of the page needs")
        return SKIP
    page = normalized(open(os.path.join(source_dir, "docs", "mathematics.md"),
                           encoding="utf-8").read())
    check_random_source(trace, page)
    check_drawn_doubling(trace, page)
    readme = normalized(open(os.path.join(source_dir, "README.md"), encoding="utf-8").read())
    check_famous_starts(trace, page, readme)
    check_half_turn(trace, page)
    check_shift(trace, page)
    check_picture(trace, source_dir, page)
    for failure in failures:
        print(f"FAIL: {failure}")
    if failures:
        print(f"{len(failures)} failures")
        return 1
    print("PASS: every figure of docs/mathematics.md is what orbits-trace computes")
    return 0


if __name__ == "__main__":
    sys.exit(main())

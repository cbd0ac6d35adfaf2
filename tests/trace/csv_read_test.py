"""orbits-trace --format csv as the programs that read tables meet it.

    python3 csv_read_test.py ORBITS_TRACE csv      Python's csv module, and the help's example
    python3 csv_read_test.py ORBITS_TRACE pandas   pandas, without options (skipped without it)

Every row is checked against the trace of the same keys and against Python's own arithmetic:
the number text byte for byte, k / 2^32 exactly the value, the value's decimal no longer than
the shortest one that reads back, the bits exactly the value, the exact column the true orbit
as Python's fractions make it. A run chosen with --map, --start and --steps is read too.
"""

import csv
import fractions
import io
import os
import subprocess
import sys
import tempfile

SKIP = 77  # the status ctest takes as a skip
KEYS = 7
STEPS = 87  # on the standard image, 862 pixels wide
MAPS = ["half-turn", "doubling", "shift"]
HEADER = ["key", "map", "step", "k", "value", "text", "start", "bits", "exact"]
# The classroom's run: the double nearest 0.1, doubled.
CHOSEN = ["--map", "doubling", "--start", "0.1", "--steps", "60", "--format", "csv"]


def run(trace, *arguments):
    return subprocess.run([trace, *arguments], check=True, stdout=subprocess.PIPE).stdout


def significant_digits(decimal):
    """The significant digits of a decimal such as 0.5, 1, 2.5e-10, as a string."""
    mantissa = decimal.lower().split("e")[0].replace(".", "").lstrip("0")
    return mantissa.rstrip("0") or "0"


def from_bits(bits):
    """The number the bits column writes, exactly."""
    if bits in ("0", "1"):
        return fractions.Fraction(int(bits))
    assert bits.startswith("0.") and bits.endswith("1") and set(bits[2:]) <= {"0", "1"}, bits
    return fractions.Fraction(int(bits[2:], 2), 2 ** (len(bits) - 2))


def true_step(map_name, x):
    """One step of the true orbit: the map, then a value above 1 loses 1 (1 stays 1)."""
    x = x + fractions.Fraction(1, 2) if map_name == "half-turn" else 2 * x
    return x - 1 if x > 1 else x


def fraction_text(x):
    return str(x.numerator) if x.denominator == 1 else f"{x.numerator}/{x.denominator}"


def check_rows(rows, trace_text):
    """`rows` are the CSV's records after the header, as lists of strings."""
    trace_lines = [line for line in trace_text.split("\r\n") if line]
    assert len(rows) == KEYS * STEPS == len(trace_lines), (len(rows), len(trace_lines))
    exact = None
    for number, (row, line) in enumerate(zip(rows, trace_lines)):
        where = f"row {number + 2}: {row}"
        key, map_name, step, k, value, text, start, bits, exact_text = row
        assert int(key) == number // STEPS + 1, where
        assert map_name == MAPS[(int(key) - 1) % 3], where
        assert int(step) == number % STEPS and int(step) == int(line[:3]), where
        assert text == line[6:] and len(text) == 23, where
        assert 0 <= int(k) <= 2**32 and int(k) / 2**32 == float(value), where
        # Shortest: Python's repr is the shortest decimal that reads back, too.
        assert significant_digits(value) == significant_digits(repr(float(value))), where
        assert significant_digits(start) == significant_digits(repr(float(start))), where
        assert from_bits(bits) == fractions.Fraction(float(value)), where
        # A drawn start is a multiple of 2^-32 below 1, and its true orbit is the computed one.
        assert float(start) * 2**32 == int(float(start) * 2**32) < 2**32, where
        if map_name == "shift":
            assert exact_text == "", where
            continue
        if step == "0":
            exact = fractions.Fraction(float(start))
        exact = true_step(map_name, exact)
        drawn_exact = fraction_text(fractions.Fraction(int(k), 2**32))
        assert exact_text == fraction_text(exact) == drawn_exact, where


def check_chosen(rows):
    """The rows of CHOSEN: the true orbit of 1/10 beside the computed one of 0.1's double."""
    assert len(rows) == 60, len(rows)
    computed, exact = 0.1, fractions.Fraction(1, 10)
    for number, row in enumerate(rows):
        where = f"row {number + 2}: {row}"
        key, map_name, step, k, value, text, start, bits, exact_text = row
        assert (key, map_name, step, start) == ("1", "doubling", str(number), "0.1"), where
        computed = 2 * computed - 1 if 2 * computed > 1 else 2 * computed
        exact = true_step("doubling", exact)
        assert float(value) == computed and from_bits(bits) == fractions.Fraction(computed), where
        assert exact_text == fraction_text(exact), where
        whole = fractions.Fraction(computed) * 2**32
        assert k == (str(whole.numerator) if whole.denominator == 1 else ""), where
    ones = [row[2] for row in rows if row[4] == "1"]
    assert ones[0] == "54" and len(ones) == 6, ones


def check_doubling(rows):
    """What the help says of the doubling map's k: 2^32 within 32 steps, and there to stay."""
    for key in range(2, KEYS + 1, 3):
        ks = [int(row[3]) for row in rows if row[0] == str(key)]
        assert ks[0] != 0, key
        first_one = ks.index(2**32)
        assert first_one < 32, (key, first_one)
        assert all(k == 2**32 for k in ks[first_one:]), key


def test_csv_module(trace):
    data = run(trace, "--keys", str(KEYS), "--format", "csv")
    trace_text = run(trace, "--keys", str(KEYS)).decode("ascii")
    # RFC 4180: every record ends with CR LF, the last one too, and nothing else does.
    assert data.endswith(b"\r\n") and data.count(b"\n") == data.count(b"\r\n"), "line ends"
    assert data.count(b"\r\n") == 1 + KEYS * STEPS
    records = list(csv.reader(io.StringIO(data.decode("ascii"), newline="")))
    assert records[0] == HEADER, records[0]
    check_rows(records[1:], trace_text)
    check_doubling(records[1:])
    chosen = list(csv.reader(io.StringIO(run(trace, *CHOSEN).decode("ascii"), newline="")))
    assert chosen[0] == HEADER, chosen[0]
    check_chosen(chosen[1:])
    # The dialect a reader guesses is the one written.
    dialect = csv.Sniffer().sniff(data.decode("ascii")[:4096])
    assert dialect.delimiter == "," and dialect.quotechar == '"', "sniffed dialect"

    # The help's example, run as it stands, on the file it names.
    help_lines = run(trace, "--help").decode("ascii").split("\n")
    start = help_lines.index("  import csv")
    example = "\n".join(line[2:] for line in help_lines[start:start + 3])
    with tempfile.TemporaryDirectory() as directory:
        with open(os.path.join(directory, "o.csv"), "wb") as file:
            file.write(run(trace, "--keys", "2", "--format", "csv"))
        shown = subprocess.run([sys.executable, "-c", example], cwd=directory, check=True,
                               stdout=subprocess.PIPE, text=True).stdout
    doubling = [row[3] for row in records[1:] if row[0] == "2"]
    assert shown == repr(doubling) + "\n", shown


def test_pandas(trace):
    try:
        import pandas
    except ImportError:
        print("pandas is not installed (python3-pandas): nothing to read the CSV with")
        return SKIP
    data = run(trace, "--keys", str(KEYS), "--format", "csv")
    trace_text = run(trace, "--keys", str(KEYS)).decode("ascii")
    table = pandas.read_csv(io.BytesIO(data))
    assert list(table.columns) == HEADER, list(table.columns)
    assert len(table) == KEYS * STEPS
    for column in ["key", "step", "k"]:
        assert str(table[column].dtype) == "int64", (column, table[column].dtype)
    # pandas's own fast decimal parser, its default, misses some 17-digit decimals by a few
    # units in the last place; k is exact whatever the parser, and the value read back as
    # Python reads it is too.
    exact = table["k"] / 2**32
    assert ((table["value"] - exact).abs() <= 1e-14 * exact).all(), "value near k / 2^32"
    round_trip = pandas.read_csv(io.BytesIO(data), float_precision="round_trip")
    assert (round_trip["value"] == exact).all(), "k / 2^32 is the value"
    # The text reads as a number unless asked for as text; then it is the trace's, byte for
    # byte, blank included.
    texts = pandas.read_csv(io.BytesIO(data), dtype={"text": str})["text"]
    lines = [line[6:] for line in trace_text.split("\r\n") if line]
    assert list(texts) == lines, "texts"

    # The chosen run: k has gaps, and is still read as numbers, as are step and value; the
    # bits, as text, are the value exactly.
    chosen = pandas.read_csv(io.BytesIO(run(trace, *CHOSEN)), dtype={"text": str, "bits": str},
                             float_precision="round_trip")
    assert list(chosen.columns) == HEADER, list(chosen.columns)
    assert str(chosen["step"].dtype) == "int64", chosen["step"].dtype
    for column in ["k", "value", "start"]:
        assert str(chosen[column].dtype) == "float64", (column, chosen[column].dtype)
    assert chosen["k"].isna().sum() == 22 and (chosen["k"].dropna() % 1 == 0).all(), "k's gaps"
    known = chosen.dropna(subset=["k"])
    assert (known["k"] / 2**32 == known["value"]).all(), "k / 2^32 is the value where given"
    assert all(from_bits(bits) == fractions.Fraction(value)
               for bits, value in zip(chosen["bits"], chosen["value"])), "bits"
    assert list(chosen["exact"][:4]) == ["1/5", "2/5", "4/5", "3/5"], list(chosen["exact"][:4])
    return 0


def main():
    trace, reader = sys.argv[1], sys.argv[2]
    if reader == "pandas":
        return test_pandas(trace)
    test_csv_module(trace)
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""orbits-trace --format csv as the programs that read tables meet it.

    python3 csv_read_test.py ORBITS_TRACE csv      Python's csv module, and the help's example
    python3 csv_read_test.py ORBITS_TRACE pandas   pandas, without options (skipped without it)

Every row is checked against the trace of the same keys and against Python's own arithmetic:
the number text byte for byte, k / 2^32 exactly the value, the value's decimal no longer than
the shortest one that reads back.
"""

import csv
import io
import os
import subprocess
import sys
import tempfile

SKIP = 77  # the status ctest takes as a skip
KEYS = 7
STEPS = 87  # on the standard image, 862 pixels wide
MAPS = ["half-turn", "doubling", "shift"]
HEADER = ["key", "map", "step", "k", "value", "text"]


def run(trace, *arguments):
    return subprocess.run([trace, *arguments], check=True, stdout=subprocess.PIPE).stdout


def significant_digits(decimal):
    """The significant digits of a decimal such as 0.5, 1, 2.5e-10, as a string."""
    mantissa = decimal.lower().split("e")[0].replace(".", "").lstrip("0")
    return mantissa.rstrip("0") or "0"


def check_rows(rows, trace_text):
    """`rows` are the CSV's records after the header, as lists of strings."""
    trace_lines = [line for line in trace_text.split("\r\n") if line]
    assert len(rows) == KEYS * STEPS == len(trace_lines), (len(rows), len(trace_lines))
    for number, (row, line) in enumerate(zip(rows, trace_lines)):
        where = f"row {number + 2}: {row}"
        key, map_name, step, k, value, text = row
        assert int(key) == number // STEPS + 1, where
        assert map_name == MAPS[(int(key) - 1) % 3], where
        assert int(step) == number % STEPS and int(step) == int(line[:3]), where
        assert text == line[6:] and len(text) == 23, where
        assert 0 <= int(k) <= 2**32 and int(k) / 2**32 == float(value), where
        # Shortest: Python's repr is the shortest decimal that reads back, too.
        assert significant_digits(value) == significant_digits(repr(float(value))), where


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
    return 0


def main():
    trace, reader = sys.argv[1], sys.argv[2]
    if reader == "pandas":
        return test_pandas(trace)
    test_csv_module(trace)
    return 0


if __name__ == "__main__":
    sys.exit(main())

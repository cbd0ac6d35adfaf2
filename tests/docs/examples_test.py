"""The examples of the README, the pages under docs/ and the manual pages, run as written.

    python3 examples_test.py ORBITS_TRACE SOURCE_DIR

A reader copies an example and expects it to work, so every one this test can run is run,
in the order of its page, in a new empty folder of the page's own (where the page's commands
leave the files its later examples read), with orbits-trace on PATH and at the path the pages
give, build/release/src/orbits-trace:
  - shell examples whose command is orbits-trace (a line of a ```sh block, of a bare ``` block
    or of a manual page's .EX block; a comment after the command is left out): status 0 and
    nothing on standard error; where the example shows a session ("$ COMMAND" and the lines
    after it), standard output is those lines exactly (CR LF line ends read as LF);
  - Python examples (a ```python block, or a manual page's .EX block that starts with an
    import): status 0 and something printed, with Debian's python3.
An example that needs what this machine or build lacks (pandas not installed; an option this
build's --help does not offer, as --picture without libpng) is left out, and the test then ends
as a skip that names it, once everything else passed.
Commands of other programs (make, cmake, ctest, cp) need a build or root and are not run here;
CI runs those.
"""

import os
import re
import shlex
import subprocess
import sys
import tempfile

SKIP = 77  # the status ctest takes as a skip

failures = []
missing_modules = set()
missing_options = set()
counts = {"commands": 0, "sessions": 0, "python": 0}


def roff_text(line):
    """A line of a manual page's .EX block as the reader sees it."""
    for escape, text in [(r"\-", "-"), (r"\(+-", "±"), (r"\(dq", '"'), (r"\(aq", "'"),
                         (r"\(mu", "×"), (r"\e", "\\"), (r"\&", ""), (r"\|", ""), ("\\ ", " ")]:
        line = line.replace(escape, text)
    return line


def blocks(path):
    """The page's example blocks, in order, as (kind, lines): kind is "python" or "shell"."""
    lines = open(path, encoding="utf-8").read().split("\n")
    found = []
    if path.endswith(".md"):
        fence = None
        for line in lines:
            if fence is None and line.startswith("```"):
                fence, body = line[3:].strip(), []
            elif fence is not None and line.startswith("```"):
                if fence == "python":
                    found.append(("python", body))
                elif fence in ("", "sh", "shell", "console"):
                    found.append(("shell", body))
                fence = None
            elif fence is not None:
                body.append(line)
    else:
        body = None
        for line in lines:
            if line == ".EX":
                body = []
            elif line == ".EE" and body is not None:
                kind = "python" if body and re.match(r"(import|from) ", body[0]) else "shell"
                found.append((kind, body))
                body = None
            elif body is not None:
                body.append(roff_text(line))
    return found


def runs_orbits_trace(command):
    try:
        words = shlex.split(command, comments=True)
    except ValueError:  # a line of prose in a bare block, with an apostrophe
        return False
    return bool(words) and (words[0] == "orbits-trace" or words[0].endswith("/orbits-trace"))


def options_lacking(command, offered):
    """The options of orbits-trace in `command` that this build's --help does not offer: a
    build without libpng has no --picture, and its help says so."""
    return sorted(set(re.findall(r"(?<![\w-])(--[a-z-]+)", command)) - offered)


def shell_examples(body):
    """(command, expected output lines or None) of a shell block."""
    if any(line.startswith("$ ") for line in body):
        examples = []
        for line in body:
            if line.startswith("$ "):
                examples.append((line[2:], []))
            elif examples:
                examples[-1][1].append(line)
        return examples
    # A command with a comment after it: the comment starts at a blank and a #.
    return [(re.sub(r"\s+#\s.*$", "", line), None) for line in body if line.strip()]


def run_page(page, trace, source_dir, offered):
    examples = blocks(os.path.join(source_dir, page))
    with tempfile.TemporaryDirectory() as folder:
        programs = os.path.join(folder, "build", "release", "src")
        os.makedirs(programs)
        os.symlink(trace, os.path.join(programs, "orbits-trace"))
        environment = dict(os.environ, PATH=programs + os.pathsep + os.environ["PATH"])
        for kind, body in examples:
            if kind == "python":
                run_python(page, body, folder)
                continue
            for command, expected in shell_examples(body):
                if not runs_orbits_trace(command):
                    continue
                lacking = options_lacking(command, offered)
                if lacking:
                    missing_options.add(f"{page}'s {command} (no {', '.join(lacking)})")
                    continue
                result = subprocess.run(["bash", "-c", command], cwd=folder, env=environment,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                where = f"{page}: {command}"
                counts["commands"] += 1
                if result.returncode != 0 or result.stderr:
                    failures.append(f"{where}: status {result.returncode}, standard error "
                                    f"{result.stderr.decode(errors='replace')!r}")
                    continue
                if expected is None:
                    continue
                counts["sessions"] += 1
                shown = result.stdout.decode(errors="replace").replace("\r\n", "\n")
                if shown.split("\n")[:-1] != expected:
                    failures.append(f"{where}: the page shows\n  " + "\n  ".join(expected) +
                                    "\nbut it writes\n  " + "\n  ".join(shown.split("\n")[:-1]))


def run_python(page, body, folder):
    code = "\n".join(body)
    result = subprocess.run([sys.executable, "-c", code], cwd=folder, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    error = result.stderr.decode(errors="replace")
    module = re.search(r"ModuleNotFoundError: No module named '(\w+)'", error)
    if result.returncode != 0 and module:
        missing_modules.add(f"{page}'s example needs {module.group(1)}")
        return
    counts["python"] += 1
    if result.returncode != 0 or not result.stdout:
        failures.append(f"{page}: the Python example\n  " + "\n  ".join(body) +
                        f"\nends with status {result.returncode} and prints "
                        f"{result.stdout.decode(errors='replace')!r}:\n{error}")


def main():
    trace, source_dir = os.path.abspath(sys.argv[1]), sys.argv[2]
    pages = ["README.md"]
    pages += sorted("docs/" + name for name in os.listdir(os.path.join(source_dir, "docs"))
                    if name.endswith(".md"))
    pages += sorted("packaging/man/" + name
                    for name in os.listdir(os.path.join(source_dir, "packaging", "man"))
                    if name.endswith(".1.in"))
    offered = set(re.findall(r"(?<![\w-])(--[a-z-]+)",
                             subprocess.run([trace, "--help"], check=True, stdout=subprocess.PIPE)
                             .stdout.decode("ascii")))
    for page in pages:
        run_page(page, trace, source_dir, offered)
    for failure in failures:
        print(f"FAIL: {failure}")
    if failures:
        print(f"{len(failures)} failures")
        return 1
    summary = (f"{counts['commands']} orbits-trace commands ({counts['sessions']} with their "
               f"output) and {counts['python']} Python examples of {len(pages)} pages")
    if missing_modules or missing_options:
        print(f"SKIP: {summary} ran as written; not run, since this machine or build lacks what "
              f"they need: {'; '.join(sorted(missing_modules | missing_options))}")
        return SKIP
    if counts["commands"] == 0 or counts["python"] == 0:
        print(f"FAIL: only {summary}: the examples were not found")
        return 1
    print(f"PASS: {summary} ran as written")
    return 0


if __name__ == "__main__":
    sys.exit(main())

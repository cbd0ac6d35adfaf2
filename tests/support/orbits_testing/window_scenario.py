"""The scenario every window passes, whatever system it runs on, driven through a small driver
per system (the X11 window with xdotool, the Windows window under Wine, the page in Chromium):

    geometry DPI     the client area of a screen of 96 or 120 dpi, where the window opens,
                     its background before the first key, a run that fills the client area
    keys OUTPUT      keys that count and keys that do not (the key table below), typed into
                     the window with standard output on OUTPUT (file, pipe, null, or page for
                     the page's own trace); minimized and restored; the exact trace
    typeahead        characters typed ahead with no delay all run, in order
    disk_full        standard output refuses its first line: the error box over a white
                     picture, the keys go on after it, and an Enter typed ahead, behind the key
                     that fails, dismisses its box
    error_box        standard output fails and comes back: the box, keys for the window while
                     it is open are dropped, the failed run does not move the map on, and the
                     key typed as the box goes runs
    tail_fails       the tail of the trace cannot be written when the window closes
    stdout_closed    standard output closed: every key shows the box

Each case checks against the Linux orbits-trace, byte for byte and pixel for pixel, and ends
with the program closed (status 0 unless the case says otherwise). A check that something did
not happen ends with one more key that must run, then the exact trace or picture.

A driver (see Driver) types in its system's own way, and says where it does something another
way. What its system cannot do at all it declares itself, beside what it writes the trace to
and how many steps it skips (Driver.cannot_do, trace_outputs, skip_count): the scenario leaves
those steps out of its cases, and each is a case of its own that ends as a skip with its reason
(SKIP_STATUS), so that ctest counts it as skipped, never as passed. A system's name is its
driver's file name before _driver.py (x11_driver.py: x11).

A driver may add cases of its own, for what only its system does or meets; they run as the
scenario's do, and `DRIVER --list` lists them.

    python3 -m orbits_testing.window_scenario --list DRIVER     the scenario's cases on the
                                        driver's system, one a line: the test's name and the
                                        driver's arguments (for CMake)
    python3 -m orbits_testing.window_scenario check DRIVER...   each driver's skips against
                                        the count it declares beside them"""

import ast
import os
import re
import signal
import sys
import traceback

from .reference import (CLIENT_SIZES, RUN_BYTES, Failure, expect, expect_equal, expect_trace,
                       orbits_trace, size_text, wait_until)


class CannotDo(Exception):
    """A driver asked for something its system cannot do that its cannot_do does not list: a
    failure, since a step left out must be declared."""


class Skip(Exception):
    """A case of a driver's own that this machine cannot run (no root to mount a file system,
    say): a skip with its reason, never a pass."""


# The steps a driver may declare it cannot do, besides the cases (CASES) and the key table's
# rows (Row.step): the parts of a case that a system may lack.
CASE_PARTS = ('caption', 'placement', 'minimize_restore', 'close')
# What a driver declares of its system, each a literal in its class (see Driver).
DECLARED = ('cannot_do', 'trace_outputs', 'skip_count')

# The exit status of a case that is a skip (ctest's SKIP_RETURN_CODE), as automake's.
SKIP_STATUS = 77


class Row:
    """One row of the key table: what is typed, as strokes, and the runs it adds.

    A stroke is a character ('a', 'é'), an X keysym name ('Tab', 'Return', 'F1'), either with
    modifiers ('ctrl+i', 'shift+Tab', 'ctrl+alt+a'), or one of
      ('compose', DEAD, CHARACTER)   a dead key for DEAD, then the letter that makes CHARACTER
      ('input_method', COMPOSING, COMMITTED)   an input method composing, then committing
      ('held', LETTER, REPEATS)      a letter held until the keyboard repeated it
    `focus`, where given, is where the keyboard is afterwards: 'moved' to a control of the
    window's system where it has one (Tab is the system's), 'back' on the picture. `step`
    names the row where a driver's cannot_do has it."""

    def __init__(self, name, strokes, runs, focus=None, step=None):
        self.name, self.strokes, self.runs, self.focus = name, strokes, runs, focus
        self.step = step


# Which keys count: every key that types a character runs once, control characters and
# characters beyond ASCII included; plain Tab (the system's focus key), Alt+key (the menus')
# and keys that type nothing do not.
KEY_TABLE = [
    Row('a', ['a'], 1),
    Row('Ctrl+I, the tab character', ['ctrl+i'], 1),
    Row('Tab', ['Tab'], 0, focus='moved'),
    Row('b, typed after Tab', ['b'], 1, focus='back'),
    Row('Shift+Tab', ['shift+Tab'], 0),
    Row('Ctrl+Tab, the tab character', ['ctrl+Tab'], 1, step='key_ctrl_tab'),
    Row('Alt+x and Alt+Enter', ['alt+x', 'alt+Return'], 0),
    Row('the arrows', ['Left', 'Right', 'Up', 'Down'], 0),
    Row('F1 and F12', ['F1', 'F12'], 0),
    Row('Shift and Ctrl alone', ['Shift_L', 'Control_L'], 0),
    Row('Insert, Delete, Home, End, Page Up, Page Down',
        ['Insert', 'Delete', 'Home', 'End', 'Prior', 'Next'], 0),
    Row('Ctrl+Delete', ['ctrl+Delete'], 0),
    Row('Escape, which leaves the window open', ['Escape'], 1),
    Row('Enter', ['Return'], 1),
    Row('Backspace', ['BackSpace'], 1),
    Row('Space', ['space'], 1),
    Row('Ctrl+Space, the NUL character', ['ctrl+space'], 1),
    Row('Shift+A', ['shift+a'], 1),
    Row('Ctrl+A', ['ctrl+a'], 1),
    Row('Ctrl+Alt+A, as AltGr types', ['ctrl+alt+a'], 1, step='key_ctrl_alt_a'),
    Row('é and €, of 2 and 3 UTF-8 bytes', ['é', '€'], 2),
    Row('😀, of 4 UTF-8 bytes', ['😀'], 1),
    Row('a dead key and its letter', [('compose', '´', 'é')], 1, step='key_dead_key'),
    Row('two characters from an input method', [('input_method', 'にほん', '日本')], 2,
        step='key_input_method'),
    Row('q held down: the press and two repeats', [('held', 'q', 2)], 3, step='key_held'),
]

# Typed ahead: groups of ten characters, the last of each telling the groups apart.
TYPEAHEAD_GROUP = 'orbits{}-+.'
TYPEAHEAD_LETTERS = 'abcdefghijklmnopqrstuvwxyzABCD'

WHITE = (255, 255, 255)


class Driver:
    """What the scenario asks of a system; the steps its `cannot_do` lists are never asked.
    `output` names where standard output goes:
        file, pipe, null   a file, a pipe with a reader that keeps what comes, /dev/null
        page               the page's own trace (a page has no standard output)
        full               refuses every write from the first line on, as a full disk does
        failing            takes the first bytes of the trace (failing_prefix), then fails
                           until mend_output
        tail               takes the full blocks of a run, not the tail that the program
                           writes when it ends
        closed             standard output closed"""

    # The size of the text typed ahead (a multiple of 10), and why it is smaller than 300.
    typeahead = (300, None)
    # How many bytes of the first run the failing output takes, and why that many.
    failing_prefix = (0, None)
    # Standard output takes the trace in blocks of this many bytes while the program runs.
    block_size = 128
    # What the system cannot do, by step, and why: a case's name, a key table row's `step`, or
    # one of CASE_PARTS. The scenario leaves each such step out of every case that has it
    # (saying so); window_scenario.cmake registers the step as the case PREFIX_skipped_STEP,
    # which ends with SKIP_STATUS and the reason.
    cannot_do = None
    # Where the program writes the key table's trace, each a case keys_stdout_OUTPUT: file,
    # pipe and null, or page alone for the page's own trace (`keys`).
    trace_outputs = None
    # How many steps cannot_do lists. A step that joins it is a check lost on the system:
    # `check` fails until this count says it was meant.
    skip_count = None
    # These three are literals in the driver's own class: CMake lists the cases at configure,
    # where the modules a driver imports (a browser's, say) may be missing, so the scenario
    # reads them from the driver's source (declarations) rather than importing it.

    def start(self, output, dpi=96):
        """Starts the program with standard output on `output`, on a screen of `dpi`, and
        waits until its window has the keyboard."""
        raise NotImplementedError

    def stop(self):
        """Ends whatever the driver started."""

    def explain(self):
        """After a failure: what the program said, and what else helps to see why."""

    def client_size(self):
        raise NotImplementedError

    def caption(self):
        raise NotImplementedError

    def check_placement(self, size):
        """Where the window opened, as its system places it."""
        raise NotImplementedError

    def check_window(self, size):
        """What else the system says of a window of that client size: fixed size, icon..."""

    def check_background(self, colour):
        """`colour` is the plain colour the client area showed before the first key."""
        raise NotImplementedError

    def plain_colour(self, behind_box=False):
        """The one colour the client area shows (apart from where the box lies over it), or
        None when it shows more than one."""
        raise NotImplementedError

    def typing(self, stroke):
        """A function that types `stroke`, or CannotDo."""
        raise NotImplementedError

    def type_text(self, text):
        """Types `text` with no delay between the keys."""
        raise NotImplementedError

    def type_ahead(self, strokes):
        """Types the strokes while the program is busy, so that it finds them all waiting."""
        raise NotImplementedError

    def expect_focus(self, where):
        """The keyboard is where a Row's `focus` says."""

    def expect_picture(self, keys, size=None):
        """Waits until the client area shows orbits-trace's picture of that many keys."""
        raise NotImplementedError

    def minimize_and_restore(self):
        raise NotImplementedError

    def boxes(self):
        """The error boxes the program asked its system to show since it started, even one
        dismissed before it was drawn: a (caption, text, gone) for each, `gone` once it was
        dismissed."""
        raise NotImplementedError

    def wait_box(self):
        """Waits for the error box on the screen; returns its caption and its text as the
        system shows it, or None for a text the system draws and tells no one."""
        raise NotImplementedError

    def box_count(self):
        raise NotImplementedError

    def check_box(self):
        """What the system says of the box, beyond its caption and text."""

    def type_for_window_while_box_is_open(self, strokes):
        """Types the strokes for the main window (not the box) while the box is open."""
        raise NotImplementedError

    def dismiss_box(self):
        """Enter on the box, then waits until it has gone."""
        raise NotImplementedError

    def check_after_box(self):
        """What the system says of the window once the box has gone."""

    def dismiss_box_and_type(self, stroke):
        """Dismisses the box and types `stroke` for the window at once, before the program
        has seen the box go."""
        raise NotImplementedError

    def box_text(self, output):
        """A regular expression for the box's text when `output` fails."""
        raise NotImplementedError

    def output_so_far(self):
        """What reached the failing output."""
        raise NotImplementedError

    def mend_output(self):
        """The failing output takes everything from now on."""
        raise NotImplementedError

    def before_close(self):
        """What happens to the output before the window is closed (the tail output)."""

    def close(self):
        """Closes the window as its close button does and waits until the program ends;
        returns its exit status and what it said on standard error."""
        raise NotImplementedError

    def trace(self):
        """The whole trace, once the program has ended, or None where nothing keeps it."""
        raise NotImplementedError

    def tail_message(self):
        """A regular expression for the line on standard error when the tail fails."""
        raise NotImplementedError

    def closed_output_ends(self, status, said):
        """Checks how the program ended after keys on a closed standard output."""
        raise NotImplementedError

    def check_keys_end(self, runs, trace):
        """What else the system shows after the key table: a console, a status line."""


def step(text):
    print(f'--- {text}', flush=True)


def note(text):
    print(f'    {text}', flush=True)


def cannot(driver, step, what):
    """Whether `driver`'s system cannot do `step`, which this case then leaves out, saying so;
    the step's own case is the skip that ctest counts."""
    reason = driver.cannot_do.get(step)
    if reason is not None:
        note(f'left out, the skipped case *_skipped_{step}: {what}: {reason}')
    return reason is not None


def type_strokes(driver, strokes):
    """Types the strokes, once the driver has said how to type each of them."""
    typings = [driver.typing(stroke) for stroke in strokes]
    for typing in typings:
        typing()


def wait_boxes(driver, count, gone):
    """Waits until the program has shown `count` error boxes since it started, and the first
    `gone` of them were dismissed; no more. Counting the boxes shown tells a box that came
    for the latest key from one that was left over, or that never went."""
    def arrived():
        boxes = driver.boxes()
        return len(boxes) >= count and sum(box[2] for box in boxes) >= gone and boxes
    boxes = wait_until(arrived, f'{count} error boxes shown, {gone} of them gone')
    expect_equal([box[2] for box in boxes], [True] * gone + [False] * (count - gone),
                 'the error boxes shown, each as gone or not')
    return boxes


def expect_box(driver, output, number):
    """The program shows its `number`-th error box, every box before it is gone, and the box
    on the screen is that one: its caption, and its text as the system shows it."""
    caption, text, _ = wait_boxes(driver, number, number - 1)[-1]
    expect_equal(caption, 'orbits', 'the caption the error box was given')
    expect(re.fullmatch(driver.box_text(output), text),
           f'the error box was given {text!r}, not /{driver.box_text(output)}/')
    shown_caption, shown_text = driver.wait_box()
    expect_equal(shown_caption, caption, 'the caption of the error box on the screen')
    if shown_text is not None:
        expect_equal(shown_text, text, 'the text of the error box on the screen')
    driver.check_box()


def finish(driver, status=0, trace=None, size=None, keys=None, boxes=0):
    """Closes the window: the program ends with `status`, having shown `boxes` error boxes,
    and its trace is exactly `trace`, or that of `keys` keys on an image of `size`."""
    if not cannot(driver, 'close', 'closing the window, and the exit status'):
        ended, said = driver.close()
        expect_equal(ended, status, f'the exit status (standard error: {said!r})')
    expect_equal(len(driver.boxes()), boxes, 'the error boxes the program showed')
    if trace is None and keys is not None:
        trace = orbits_trace(keys, size)
    if trace is not None:
        kept = driver.trace()
        if kept is None:
            note('nothing keeps this standard output: only the cases that keep the trace show '
                 'that no key ran that should not have')
        else:
            expect_trace(kept, trace, 'the trace')


def case_geometry(driver, dpi):
    """The window on a screen of `dpi`: its client area is 862 x 606 scaled by the screen's
    text height, it opens where its system puts a window at 198, 171, it shows one plain colour
    of its system's before the first key, and a run uses the whole client area."""
    dpi = int(dpi)
    size = CLIENT_SIZES[dpi]
    driver.start('file', dpi)
    step(f'at {dpi} dpi: client area {size_text(size)}, caption Form1')
    expect_equal(driver.client_size(), size, 'the client area')
    if not cannot(driver, 'caption', 'the caption'):
        expect_equal(driver.caption(), 'Form1', 'the caption')
    if not cannot(driver, 'placement', 'where the window opens'):
        driver.check_placement(size)
    driver.check_window(size)
    step('before the first key: one plain colour')
    colour = driver.plain_colour()
    expect(colour is not None, 'the client area is not one plain colour before a key')
    driver.check_background(colour)
    if dpi == 96:
        step('closed without a key: no trace')
        finish(driver, trace=b'')
    else:
        step(f'a run fills the client area: {size[0] // 10 + 1} steps')
        type_strokes(driver, ['a'])
        driver.expect_picture(1, size)
        finish(driver, keys=1, size=size)


def case_keys(driver, output):
    """The key table, row by row, each row followed by the picture of the runs so far; then
    minimize and restore, and one more key. The exact trace at the end shows that nothing
    ran that should not have."""
    driver.start(output)
    runs = 0
    for row in KEY_TABLE:
        if row.step and cannot(driver, row.step, row.name):
            continue
        typings = [driver.typing(stroke) for stroke in row.strokes]
        for typing in typings:
            typing()
        runs += row.runs
        try:
            driver.expect_picture(runs)
            if row.focus:
                driver.expect_focus(row.focus)
        except Failure as failure:
            raise Failure(f'{row.name}: {failure}') from None
        print(f'ok: {row.name}: {runs} runs', flush=True)

    step('minimized and restored, the window shows the latest picture and takes keys')
    if not cannot(driver, 'minimize_restore', 'minimize and restore'):
        driver.minimize_and_restore()
        driver.expect_picture(runs)
    type_strokes(driver, ['z'])
    runs += 1
    driver.expect_picture(runs)

    step(f'{runs} runs: the whole trace')
    expected = orbits_trace(runs)
    driver.check_keys_end(runs, expected)
    finish(driver, trace=expected)


def case_typeahead(driver):
    """Characters typed with no delay all run, one after the other: the trace is theirs, and
    the window shows the last picture."""
    count, reason = driver.typeahead
    if reason:
        note(f'{count} characters, not 300: {reason}')
    text = ''.join(TYPEAHEAD_GROUP.format(letter) for letter in TYPEAHEAD_LETTERS[:count // 10])
    expect_equal(len(text), count, 'characters to type')
    driver.start('file')
    step(f'{count} characters typed ahead')
    driver.type_text(text)
    driver.expect_picture(count)
    driver.check_keys_end(count, orbits_trace(count))
    finish(driver, keys=count)


def case_disk_full(driver):
    """Standard output refuses the first line: the box comes up over a white picture (the point
    that could not be written is not drawn); the window takes keys again once it is dismissed;
    an Enter typed ahead behind the key that fails dismisses that key's box, and the keys go
    on."""
    driver.start('full')
    step('the first key: the box over a white picture')
    type_strokes(driver, ['a'])
    expect_box(driver, 'full', 1)
    expect_equal(driver.plain_colour(behind_box=True), WHITE, 'the picture behind the box')
    driver.dismiss_box()
    wait_boxes(driver, 1, 1)
    driver.check_after_box()

    step('a key and an Enter typed ahead: the key fails, the Enter dismisses its box')
    driver.type_ahead(['b', 'Return'])
    wait_boxes(driver, 2, 2)
    # A box left over would take the next key, and a program that lost track of its box would
    # take none: either way no third box.
    step('the next key brings up a box of its own')
    type_strokes(driver, ['c'])
    expect_box(driver, 'full', 3)
    driver.dismiss_box()
    wait_boxes(driver, 3, 3)
    finish(driver, boxes=3)


# A failed run draws its start value, the next random number, but does not move the map on.
# Random number n is the n-th state of the generator (state * 134775813 + 1 mod 2^32, from
# 0) over 2^32. After the first key fails, the next key runs the half-turn map again, from
# number 2 = 134775814 / 2^32 = 0.031379939522594213..., which alternates with itself plus
# one half; the key after it runs the doubling map from number 3 = 3698175007 / 2^32 =
# 0.86104846722446380..., which doubles modulo 1. Had the map moved on, or had a key run
# while the box was open, the runs would start elsewhere.
HALF_TURN_FROM_2 = (b'  0 :  5.31379939522594E-0001\r\n  1 :  3.13799395225942E-0002\r\n'
                    b'  2 :  5.31379939522594E-0001\r\n')
DOUBLING_FROM_3 = b'  0 :  7.22096934448928E-0001\r\n  1 :  4.44193868897855E-0001\r\n'


def case_error_box(driver):
    """Standard output fails, then comes back: the box; what reached the output is the exact
    start of the trace; keys for the window while the box is open are dropped; the key typed
    the moment the box goes runs, and the failed run did not move the map on."""
    prefix, reason = driver.failing_prefix
    driver.start('failing')
    step(f'the first key fails after {prefix} bytes ({reason})')
    type_strokes(driver, ['a'])
    expect_box(driver, 'failing', 1)
    first_run = orbits_trace(1)
    expect_trace(driver.output_so_far(), first_run[:prefix], 'what reached standard output')

    step('keys for the window while the box is open do nothing')
    driver.type_for_window_while_box_is_open(['b', 'c'])

    step('standard output comes back; a key typed as the box goes runs, and one more')
    driver.mend_output()
    driver.dismiss_box_and_type('d')
    wait_boxes(driver, 1, 1)
    driver.check_after_box()
    type_strokes(driver, ['e'])
    # Both runs reached standard output, as far as whole blocks go out while the program runs.
    blocks = 2 * RUN_BYTES // driver.block_size * driver.block_size
    wait_until(lambda: len(driver.output_so_far()) >= prefix + blocks,
               f'{blocks} bytes of the two runs on standard output')
    finish(driver, boxes=1)

    step('the trace: the start of the failed run, the half-turn map again, then the doubling map')
    trace = driver.trace()
    expect_trace(trace[:prefix], first_run[:prefix], 'the start of the failed run')
    # The rest of the line whose write failed, written on after the failure, waited in the
    # buffer and went out with the next write: part of one line of the failed run.
    rest = len(trace) - prefix - 2 * RUN_BYTES
    rest_of_line = trace[prefix:prefix + rest]
    expect(0 <= rest < 31, f'{rest} bytes beside the two runs after the failed one')
    if rest:
        expect(rest_of_line.endswith(b'\r\n') and first_run.find(rest_of_line, prefix) >= 0,
               f'{rest_of_line!r} is not the end of a line of the failed run')
        note(f'{rest} bytes of the line that failed, buffered after it, went out with the next')
    runs = trace[prefix + rest:]
    expect_trace(runs[:len(HALF_TURN_FROM_2)], HALF_TURN_FROM_2, 'the run after the failed one')
    expect_trace(runs[RUN_BYTES:RUN_BYTES + len(DOUBLING_FROM_3)], DOUBLING_FROM_3,
                 'the run after that')


def case_tail_fails(driver):
    """A run's full blocks reach standard output while it runs, its last 11 bytes only when the
    program ends; when those fail, closing the window says so on standard error and the
    status is 1."""
    driver.start('tail')
    step('one key; the tail of its run cannot be written at the end')
    type_strokes(driver, ['a'])
    driver.expect_picture(1)
    driver.before_close()
    ended, said = driver.close()
    expect_equal(ended, 1, 'the exit status')
    expect(re.fullmatch(driver.tail_message(), said),
           f'standard error says {said!r}, not /{driver.tail_message()}/')
    kept = driver.trace()
    if kept is not None:
        expect_trace(kept, orbits_trace(1)[:RUN_BYTES // 128 * 128], 'what reached the file')
    expect_equal(len(driver.boxes()), 0, 'the error boxes the program showed')


def case_stdout_closed(driver):
    """With standard output closed every key shows the box, and the program goes on."""
    driver.start('closed')
    for number, key in enumerate(['a', 'b'], 1):
        step(f'key {key}: a box of its own')
        type_strokes(driver, [key])
        expect_box(driver, 'closed', number)
        driver.dismiss_box()
        wait_boxes(driver, number, number)
        driver.check_after_box()
    driver.closed_output_ends(*driver.close())
    expect_equal(len(driver.boxes()), 2, 'the error boxes the program showed')


CASES = {name[len('case_'):]: function for name, function in globals().items()
         if name.startswith('case_')}


def system_name(driver_path):
    """A system's name, from its driver's file name: x11 for x11_driver.py."""
    name = os.path.basename(driver_path)
    if not name.endswith('_driver.py'):
        raise ValueError(f'{driver_path} is not named SYSTEM_driver.py')
    return name[:-len('_driver.py')]


def declarations(driver_path):
    """What the driver in `driver_path` declares of its system (DECLARED), by name, read from
    the source of the one class there that declares all of them."""
    with open(driver_path, encoding='utf-8') as source:
        tree = ast.parse(source.read(), driver_path)
    found = {}
    for node in tree.body:
        if not isinstance(node, ast.ClassDef):
            continue
        for statement in node.body:
            if (isinstance(statement, ast.Assign) and len(statement.targets) == 1 and
                    isinstance(statement.targets[0], ast.Name) and
                    statement.targets[0].id in DECLARED):
                found.setdefault(node.name, {})[statement.targets[0].id] = ast.literal_eval(
                    statement.value)
    drivers = [values for values in found.values() if set(values) == set(DECLARED)]
    if len(drivers) != 1:
        raise ValueError(f'{driver_path}: {len(drivers)} classes declare {", ".join(DECLARED)} '
                         f'as literals, not one')
    return drivers[0]


def case_list(declared):
    """The scenario's cases on a system that declares `declared` (declarations), as (test
    name, the driver's arguments): every case it can run, then skipped_STEP for each step it
    cannot do."""
    cases = [(f'geometry_{dpi}dpi', ['geometry', str(dpi)]) for dpi in CLIENT_SIZES]
    cases += [('keys' if output == 'page' else f'keys_stdout_{output}', ['keys', output])
              for output in declared['trace_outputs']]
    cases += [(name, [name]) for name in CASES if name not in ('geometry', 'keys')]
    skipped = declared['cannot_do']
    return ([case for case in cases if case[1][0] not in skipped] +
            [(f'skipped_{step}', ['cannot', step]) for step in skipped])


def print_cases(cases):
    for name, arguments in cases:
        print(' '.join([name, *arguments]))


def skip(system, cannot_do, step):
    """The case of a step that `system` cannot do: says why, and ends as a skip."""
    reason = cannot_do.get(step)
    if reason is None:
        print(f'FAIL: {system} does not skip {step}: run it as a case', file=sys.stderr)
        return 1
    print(f'SKIP: {system} cannot do {step}: {reason}')
    return SKIP_STATUS


def check_skips(driver_paths):
    """What each driver skips against the count it declares beside it, and every step it skips
    one that a case has."""
    steps = {row.step for row in KEY_TABLE if row.step} | set(CASES) | set(CASE_PARTS)
    problems = []
    for path in driver_paths:
        system, declared = system_name(path), declarations(path)
        skipped, count = declared['cannot_do'], declared['skip_count']
        if len(skipped) != count:
            problems.append(f'{system} skips {len(skipped)} steps, its skip_count says {count}')
        problems += [f'{system} skips {step}, which no case has'
                     for step in skipped if step not in steps]
        print(f'{system} skips {len(skipped)}: {", ".join(skipped)}')
    for problem in problems:
        print(f'FAIL: {problem}', file=sys.stderr)
    return 1 if problems else 0


def main(driver_class, arguments, own_cases=None, own_tests=()):
    """Runs one case, `arguments` being its name and its arguments, with a driver of
    `driver_class`; prints PASS or FAIL and returns the exit status. The case cannot STEP is
    the skip of a step that the driver's system cannot do. `own_cases` are the driver's own,
    by name, and `own_tests` how ctest runs them (test name, arguments), which --list prints."""
    own_cases = own_cases or {}
    if arguments == ['--list']:
        print_cases(own_tests)
        return 0
    system = system_name(sys.modules[driver_class.__module__].__file__)
    if arguments[:1] == ['cannot'] and len(arguments) == 2:
        return skip(system, driver_class.cannot_do, arguments[1])
    cases = CASES | own_cases
    if not arguments or arguments[0] not in cases:
        print(__doc__ + '\ncases: ' + ', '.join(cases), file=sys.stderr)
        return 2
    if arguments[0] in driver_class.cannot_do:
        return skip(system, driver_class.cannot_do, arguments[0])
    driver = driver_class()
    # A test that is told to end (ctest's timeout, a Ctrl+C, a closed terminal) still stops
    # its programs and servers: the signal becomes an exit that runs the finally below.
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(number, lambda number, _: sys.exit(128 + number))
    try:
        cases[arguments[0]](driver, *arguments[1:])
    except Skip as reason:
        print(f'SKIP: {reason}')
        return SKIP_STATUS
    except (Failure, CannotDo) as failure:
        print(f'FAIL: {failure}', file=sys.stderr)
        driver.explain()
        return 1
    except Exception:
        traceback.print_exc()
        driver.explain()
        return 1
    finally:
        driver.stop()
    print('PASS')
    return 0


if __name__ == '__main__':
    if sys.argv[1:2] == ['--list'] and len(sys.argv) == 3:
        print_cases(case_list(declarations(sys.argv[2])))
        sys.exit(0)
    if sys.argv[1:2] == ['check'] and len(sys.argv) > 2:
        sys.exit(check_skips(sys.argv[2:]))
    print(__doc__, file=sys.stderr)
    sys.exit(2)

#!/usr/bin/env python3
"""The window scenario (orbits_testing.window_scenario) on the X11 window: the program under a
virtual X server of the test's own, without a window manager, typed into with xdotool; and
what only this window does or meets (the cases below), and the Linux platform's cases of the
window program (orbits_testing.linux_cases).

    x11_driver.py CASE [ARGUMENT...]
    x11_driver.py --list        this driver's own cases, as ctest runs them

Needs ORBITS, ORBITS_TRACE, X_TOOL and PNG_PIXELS in the environment, and what linux_cases.py
names."""

import os
import re
import signal
import subprocess
import sys

from orbits_testing import linux_cases
from orbits_testing.reference import CLIENT_SIZES, Failure, expect, expect_equal, expect_trace
from orbits_testing.reference import compare_pixels, crop_pixels, png_rgb
from orbits_testing.reference import orbits_trace, read_file, size_text, wait_until
from orbits_testing.window_scenario import CannotDo, Skip, main, step
from orbits_testing.x_display import (XWindowDriver, keys, parent, run, window_info, x_tool,
                                      xdotool)

HERE = os.path.dirname(os.path.abspath(__file__))

# The keysyms of the characters beyond ASCII that the key table types.
KEYSYMS = {'é': 'eacute', '€': 'EuroSign', '😀': 'U1F600', '´': 'dead_acute'}


class X11Driver(XWindowDriver):
    cannot_do = {
        'key_input_method': 'no input method runs on the test\'s X server',
        'key_held': 'the test\'s X server repeats no key: how often a held key repeats would '
                    'be up to the scheduler',
    }
    trace_outputs = ('file', 'pipe', 'null')
    skip_count = 2
    # 1200 pixels at 96 or 120 dpi are a whole number of millimetres, so the screen measures
    # exactly its dpi.
    screens = {96: '1280x1024x24', 120: '1600x1200x24'}
    failing_prefix = (1024, 'a file that may grow to 1024 bytes takes eight whole blocks')

    def command(self):
        return [os.environ['ORBITS']]

    def prepare(self, output, dpi):
        # Characters beyond Latin-1 come through as UTF-8.
        self.environment['LC_ALL'] = 'C.UTF-8'
        # Keysyms the virtual keyboard lacks get keycodes of their own first: left to xdotool,
        # each would be typed through a keycode remapped for that one key and mapped back at
        # once, which a busy program can read after the remap back.
        x_tool('bind', *KEYSYMS.values())

    def open_output(self, output):
        if output == 'file':
            return self.trace_path
        if output == 'pipe':
            return self.pipe_with_reader()
        if output in ('null', 'full'):
            return f'/dev/{output}'
        if output == 'closed':
            return None
        if output in ('failing', 'tail'):
            # A file that may grow to that many bytes (a soft limit, which mend_output raises):
            # the 1024 bytes of eight whole blocks, or the 21 whole blocks of one run, 2688 of
            # its 2699 bytes, so that only the tail written at the end fails.
            self.file_size_limit = {'failing': 1024, 'tail': 2688}[output]
            return self.trace_path
        return super().open_output(output)

    def typing(self, stroke):
        if isinstance(stroke, tuple):
            kind = stroke[0]
            if kind == 'compose':
                return lambda: keys(KEYSYMS[stroke[1]], 'e')
            raise CannotDo(f'a stroke of the kind {kind}')
        name = KEYSYMS.get(stroke, stroke)
        return lambda: keys(name)

    def check_placement(self, size):
        # Without a window manager there is no frame: the client area is at 198, 171.
        info = window_info(self.window)
        if (info['x'], info['y']) != (198, 171):
            raise Failure(f'the client area is at {info["x"]}, {info["y"]}, not 198, 171')

    def check_window(self, size):
        width, height = size
        hints = run('xprop', '-id', self.window, 'WM_NORMAL_HINTS')
        for bound in ('minimum', 'maximum'):
            if f'{bound} size: {width} by {height}' not in hints:
                raise Failure(f'not of fixed size: {hints}')
        icon = run('xprop', '-id', self.window, '_NET_WM_ICON')
        if 'Icon (32 x 32)' not in icon:
            raise Failure(f'no 32 x 32 icon: {icon[:200]}')
        # The window's class is the program's name, which names its menu entry.
        window_class = run('xprop', '-id', self.window, 'WM_CLASS').strip()
        if window_class != 'WM_CLASS(STRING) = "orbits", "Orbits"':
            raise Failure(f'the window class: {window_class}')

    def check_background(self, colour):
        if colour == (255, 255, 255):
            raise Failure('the background is white')

    def minimize_and_restore(self):
        # Without a window manager, minimized is unmapped.
        xdotool('windowunmap', '--sync', self.window)
        xdotool('windowmap', '--sync', self.window)
        xdotool('windowfocus', '--sync', self.window)

    def box_text_shown(self):
        return None  # the box draws its text; only the program's report says what it is

    def check_box(self):
        owner = run('xprop', '-id', self.box, 'WM_TRANSIENT_FOR')
        if 'not found' not in owner:
            raise Failure(f'the box has an owner window: {owner}')

    def box_text(self, output):
        # ENOSPC is a full disk, EBADF a file not open for output (105), and EFBIG (27) has
        # no code of its own.
        return {'full': r'Disk full\.', 'failing': r'I/O error 1027\.',
                'closed': r'I/O error 105\.'}[output]

    def type_for_window_while_box_is_open(self, strokes):
        xdotool('windowfocus', '--sync', self.window)
        for stroke in strokes:
            self.typing(stroke)()

    def dismiss_box_and_type(self, stroke):
        # The program, stopped, finds the Enter for the box and the key for the window (the
        # keyboard given back to it, as a click would) waiting together, as on a busy machine.
        self.give_box_the_keyboard()
        self.program.send_signal(signal.SIGSTOP)
        try:
            keys('Return')
            xdotool('windowfocus', '--sync', self.window)
            self.typing(stroke)()
        finally:
            self.program.send_signal(signal.SIGCONT)

    def output_so_far(self):
        with open(self.trace_path, 'rb') as file:
            return file.read()

    def mend_output(self):
        run('prlimit', '--pid', str(self.program.pid), '--fsize=unlimited')

    def tail_message(self):
        return 'orbits: I/O error 1027'  # EFBIG, 27

    def closed_output_ends(self, status, said):
        # Nothing is ever buffered for a descriptor that is not open for output: nothing is
        # lost at the end that the boxes did not already report.
        if status != 0 or said:
            raise Failure(f'status {status}, said {said!r}; expected 0 and nothing')


def desktop_dpi(driver, screen_dpi, desktop_dpi):
    """A desktop that scales its text sets Xft.dpi among the X server's resources (xrdb), and
    the window follows it rather than the screen's own resolution: on a screen of `screen_dpi`
    with Xft.dpi `desktop_dpi`, the client area is that of a screen of `desktop_dpi`, a
    resource below the screen's own resolution as well as one above it. The runs use the whole
    client area."""
    size = CLIENT_SIZES[int(desktop_dpi)]
    # 1200 pixels at 96 or 120 dpi are a whole number of millimetres, so the screen measures
    # exactly its dpi.
    driver.start_display(int(screen_dpi), '1600x1200x24')
    step(f'Xft.dpi: {desktop_dpi} in the server\'s resources')
    # The server keeps them: it does not reset when its last client leaves.
    run('xrdb', '-nocpp', '-merge', text_in=f'Xft.dpi: {desktop_dpi}\n')
    resources = run('xrdb', '-query')
    expect(re.search(rf'^Xft\.dpi:\s*{desktop_dpi}$', resources, re.MULTILINE),
           f'xrdb -query: {resources}')
    driver.launch(driver.trace_path)

    step(f'client area {size_text(size)}')
    expect_equal(driver.client_size(), size, 'the client area')
    step(f'a run fills the image: {size[0] // 10 + 1} steps')
    keys('a')
    driver.expect_picture(1, size)
    expect_equal(driver.close()[0], 0, 'the exit status')
    expect_trace(read_file(driver.trace_path), orbits_trace(1, size), 'the trace')


def under_window_manager(driver):
    """Under a window manager that frames the window: the frame's outer corner, not the client
    area, is at 198, 171; the client area keeps its size; keys and pictures work as without
    one, and the picture comes back after minimize and restore."""
    driver.start_display()
    # It keeps a window's static gravity, so that a program that ignores the frame ends up
    # with the frame, not the client area, shifted.
    driver.start_window_manager()
    driver.launch(driver.trace_path)
    window = driver.window

    step('the frame\'s outer corner at 198, 171')

    def frame_extents():
        """_NET_FRAME_EXTENTS: left, right, top, bottom."""
        said = run('xprop', '-id', window, '_NET_FRAME_EXTENTS')
        return [int(part) for part in said.split('=')[1].split(',')] if '=' in said else None
    left, _, top, _ = wait_until(frame_extents, 'the window manager\'s frame extents', 5)
    expect(left or top, 'a frame of no width proves nothing')
    wait_until(lambda: (window_info(window)['x'], window_info(window)['y']) ==
               (198 + left, 171 + top),
               f'the client area at {198 + left}, {171 + top}, inside a frame {left} wide at the '
               f'left and {top} high at the top', 5)
    expect_equal(driver.client_size(), CLIENT_SIZES[96], 'the client area')

    step('keys and pictures')
    xdotool('windowactivate', '--sync', window)
    keys('a', 'b')
    driver.expect_picture(2)

    step('minimize and restore')
    xdotool('windowminimize', '--sync', window)
    expect('window state: Iconic' in run('xprop', '-id', window, 'WM_STATE'), 'not minimized')
    xdotool('windowactivate', '--sync', window)
    driver.expect_picture(2)
    keys('c')
    driver.expect_picture(3)
    expect_equal(driver.close()[0], 0, 'the exit status')
    expect_trace(read_file(driver.trace_path), orbits_trace(3), 'the trace')


def without_display(driver):
    """Started where there is no X display, the program says so on one line and fails; it does
    not hang and writes nothing to standard output."""
    environment = {name: value for name, value in os.environ.items() if name != 'DISPLAY'}
    for display, said in [(None, 'orbits: cannot open the X display (DISPLAY is not set)'),
                          # A display number no server listens on.
                          (':4095', 'orbits: cannot open the X display \':4095\'')]:
        step(f'DISPLAY {display or "not set"}')
        if display:
            environment['DISPLAY'] = display
        done = subprocess.run([os.environ['ORBITS']], env=environment, capture_output=True,
                              timeout=20)
        expect_equal((done.returncode, done.stdout, done.stderr.decode().rstrip('\n')),
                     (1, b'', said), 'the exit status, standard output and standard error')


def display_lost(driver):
    """The display goes away under the window (the X server ends, as when the session closes):
    the program ends with a one-line message and status 1, and the tail of the trace that was
    still in the buffer is written, not lost."""
    driver.start_display()
    driver.launch(driver.trace_path)
    step('one key: on a file the last 11 bytes of its 2699 wait in the buffer')
    keys('a')
    driver.expect_picture(1)
    expect_equal(len(read_file(driver.trace_path)), 2688, 'bytes written')

    step('the X server ends')
    driver.servers[0].terminate()
    expect_equal(driver.wait_exit(15, 'the X server ended'), 1, 'the exit status')
    expect('orbits: X I/O error' in driver.said().splitlines(),
           f'no message about the display: {driver.said()!r}')
    expect_trace(read_file(driver.trace_path), orbits_trace(1), 'the trace')


# The window manager whose frame docs/orbits.png shows (`jwm -v`'s first line).
PICTURED_WINDOW_MANAGER = 'JWM v2.4.4'


def readme_picture(driver):
    """docs/orbits.png is the window as it shows today, posed as tools/readme-pictures poses
    it: after three keys, in the frame of the small window manager. The window's own area
    pixel for pixel; on the window manager that drew the picture, the frame around it too.
    Another version draws another frame (Debian 13's jwm differs in a few pixels of its
    buttons): there the window's area is checked, and the test is a skip that says the frame
    was not."""
    driver.start_display()
    driver.start_window_manager()
    driver.launch(driver.trace_path)
    keys('a', 'b', 'c')
    driver.expect_picture(3)
    framed_path = os.path.join(driver.work, 'framed.png')
    own_path = os.path.join(driver.work, 'own.png')
    x_tool('grab', parent(driver.window), framed_path)
    x_tool('grab', driver.window, own_path)
    pictured = png_rgb(os.path.join(HERE, '..', '..', '..', 'docs', 'orbits.png'))
    own = png_rgb(own_path)
    # The frame has borders of one width left, right and below, and the caption above.
    border = (pictured[0] - own[0]) // 2
    top = pictured[1] - own[1] - border
    compare_pixels(crop_pixels(pictured, (border, top, border + own[0], top + own[1])), own,
                   'the window\'s own area of docs/orbits.png')
    manager = run('jwm', '-v').splitlines()[0]
    if not manager.startswith(PICTURED_WINDOW_MANAGER + ' '):
        expect_equal(driver.close()[0], 0, 'the exit status')
        raise Skip(f'docs/orbits.png has the frame {PICTURED_WINDOW_MANAGER} draws, and this is '
                   f'{manager}: the window\'s own area was compared, the frame was not')
    compare_pixels(pictured, png_rgb(framed_path),
                   'docs/orbits.png, against the window in its frame')
    expect_equal(driver.close()[0], 0, 'the exit status')


# What only this window does or meets, then the Linux platform's cases, by name; and the tests
# that run them: the test's name (after window_), then the case and its arguments.
CASES = {'desktop_dpi': desktop_dpi, 'under_window_manager': under_window_manager,
         'without_display': without_display, 'display_lost': display_lost,
         'readme_picture': readme_picture} | linux_cases.CASES
TESTS = [('desktop_dpi_120_on_96', ['desktop_dpi', '96', '120']),
         ('desktop_dpi_96_on_120', ['desktop_dpi', '120', '96']),
         ('under_window_manager', ['under_window_manager']),
         ('without_display', ['without_display']),
         ('display_lost', ['display_lost']),
         ('readme_picture', ['readme_picture'])] + linux_cases.TESTS

if __name__ == '__main__':
    sys.exit(main(X11Driver, sys.argv[1:], CASES, TESTS))

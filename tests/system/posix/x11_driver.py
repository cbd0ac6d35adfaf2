#!/usr/bin/env python3
"""The window scenario (tests/e2e/window_scenario.py) on the X11 window: the program under a
virtual X server of the test's own, without a window manager, typed into with xdotool.

    x11_driver.py CASE [ARGUMENT]

Needs ORBITS, ORBITS_TRACE and X_TOOL in the environment."""

import os
import signal
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, '..', '..', 'e2e'), os.path.join(HERE, '..', '..', 'support')]

from reference import Failure  # noqa: E402
from window_scenario import CannotDo, main  # noqa: E402
from x_display import XWindowDriver, keys, run, window_info, x_tool, xdotool  # noqa: E402

# The keysyms of the characters beyond ASCII that the key table types.
KEYSYMS = {'é': 'eacute', '€': 'EuroSign', '😀': 'U1F600', '´': 'dead_acute'}


class X11Driver(XWindowDriver):
    system = 'x11'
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


if __name__ == '__main__':
    sys.exit(main(X11Driver, sys.argv[1:]))

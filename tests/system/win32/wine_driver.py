#!/usr/bin/env python3
"""The window scenario (orbits_testing.window_scenario) on the Windows window: orbits.exe under
Wine, on a virtual X server of the test's own, typed into with xdotool, and asked with the probe
(orbits-win-probe.exe) what Windows knows of its windows.

    wine_driver.py CASE [ARGUMENT...]
    wine_driver.py --list       this driver's own cases, as ctest runs them

Needs WINDOWS_ORBITS and WINDOWS_PROBE (x86-64 Windows programs), WINE64, WINESERVER and
WINEPREFIX (the prefix that the set-up test made), ORBITS_TRACE and X_TOOL in the environment;
readme_picture also PNG_PIXELS and ORBITS_SOURCE_DIR (the checkout, whose docs/ it checks).
The tests share the prefix, so they run one at a time, and each leaves no Wine process behind."""

import os
import signal
import sys

from orbits_testing.reference import (CLIENT_SIZES, Failure, compare_pixels, crop_pixels,
                                      expect, expect_equal, expect_trace, orbits_trace, png_rgb,
                                      read_file, size_text, wait_until)
from orbits_testing.window_scenario import CannotDo, Skip, main, note, step
from orbits_testing.x_display import (XWindowDriver, keys, parent, run, window_info, x_tool,
                                      xdotool)

# Outputs whose failures show the box. The box gets the keyboard from a window manager, as on
# a desktop; without one Wine would leave it with the main window.
BOX_OUTPUTS = ('full', 'failing', 'tail', 'closed')
# Where a prefix keeps its desktop: the name of the default one, and each one's size.
EXPLORER_KEY = r'HKCU\Software\Wine\Explorer'
# The Wine that drew docs/windows.png (tools/readme-pictures, on Debian 12): the frame around
# the client area is Wine's own, and another version draws another.
PICTURED_WINE = 'wine-8.0'



def utf16_units(character):
    encoded = character.encode('utf-16-le')
    return [f'{int.from_bytes(encoded[i:i + 2], "little"):x}' for i in range(0, len(encoded), 2)]


class WineDriver(XWindowDriver):
    cannot_do = {
        'key_ctrl_tab': 'Windows types no character for Ctrl+Tab',
        'key_ctrl_alt_a': 'Ctrl+Alt is AltGr on Windows, and the US layout has no AltGr+A',
        'key_dead_key': 'a dead key needs a keysym that Wine\'s keyboard layout lacks',
        'key_input_method': 'no input method runs under Wine here',
        'key_held': 'the test\'s X server repeats no key: how often a held key repeats would '
                    'be up to the scheduler',
    }
    trace_outputs = ('file', 'pipe', 'null')
    skip_count = 5
    failing_prefix = (0, 'a pipe whose reader has gone takes nothing')

    def __init__(self):
        super().__init__()
        # Quiet, and without the downloads Wine offers for .NET and HTML rendering.
        os.environ.update(WINEDEBUG='-all',
                          WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d')
        self.environment = dict(os.environ)
        self.stop_wine()  # a test that was killed may have left its processes
        # One server for the whole test: Wine would stop it seconds after each program ends,
        # and start it (and its services) again, some two seconds, for the next.
        run(os.environ['WINESERVER'], '-p', quiet=True)
        self.told = set()
        # The command that runs a Windows program; in Wine's desktop too (use_desktop).
        self.wine = [os.environ['WINE64']]
        self.desktop = False

    def stop_wine(self):
        run(os.environ['WINESERVER'], '-k', check=False, quiet=True)
        run(os.environ['WINESERVER'], '-w', check=False, quiet=True)

    def stop(self):
        super().stop()
        if self.desktop:
            # The prefix is shared: the next test starts without a desktop.
            run(os.environ['WINE64'], 'reg', 'delete', EXPLORER_KEY, '/v', 'Desktop', '/f',
                check=False, quiet=True, timeout=180)
        self.stop_wine()

    def command(self):
        return [*self.wine, os.environ['WINDOWS_ORBITS']]

    def use_desktop(self, size):
        """Runs the programs in a Wine desktop of `size`, where Wine manages the windows itself,
        as Windows does: an X server without a window manager keeps a window at the size it was
        mapped with, and a window manager keeps a window of fixed size from being maximized.
        There the X window holds Wine's frame too.
        The desktop is the prefix's default (the registry's Explorer settings) rather than
        `explorer /desktop=` before each command: started that way, a console program (start,
        the probe) gets a console window of its own on Wine 10, which takes the keyboard from
        the window under test as it opens; started from here, it has this process's standard
        handles and no window."""
        run(os.environ['WINE64'], 'reg', 'add', EXPLORER_KEY + r'\Desktops', '/v', 'orbits', '/d',
            size, '/f', quiet=True, timeout=180)
        run(os.environ['WINE64'], 'reg', 'add', EXPLORER_KEY, '/v', 'Desktop', '/d', 'orbits',
            '/f', quiet=True, timeout=180)
        self.desktop = True

    def box_report_name(self):
        return 'Z:' + self.box_report  # the drive Wine gives the whole file system

    def probe(self, *arguments):
        """What the probe says, as a dictionary of its lines (`box` lists every button)."""
        # Through a file: Wine's desktop gives a program started in it no standard output of
        # ours on newer Wine, and may return before it has ended. The probe's last line there
        # says it ended, and how.
        report = os.path.join(self.work, 'probe.txt')
        if os.path.exists(report):
            os.remove(report)
        run(*self.wine, os.environ['WINDOWS_PROBE'], '--report', 'Z:' + report, *arguments)

        def whole():
            return os.path.exists(report) and b'\ndone ' in b'\n' + read_file(report)
        wait_until(whole, 'the probe\'s report', 60)
        said = read_file(report).decode()
        status = said.replace('\r', '').rstrip('\n').rsplit('\n', 1)[-1]
        if status != 'done 0':
            raise Failure(f'the probe {" ".join(arguments)} failed: {said}')
        lines = [line.split(' ', 1) for line in said.replace('\r', '').splitlines() if line]
        return {name: value for name, value in lines} | {
            'buttons': [value for name, value in lines if name == 'button']}

    def expect_probe(self, values, *arguments):
        shown = self.probe(*(arguments or ['window']))
        for name, value in values.items():
            expect_equal(shown.get(name), value, f'what Windows says of {name}')

    def tell_once(self, text):
        if text not in self.told:
            self.told.add(text)
            note(text)

    def prepare(self, output, dpi):
        # The system's resolution, set for every test since the prefix is shared. The first
        # program on the test's server also starts Wine's services: a second or two, but most
        # of a minute for the 32-bit Wine under emulation on a busy machine.
        run(os.environ['WINE64'], 'reg', 'add', r'HKCU\Control Panel\Desktop', '/v', 'LogPixels',
            '/t', 'REG_DWORD', '/d', str(dpi), '/f', quiet=True, timeout=180)
        if output in BOX_OUTPUTS:
            self.start_window_manager()

    def open_output(self, output):
        if output == 'file':
            return self.trace_path
        if output in ('pipe', 'tail'):
            return self.pipe_with_reader()
        if output in ('null', 'full'):
            return f'/dev/{output}'
        if output == 'failing':
            return self.pipe_without_reader()
        if output == 'closed':
            return None
        return super().open_output(output)

    def typing(self, stroke):
        if isinstance(stroke, tuple):
            raise CannotDo(f'a stroke of the kind {stroke[0]}')
        if len(stroke) == 1 and ord(stroke) > 0x7f:
            def post():
                self.tell_once('characters beyond ASCII are posted by the probe as the character '
                               'messages Windows delivers: typed with xdotool, Wine loses now '
                               'and then a key whose keysym is not in the keyboard layout it '
                               'read as it started')
                self.probe('char', *utf16_units(stroke))
            return post
        return lambda: keys(stroke)

    def check_placement(self, size):
        # Without a window manager the X window is the client area alone.
        self.expect_probe({'outer_corner': '198 171',
                           'client_size': f'{size[0]} {size[1]}'})
        info = window_info(self.window)
        expect_equal(f'{info["x"]} {info["y"]}', self.probe('window')['client_corner'],
                     'the client area on the screen, against where Windows has it')

    def check_window(self, size):
        # A single fixed border with the system menu and the minimize button only.
        self.expect_probe({'caption': 'Form1', 'caption_bar': 'yes', 'system_menu': 'yes',
                           'minimize_box': 'yes', 'maximize_box': 'no', 'sizing_border': 'no',
                           'state': 'normal'})
        # The system's size of icon for the desktop grows by 120 / 96.
        icon = {862: 32, 1061: 40}[size[0]]
        if f'Icon ({icon} x {icon})' not in run('xprop', '-id', self.window, '_NET_WM_ICON'):
            raise Failure(f'no {icon} x {icon} icon for the desktop')

    def check_background(self, colour):
        face = tuple(int(part) for part in self.probe('window')['button_face'].split())
        expect_equal(colour, face, 'the background, against the button-face colour')

    def box_frame(self):
        return parent(self.box)  # the window manager's frame

    def minimize_and_restore(self):
        self.probe('show', 'minimize')
        self.expect_probe({'state': 'minimized'})
        self.probe('show', 'restore')
        wait_until(lambda: self.probe('window')['state'] == 'normal', 'the window restored')
        xdotool('search', '--sync', '--onlyvisible', '--name', '^Form1$')
        xdotool('windowfocus', '--sync', self.window)

    def box_text_shown(self):
        return self.probe('box').get('text')

    def box_text(self, output):
        return {'full': r'Disk full\.', 'failing': r'I/O error (1109|1232|1233)\.',
                'closed': r'I/O error 105\.'}[output]

    def check_box(self):
        # MessageBoxW with the error icon and one OK button, owned by no window; the main
        # window is disabled meanwhile.
        box = self.probe('box')
        expect_equal((box.get('owner'), box.get('icon'), box['buttons'],
                      box.get('main_window_enabled')), ('none', 'yes', ['OK'], 'no'),
                     'the box\'s owner, icon, buttons and the main window enabled')

    def give_box_the_keyboard(self):
        xdotool('windowactivate', '--sync', self.box)

    def type_for_window_while_box_is_open(self, strokes):
        # The disabled main window cannot have the keyboard; the keys are typed at it all the
        # same, and posted to it as tools that type do.
        xdotool('windowfocus', self.window, check=False)
        keys(*strokes)
        note('the same characters also posted to the main window by the probe')
        self.probe('char', *[f'{ord(stroke):x}' for stroke in strokes])

    def check_after_box(self):
        # The program reports the box gone as MessageBoxW returns, and only then enables the
        # window and brings it to the front: a key typed in between reaches no window of its.
        wait_until(lambda: self.probe('window').get('foreground') == 'yes',
                   'the main window in front again once the box has gone')
        self.expect_probe({'enabled': 'yes', 'foreground': 'yes'})

    def dismiss_box_and_type(self, stroke):
        self.give_box_the_keyboard()
        self.program.send_signal(signal.SIGSTOP)
        try:
            keys('Return', stroke)
        finally:
            self.program.send_signal(signal.SIGCONT)
        self.wait_no_box()

    def output_so_far(self):
        if not self.reader:
            return b''
        with open(self.trace_path, 'rb') as file:
            return file.read()

    def mend_output(self):
        self.mend_pipe()

    def before_close(self):
        # The reader goes once the run's full blocks have reached it.
        wait_until(lambda: len(self.output_so_far()) >= 2688, 'the run at the reader')
        self.reader.terminate()
        self.reader.wait()

    def tail_message(self):
        return r'orbits: I/O error (1109|1232|1233)'

    def closed_output_ends(self, status, said):
        # Wine hands a closed descriptor over as a handle that fails every write, not as no
        # handle: the rest of a failed line then waits in the buffer, and fails again at the end.
        if (status, said) != (0, '') and not (status == 1 and said == 'orbits: I/O error 105'):
            raise Failure(f'status {status}, said {said!r}')


def expect_client_picture(driver, keys, size):
    """The client area, inside the frame Wine's desktop draws, shows the picture of `keys` keys
    on an image of `size`. The X window begins at the window's outer corner, frame and all; a
    maximized window has its frame's edges beyond the desktop's, and Wine 10 then shows the X
    window at the desktop's corner, with as much of the frame and the client area beyond it as
    the edge is wide: that much of the client area is not on the screen, and only what is, is
    compared."""
    said = driver.probe('window')
    outer = [int(part) for part in said['outer_corner'].split()]
    client = [int(part) for part in said['client_corner'].split()]
    left, top = client[0] - outer[0], client[1] - outer[1]
    info = window_info(driver.window)
    width = min(size[0], info['width'] - left)
    height = min(size[1], info['height'] - top)
    expect(size[0] - width <= left and size[1] - height <= left,
           f'the X window of {info["width"]} x {info["height"]} shows only {width} x {height} of '
           f'the client area of {size_text(size)}')
    if (width, height) == tuple(size):
        driver.expect_picture(keys, size, corner=(left, top))
        return
    expected_path = os.path.join(driver.work, f'expected-{keys}.png')
    orbits_trace(keys, size, expected_path)
    expected = crop_pixels(png_rgb(expected_path), (0, 0, width, height))
    shown_path = os.path.join(driver.work, 'shown.png')

    def shown():
        x_tool('grab', driver.window, shown_path)
        return crop_pixels(png_rgb(shown_path), (left, top, left + width, top + height))
    try:
        wait_until(lambda: shown() == expected, 'the picture', 20)
    except Failure:
        compare_pixels(shown(), expected, f'the picture of {keys} keys, as far as it is shown')
        raise


def show_state(driver):
    """The launcher's show state, given with `start` and passed by Windows in STARTUPINFO:
     - /max: the window opens maximized; Image1 fills the larger client area, so the first
       run has more steps, and the window shows its picture;
     - /min: the window opens minimized; restored, it has its normal size and the runs use it.
    In a Wine desktop (use_desktop)."""
    driver.start_display()
    driver.prepare('file', 96)
    driver.use_desktop('1280x1024')
    # start takes the program by its Windows path; a fresh prefix maps drive Z: to /.
    windows_path = 'Z:' + os.environ['WINDOWS_ORBITS'].replace('/', '\\')

    step('start /max: maximized, and the first run fills the larger client area')
    driver.launch(driver.trace_path, command=[*driver.wine, 'start', '/b', '/wait', '/max',
                                              windows_path])
    driver.expect_probe({'state': 'maximized'})
    size = tuple(int(part) for part in driver.probe('window')['client_size'].split())
    expect(size[0] > 862 and size[1] > 606, f'a client area of only {size}')
    keys('a')
    expect_client_picture(driver, 1, size)
    expect_equal(driver.close()[0], 0, 'the exit status')
    expect_trace(read_file(driver.trace_path), orbits_trace(1, size), 'the trace')

    step('start /min: minimized; restored, the normal size')
    # In a Wine desktop a minimized window stays on the screen as a small bar at the bottom.
    driver.launch(driver.trace_path, command=[*driver.wine, 'start', '/b', '/wait', '/min',
                                              windows_path])
    driver.expect_probe({'state': 'minimized'})
    driver.probe('show', 'restore')
    wait_until(lambda: driver.probe('window')['state'] == 'normal', 'the window restored', 5)
    xdotool('windowfocus', '--sync', driver.window)
    driver.expect_probe({'state': 'normal', 'client_size': '862 606'})
    keys('a')
    expect_client_picture(driver, 1, (862, 606))
    expect_equal(driver.close()[0], 0, 'the exit status')
    expect_trace(read_file(driver.trace_path), orbits_trace(1), 'the trace')


def first_key(driver, program):
    """`program`, an orbits.exe (the one a zip file holds, say), shows its window, a key runs
    its orbit there, and closed it ends with status 0, having written the trace of that key."""
    driver.start_display()
    driver.prepare('file', 96)
    driver.launch(driver.trace_path, command=[*driver.wine, program])
    keys('a')
    driver.expect_picture(1)
    expect_equal(driver.close()[0], 0, 'the exit status')
    expect_trace(read_file(driver.trace_path), orbits_trace(1), 'the trace')


def pose_for_picture(driver):
    """orbits.exe as the README pictures it: after three keys, at 96 dpi, in a Wine desktop,
    where Wine draws the window's frame itself as Windows does (under a window manager the
    frame would be the manager's). Returns what Windows says of the window; its X window then
    holds the frame and the client area, and nothing else."""
    driver.start_display()
    driver.prepare('file', 96)
    driver.use_desktop('1280x1024')
    driver.launch(driver.trace_path)
    keys('a', 'b', 'c')
    expect_client_picture(driver, 3, CLIENT_SIZES[96])
    said = driver.probe('window')
    info = window_info(driver.window)
    expect_equal(f'{info["x"]} {info["y"]}', said['outer_corner'],
                 'the X window\'s corner, against the window\'s corner Windows reports')
    expect_equal(f'{info["width"]} {info["height"]}', said['outer_size'],
                 'the X window\'s size, against the window\'s size Windows reports')
    return said


def screenshot(driver, output):
    """The README's picture of the Windows window, frame included, written to `output`."""
    pose_for_picture(driver)
    x_tool('grab', driver.window, output)
    expect_equal(driver.close()[0], 0, 'the exit status')


def readme_picture(driver):
    """docs/windows.png is orbits.exe as Wine shows it today, not the X11 window's picture:
    the picture of three keys in the client area; and, on the Wine that drew it, the size
    Windows reports for the window, frame included, and around the client area the frame Wine
    draws now, pixel for pixel (its caption, icon, buttons and borders). Another Wine draws
    another frame (Debian 13's has a taller caption): there the client area is checked, and the
    test is a skip that says the frame was not."""
    docs = os.path.join(os.environ['ORBITS_SOURCE_DIR'], 'docs')
    expect(read_file(os.path.join(docs, 'windows.png')) !=
           read_file(os.path.join(docs, 'orbits.png')),
           'docs/windows.png is docs/orbits.png, the picture of the X11 window')
    said = pose_for_picture(driver)
    now_path = os.path.join(driver.work, 'now.png')
    x_tool('grab', driver.window, now_path)
    now = png_rgb(now_path)
    pictured = png_rgb(os.path.join(docs, 'windows.png'))
    width, height = CLIENT_SIZES[96]
    expected = os.path.join(driver.work, 'expected-3.png')
    # Wine's frame has borders of one width left, right and below, and the caption above.
    border = (pictured[0] - width) // 2
    left, top = border, pictured[1] - height - border
    compare_pixels(crop_pixels(pictured, (left, top, left + width, top + height)),
                   png_rgb(expected), 'the client area of docs/windows.png')
    wine = run(os.environ['WINE64'], '--version').split()[0]
    if wine != PICTURED_WINE:
        expect_equal(driver.close()[0], 0, 'the exit status')
        raise Skip(f'docs/windows.png has the frame {PICTURED_WINE} draws, and this is {wine}: '
                   'its client area is the program\'s, its frame and size were not compared')
    expect_equal(f'{pictured[0]} {pictured[1]}', said['outer_size'],
                 'the size of docs/windows.png, against the window\'s size Windows reports')
    outer = [int(part) for part in said['outer_corner'].split()]
    client = [int(part) for part in said['client_corner'].split()]
    expect_equal((left, top), (client[0] - outer[0], client[1] - outer[1]),
                 'the client area\'s corner in docs/windows.png, against Wine\'s frame')

    # The frame: every pixel outside the client area, against the window Wine shows now.
    def frame(picture):
        rows = [crop_pixels(picture, (0, y, picture[0], y + 1))[2] for y in range(picture[1])]
        for y in range(top, top + height):
            rows[y] = rows[y][:3 * left] + bytes(3 * width) + rows[y][3 * (left + width):]
        return picture[0], picture[1], b''.join(rows)
    compare_pixels(frame(pictured), frame(now), 'the frame of docs/windows.png, against Wine\'s')
    expect_equal(driver.close()[0], 0, 'the exit status')


# What only the Windows window does or meets, by name; and the tests that run them: the
# test's name (after windows_), then the case and its arguments. The zip file's test runs
# first_key on the program it unpacked. The README's picture is of the x86-64 program, which
# CMakeLists.txt has readme_picture check; tools/readme-pictures runs screenshot.
CASES = {'show_state': show_state, 'first_key': first_key, 'screenshot': screenshot,
         'readme_picture': readme_picture}
TESTS = [('show_state', ['show_state'])]

if __name__ == '__main__':
    sys.exit(main(WineDriver, sys.argv[1:], CASES, TESTS))

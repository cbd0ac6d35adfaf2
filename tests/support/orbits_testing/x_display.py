"""A virtual X server of the test's own, and a window program driven on it with real key events,
checked with real screenshots: what the scenario's drivers share for the systems whose windows
show on X (the X11 window, and the Windows window under Wine).

Needs ORBITS_TRACE and X_TOOL (orbits-x-tool) in the environment."""

import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

from .reference import CLIENT_SIZES, Failure, expect, orbits_trace, size_text, wait_until
from .window_scenario import CannotDo, Driver


def run(*command, check=True, timeout=30, quiet=False, text_in=None):
    """Runs a command to its end and returns its standard output as text; a command that fails
    (when `check`) or does not end within `timeout` seconds fails the test. A `quiet` command's
    output goes nowhere: one that leaves a server behind, which would hold a pipe open.
    `text_in` is its standard input."""
    output = subprocess.DEVNULL if quiet else subprocess.PIPE
    try:
        done = subprocess.run(command, stdout=output, stderr=output, timeout=timeout, text=True,
                              input=text_in)
    except subprocess.TimeoutExpired:
        raise Failure(f'{" ".join(command)}: no answer within {timeout} s') from None
    if check and done.returncode != 0:
        raise Failure(f'{" ".join(command)} failed ({done.returncode}): {done.stderr or ""}')
    return done.stdout


def start_xvfb(work, screen='1280x1024x24', dpi=96):
    """Xvfb on a display number it picks itself, so that several run side by side; returns the
    server and its display once it takes connections. Its log goes to WORK/xvfb.log.

    -noreset: by default the server resets itself whenever its last client leaves, and drops
    the connections being made meanwhile; a short-lived client (an xprop that polls, an
    xdotool search) leaving just as a program connects then fails that program with "cannot
    open display", the more often the busier the machine. It also keeps what xrdb sets.
    -r: no auto-repeat. A key that xdotool holds longer than the repeat delay (660 ms), because
    the machine did not run it in time, would otherwise type again."""
    number_out, number_in = os.pipe()
    with open(os.path.join(work, 'xvfb.log'), 'wb') as log:
        server = subprocess.Popen(
            ['Xvfb', '-displayfd', str(number_in), '-screen', '0', screen, '-dpi', str(dpi),
             '-nolisten', 'tcp', '-noreset', '-r'], pass_fds=[number_in], stdout=log, stderr=log)
    os.close(number_in)
    # The server writes its display's number and a newline once it listens; a server that ends
    # first closes the pipe. The reading end stays open until the line is whole: the server
    # ends when it cannot write all of it.
    said = b''
    deadline = time.monotonic() + 20
    while not said.endswith(b'\n'):
        ready, _, _ = select.select([number_out], [], [], max(0, deadline - time.monotonic()))
        piece = os.read(number_out, 64) if ready else b''
        if not piece:
            break
        said += piece
    os.close(number_out)
    number = said.decode().strip() if said.endswith(b'\n') else ''
    if not number:
        server.kill()
        server.wait()
        with open(os.path.join(work, 'xvfb.log')) as log:
            raise Failure(f'Xvfb did not start: {log.read()}')
    return server, f':{number}'


def start_window_manager(work):
    """A small window manager on DISPLAY that frames and minimizes windows, announces its
    frames in _NET_FRAME_EXTENTS and keeps a window's static gravity; returns it once it is up.
    An empty configuration: title bars and borders only."""
    configuration = os.path.join(work, 'jwmrc')
    with open(configuration, 'w') as file:
        file.write('<?xml version="1.0"?>\n<JWM></JWM>\n')
    with open(os.path.join(work, 'wm.log'), 'wb') as log:
        manager = subprocess.Popen(['jwm', '-f', configuration], stdout=log,
                                   stderr=subprocess.STDOUT)
    try:
        wait_until(lambda: 'window id' in run('xprop', '-root', '_NET_SUPPORTING_WM_CHECK',
                                              check=False),
                   'the window manager to come up', timeout=10)
    except Failure:
        manager.kill()
        manager.wait()
        with open(os.path.join(work, 'wm.log')) as log:
            raise Failure(f'the window manager did not come up: {log.read()}') from None
    return manager


def end_group(process):
    """Ends `process` and every process of its group (it leads one: start_new_session), what
    it started included, whether the program still runs or has ended and left them."""
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


def x_tool(*arguments, check=True):
    return run(os.environ['X_TOOL'], *arguments, check=check)


def xdotool(*arguments, check=True, timeout=30):
    return run('xdotool', *arguments, check=check, timeout=timeout)


def keys(*names):
    """Real key events (xdotool key names) for the window that has the keyboard."""
    xdotool('key', '--delay', '30', *names)


def visible_windows(caption):
    found = xdotool('search', '--onlyvisible', '--name', f'^{caption}$', check=False)
    return found.split()


def window_info(window):
    """What xwininfo says of a window: its corner on the screen and its size."""
    info = run('xwininfo', '-id', window)

    def number(label):
        return int(re.search(rf'{label}: *(-?\d+)', info).group(1))
    return {'x': number('Absolute upper-left X'), 'y': number('Absolute upper-left Y'),
            'width': number('Width'), 'height': number('Height'), 'text': info}


def parent(window):
    """The window a window manager framed `window` in."""
    tree = run('xwininfo', '-children', '-id', window)
    return re.search(r'Parent window id: (0x[0-9a-f]+)', tree).group(1)


class XWindowDriver(Driver):
    """The scenario's driver for a window program on a virtual X server; a system's driver
    says how to run its program and what its system adds (the methods that raise
    NotImplementedError here, and the outputs it takes)."""

    screens = {96: '1280x1024x24', 120: '1280x1024x24'}

    def __init__(self):
        self.work = tempfile.mkdtemp(prefix='orbits-window-')
        self.servers = []       # the X server and the window manager
        self.cleanups = []      # what a case undoes once the programs have ended
        self.program = None     # the window program
        self.reader = None      # what reads a pipe on standard output
        self.window = self.box = None
        self.output = None
        self.file_size_limit = 'unlimited'
        self.trace_path = os.path.join(self.work, 'trace.txt')
        self.fifo = os.path.join(self.work, 'pipe')
        self.environment = dict(os.environ)
        self.box_report = os.path.join(self.work, 'boxes.txt')
        self.boxes_seen = []    # the X windows of the error boxes seen on the screen

    # --- What a system's driver provides ---------------------------------------------------

    def command(self):
        """The command that runs the window program."""
        raise NotImplementedError

    def prepare(self, output, dpi):
        """What the system needs on the new X server before the program starts."""

    def open_output(self, output):
        """Standard output for `output`: a path, a descriptor, or None for closed."""
        raise CannotDo(f'no standard output of the kind {output}')

    def box_report_name(self):
        """The report of the error boxes as the program names the file."""
        return self.box_report

    # --- The X server and the program ------------------------------------------------------

    def start(self, output, dpi=96):
        self.output = output
        self.start_display(dpi)
        self.prepare(output, dpi)
        stdout = self.open_output(output)
        self.launch(stdout, self.file_size_limit)

    def start_display(self, dpi=96, screen=None):
        """The test's X server, of `screen` (the system's screen for `dpi` unless given), made
        the display of this process and of the programs it starts."""
        server, display = start_xvfb(self.work, screen or self.screens[dpi], dpi)
        self.servers.append(server)
        os.environ['DISPLAY'] = self.environment['DISPLAY'] = display

    def start_window_manager(self):
        self.servers.append(start_window_manager(self.work))

    def launch(self, stdout, file_size_limit='unlimited', command=None):
        """Starts `command` (the system's command for its program unless given) as from a
        terminal (a shell script starts background commands with SIGINT ignored; env gives it
        back) with its standard output on `stdout`, waits for its window and gives it the
        keyboard."""
        # The program reports every error box it shows there (ORBITS_BOX_REPORT).
        self.environment['ORBITS_BOX_REPORT'] = self.box_report_name()
        # The X server may give a new program the window ids of one that has ended.
        self.boxes_seen = []
        command = ['env', '--default-signal=INT,HUP', 'prlimit',
                   f'--fsize={file_size_limit}:unlimited', *(command or self.command())]
        errors = open(os.path.join(self.work, 'orbits.err'), 'wb')
        # A session of its own, so that stop() ends whatever the program started (Wine's
        # loaders, an emulator, a shell's children) with it.
        if stdout is None:
            command = ['sh', '-c', 'exec "$@" >&-', 'sh', *command]
            self.program = subprocess.Popen(command, stderr=errors, env=self.environment,
                                            start_new_session=True)
        elif isinstance(stdout, int):
            self.program = subprocess.Popen(command, stdout=stdout, stderr=errors,
                                            env=self.environment, start_new_session=True)
            os.close(stdout)
        else:
            with open(stdout, 'wb') as file:
                self.program = subprocess.Popen(command, stdout=file, stderr=errors,
                                                env=self.environment, start_new_session=True)
        errors.close()
        # Generous: the 32-bit Windows program starts under an emulated Wine, which takes
        # over a minute on a busy machine; a window that shows at all shows well before this.
        found = xdotool('search', '--sync', '--onlyvisible', '--name', '^Form1$',
                        check=False, timeout=240)
        if not found:
            raise Failure('no window captioned Form1')
        self.window = found.split()[0]
        xdotool('windowfocus', '--sync', self.window)

    def stop(self):
        if self.program:
            end_group(self.program)
        if self.reader and self.reader.poll() is None:
            self.reader.kill()
            self.reader.wait()
        for server in reversed(self.servers):
            if server.poll() is None:
                server.terminate()
                server.wait()
        for cleanup in reversed(self.cleanups):
            cleanup()
        shutil.rmtree(self.work, ignore_errors=True)

    def said(self):
        """What the program said on standard error."""
        with open(os.path.join(self.work, 'orbits.err'), 'rb') as file:
            return file.read().decode('utf-8', 'replace').replace('\r', '').strip()

    def explain(self):
        if os.path.exists(os.path.join(self.work, 'orbits.err')) and self.said():
            print(f'--- standard error of the program:\n{self.said()}')

    def alive(self):
        return self.program.poll() is None

    def expect_alive(self):
        expect(self.alive(), f'the program has ended ({self.program.returncode})')

    def wait_exit(self, timeout=20, what='the close'):
        """The program's exit status (minus the signal's number when a signal ended it), once
        it has ended; a program that still runs `timeout` seconds later fails the test."""
        try:
            return self.program.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f'the program still runs {timeout} s after {what} '
                          f'({self.box_count()} error boxes open)') from None

    # --- Outputs ---------------------------------------------------------------------------

    def fifo_ends(self, path):
        """A FIFO made at `path`, and its reading and writing ends, opened without waiting for
        each other. The writing end is open before a reader reads: reading a pipe that no one
        has open for writing is reading its end."""
        os.mkfifo(path)
        reader = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
        writer = os.open(path, os.O_WRONLY)
        os.set_blocking(reader, True)
        return reader, writer

    def pipe_with_reader(self):
        """A pipe on standard output whose reader keeps all that comes in the trace file. The
        reader is there before the program writes."""
        reader, writer = self.fifo_ends(self.fifo)
        self.attach_reader(reader)
        return writer

    def attach_reader(self, descriptor):
        os.set_blocking(descriptor, True)
        with open(self.trace_path, 'wb') as trace:
            self.reader = subprocess.Popen(['cat'], stdin=descriptor, stdout=trace)
        os.close(descriptor)

    def pipe_without_reader(self):
        """A pipe on standard output whose reader has gone: every write fails."""
        reader, writer = self.fifo_ends(self.fifo)
        os.close(reader)
        return writer

    def mend_pipe(self):
        """A reader for the pipe again. The program holds its writing end, so the reading end
        opens at once, and the reader is there when this returns."""
        self.attach_reader(os.open(self.fifo, os.O_RDONLY))

    # --- Keys and pictures -----------------------------------------------------------------

    def type_text(self, text):
        xdotool('type', '--delay', '0', text)

    def type_ahead(self, strokes):
        """The program stopped while the keys are typed finds them all waiting, as on a busy
        machine."""
        typings = [self.typing(stroke) for stroke in strokes]
        self.program.send_signal(signal.SIGSTOP)
        try:
            for typing in typings:
                typing()
        finally:
            self.program.send_signal(signal.SIGCONT)

    def expect_picture(self, keys, size=None, corner=None):
        size = size or CLIENT_SIZES[96]
        picture = os.path.join(self.work, f'expected-{keys}.png')
        orbits_trace(keys, size, picture)
        where = [str(corner[0]), str(corner[1])] if corner else []
        done = subprocess.run([os.environ['X_TOOL'], 'expect', self.window, picture, '20', *where],
                              stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            raise Failure(f'the window does not show the picture of {keys} keys at '
                          f'{size_text(size)}: {done.stderr.strip()}')

    def client_size(self):
        info = window_info(self.window)
        return info['width'], info['height']

    def caption(self):
        return xdotool('getwindowname', self.window).strip()

    def plain_colour(self, behind_box=False):
        over = [self.box_frame()] if behind_box else []
        done = subprocess.run([os.environ['X_TOOL'], 'plain', self.window, *over],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            return None
        return tuple(int(part) for part in done.stdout.split())

    def box_frame(self):
        """The window that lies over the main window where the box is."""
        return self.box

    def expect_focus(self, where):
        focused = xdotool('getwindowfocus').strip()
        if int(focused) != int(self.window):
            raise Failure(f'the keyboard is with window {focused}, not the window {self.window}')

    # --- The error box ---------------------------------------------------------------------

    def box_count(self):
        return len(visible_windows('orbits'))

    def boxes(self):
        """The program's report: a line "shown CAPTION TEXT" (between tabs) as it asks for a
        box, "gone" once that box has gone."""
        boxes = []
        if os.path.exists(self.box_report):
            with open(self.box_report, 'rb') as file:
                lines = file.read().decode('utf-8').replace('\r', '').splitlines()
            for line in lines:
                if line == 'gone':
                    expect(boxes and not boxes[-1][2], f'a box gone that was not shown: {lines}')
                    boxes[-1][2] = True
                else:
                    shown, caption, text = line.split('\t')
                    expect(shown == 'shown' and (not boxes or boxes[-1][2]),
                           f'a box shown while another was open: {lines}')
                    boxes.append([caption, text, False])
        return [tuple(box) for box in boxes]

    def wait_box(self):
        # A window of its own: a box that went leaves a window that no later box can be.
        boxes = wait_until(lambda: [box for box in visible_windows('orbits')
                                    if box not in self.boxes_seen],
                           'an error box captioned orbits, in a window of its own')
        expect(len(boxes) == 1, f'{len(boxes)} new error boxes on the screen')
        self.box = boxes[0]
        self.boxes_seen.append(self.box)
        return xdotool('getwindowname', self.box).strip(), self.box_text_shown()

    def box_text_shown(self):
        raise NotImplementedError

    def wait_no_box(self):
        wait_until(lambda: self.box_count() == 0, 'the error box to go', timeout=10)

    def dismiss_box(self):
        self.give_box_the_keyboard()
        keys('Return')
        self.wait_no_box()

    def give_box_the_keyboard(self):
        xdotool('windowfocus', '--sync', self.box)

    # --- Closing ---------------------------------------------------------------------------

    def close(self, timeout=20):
        """What the window manager's close button does."""
        x_tool('close', self.window)
        return self.wait_exit(timeout), self.said()

    def trace(self):
        if self.reader:
            self.reader.wait(timeout=20)
        if self.output in ('null', 'full', 'closed') or not os.path.exists(self.trace_path):
            return None
        with open(self.trace_path, 'rb') as file:
            return file.read()

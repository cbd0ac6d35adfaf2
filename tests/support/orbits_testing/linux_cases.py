"""The window program's cases of the Linux platform, run by the window's driver (an
XWindowDriver; the X11 window's x11_driver.py runs them): standard output on a terminal, the
faults of standard output a user meets, a file system that fills up, and memcheck. Needs
ORBITS, ORBITS_TRACE, X_TOOL and PTY_RUN in the environment, and VALGRIND_ORBITS and
VALGRIND_ORBITS_TRACE (the programs built without sanitizers) for memcheck, with
VALGRIND_SUPPRESSIONS, the file of what the libraries under the window's toolkit lose."""

import os
import signal
import subprocess
import tempfile

from .reference import (Failure, expect, expect_equal, expect_trace, orbits_trace, read_file,
                        wait_until)
from .window_scenario import Skip, step
from .x_display import keys, x_tool


def stdout_terminal(driver):
    """Started from a terminal, the program writes every line of the trace as it ends: after a
    key the whole run is on the terminal at once (on a file, the last bytes would wait in the
    buffer). The bytes are those of orbits-trace, CR LF included."""
    driver.start_display()
    shown = os.path.join(driver.work, 'terminal.txt')
    # The runner says nothing itself.
    driver.launch('/dev/null', command=[os.environ['PTY_RUN'], shown, os.environ['ORBITS']])
    for count in (1, 2):
        step(f'key {count}: its whole run is on the terminal')
        keys('a')
        driver.expect_picture(count)
        expected = orbits_trace(count)
        wait_until(lambda: read_file(shown) == expected,
                   f'the terminal to show the trace of {count} keys', timeout=5)
    step('close: status 0, nothing more')
    status, said = driver.close()
    expect_equal(status, 0, f'the exit status (standard error: {said!r})')
    expect_trace(read_file(shown), orbits_trace(2), 'what the terminal shows')


def failing_key(driver, key):
    """The key brings up the box, the program lives on, and the box goes."""
    keys(key)
    driver.wait_box()
    driver.expect_alive()
    driver.dismiss_box()
    driver.expect_alive()


def expect_tail_status(driver, message):
    """Closing the window ends the program. A tail still in the buffer that cannot be written
    is an error with its message; with nothing left over the status is 0."""
    status, said = driver.close()
    expect(status in (0, 1), f'the exit status {status}')
    expect_equal(said, '' if status == 0 else f'orbits: {message}',
                 f'standard error with status {status}')


def expect_null_stdout(driver):
    """Descriptor 1 is /dev/null, open for reading only: neither the X connection nor a font
    file can be opened in its place and receive the trace."""
    pid = driver.program.pid
    target = os.readlink(f'/proc/{pid}/fd/1')
    expect_equal(target, '/dev/null', 'what descriptor 1 is')
    with open(f'/proc/{pid}/fdinfo/1') as info:
        flags = next(line.split()[1] for line in info if line.startswith('flags:'))
    # The low two bits of the octal flags are the access mode; 0 is read-only.
    expect(int(flags, 8) & 3 == 0, f'descriptor 1 is open for writing (flags {flags})')


def stdout_faults(driver):
    """Standard output fails under the window program in the ways a user meets, and each time
    the error box comes up and the program goes on:
     - `orbits | head -c 10`: head takes ten bytes and leaves; the program is not killed by
       SIGPIPE, and head printed exactly the first ten bytes of the trace;
     - started with standard output closed: descriptor 1 is held by /dev/null, read-only, and
       every key reports the failed write;
     - a terminal that has gone away (its other side closed, so every write fails with EIO);
     - a pipe whose reader has gone: not SIGPIPE, the box; and SIGINT (Ctrl+C in the
       terminal) still ends the program at once, even with the box open."""
    driver.start_display()

    step('orbits | head -c 10: head gets the first ten bytes and leaves')
    reader, writer = driver.fifo_ends(os.path.join(driver.work, 'head-pipe'))
    with open(os.path.join(driver.work, 'head.txt'), 'wb') as kept:
        head = subprocess.Popen(['head', '-c', '10'], stdin=reader, stdout=kept)
    os.close(reader)
    driver.launch(writer)
    keys('a')
    expect_equal(head.wait(timeout=20), 0, 'the status of head')
    one_picture = os.path.join(driver.work, 'one.png')
    expect_trace(read_file(os.path.join(driver.work, 'head.txt')),
                 orbits_trace(1, picture=one_picture)[:10], 'what head printed')

    # Whether the first run outran head is up to the scheduler: it either finished (its
    # picture shows) or failed later in the run (the box is up).
    def first_run_settled():
        driver.expect_alive()
        return driver.box_count() > 0 or subprocess.run(
            [os.environ['X_TOOL'], 'expect', driver.window, one_picture, '0'],
            stderr=subprocess.DEVNULL).returncode == 0
    wait_until(first_run_settled, 'the first run to finish or show the box', timeout=10)
    if driver.box_count() > 0:
        driver.wait_box()
        driver.dismiss_box()
    driver.expect_alive()

    step('orbits | head -c 10: with head gone, every key shows the box and the program goes on')
    failing_key(driver, 'b')
    failing_key(driver, 'c')
    expect_tail_status(driver, 'I/O error 1032')

    step('standard output closed: descriptor 1 is /dev/null, read-only, before and after keys')
    driver.launch(None)
    expect_null_stdout(driver)
    failing_key(driver, 'a')
    failing_key(driver, 'b')
    expect_null_stdout(driver)
    # Nothing is ever buffered for a descriptor that is not open for output: nothing is lost
    # at the end that the boxes did not already report.
    status, said = driver.close()
    expect_equal(status, 0, f'the exit status (standard error: {said!r})')

    step('a terminal that has gone away: every key shows the box, the program goes on')
    driver.launch('/dev/null',
                  command=[os.environ['PTY_RUN'], '--hang-up', os.environ['ORBITS']])
    failing_key(driver, 'a')
    failing_key(driver, 'b')
    # Each failing write on a terminal is a whole line, and the line is dropped with it, so
    # nothing is left over for the end.
    expect_equal(driver.close(), (0, ''), 'the exit status and standard error')

    step('a pipe without a reader: the box, not the end of the program')
    driver.launch(driver.pipe_without_reader())
    failing_key(driver, 'a')

    step('SIGINT ends it at once, even with the box open')
    keys('b')
    driver.wait_box()
    driver.program.send_signal(signal.SIGINT)
    expect_equal(driver.wait_exit(15, 'SIGINT'), -signal.SIGINT, 'how the program ended')


def full_disk(driver):
    """The trace on a file system that fills up (a 16 KiB tmpfs, mounted here; root only):
     - six runs (16194 bytes) fit; the seventh fails when the file reaches 16384 bytes, the
       error box comes up and the program goes on;
     - what reached the file is exactly the first 16384 bytes of the trace of seven keys;
     - the next key fails the same way;
     - closing the window: the rest of the failed line, still buffered, cannot be written
       either; the program says so on standard error and exits with 1.
    A skip when not root or when mounting is refused (a container without the right to
    mount)."""
    if os.geteuid() != 0:
        raise Skip('mounting a 16 KiB file system needs root')
    disk = tempfile.mkdtemp(prefix='orbits-disk-')
    mounting = subprocess.run(['mount', '-t', 'tmpfs', '-o', 'size=16k', 'orbits-test', disk],
                              stderr=subprocess.PIPE, text=True)
    if mounting.returncode != 0:
        os.rmdir(disk)
        raise Skip(f'mount -t tmpfs refused: {mounting.stderr.strip()}')

    # Undone once the programs have ended: an open file keeps the file system busy.
    def unmount():
        if subprocess.run(['umount', disk]).returncode != 0:
            subprocess.run(['umount', '-l', disk])
        os.rmdir(disk)
    driver.cleanups.append(unmount)

    driver.start_display()
    trace = os.path.join(disk, 'trace.txt')
    seven = orbits_trace(7)

    step('six runs fit: no box, whole 128-byte blocks on the disk')
    driver.launch(trace)
    keys('a', 'b', 'c', 'd', 'e', 'f')
    driver.expect_picture(6)
    expect_equal(driver.box_count(), 0, 'error boxes while there is room')
    # 6 x 2699 = 16194 bytes, of which 126 whole blocks are written.
    expect_equal(len(read_file(trace)), 16128, 'bytes on the disk')

    step('the seventh run fills the disk: the box, and an exact prefix of the trace')
    keys('g')
    driver.wait_box()
    driver.expect_alive()
    expect_trace(read_file(trace), seven[:16384], 'what reached the disk')
    driver.dismiss_box()

    step('the disk is still full: the next key shows the box again')
    failing_key(driver, 'h')

    step('closing the window: the buffered rest cannot be written, and that is an error')
    expect_equal(driver.close(), (1, 'orbits: Disk full'), 'the exit status and standard error')
    expect_trace(read_file(trace), seven[:16384], 'the file after the failure')


def valgrind(driver):
    """The window program and orbits-trace under valgrind's memcheck, built without sanitizers:
     - orbits-trace with a picture, and on /dev/full;
     - the window program with its trace on a file: three keys, the window shows the third
       picture and the file holds exactly the trace of orbits-trace;
     - with its trace on /dev/full: the error box, dismissed, another key and its box, closed.
    Every run must end with its own status and no memcheck error: no invalid access, no use of
    uninitialised memory, no memory definitely lost (the suppressions name only what the font
    libraries under the toolkit lose themselves)."""
    if not os.environ.get('VALGRIND_ORBITS') or not os.environ.get('VALGRIND_ORBITS_TRACE'):
        raise Skip('no programs built without sanitizers were given: configure with '
                   'ORBITS_VALGRIND_ORBITS and ORBITS_VALGRIND_TRACE (make test-build does)')
    work = driver.work
    # 99 only ever means a memcheck error: the programs' own statuses are 0, 1 and 2.
    memcheck = ['valgrind', '--tool=memcheck', '--error-exitcode=99', '--leak-check=full',
                '--errors-for-leak-kinds=definite', '--show-leak-kinds=definite',
                f'--suppressions={os.environ["VALGRIND_SUPPRESSIONS"]}']

    def expect_clean(log, expected, actual):
        said = read_file(log).decode('utf-8', 'replace')
        if actual != expected or 'ERROR SUMMARY: 0 errors' not in said:
            print(said)
            raise Failure(f'status {actual} (expected {expected}), memcheck\'s log above')

    step('orbits-trace: 20 keys and the picture of the last run')
    log, last, trace = (os.path.join(work, name) for name in ('trace.log', 'last.png', '20.txt'))
    with open(trace, 'wb') as output:
        status = subprocess.run([*memcheck, f'--log-file={log}',
                                 os.environ['VALGRIND_ORBITS_TRACE'], '--keys', '20',
                                 '--picture', last], stdout=output).returncode
    expect_clean(log, 0, status)
    expected_picture = os.path.join(work, 'expected20.png')
    expect_trace(read_file(trace), orbits_trace(20, picture=expected_picture), 'the trace')
    expect(read_file(last) == read_file(expected_picture), 'not the picture of the 20th run')

    step('orbits-trace on /dev/full: status 1')
    log = os.path.join(work, 'full.log')
    with open('/dev/full', 'wb') as full:
        status = subprocess.run([*memcheck, f'--log-file={log}',
                                 os.environ['VALGRIND_ORBITS_TRACE'], '--keys', '2'],
                                stdout=full, stderr=subprocess.DEVNULL).returncode
    expect_clean(log, 1, status)

    driver.start_display()

    # The window program, closed, ends with status 0 and a clean log. Valgrind's leak check at
    # the end takes a while, longer on a busy machine.
    def close_clean(log):
        x_tool('close', driver.window)
        try:
            status = driver.wait_exit(60)
        except Failure:
            print(read_file(log).decode('utf-8', 'replace').splitlines()[-5:])
            raise
        expect_clean(log, 0, status)

    step('orbits, trace on a file: three keys')
    log = os.path.join(work, 'orbits.log')
    driver.launch(driver.trace_path,
                  command=[*memcheck, f'--log-file={log}', os.environ['VALGRIND_ORBITS']])
    keys('a', 'b', 'c')
    driver.expect_picture(3)
    close_clean(log)
    expect_trace(read_file(driver.trace_path), orbits_trace(3), 'the trace')

    step('orbits, trace on /dev/full: the box twice, then closed')
    log = os.path.join(work, 'box.log')
    driver.launch('/dev/full',
                  command=[*memcheck, f'--log-file={log}', os.environ['VALGRIND_ORBITS']])
    failing_key(driver, 'a')
    failing_key(driver, 'b')
    close_clean(log)


# The cases by name, and the tests that run them: the test's name, then the case's.
CASES = {'stdout_terminal': stdout_terminal, 'stdout_faults': stdout_faults,
         'full_disk': full_disk, 'valgrind': valgrind}
TESTS = [(name, [name]) for name in CASES]

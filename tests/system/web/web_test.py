#!/usr/bin/env python3
"""The page, orbits.html, in real headless Chromium with real key events, checked against the
Linux orbits-trace: the same trace byte for byte, the same pixels.

    web_test.py CASE PAGE            runs one case (the names are below)
    web_test.py screenshot PAGE PNG  the page after three keys, for the README

Needs ORBITS_TRACE (the Linux orbits-trace) and PNG_PIXELS (orbits-png-pixels) in the
environment."""

import os
import re
import sys

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from browser import (Failure, Page, compare_pixels, orbits_trace, png_rgb, sha256,
                     start_orbits_trace, wait_until)

RUN_BYTES = 2699  # one run: 87 lines of 31 bytes and an empty line
MAPS = ['half-turn', 'doubling', 'shift']  # the map of the next run after 0, 1, 2 runs
SHOWN_LINES = 500  # the console shows the last 500 lines


def expect(condition, message):
    if not condition:
        raise Failure(message)


def expect_equal(actual, expected, what):
    if actual != expected:
        raise Failure(f'{what}: {actual!r}, expected {expected!r}')


def expect_trace(actual, expected, what):
    """The page's trace (a string) against orbits-trace's bytes."""
    actual = actual.encode('utf-8')
    if actual == expected:
        return
    at = next((i for i, (a, b) in enumerate(zip(actual, expected)) if a != b),
              min(len(actual), len(expected)))
    raise Failure(f'{what}: {len(actual)} bytes, expected {len(expected)}; they differ from '
                  f'byte {at}: {actual[at:at + 40]!r}, expected {expected[at:at + 40]!r}')


def expected_picture(page, keys, size=None):
    path = os.path.join(page.work, f'expected-{keys}.png')
    orbits_trace(keys, size=size, picture=path)
    return png_rgb(path)


def expect_status(page, runs):
    status = page.script("return document.getElementById('status').textContent")
    expect('Type any key' in status, f'the status line does not say what to do: {status!r}')
    expect(f'Next: the {MAPS[runs % 3]} map' in status,
           f'after {runs} runs the status line does not name the {MAPS[runs % 3]} map: {status!r}')


def last_lines(trace_bytes, count):
    """The console's text for a trace: its last `count` lines, without carriage returns."""
    lines = trace_bytes.decode('ascii').replace('\r', '').splitlines(keepends=True)
    return ''.join(lines[-count:])


def expect_console(page, trace_bytes):
    shown = page.script("return document.getElementById('console').textContent")
    expect_equal(shown, last_lines(trace_bytes, SHOWN_LINES), 'the console')


def expect_plain_canvas(page, colour, what):
    width, height, pixels = page.canvas_rgb()
    expect(pixels == bytes(colour) * (width * height), f'the canvas is not all {what}')


def box_state(page):
    return page.script("""
        const box = document.getElementById('error-box');
        return {open: box.open, title: document.getElementById('error-title').textContent,
                text: document.getElementById('error-text').textContent,
                focusInBox: box.contains(document.activeElement),
                focus: document.activeElement.id, runs: orbits.runs(),
                status: document.getElementById('status').textContent};""")


def type_keys(page, *keys):
    ActionChains(page.driver).send_keys(*keys).perform()


# --- The typed keys: real key events from the driver ---------------------------------------

def keys(*sequence):
    """Keys the driver types, one after the other."""
    return lambda page: ActionChains(page.driver).send_keys(*sequence).perform()


def chord(modifier, key):
    """`key` typed with `modifier` held."""
    return lambda page: ActionChains(page.driver).key_down(modifier).send_keys(key).key_up(
        modifier).perform()


def alone(modifier):
    return lambda page: ActionChains(page.driver).key_down(modifier).key_up(modifier).perform()


def composed(composing, committed):
    """An input method (or a dead key) composing `composing` and committing `committed`."""
    def compose(page):
        page.driver.execute_cdp_cmd('Input.imeSetComposition', {
            'text': composing, 'selectionStart': len(composing), 'selectionEnd': len(composing)})
        page.driver.execute_cdp_cmd('Input.insertText', {'text': committed})
    return compose


def held(letter, repeats):
    """`letter` held down until the keyboard repeated it `repeats` times."""
    def hold(page):
        event = {'key': letter, 'code': f'Key{letter.upper()}', 'text': letter,
                 'unmodifiedText': letter, 'windowsVirtualKeyCode': ord(letter.upper())}
        for repeat in [False] + [True] * repeats:
            page.driver.execute_cdp_cmd('Input.dispatchKeyEvent',
                                        {'type': 'keyDown', 'autoRepeat': repeat, **event})
        page.driver.execute_cdp_cmd('Input.dispatchKeyEvent', {'type': 'keyUp', **event})
    return hold


def focused(element_id):
    return lambda page: expect_equal(page.script('return document.activeElement.id'),
                                     element_id, 'the element with the focus')


# What is typed, how (the driver's key actions; the browser's own input method and key repeat
# where those cannot type it), the runs it adds, and what else must hold afterwards.
KEY_TABLE = [
    ('a', keys('a'), 1, None),
    ('Tab moves the focus to the first control', keys(Keys.TAB), 0, focused('save-trace')),
    ('b, typed while a control has the focus', keys('b'), 1, focused('keys')),
    ('Alt+x', chord(Keys.ALT, 'x'), 0, None),
    ('the arrows', keys(Keys.LEFT, Keys.RIGHT, Keys.UP, Keys.DOWN), 0, None),
    ('F1', keys(Keys.F1), 0, None),
    ('Shift alone', alone(Keys.SHIFT), 0, None),
    ('Insert, Delete, Home, End, Page Up, Page Down',
     keys(Keys.INSERT, Keys.DELETE, Keys.HOME, Keys.END, Keys.PAGE_UP, Keys.PAGE_DOWN), 0, None),
    ('Enter', keys(Keys.ENTER), 1, None),
    ('Escape', keys(Keys.ESCAPE), 1, None),
    ('Backspace', keys(Keys.BACKSPACE), 1, None),
    ('Space', keys(Keys.SPACE), 1, None),
    ('Ctrl+A', chord(Keys.CONTROL, 'a'), 1, None),
    ('Ctrl+I, the tab character', chord(Keys.CONTROL, 'i'), 1, focused('keys')),
    ('Ctrl+Space', chord(Keys.CONTROL, ' '), 1, None),
    ('é and €', keys('é€'), 2, None),
    ('a dead key and its letter', composed('´', 'é'), 1, None),
    ('two characters from an input method', composed('にほん', '日本'), 2, None),
    ('q held down: the press and two repeats', held('q', 2), 3, None),
]


def case_keys(path):
    """Before the first key the canvas is the button-face grey at its designed size; every
    character runs once and nothing else runs; the page then holds exactly what the Linux
    program writes and draws for that many keys."""
    with Page(path) as page:
        page.load()
        state = page.script("""
            const canvas = document.getElementById('form');
            const rect = canvas.getBoundingClientRect();
            const probe = document.body.appendChild(document.createElement('div'));
            probe.style.background = 'ButtonFace';
            const face = getComputedStyle(probe).backgroundColor;
            probe.remove();
            return {size: orbits.size(), canvas: [canvas.width, canvas.height],
                    css: [rect.width, rect.height],
                    rendering: getComputedStyle(canvas).imageRendering,
                    face, runs: orbits.runs(), trace: orbits.trace(),
                    savePicture: document.getElementById('save-picture').disabled,
                    icon: document.getElementById('icon').href.slice(0, 22),
                    focus: document.activeElement.id};""")
        expect_equal(state['size'], [862, 606], 'size()')
        expect_equal(state['canvas'], [862, 606], 'the canvas in device pixels')
        expect_equal(state['css'], [862, 606], 'the canvas on the page, in CSS pixels')
        expect_equal(state['rendering'], 'pixelated', 'the canvas\'s image-rendering')
        expect_equal((state['runs'], state['trace']), (0, ''), 'runs and trace before a key')
        expect(state['savePicture'], 'Save picture is enabled before there is a picture')
        expect_equal(state['focus'], 'keys', 'the focus at the start')
        expect_equal(state['icon'], 'data:image/png;base64,', 'the icon in the browser\'s tab')
        face = tuple(int(part) for part in re.findall(r'\d+', state['face'])[:3])
        expect(face != (255, 255, 255), 'the button face is white')
        expect_plain_canvas(page, face, f'the button face {face} before the first key')
        expect_status(page, 0)

        runs = 0
        for name, typing, adds, then in KEY_TABLE:
            typing(page)
            runs += adds
            try:
                page.wait_for_runs(runs)
                if then:
                    then(page)
            except Failure as failure:
                raise Failure(f'{name}: {failure}') from None
            print(f'ok: {name}: {runs} runs', flush=True)

        expected = orbits_trace(runs)
        expect_trace(page.trace(), expected, f'the trace of {runs} keys')
        expect_console(page, expected)
        expect_status(page, runs)
        compare_pixels(page.canvas_rgb(), expected_picture(page, runs, None),
                       f'the canvas after {runs} keys')


def case_downloads(path):
    """Save trace downloads the exact bytes, CR LF included; Save picture a PNG of the
    canvas's pixels; the keys go on at once after either."""
    with Page(path) as page:
        page.load()
        type_keys(page, 'abcd')
        page.wait_for_runs(4)
        page.driver.find_element(By.ID, 'save-trace').click()
        saved = page.downloaded('orbits-trace.txt')
        expected = orbits_trace(4)
        expect(saved == expected, f'the saved trace: {len(saved)} bytes, not the {len(expected)} '
                                  'bytes of orbits-trace --keys 4')
        page.driver.find_element(By.ID, 'save-picture').click()
        saved_picture = os.path.join(page.downloads, 'orbits.png')
        page.downloaded('orbits.png')
        compare_pixels(png_rgb(saved_picture), expected_picture(page, 4), 'the saved picture')
        type_keys(page, 'e')
        page.wait_for_runs(5)


def case_device_pixel_ratio_2(path):
    """At device pixel ratio 2 the canvas has twice the pixels, shown at the designed size on
    the page, and a run has 173 steps: orbits-trace at 1724x1212, byte for byte and pixel
    for pixel."""
    with Page(path, flags=['--force-device-scale-factor=2']) as page:
        page.load()
        state = page.script("""
            const canvas = document.getElementById('form');
            const rect = canvas.getBoundingClientRect();
            return {ratio: devicePixelRatio, size: orbits.size(),
                    canvas: [canvas.width, canvas.height], css: [rect.width, rect.height]};""")
        expect_equal(state['ratio'], 2, 'devicePixelRatio')
        expect_equal(state['size'], [1724, 1212], 'size()')
        expect_equal(state['canvas'], [1724, 1212], 'the canvas in device pixels')
        expect_equal(state['css'], [862, 606], 'the canvas on the page, in CSS pixels')
        type_keys(page, Keys.ENTER)
        page.wait_for_runs(1)
        trace = page.trace()
        lines = trace.split('\r\n')
        expect_equal(len(lines), 173 + 2, 'lines of the run (173 steps, an empty line, the end)')
        expect(lines[172].startswith('172 : '), f'the last step is not 172: {lines[172]!r}')
        expect_trace(trace, orbits_trace(1, size='1724x1212'), 'the trace at 1724x1212')
        compare_pixels(page.canvas_rgb(), expected_picture(page, 1, '1724x1212'),
                       'the canvas at 1724x1212')


def case_typeahead(path):
    """300 keys sent in one go all run, in order, and the last picture is the one shown."""
    with Page(path) as page:
        page.load()
        characters = 'abcdefghijklmnopqrstuvwxyz0123456789'
        type_keys(page, ''.join(characters[i % len(characters)] for i in range(300)))
        page.wait_for_runs(300)
        expect_trace(page.trace(), orbits_trace(300), 'the trace of 300 keys')
        compare_pixels(page.canvas_rgb(), expected_picture(page, 300), 'the canvas after 300 keys')
        expect_status(page, 300)


# Stands in for a browser out of memory: the page's trace takes `window.faultBudget` more
# bytes, then refuses with the RangeError a failed allocation throws.
INSTALL_FAULT = """
    const trace = Module.orbitsPage.trace, append = trace.append;
    window.faultBudget = arguments[0];
    trace.append = function (piece) {
      if (piece.length > window.faultBudget) throw new RangeError('Array buffer allocation failed');
      window.faultBudget -= piece.length;
      append.call(this, piece);
    };"""


def case_error_box(path):
    """A trace the page has no room for: the run stops, the error box captioned "orbits" says
    "Disk full.", the page takes no keys until it is dismissed, the map does not move on, and
    what reached the trace is an exact prefix of it."""
    with Page(path) as page:
        page.load()
        one_run = orbits_trace(1)

        # Room for 1024 bytes: 33 whole lines go in, the 34th is refused.
        page.script(INSTALL_FAULT, 1024)
        type_keys(page, 'a')
        state = wait_until(lambda: (lambda s: s['open'] and s)(box_state(page)), 'the error box')
        expect_equal((state['title'], state['text']), ('orbits', 'Disk full.'), 'the error box')
        expect(state['focusInBox'], 'the error box does not have the focus')
        expect_equal(state['runs'], 0, 'runs after the failed one')
        expect('stopped' in state['status'], f'the status line: {state["status"]!r}')
        expect_trace(page.trace(), one_run[:33 * 31], 'the trace up to the failed line')

        type_keys(page, 'bc')
        page.next_frame()
        state = box_state(page)
        expect(state['open'] and state['runs'] == 0, 'keys ran while the error box was open')
        expect_trace(page.trace(), one_run[:33 * 31], 'the trace after keys for the open box')

        page.script('window.faultBudget = Infinity')
        type_keys(page, Keys.ENTER)  # presses OK
        wait_until(lambda: not box_state(page)['open'], 'the box to close')
        expect_equal(box_state(page)['focus'], 'keys', 'the focus after the box')
        expect_status(page, 0)

        # The failed run drew the first random number; the half-turn map runs again, from the
        # second: 134775814 / 2^32 = 0.031379939522594..., alternating with itself plus a half.
        type_keys(page, 'd')
        page.wait_for_runs(1)
        after = page.trace()[33 * 31:]
        expect_equal(len(after), RUN_BYTES, 'bytes of the run after the failure')
        expect(after.startswith('  0 :  5.31379939522594E-0001\r\n'
                                '  1 :  3.13799395225942E-0002\r\n'
                                '  2 :  5.31379939522594E-0001\r\n'),
               f'not the half-turn map from the second number: {after[:62]!r}')
        expect_status(page, 1)

        # No room at all: the first line fails, so the cleared picture has no point on it.
        page.script('window.faultBudget = 0')
        type_keys(page, 'e')
        wait_until(lambda: box_state(page)['open'], 'the error box')
        page.next_frame()
        expect_plain_canvas(page, (255, 255, 255), 'white behind the box')
        page.driver.find_element(By.CSS_SELECTOR, '#error-box button').click()
        wait_until(lambda: not box_state(page)['open'], 'the box to close')
        page.script('window.faultBudget = Infinity')
        type_keys(page, 'f')
        page.wait_for_runs(2)
        expect(page.trace().endswith(' 1.00000000000000E+0000\r\n\r\n'),
               'the run after the second failure is not the doubling map')


def case_ten_thousand_keys(path):
    """After 10,000 keys the page keeps the whole trace, shows only its last lines, and goes on
    taking keys."""
    reference = start_orbits_trace(10001)  # seconds in a sanitizer build: runs meanwhile
    with Page(path) as page:
        page.load()
        # Synthetic key events, dispatched by a script: real ones through the driver take
        # milliseconds each.
        page.script("""
            const field = document.getElementById('keys');
            for (let i = 0; i < 10000; i++) {
              field.dispatchEvent(
                  new KeyboardEvent('keydown', {key: 'Enter', bubbles: true, cancelable: true}));
            }""")
        page.wait_for_runs(10000)
        expected = reference.result()
        digest = """
            const done = arguments[0];
            const hex = (byte) => byte.toString(16).padStart(2, '0');
            crypto.subtle.digest('SHA-256', new TextEncoder().encode(orbits.trace())).then(
                (hash) => done(Array.from(new Uint8Array(hash), hex).join('')));"""
        expect_equal(page.driver.execute_async_script(digest), sha256(expected[:10000 * RUN_BYTES]),
                     'the SHA-256 of the trace of 10,000 keys')
        expect_console(page, expected[:10000 * RUN_BYTES])
        type_keys(page, 'z')
        page.wait_for_runs(10001)
        expect_equal(page.driver.execute_async_script(digest), sha256(expected),
                     'the SHA-256 of the trace of 10,001 keys')
        expect_console(page, expected)


def case_cannot_start(path):
    """Without WebAssembly, or without JavaScript, the page says in words why it cannot
    start."""
    # V8 without its compilers (jitless, as hardened browsers run it) has no WebAssembly.
    with Page(path, flags=['--js-flags=--jitless']) as page:
        page.driver.get(page.url)
        status = wait_until(lambda: page.script(
            "const s = document.getElementById('status');"
            "return s.classList.contains('problem') && s.textContent"), 'the message')
        expect('WebAssembly' in status and 'cannot' in status, f'the message: {status!r}')
        expect(page.script('return document.getElementById("program").hidden'),
               'the program\'s part of the page is shown')
        expect(page.script('return window.orbits === undefined'), 'window.orbits exists')
    with Page(path, javascript=False) as page:
        page.driver.get(page.url)
        text = page.driver.find_element(By.TAG_NAME, 'body').text
        expect('JavaScript is turned off' in text, f'no word about JavaScript: {text!r}')
        expect('Starting' not in text, f'the page claims to be starting: {text!r}')
        expect('Save trace' not in text, f'the program\'s part of the page is shown: {text!r}')


def case_page_file(path):
    """One self-contained file within its weight: the WebAssembly is inside, and nothing
    refers to another file or the network."""
    size = os.path.getsize(path)
    expect(size <= 300_000, f'the page weighs {size} bytes, more than 300 KB')
    with open(path, encoding='utf-8') as file:
        html = file.read()
    expect('data:application/octet-stream;base64,AGFzbQ' in html,
           'no WebAssembly module (\\0asm) in the page as base64')
    references = re.findall(r'''\s(?:src|href)\s*=\s*["'](?!data:|#)([^"']*)''', html)
    expect(not references, f'the page refers to other files: {references}')
    expect(not re.search(r'\w+\.wasm\b', html), 'the page names a .wasm file')
    print(f'the page: {size} bytes')


def screenshot(path, output):
    """The page after three keys, in a viewport just large enough for all of it."""
    with Page(path) as page:
        page.load()
        type_keys(page, 'abc')
        page.wait_for_runs(3)
        compare_pixels(page.canvas_rgb(), expected_picture(page, 3), 'the canvas after 3 keys')
        right, bottom = page.script("""
            const main = document.getElementById('program').getBoundingClientRect();
            const panel = document.getElementById('console-panel').getBoundingClientRect();
            return [Math.ceil(panel.right + main.left), Math.ceil(main.bottom + main.left)];""")
        page.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
            'width': right, 'height': bottom, 'deviceScaleFactor': 1, 'mobile': False})
        page.next_frame()
        page.driver.save_screenshot(output)


CASES = {name[len('case_'):]: function for name, function in globals().items()
         if name.startswith('case_')}


def main(arguments):
    if len(arguments) == 3 and arguments[0] == 'screenshot':
        screenshot(arguments[1], arguments[2])
        return 0
    if len(arguments) != 2 or arguments[0] not in CASES:
        print(__doc__ + '\ncases: ' + ', '.join(CASES), file=sys.stderr)
        return 2
    try:
        CASES[arguments[0]](arguments[1])
    except Failure as failure:
        print(f'FAIL: {failure}', file=sys.stderr)
        return 1
    print('PASS')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))

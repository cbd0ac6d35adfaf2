#!/usr/bin/env python3
"""What only the page does, in real headless Chromium, checked against the Linux orbits-trace
(the scenario every window passes runs through page_driver.py):

    web_test.py CASE PAGE            runs one case (the names are below)
    web_test.py screenshot PAGE PNG  the page after three keys, for the README

Needs ORBITS_TRACE (the Linux orbits-trace) and PNG_PIXELS (orbits-png-pixels) in the
environment, and ORBITS_AXE (axe-core's axe.min.js, which the web_axe set-up installs with npm)
for the accessibility audit."""

import functools
import os
import re
import subprocess
import sys

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from orbits_testing.browser import Page
from orbits_testing.reference import (RUN_BYTES, Failure, compare_pixels, crop_pixels, expect,
                                      expect_equal, expect_trace, orbits_trace, png_rgb, sha256,
                                      start_orbits_trace, wait_until)
from orbits_testing.window_scenario import DOUBLING_FROM_3, HALF_TURN_FROM_2
from page_driver import INSTALL_FAULT, SHOWN_LINES

HERE = os.path.dirname(os.path.abspath(__file__))


def expected_picture(page, keys, size=None):
    path = os.path.join(page.work, f'expected-{keys}.png')
    orbits_trace(keys, size=size, picture=path)
    return png_rgb(path)


def last_lines(trace_bytes, count):
    """The console's text for a trace: its last `count` lines, without carriage returns."""
    lines = trace_bytes.decode('ascii').replace('\r', '').splitlines(keepends=True)
    return ''.join(lines[-count:])


def expect_console(page, trace_bytes):
    shown = page.script("return document.getElementById('console').textContent")
    expect_equal(shown, last_lines(trace_bytes, SHOWN_LINES), 'the console')
    expect_equal(page.script("return document.getElementById('console').getAttribute('aria-label')"),
                 f'The trace: its last {SHOWN_LINES} lines', "the console's name")


def type_keys(page, *keys):
    ActionChains(page.driver).send_keys(*keys).perform()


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


def case_save_csv(path):
    """Save CSV downloads the bytes orbits-trace --format csv writes for the same keys on the
    same canvas: the header alone before the first key, then a row per step of every key, with
    the map it ran, the value exact and as its shortest decimal, the number text; a run that a
    full trace cut short keeps the rows of its steps that reached the trace."""
    with Page(path) as page:
        page.load()
        width, height = page.script('return window.orbits.size()')
        for keys in [0, 7]:
            if keys:
                type_keys(page, 'abcdefg')
                page.wait_for_runs(keys)
            page.driver.find_element(By.ID, 'save-csv').click()
            saved = page.downloaded('orbits.csv')
            os.remove(os.path.join(page.downloads, 'orbits.csv'))
            expected = subprocess.run(
                [os.environ['ORBITS_TRACE'], '--keys', str(keys), '--size', f'{width}x{height}',
                 '--format', 'csv'], check=True, stdout=subprocess.PIPE).stdout
            expect_trace(saved, expected, f'the CSV of {keys} keys')

        # A run whose trace the page had room for ten lines of only (31 bytes each): the box,
        # then the table keeps the rows of the steps whose lines reached the trace.
        page.script(INSTALL_FAULT, 10 * 31 + 30)
        type_keys(page, 'h')
        wait_until(lambda: page.script("return document.getElementById('error-box').open"),
                   'the error box')
        type_keys(page, Keys.ENTER)
        wait_until(lambda: page.script("return !document.getElementById('error-box').open"),
                   'the box to close')
        page.driver.find_element(By.ID, 'save-csv').click()
        saved = page.downloaded('orbits.csv')
        whole = subprocess.run(
            [os.environ['ORBITS_TRACE'], '--keys', '8', '--size', f'{width}x{height}',
             '--format', 'csv'], check=True, stdout=subprocess.PIPE).stdout
        rows = whole.split(b'\r\n')[:-1]
        kept = [row for row in rows if not row.startswith(b'8,')] + \
            [row for row in rows if row.startswith(b'8,')][:10]
        expect_trace(saved, b''.join(row + b'\r\n' for row in kept),
                     'the CSV of 7 keys and a run cut short after 10 steps')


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
        expect_trace(trace.encode('ascii'), orbits_trace(1, size=(1724, 1212)),
                     'the trace at 1724x1212')
        compare_pixels(page.canvas_rgb(), expected_picture(page, 1, (1724, 1212)),
                       'the canvas at 1724x1212')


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


def pose_for_picture(page):
    """The page as the README pictures it: after three keys, in a view just large enough for
    the program's part of the page."""
    page.load()
    type_keys(page, 'abc')
    page.wait_for_runs(3)
    compare_pixels(page.canvas_rgb(), expected_picture(page, 3), 'the canvas after 3 keys')
    right, bottom = page.script("""
        const main = document.getElementById('program').getBoundingClientRect();
        const panel = document.getElementById('console-panel').getBoundingClientRect();
        return [Math.ceil(panel.right + main.left), Math.ceil(main.bottom + main.left)];""")
    # The view is the page's width and the room the scroll bar keeps (scrollbar-gutter),
    # which the browser may give only once the view is set.
    gutter = 0
    for _ in range(2):
        page.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
            'width': right + gutter, 'height': bottom, 'deviceScaleFactor': 1, 'mobile': False})
        page.next_frame()
        gutter = page.script('return innerWidth - document.documentElement.clientWidth')
    beside = page.script("""
        return document.getElementById('console-panel').getBoundingClientRect().top ===
               document.getElementById('form').getBoundingClientRect().top;""")
    expect(beside, 'the console is not beside the picture in the screenshot')


def screenshot(path, output):
    """The README's picture of the page, written to `output`."""
    with Page(path) as page:
        pose_for_picture(page)
        page.driver.save_screenshot(output)


README_PICTURE = os.path.join(HERE, '..', '..', '..', 'docs', 'web.png')


def case_readme_picture(path):
    """docs/web.png is the page as the browser shows it today: a view of the same size, and in
    it every button and the canvas where the page puts them now, pixel for pixel as the browser
    draws them now, labels included; then the whole view. The controls are found on the page
    at the time of the test, so that one the page gains, loses or moves is named here."""
    with Page(path) as page:
        pose_for_picture(page)
        now_path = os.path.join(page.work, 'now.png')
        page.driver.save_screenshot(now_path)
        now, pictured = png_rgb(now_path), png_rgb(README_PICTURE)
        expect_equal(pictured[:2], now[:2], 'the size of docs/web.png, against the view the '
                                            'page needs today')
        width, height = now[:2]
        # Whole pixels: a box's edge between two pixels takes both.
        shown = page.script("""
            return [...document.querySelectorAll('button, canvas')]
                .filter((element) => element.checkVisibility())
                .map((element) => {
                  const box = element.getBoundingClientRect();
                  return [element.id, element.textContent.trim(), Math.floor(box.left),
                          Math.floor(box.top), Math.ceil(box.right), Math.ceil(box.bottom)];
                });""")
        labels = [label for _, label, *_ in shown if label]
        for name, label, left, top, right, bottom in shown:
            expect(0 <= left < right <= width and 0 <= top < bottom <= height,
                   f'{label or name} lies outside the view the page needs: '
                   f'({left}, {top}) to ({right}, {bottom}) in {width} x {height}')
            area = (left, top, right, bottom)
            compare_pixels(crop_pixels(pictured, area), crop_pixels(now, area),
                           f'{label or name} at ({left}, {top}) in docs/web.png, against the page')
        compare_pixels(pictured, now, 'docs/web.png, against the whole view')
        print(f'docs/web.png shows the page as it is, with the buttons {", ".join(labels)}')


# The ways a browser has been seen to give no image of the canvas: toBlob calling back with
# none, or never calling back; and toDataURL, the other way, giving an empty picture too.
BREAK_TO_BLOB = {
    'none': "HTMLCanvasElement.prototype.toBlob = function (done) { setTimeout(() => done(null)); };",
    'never': 'HTMLCanvasElement.prototype.toBlob = function () {};',
}
BREAK_TO_DATA_URL = "HTMLCanvasElement.prototype.toDataURL = function () { return 'data:,'; };"


def notice(page):
    return page.script("const n = document.getElementById('notice');"
                       "return n.hidden ? '' : n.textContent;")


def case_save_picture_without_an_image(path):
    """When toBlob gives no image (none, or no answer at all), Save picture still saves the
    canvas's pixels, taken the other way; when that gives none either, the page says so, and
    the next Save picture that works saves the one file."""
    with Page(path) as page:
        picture = expected_picture(page, 2)
        for way, script in BREAK_TO_BLOB.items():
            page.load()  # a fresh page each time; the downloads folder keeps what came before
            type_keys(page, 'ab')
            page.wait_for_runs(2)
            page.script(script)
            page.driver.find_element(By.ID, 'save-picture').click()
            name = 'orbits.png' if way == 'none' else 'orbits (1).png'
            page.downloaded(name)
            compare_pixels(png_rgb(os.path.join(page.downloads, name)), picture,
                           f'the picture saved when toBlob answers {way}')
            expect_equal(notice(page), '', f'the notice when toBlob answers {way}')

        page.load()
        type_keys(page, 'ab')
        page.wait_for_runs(2)
        page.script(BREAK_TO_BLOB['none'] + BREAK_TO_DATA_URL)
        page.driver.find_element(By.ID, 'save-picture').click()
        said = wait_until(lambda: notice(page), 'a word that the picture was not saved')
        expect('could not be saved' in said, f'the notice: {said!r}')
        page.load()  # the browser's own toBlob again
        type_keys(page, 'ab')
        page.wait_for_runs(2)
        page.driver.find_element(By.ID, 'save-picture').click()
        page.downloaded('orbits (2).png')
        expect_equal(sorted(os.listdir(page.downloads)),
                     ['orbits (1).png', 'orbits (2).png', 'orbits.png'],
                     'the downloads: none for the picture that could not be saved')
        expect_equal(notice(page), '', 'the notice after a picture was saved')


# --- The page on the screens people have, in Chromium's device emulation: the whole canvas in
# the view as the page starts, no sideways scrolling, one canvas pixel on one device pixel, a
# tap on a touch screen gives the keyboard to the page, and typed characters run, byte for byte
# and pixel for pixel what orbits-trace gives at the canvas's size.

# The viewport in CSS pixels, its device pixel ratio, touch, and the canvas the page must
# choose, in device pixels (None where the header's height, which the fonts decide, decides
# the canvas too). T is the text height the canvas is scaled for: 862 x 606 at 13.
SCREENS = {
    # Width decides: 358 CSS pixels of room are 1074 device pixels, and T = 16 is the largest
    # at which 862 x T / 13 fits them (1061; T = 17 would need 1127).
    'phone': ({'width': 390, 'height': 844, 'pixelRatio': 3, 'touch': True, 'mobile': True},
              (1061, 746)),
    # 288 x 2 = 576 device pixels of room: T = 8, 530 x 373.
    'small_phone': ({'width': 320, 'height': 640, 'pixelRatio': 2, 'touch': True, 'mobile': True},
                    (530, 373)),
    # 736 x 2 = 1472: T = 22, 1459 x 1026 (T = 26 of the ratio alone would be 1724 wide).
    'tablet': ({'width': 768, 'height': 1024, 'pixelRatio': 2, 'touch': True, 'mobile': True},
               (1459, 1026)),
    # Height decides: some 570 pixels below the header, where 606 do not fit: T = 12,
    # 796 x 559.
    'laptop': ({'width': 1366, 'height': 625, 'pixelRatio': 1, 'touch': False, 'mobile': False},
               (796, 559)),
    # Room for all of it: today's canvas, one to one.
    'desktop': ({'width': 1920, 'height': 1080, 'pixelRatio': 1, 'touch': False,
                 'mobile': False}, (862, 606)),
    # The smallest screen the page is made for; what fits depends on the header's lines.
    'smallest': ({'width': 320, 'height': 240, 'pixelRatio': 1, 'touch': True, 'mobile': True},
                 None),
}

LAYOUT = """
    const canvas = document.getElementById('form');
    const rect = canvas.getBoundingClientRect();
    const view = document.documentElement;
    return {ratio: devicePixelRatio, size: orbits.size(), canvas: [canvas.width, canvas.height],
            rect: [rect.left, rect.top, rect.right, rect.bottom],
            view: [view.clientWidth, view.clientHeight], scrollWidth: view.scrollWidth,
            rendering: getComputedStyle(canvas).imageRendering,
            status: document.getElementById('status').textContent,
            focus: document.activeElement.id};"""


def check_layout(layout, what):
    left, top, right, bottom = layout['rect']
    width, height = layout['view']
    expect(layout['scrollWidth'] <= width,
           f'{what}: the page scrolls sideways ({layout["scrollWidth"]} wide in a view of {width})')
    expect(left >= 0 and top >= 0 and right <= width and bottom <= height,
           f'{what}: the canvas {layout["rect"]} is not whole in the view {layout["view"]}')


def run_screen(name, path):
    device, expected_size = SCREENS[name]
    with Page(path, device=device) as page:
        page.load()
        layout = page.script(LAYOUT)
        print(f'{name}: canvas {layout["canvas"]} at ratio {layout["ratio"]}, '
              f'shown at {layout["rect"]} in a view of {layout["view"]}')
        expect(layout['ratio'] == device['pixelRatio'], f'devicePixelRatio {layout["ratio"]}')
        width, height = layout['canvas']
        expect(layout['size'] == [width, height], f'size() {layout["size"]}')
        if expected_size:
            expect((width, height) == expected_size,
                   f'the canvas is {width} x {height}, expected {expected_size}')
        check_layout(layout, 'as the page starts')
        # One canvas pixel on one device pixel, never smoothed.
        left, top, right, bottom = layout['rect']
        for shown, pixels in ((right - left, width), (bottom - top, height)):
            expect(abs(shown * layout['ratio'] - pixels) < 0.5,
                   f'{pixels} canvas pixels shown on {shown * layout["ratio"]} device pixels')
        expect(layout['rendering'] == 'pixelated', f'image-rendering {layout["rendering"]}')

        if device['touch']:
            expect('Tap Run' in layout['status'] and 'tap the picture and type' in layout['status'],
                   f'a touch screen is not told to tap Run or the picture: {layout["status"]!r}')
            page.script('document.activeElement.blur()')
            expect(page.script('return document.activeElement === document.body'),
                   'the key field kept the focus')
            point = {'x': (left + right) / 2, 'y': (top + bottom) / 2}
            page.driver.execute_cdp_cmd('Input.dispatchTouchEvent',
                                        {'type': 'touchStart', 'touchPoints': [point]})
            page.driver.execute_cdp_cmd('Input.dispatchTouchEvent',
                                        {'type': 'touchEnd', 'touchPoints': []})
            wait_until(lambda: page.script('return document.activeElement.id') == 'keys',
                       'a tap on the picture to give the keyboard to the page')
        else:
            expect('Tap' not in layout['status'], f'a desktop is told to tap: {layout["status"]!r}')
            expect('Type any key' in layout['status'] and 'press Run' in layout['status'],
                   f'a desktop is not told to type or press Run: {layout["status"]!r}')

        ActionChains(page.driver).send_keys('ab').perform()
        page.wait_for_runs(2)
        size = (width, height)
        expect_trace(page.trace().encode('utf-8'), orbits_trace(2, size=size),
                     f'the trace of 2 keys at {width}x{height}')
        picture_path = os.path.join(page.work, 'expected.png')
        orbits_trace(2, size=size, picture=picture_path)
        compare_pixels(page.canvas_rgb(), png_rgb(picture_path), f'the canvas at {width}x{height}')
        check_layout(page.script(LAYOUT), 'after two runs')

        # The view shrinks (a window made narrower, a phone turned), down to the smallest the
        # page is made for: the canvas may show scaled down, but the page never scrolls
        # sideways.
        smaller = {'width': max(320, device['width'] * 2 // 3), 'height': device['height'],
                   'deviceScaleFactor': device['pixelRatio'], 'mobile': device['mobile']}
        page.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', smaller)
        page.next_frame()
        shrunk = page.script(LAYOUT)
        expect(shrunk['scrollWidth'] <= shrunk['view'][0],
               f'in a view {smaller["width"]} wide the page scrolls sideways '
               f'({shrunk["scrollWidth"]} wide)')
        expect(shrunk['rect'][2] <= shrunk['view'][0],
               f'in a view {smaller["width"]} wide the canvas reaches {shrunk["rect"][2]}')


# --- The page by touch: a tap on Run runs one orbit, as one typed character does, and brings
# up no on-screen keyboard (the key field does not get the focus).

MAP_NAMES = ['half-turn', 'doubling', 'shift']  # the map of run 1, 2, 3, then again


def run_text(trace_bytes, run, size):
    """The words that stand in for the picture of run `run`, the last of `trace_bytes`: its map,
    its steps and its last value as the trace's last line writes it."""
    lines = trace_bytes.decode('ascii').split('\r\n')
    index, value = lines[-3].split(' : ')  # the run ends with its last line, an empty one, ''
    steps = size[0] // 10 + 1
    expect_equal(int(index), steps - 1, 'the index of the last line of the run')
    return (f'Run {run}, the {MAP_NAMES[(run - 1) % 3]} map: {steps} steps, '
            f'the last value {value.strip()}.')


def picture_words(page):
    return page.script("""
        const words = document.getElementById('picture-text');
        return {text: words.textContent, live: words.getAttribute('aria-live'),
                label: document.getElementById('form').getAttribute('aria-label'),
                role: document.getElementById('form').getAttribute('role')};""")


def expect_picture_words(page, text, what):
    words = picture_words(page)
    expect_equal(words['text'], text, f'{what}: the words for the picture')
    expect_equal(words['label'], text, f'{what}: the canvas\'s text alternative')
    expect_equal((words['role'], words['live']), ('img', 'polite'),
                 f'{what}: the canvas\'s role and how its words are said')


def tap(page, selector):
    """One tap with a finger at the middle of the element, scrolled into the view first as a
    user would."""
    x, y = page.script("""
        const target = document.querySelector(arguments[0]);
        target.scrollIntoView({block: 'nearest', inline: 'nearest'});
        const rect = target.getBoundingClientRect();
        return [rect.left + rect.width / 2, rect.top + rect.height / 2];""", selector)
    page.driver.execute_cdp_cmd('Input.dispatchTouchEvent',
                                {'type': 'touchStart', 'touchPoints': [{'x': x, 'y': y}]})
    page.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})


def run_bytes(width):
    return (width // 10 + 1) * 31 + 2


def run_touch(name, path):
    """On a touch screen each tap on Run runs one orbit, exactly as a typed character does:
    the same trace, picture, map cycle and error box; the focus never goes to the key field,
    so no on-screen keyboard comes up; and typing still works."""
    device, expected_size = SCREENS[name]
    with Page(path, device=device) as page:
        page.load()
        width, height = size = tuple(page.script('return orbits.size()'))
        if expected_size:
            expect(size == expected_size, f'the canvas is {width} x {height}, not {expected_size}')
        status = page.script("return document.getElementById('status').textContent")
        expect('Tap Run' in status and 'type' in status, f'the status line: {status!r}')
        page.script('document.activeElement.blur()')
        reference = orbits_trace(4, size=size)
        for run in (1, 2, 3):
            tap(page, '#run')
            page.wait_for_runs(run)
            expect(page.script('return document.activeElement.id') != 'keys',
                   f'tap {run} gave the key field the focus, which brings up the keyboard')
            expect_picture_words(page, run_text(reference[:run * run_bytes(width)], run, size),
                                 f'after tap {run}')
        ActionChains(page.driver).send_keys('d').perform()
        page.wait_for_runs(4)
        expect_trace(page.trace().encode('ascii'), reference,
                     f'three taps and a key at {width}x{height}')
        compare_pixels(page.canvas_rgb(), expected_picture(page, 4, size),
                       f'the canvas after three taps and a key at {width}x{height}')

        # The same error box: standard output refuses the first line of the next run.
        page.load()
        page.script('document.activeElement.blur()')
        page.script(INSTALL_FAULT, 0)
        tap(page, '#run')
        state = wait_until(lambda: page.script("""
            const box = document.getElementById('error-box');
            return box.open && {title: document.getElementById('error-title').textContent,
                                text: document.getElementById('error-text').textContent,
                                runs: orbits.runs()};"""), 'the error box after a tap')
        expect_equal(state, {'title': 'orbits', 'text': 'Disk full.', 'runs': 0}, 'the box')
        page.next_frame()
        expect_picture_words(page, 'The run of the half-turn map stopped before its end: its '
                             'trace could not be written.', 'the run that failed')
        tap(page, '#error-box button')
        wait_until(lambda: page.script("return !document.getElementById('error-box').open"),
                   'a tap on OK to close the box')
        expect_equal(page.script('return document.activeElement.id'), 'run',
                     'the focus after the box, raised by a tap on Run')
        page.script('window.faultBudget = Infinity')
        # The failed run drew start value 1 and did not move the map on: the half-turn map
        # again from value 2, then the doubling map from value 3, whatever the width.
        tap(page, '#run')
        page.wait_for_runs(1)
        tap(page, '#run')
        page.wait_for_runs(2)
        trace = page.trace().encode('ascii')
        expect_equal(len(trace), 2 * run_bytes(width), 'the bytes of the two runs after the box')
        expect_trace(trace[:len(HALF_TURN_FROM_2)], HALF_TURN_FROM_2, 'the run after the box')
        second = trace[run_bytes(width):]
        expect_trace(second[:len(DOUBLING_FROM_3)], DOUBLING_FROM_3, 'the run after that')


# --- The page for every reader: axe-core's audit, in the page, finds nothing at start, after
# runs, with the error box open and once it is shut; the console is reached and scrolled by
# keyboard; the picture's words follow every run.

AUDIT = """
    const done = arguments[0];
    axe.run(document, {resultTypes: ['violations']}).then(
        (result) => done(result.violations.map((violation) => ({
            id: violation.id, impact: violation.impact, help: violation.help,
            nodes: violation.nodes.map((node) => node.target.join(' '))}))),
        (error) => done([{id: 'axe failed', impact: 'none', help: String(error), nodes: []}]));"""


def expect_no_violations(page, what):
    if page.script('return typeof axe') != 'object':
        with open(os.environ['ORBITS_AXE'], encoding='utf-8') as file:
            page.script(file.read())
    violations = page.driver.execute_async_script(AUDIT)
    expect(not violations, f'{what}: axe-core finds ' + '; '.join(
        f'{v["id"]} ({v["impact"]}: {v["help"]}) at {", ".join(v["nodes"])}' for v in violations))
    print(f'{what}: axe-core {page.script("return axe.version")} finds no violation')


def case_accessibility(path):
    """No violation axe-core can find, at start, after runs, with the error box open and shut;
    the console is reached by Tab and scrolled by the keyboard (which runs nothing); after each
    run the picture's words name the run, its map, its steps and its last value."""
    with Page(path) as page:
        page.load()
        expect_picture_words(page, 'No orbit has run yet: the picture is empty.', 'at start')
        expect_no_violations(page, 'at start')
        reference = orbits_trace(4)
        for run in (1, 2, 3):
            type_keys(page, 'k')
            page.wait_for_runs(run)
            expect_picture_words(page, run_text(reference[:run * RUN_BYTES], run, (862, 606)),
                                 f'after run {run}')
        expect_no_violations(page, 'after three runs')

        # From the key field, Tab goes through the controls to the console.
        stops = []
        for _ in range(6):
            type_keys(page, Keys.TAB)
            stops.append(page.script('return document.activeElement.id'))
            if stops[-1] == 'console':
                break
        expect_equal(stops, ['run', 'save-trace', 'save-csv', 'save-picture', 'console'],
                     'where Tab stops after the key field')
        scroll = 'const c = document.getElementById("console"); return [c.scrollTop, ' \
                 'c.scrollHeight - c.clientHeight];'
        top, bottom = page.script(scroll)
        expect(bottom > 0 and top == bottom, f'the console is not at its end: {top} of {bottom}')
        type_keys(page, Keys.PAGE_UP)
        wait_until(lambda: page.script(scroll)[0] < bottom, 'Page Up to scroll the console')
        type_keys(page, Keys.HOME)
        wait_until(lambda: page.script(scroll)[0] == 0, 'Home to scroll the console to its start')
        # Tab, Page Up and Home ran nothing: one more key runs the fourth run, and the trace
        # is that of four keys.
        type_keys(page, 'k')
        page.wait_for_runs(4)
        expect_trace(page.trace().encode('ascii'), reference, 'the trace of four keys')

        # The error box, open: the next run, of the doubling map, fails on its first line.
        page.script(INSTALL_FAULT, 0)
        type_keys(page, 'k')
        wait_until(lambda: page.script("return document.getElementById('error-box').open"),
                   'the error box')
        page.next_frame()
        expect_picture_words(page, 'The run of the doubling map stopped before its end: its '
                             'trace could not be written.', 'the run that failed')
        expect_no_violations(page, 'with the error box open')
        type_keys(page, Keys.ENTER)
        wait_until(lambda: page.script("return !document.getElementById('error-box').open"),
                   'Enter to close the box')
        page.next_frame()
        expect_no_violations(page, 'with the error box shut')
        page.script('window.faultBudget = Infinity')
        type_keys(page, 'k')
        page.wait_for_runs(5)
        words = picture_words(page)['text']
        expect(words.startswith('Run 5, the doubling map: 87 steps, the last value '),
               f'the words after the box: {words!r}')


CASES = {name[len('case_'):]: function for name, function in globals().items()
         if name.startswith('case_')}
CASES.update({f'screen_{name}': functools.partial(run_screen, name) for name in SCREENS})
CASES.update({f'touch_{name}': functools.partial(run_touch, name) for name in SCREENS
              if SCREENS[name][0]['touch']})


def main(arguments):
    if len(arguments) == 3 and arguments[0] == 'screenshot':
        run = functools.partial(screenshot, arguments[1], arguments[2])
    elif len(arguments) == 2 and arguments[0] in CASES:
        run = functools.partial(CASES[arguments[0]], arguments[1])
    else:
        print(__doc__ + '\ncases: ' + ', '.join(CASES), file=sys.stderr)
        return 2
    try:
        run()
    except Failure as failure:
        print(f'FAIL: {failure}', file=sys.stderr)
        return 1
    print('PASS')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))

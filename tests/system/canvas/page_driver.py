#!/usr/bin/env python3
"""The window scenario (orbits_testing.window_scenario) on the page: orbits.html in real headless
Chromium, typed into through chromedriver (python3-selenium), its canvas read back pixel for
pixel.

    page_driver.py CASE [ARGUMENT]

Needs ORBITS_PAGE (the page, orbits.html), ORBITS_TRACE and PNG_PIXELS in the environment."""

import os
import re
import sys

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from orbits_testing.browser import Page
from orbits_testing.reference import (CLIENT_SIZES, compare_pixels, expect, expect_equal,
                                      orbits_trace, png_rgb, size_text, wait_until)
from orbits_testing.window_scenario import CannotDo, Driver, main, note

SHOWN_LINES = 500  # the console shows the last 500 lines
MAPS = ['half-turn', 'doubling', 'shift']  # the map of the next run after 0, 1, 2 runs

# The keys by their X keysym names, as the key table writes them.
NAMED_KEYS = {
    'Tab': Keys.TAB, 'Return': Keys.ENTER, 'Escape': Keys.ESCAPE, 'BackSpace': Keys.BACKSPACE,
    'space': Keys.SPACE, 'Left': Keys.LEFT, 'Right': Keys.RIGHT, 'Up': Keys.UP, 'Down': Keys.DOWN,
    'F1': Keys.F1, 'F12': Keys.F12, 'Insert': Keys.INSERT, 'Delete': Keys.DELETE,
    'Home': Keys.HOME, 'End': Keys.END, 'Prior': Keys.PAGE_UP, 'Next': Keys.PAGE_DOWN,
}
MODIFIERS = {'ctrl': Keys.CONTROL, 'alt': Keys.ALT, 'shift': Keys.SHIFT}
ALONE = {'Shift_L': Keys.SHIFT, 'Control_L': Keys.CONTROL}

# Keeps every opening and closing of the error box, with what it said as it opened: the page
# may open and close it within one turn of its event loop (an Enter typed ahead), too quickly
# for anyone who looks at it.
WATCH_BOXES = """
    window.boxesShown = [];
    const box = document.getElementById('error-box');
    new MutationObserver((records) => {
      for (const record of records) {
        if (record.oldValue === null) {  // the attribute was not there: the box opened
          window.boxesShown.push([document.getElementById('error-title').textContent,
                                  document.getElementById('error-text').textContent, false]);
        } else {
          window.boxesShown[window.boxesShown.length - 1][2] = true;
        }
      }
    }).observe(box, {attributes: true, attributeFilter: ['open'], attributeOldValue: true});"""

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


def actions(page):
    return ActionChains(page.driver)


class PageDriver(Driver):
    cannot_do = {
        'caption': 'a page has no caption bar; its title is the program\'s name',
        'placement': 'the page lays its canvas out itself',
        'minimize_restore': 'a page is not minimized',
        'close': 'a page ends with its tab, and reports no exit status',
        'key_ctrl_tab': 'the browser keeps Ctrl+Tab, to switch tabs',
        'key_ctrl_alt_a': 'a browser gives a page no text for Ctrl+Alt+letter',
        'tail_fails': 'a page is never closed by the program: no tail is written at the end',
        'stdout_closed': 'a page has no standard output to close',
    }
    # A page has no standard output: its program writes the trace into the page's own.
    trace_outputs = ('page',)
    skip_count = 8
    # The page takes the trace a whole line at a time.
    block_size = 1
    failing_prefix = (1023, 'room for 1024 bytes takes 33 whole lines of 31 bytes')

    def __init__(self):
        self.path = os.environ['ORBITS_PAGE']
        self.page = None
        self.size = CLIENT_SIZES[96]

    def start(self, output, dpi=96):
        budgets = {'file': None, 'page': None, 'full': 0, 'failing': 1024}
        if output not in budgets:
            raise CannotDo({'pipe': 'a page has no standard output to put on a pipe',
                            'null': 'a page has no standard output to put on /dev/null',
                            'tail': 'a page is never closed by the program: there is no tail '
                                    'written at the end',
                            'closed': 'a page has no standard output to close'}[output])
        # A CSS pixel is 1/96 inch: a screen of 120 dpi has a device pixel ratio of 1.25.
        flags = [] if dpi == 96 else [f'--force-device-scale-factor={dpi / 96}']
        self.size = CLIENT_SIZES[dpi]
        self.page = Page(self.path, flags=flags)
        self.page.load()
        self.script(WATCH_BOXES)
        if budgets[output] is not None:
            self.page.script(INSTALL_FAULT, budgets[output])

    def stop(self):
        if self.page:
            self.page.close()

    def explain(self):
        if self.page:
            print(f'--- the page: {self.state()}')

    def script(self, source, *arguments):
        return self.page.script(source, *arguments)

    def state(self):
        return self.script("""
            const box = document.getElementById('error-box');
            return {open: box.open, title: document.getElementById('error-title').textContent,
                    text: document.getElementById('error-text').textContent,
                    focusInBox: box.contains(document.activeElement),
                    focus: document.activeElement.id, runs: orbits.runs(),
                    status: document.getElementById('status').textContent};""")

    # --- Geometry --------------------------------------------------------------------------

    def client_size(self):
        return tuple(self.script('return orbits.size()'))

    def check_window(self, size):
        state = self.script("""
            const canvas = document.getElementById('form');
            const rect = canvas.getBoundingClientRect();
            return {canvas: [canvas.width, canvas.height], css: [rect.width, rect.height],
                    ratio: devicePixelRatio, rendering: getComputedStyle(canvas).imageRendering,
                    runs: orbits.runs(), trace: orbits.trace(),
                    savePicture: document.getElementById('save-picture').disabled,
                    icon: document.getElementById('icon').href.slice(0, 22),
                    focus: document.activeElement.id};""")
        expect_equal(state['canvas'], list(size), 'the canvas in device pixels')
        # One canvas pixel is one screen pixel: the canvas is its size over the ratio on the
        # page, within the page's layout units.
        for shown, pixels in zip(state['css'], size):
            expect(abs(shown - pixels / state['ratio']) < 0.02,
                   f'the canvas on the page is {state["css"]} CSS pixels at ratio {state["ratio"]}')
        expect_equal(state['rendering'], 'pixelated', 'the canvas\'s image-rendering')
        expect_equal((state['runs'], state['trace']), (0, ''), 'runs and trace before a key')
        expect(state['savePicture'], 'Save picture is enabled before there is a picture')
        expect_equal(state['focus'], 'keys', 'the focus at the start')
        expect_equal(state['icon'], 'data:image/png;base64,', 'the icon in the browser\'s tab')
        self.expect_status(0)

    def button_face(self):
        face = self.script("""
            const probe = document.body.appendChild(document.createElement('div'));
            probe.style.background = 'ButtonFace';
            const face = getComputedStyle(probe).backgroundColor;
            probe.remove();
            return face;""")
        return tuple(int(part) for part in re.findall(r'\d+', face)[:3])

    def check_background(self, colour):
        expect(colour != (255, 255, 255), 'the background is white')
        expect_equal(colour, self.button_face(), 'the background, against ButtonFace')

    def plain_colour(self, behind_box=False):
        self.page.next_frame()
        width, height, pixels = self.page.canvas_rgb()
        first = pixels[:3]
        return tuple(first) if pixels == first * (width * height) else None

    def expect_status(self, runs):
        status = self.state()['status']
        expect('Type any key' in status, f'the status line does not say what to do: {status!r}')
        expect(f'Next: the {MAPS[runs % 3]} map' in status,
               f'after {runs} runs the status line does not name the {MAPS[runs % 3]} map: '
               f'{status!r}')

    # --- Keys ------------------------------------------------------------------------------

    def typing(self, stroke):
        page = self.page
        if isinstance(stroke, tuple):
            kind = stroke[0]
            if kind in ('compose', 'input_method'):
                return lambda: self.compose(stroke[1], stroke[2])
            return lambda: self.hold(stroke[1], stroke[2])
        if stroke in ALONE:
            return lambda: actions(page).key_down(ALONE[stroke]).key_up(ALONE[stroke]).perform()
        if len(stroke) == 1 and ord(stroke) > 0xffff:
            def insert():
                note('typed as text the browser inserts: chromedriver types only characters of '
                     'the Basic Multilingual Plane')
                page.driver.execute_cdp_cmd('Input.insertText', {'text': stroke})
            return insert
        *modifiers, key = stroke.split('+')
        key = NAMED_KEYS.get(key, key)
        chain = actions(page)
        for modifier in modifiers:
            chain.key_down(MODIFIERS[modifier])
        chain.send_keys(key)
        for modifier in reversed(modifiers):
            chain.key_up(MODIFIERS[modifier])
        return chain.perform

    def compose(self, composing, committed):
        """An input method (or a dead key) composing `composing` and committing `committed`."""
        self.page.driver.execute_cdp_cmd('Input.imeSetComposition', {
            'text': composing, 'selectionStart': len(composing), 'selectionEnd': len(composing)})
        self.page.driver.execute_cdp_cmd('Input.insertText', {'text': committed})

    def hold(self, letter, repeats):
        """`letter` held down until the keyboard repeated it `repeats` times."""
        event = {'key': letter, 'code': f'Key{letter.upper()}', 'text': letter,
                 'unmodifiedText': letter, 'windowsVirtualKeyCode': ord(letter.upper())}
        for repeat in [False] + [True] * repeats:
            self.page.driver.execute_cdp_cmd('Input.dispatchKeyEvent',
                                             {'type': 'keyDown', 'autoRepeat': repeat, **event})
        self.page.driver.execute_cdp_cmd('Input.dispatchKeyEvent', {'type': 'keyUp', **event})

    def type_text(self, text):
        actions(self.page).send_keys(text).perform()

    def type_ahead(self, strokes):
        note('the browser hands the page one key event at a time: the keys are typed one after '
             'the other, without waiting')
        chain = actions(self.page)
        for stroke in strokes:
            chain.send_keys(NAMED_KEYS.get(stroke, stroke))
        chain.perform()

    def expect_focus(self, where):
        expect_equal(self.state()['focus'], {'moved': 'run', 'back': 'keys'}[where],
                     'the element with the focus')

    def expect_picture(self, keys, size=None):
        self.page.wait_for_runs(keys)
        path = os.path.join(self.page.work, f'expected-{keys}.png')
        orbits_trace(keys, size or self.size, path)
        compare_pixels(self.page.canvas_rgb(), png_rgb(path),
                       f'the canvas after {keys} keys, against orbits-trace at '
                       f'{size_text(size or self.size)}')

    def check_keys_end(self, runs, trace):
        shown = self.script("return document.getElementById('console').textContent")
        lines = trace.decode('ascii').replace('\r', '').splitlines(keepends=True)
        expect_equal(shown, ''.join(lines[-SHOWN_LINES:]), 'the console')
        self.expect_status(runs)

    # --- The error box ---------------------------------------------------------------------

    def box_count(self):
        return 1 if self.state()['open'] else 0

    def boxes(self):
        return [tuple(box) for box in self.script('return window.boxesShown')]

    def wait_box(self):
        state = wait_until(lambda: (lambda s: s['open'] and s)(self.state()), 'the error box')
        return state['title'], state['text']

    def box_text(self, output):
        return r'Disk full\.'

    def check_box(self):
        state = self.state()
        expect(state['focusInBox'], 'the error box does not have the focus')
        expect('stopped' in state['status'], f'the status line: {state["status"]!r}')

    def type_for_window_while_box_is_open(self, strokes):
        actions(self.page).send_keys(*strokes).perform()

    def dismiss_box(self):
        actions(self.page).send_keys(Keys.ENTER).perform()
        wait_until(lambda: not self.state()['open'], 'the box to close')

    def check_after_box(self):
        expect_equal(self.state()['focus'], 'keys', 'the focus after the box')

    def dismiss_box_and_type(self, stroke):
        actions(self.page).send_keys(Keys.ENTER, stroke).perform()

    def output_so_far(self):
        return self.page.trace().encode('utf-8')

    def mend_output(self):
        self.script('window.faultBudget = Infinity')

    def trace(self):
        return self.output_so_far()


if __name__ == '__main__':
    sys.exit(main(PageDriver, sys.argv[1:]))

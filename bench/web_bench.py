"""The figures of bench/web.sh: the page and a blank page loaded LOADS times each, in turn, in
one browser; then keys dispatched inside the page; at device pixel ratio 1 and 2.

    web_bench.py PAGE LOADS"""

import os
import statistics
import sys
import tempfile
import time

from orbits_testing.browser import Page
from selenium.webdriver.common.action_chains import ActionChains

KEYS_PER_BATCH = 1000
BATCHES = 5

# The baseline of a load: a page with one line of text whose script marks its first frame the
# way orbits.html marks its first interactive one, and then says it is ready the same way.
BLANK_PAGE = """<!doctype html><html lang="en">
<head><meta charset="utf-8"><title>blank</title></head>
<body><p>A blank page.</p><script>
requestAnimationFrame(() => { performance.mark('orbits-interactive'); window.orbits = {}; });
</script></body></html>"""

# Milliseconds from the start of navigation to the first frame drawn with the keys taken.
INTERACTIVE = "return performance.getEntriesByName('orbits-interactive')[0].startTime"

# Milliseconds per key for `count` keydown events of `key`, dispatched one after the other
# into the key field: the page's key handling and the whole run, without the browser's input
# pipeline and without drawing (which waits for the next frame).
KEY_TIME = """
    const [key, count] = arguments;
    const field = document.getElementById('keys');
    const start = performance.now();
    for (let i = 0; i < count; i++) {
      field.dispatchEvent(new KeyboardEvent('keydown', {key, bubbles: true, cancelable: true}));
    }
    return (performance.now() - start) / count;"""

# Milliseconds for putting the picture on the canvas once, as each frame after keys does.
FRAME_TIME = """
    const start = performance.now();
    for (let i = 0; i < 50; i++) Module._orbits_form_draw();
    return (performance.now() - start) / 50;"""


def measure(path, blank_url, loads, flags):
    figures = {'blank': [], 'interactive': []}
    with Page(path, flags=flags) as page:
        for _ in range(loads):
            page.load()
            figures['interactive'].append(page.script(INTERACTIVE))
            page.load(blank_url)
            figures['blank'].append(page.script(INTERACTIVE))
        page.load()
        figures['size'] = page.script('return orbits.size()')
        figures['key'] = [page.script(KEY_TIME, 'Enter', KEYS_PER_BATCH) for _ in range(BATCHES)]
        figures['nothing'] = [page.script(KEY_TIME, 'F1', KEYS_PER_BATCH) for _ in range(BATCHES)]
        figures['frame'] = [page.script(FRAME_TIME) for _ in range(BATCHES)]

        # Real key events, all sent at once, until every run has ended and been drawn.
        page.load()
        start = time.monotonic()
        ActionChains(page.driver).send_keys('k' * 300).perform()
        page.wait_for_runs(300)
        figures['typed'] = time.monotonic() - start
    return figures


def line(what, values, digits, note=''):
    median = statistics.median(values)
    print(f'  {what:<44} {median:8.{digits}f} ms  (min {min(values):.{digits}f}, '
          f'max {max(values):.{digits}f}){note}')
    return median


def main(path, loads):
    print(f'{path}: {os.path.getsize(path):,} bytes. Headless Chromium; medians of {loads} '
          f'loads each and of {BATCHES} batches of {KEYS_PER_BATCH:,} keys.')
    with tempfile.TemporaryDirectory() as work:
        blank_path = os.path.join(work, 'blank.html')
        with open(blank_path, 'w', encoding='utf-8') as file:
            file.write(BLANK_PAGE)
        for ratio in (1, 2):
            figures = measure(path, 'file://' + blank_path, loads,
                              [f'--force-device-scale-factor={ratio}'])
            width, height = figures['size']
            print(f'\ndevice pixel ratio {ratio}, canvas {width} x {height}:')
            blank = line('navigation to the first frame, blank page', figures['blank'], 1)
            ready = line('navigation to the first interactive frame', figures['interactive'], 1)
            print(f'  {"":<44} {ready - blank:8.1f} ms  more than the blank page; target: '
                  f'at most 100 ms in all')
            nothing = line('a key that types nothing (F1), dispatched', figures['nothing'], 4)
            key = line('a key that runs, dispatched: the key inside', figures['key'], 3,
                       '; target: at most 1 ms')
            print(f'  {"":<44} {key / nothing:8.0f} x  the key that types nothing')
            line('one frame: the picture onto the canvas', figures['frame'], 2)
            print(f'  300 real keys through chromedriver, until all ran and were drawn: '
                  f'{figures["typed"]:.2f} s')


if __name__ == '__main__':
    main(sys.argv[1], int(sys.argv[2]))

#!/usr/bin/env python3
"""The page on the screens people have, in Chromium's device emulation: the whole canvas in
the view as the page starts, no sideways scrolling, one canvas pixel on one device pixel, a tap
on a touch screen gives the keyboard to the page, and typed characters run, byte for byte and
pixel for pixel what orbits-trace gives at the canvas's size.

    screen_test.py SCREEN PAGE     runs one screen (the names are below)

Needs ORBITS_TRACE (the Linux orbits-trace) and PNG_PIXELS (orbits-png-pixels) in the
environment."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'support'))

from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402

from browser import Page  # noqa: E402
from reference import (Failure, compare_pixels, expect, expect_trace, orbits_trace,  # noqa: E402
                       png_rgb, wait_until)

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
            expect('Tap the picture' in layout['status'],
                   f'a touch screen is not told to tap: {layout["status"]!r}')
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


def main(arguments):
    if len(arguments) != 2 or arguments[0] not in SCREENS:
        print(__doc__ + '\nscreens: ' + ', '.join(SCREENS), file=sys.stderr)
        return 2
    try:
        run_screen(arguments[0], arguments[1])
    except Failure as failure:
        print(f'FAIL: {failure}', file=sys.stderr)
        return 1
    print('PASS')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))

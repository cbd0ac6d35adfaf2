#!/usr/bin/env python3
"""The page's explorer in real headless Chromium, against the Linux orbits-trace with --map,
--start and --steps: its Save CSV byte for byte, its picture pixel for pixel, the step it marks
where the computed orbit leaves the true one (worked out here with Python's fractions), its
errors, a run too long for a table, the keys' runs left as they were, by keyboard, by touch and
for axe-core.

    explorer_test.py CASE PAGE

Needs ORBITS_TRACE, PNG_PIXELS and, for the audit, ORBITS_AXE in the environment, as
web_test.py does."""

import functools
import os
import subprocess
import sys
from fractions import Fraction

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from orbits_testing.browser import Page
from orbits_testing.reference import (Failure, compare_pixels, expect, expect_equal,
                                      expect_trace, orbits_trace, png_rgb, sha256, wait_until)
from web_test import LAYOUT, SCREENS, expect_no_violations, expected_picture, tap

SHOWN_ROWS = 1000  # the most rows the explorer's table shows (kExplorerRows in page.js)


def trace_command(map_name, start, steps, *more):
    return [os.environ['ORBITS_TRACE'], '--map', map_name, '--start', start, '--steps',
            str(steps), *more]


def explored_csv(map_name, start, steps):
    """What orbits-trace --map --start --steps --format csv writes: what Save CSV must save."""
    return subprocess.run(trace_command(map_name, start, steps, '--format', 'csv'), check=True,
                          stdout=subprocess.PIPE).stdout


def explored_picture(page, map_name, start, steps, size):
    path = os.path.join(page.work, 'explored.png')
    subprocess.run(trace_command(map_name, start, steps, '--size', f'{size[0]}x{size[1]}',
                                 '--picture', path), check=True, stdout=subprocess.DEVNULL)
    return png_rgb(path)


def departure(map_name, start, steps):
    """The first step (from 0, the first iterate) where the double orbit from the double
    nearest `start` is more than 0.01 from the orbit of `start` itself, both under the same map
    and the same reduction (above 1, less 1); None when there is none. Python's floats are the
    same doubles, and Fraction(float) is exact."""
    exact = Fraction(start)
    computed = float(exact)  # an int over an int: the nearest double, ties to even
    for step in range(steps):
        if map_name == 'doubling':
            computed, exact = 2 * computed, 2 * exact
        else:
            computed, exact = computed + 0.5, exact + Fraction(1, 2)
        if computed > 1:
            computed -= 1
        if exact > 1:
            exact -= 1
        if abs(Fraction(computed) - exact) > Fraction(1, 100):
            return step
    return None


def csv_rows(data):
    return [row.split(',') for row in data.decode('ascii').split('\r\n')[:-1]]


EXPLORER = """
    const table = document.getElementById('explorer-table');
    const cells = (row) => Array.from(row.cells, (cell) => cell.textContent);
    return {error: document.getElementById('explorer-error').hidden ? null :
                   document.getElementById('explorer-error').textContent,
            words: document.getElementById('explorer-words').textContent,
            header: table.tHead.rows.length ? cells(table.tHead.rows[0]) : [],
            rows: Array.from(table.tBodies[0].rows, cells),
            marked: Array.from(table.tBodies[0].rows).flatMap(
                (row, index) => row.classList.contains('departure') ? [index] : []),
            pictureHidden: document.getElementById('explorer-picture').hidden,
            tableHidden: document.getElementById('explorer-table-view').hidden,
            saveDisabled: document.getElementById('save-explorer-csv').disabled,
            runs: orbits.runs(), explorations: orbits.explorations(),
            focus: document.activeElement.id};"""


def explorer(page):
    return page.script(EXPLORER)


def wait_for_explorations(page, count):
    wait_until(lambda: page.script('return orbits.explorations()') >= count,
               f'exploration {count}', timeout=120)
    expect_equal(page.script('return orbits.explorations()'), count, 'explorations')
    return explorer(page)


def expect_exploration(page, state, map_name, start, steps):
    """The table, the mark and the words of one run against orbits-trace's rows and the
    departure worked out here."""
    expect_equal(state['error'], None, 'the explorer\'s error')
    rows = csv_rows(explored_csv(map_name, start, steps))
    header = rows[0]
    for name in ('step', 'value', 'bits', 'exact'):
        expect(name in state['header'], f'the table has no column {name}: {state["header"]}')
    expect(all(name in header for name in state['header']),
           f'the table\'s columns {state["header"]} are not all the CSV\'s {header}')
    columns = [header.index(name) for name in state['header']]
    step_column = state['header'].index('step')
    step = departure(map_name, start, steps)
    shown = min(steps, SHOWN_ROWS)
    expected = [[row[column] for column in columns] for row in rows[1:shown + 1]]
    marked = [step] if step is not None and step < shown else []
    if step is not None and step >= shown:
        if step > shown:
            expected.append(['…'])  # the rows left out
        expected.append([rows[step + 1][column] for column in columns])
        marked = [len(expected) - 1]
    expect_equal(state['rows'], expected, f'the table of {map_name} from {start}, {steps} steps')
    expect_equal(state['marked'], marked, 'the rows marked')
    if step is None:
        expect('leaves' not in state['words'], f'the words: {state["words"]!r}')
    else:
        expect_equal(state['rows'][marked[0]][step_column], str(step), 'the marked row\'s step')
        expect(state['words'].startswith(
            f'The computed orbit leaves the true one at step {step}'),
            f'the words for a departure at step {step}: {state["words"]!r}')
    if steps > SHOWN_ROWS:
        expect(f'The table shows steps 0 to {SHOWN_ROWS - 1} of {steps}' in state['words'] and
               'Save CSV saves every step' in state['words'],
               f'the words do not say the table is cut short: {state["words"]!r}')
    expect(not state['saveDisabled'], 'Save CSV is disabled after a run')
    return step


def type_keys(page, *keys):
    ActionChains(page.driver).send_keys(*keys).perform()


def back_tab(page, count):
    ActionChains(page.driver).key_down(Keys.SHIFT).send_keys(*[Keys.TAB] * count) \
        .key_up(Keys.SHIFT).perform()


def explore_by_keyboard(page, map_name, start, steps):
    """With the focus on the explorer's map: the map chosen with the arrows, the start and the
    steps typed over what the fields held, Enter in Steps."""
    names = page.script("return Array.from(document.getElementById('explorer-map').options, "
                        "(option) => option.value)")
    type_keys(page, Keys.HOME, *[Keys.DOWN] * names.index(map_name), Keys.TAB)
    expect_equal(page.script("return document.getElementById('explorer-map').value"), map_name,
                 'the map chosen by keyboard')
    ActionChains(page.driver).key_down(Keys.CONTROL).send_keys('a').key_up(Keys.CONTROL) \
        .send_keys(start, Keys.TAB).key_down(Keys.CONTROL).send_keys('a') \
        .key_up(Keys.CONTROL).send_keys(str(steps), Keys.ENTER).perform()


def case_explorer_keyboard(path):
    """By keyboard alone: Tab reaches the explorer after the console; the map chosen with the
    arrows, the start and the steps typed, Enter explores; the table, its mark and its words;
    the picture is orbits-trace --picture's; Save CSV saves orbits-trace's bytes. Nothing typed
    there ran an orbit, and the next key runs what it would have run."""
    with Page(path) as page:
        page.load()
        size = tuple(page.script('return orbits.size()'))
        type_keys(page, 'ab')
        page.wait_for_runs(2)
        stops = []
        for _ in range(7):
            type_keys(page, Keys.TAB)
            stops.append(page.script('return document.activeElement.id'))
            if stops[-1] == 'explorer-map':
                break
        expect_equal(stops, ['run', 'save-trace', 'save-csv', 'save-picture', 'console',
                             'explorer-map'], 'where Tab stops after the key field')

        cases = [('doubling', '0.1', 60), ('half-turn', '0.1', 60), ('doubling', '1/3', 80)]
        for number, (map_name, start, steps) in enumerate(cases, 1):
            if number > 1:
                back_tab(page, 2)
                expect_equal(page.script('return document.activeElement.id'), 'explorer-map',
                             'Shift+Tab twice from Steps')
            explore_by_keyboard(page, map_name, start, steps)
            state = wait_for_explorations(page, number)
            step = expect_exploration(page, state, map_name, start, steps)
            print(f'{map_name} from {start}: the orbits part at step {step}')
            compare_pixels(page.canvas_rgb('explorer-picture'),
                           explored_picture(page, map_name, start, steps, size),
                           f'the explorer\'s picture of {map_name} from {start}')
            expect_equal(state['runs'], 2, 'runs after typing into the explorer')
            # Tab from Steps: Explore, then Save CSV, pressed with Enter.
            type_keys(page, Keys.TAB, Keys.TAB)
            expect_equal(page.script('return document.activeElement.id'), 'save-explorer-csv',
                         'Tab from Steps, twice')
            name = 'orbits-explorer.csv' if number == 1 else f'orbits-explorer ({number - 1}).csv'
            type_keys(page, Keys.ENTER)
            saved = page.downloaded(name)
            expect_trace(saved, explored_csv(map_name, start, steps),
                         f'Save CSV of {map_name} from {start}, {steps} steps')
            back_tab(page, 2)

        # The two departures every teacher shows: doubling from 0.1 parts at step 50 (the
        # double's error, 2^-55 x 0.2 and a little, doubles at every step), and the half-turn
        # map's error never grows.
        expect_equal(departure('doubling', '0.1', 60), 50, 'the reference for doubling from 0.1')
        expect_equal(departure('half-turn', '0.1', 60), None,
                     'the reference for the half-turn from 0.1')
        expect_equal(explorer(page)['runs'], 2, 'runs after exploring by keyboard')

        # The sentinel: back to the picture, one key runs the shift map, third in the cycle,
        # from the random source where two keys left it.
        page.driver.find_element(By.ID, 'keys').click()
        type_keys(page, 'c')
        page.wait_for_runs(3)
        expect_trace(page.trace().encode('ascii'), orbits_trace(3), 'the trace of three keys')
        compare_pixels(page.canvas_rgb(), expected_picture(page, 3), 'the picture of 3 keys')


def explore_by_script(page, map_name, start, steps):
    page.script("""
        document.getElementById('explorer-map').value = arguments[0];
        document.getElementById('explorer-start').value = arguments[1];
        document.getElementById('explorer-steps').value = arguments[2];
        document.getElementById('explore').click();""", map_name, start, str(steps))


# Bad inputs, each said in the words of orbits-trace's one line.
BAD_INPUTS = [
    ('start not a number', 'doubling', 'abc', '60'),
    ('start above 1', 'doubling', '2', '60'),
    ('start below 0', 'half-turn', '-0.1', '60'),
    ('start a fraction over 0', 'doubling', '1/0', '60'),
    ('start too precise for the true orbit', 'doubling', '1e-300', '60'),
    ('start empty', 'doubling', '', '60'),
    ('no steps', 'doubling', '0.1', '0'),
    ('too many steps', 'shift', '0.5', '1000001'),
    ('steps not a whole number', 'doubling', '0.1', '1.5'),
    ('steps a word', 'doubling', '0.1', 'ten'),
]


def case_explorer_errors(path):
    """Every bad start or steps is said in words, the program's one line (the line
    orbits-trace writes for it), with no table, picture or CSV to save; a good run after it
    shows again; the keys' runs go on as they were."""
    with Page(path) as page:
        page.load()
        explore_by_script(page, 'doubling', '0.1', 60)
        wait_for_explorations(page, 1)
        for number, (name, map_name, start, steps) in enumerate(BAD_INPUTS, 2):
            explore_by_script(page, map_name, start, steps)
            state = wait_for_explorations(page, number)
            result = subprocess.run(trace_command(map_name, start, steps),
                                    capture_output=True, text=True)
            expect_equal((result.returncode, result.stdout), (2, ''),
                         f'{name}: orbits-trace\'s status and output')
            said = state['error']
            expect(said and '\n' not in said and said in result.stderr,
                   f'{name}: the page says {said!r}; orbits-trace says {result.stderr!r}')
            expect_equal((state['pictureHidden'], state['tableHidden'], state['saveDisabled']),
                         (True, True, True), f'{name}: picture, table and Save CSV hidden')
            print(f'{name}: {said}')
        explore_by_script(page, 'half-turn', '0.25', 10)
        state = wait_for_explorations(page, len(BAD_INPUTS) + 2)
        expect_exploration(page, state, 'half-turn', '0.25', 10)
        expect_equal((state['pictureHidden'], state['tableHidden']), (False, False),
                     'the picture and the table after a good run')
        page.driver.find_element(By.ID, 'keys').click()
        type_keys(page, 'a')
        page.wait_for_runs(1)
        expect_trace(page.trace().encode('ascii'), orbits_trace(1), 'the trace of one key')


def case_explorer_large(path):
    """A million steps: the page answers, shows 1,000 rows and says so, and Save CSV saves all
    of them, for the doubling map and for the shift map; keys typed on Explore while it runs,
    and into Steps, run no orbit: the Explore button keeps the focus, and the next key on the
    picture is the first run."""
    with Page(path) as page:
        page.load()
        page.script("""
            document.getElementById('explorer-map').value = 'doubling';
            document.getElementById('explorer-start').value = '0.1';
            document.getElementById('explorer-steps').value = '1000000';""")
        page.driver.find_element(By.ID, 'explore').click()
        type_keys(page, 'xyz')
        state = wait_for_explorations(page, 1)
        expect_equal((state['focus'], state['runs']), ('explore', 0),
                     'the focus and the runs after keys typed on Explore')
        expect_equal(len(state['rows']), SHOWN_ROWS, 'the rows shown of a million steps')
        expect_exploration(page, state, 'doubling', '0.1', 1000000)
        page.driver.find_element(By.ID, 'save-explorer-csv').click()
        saved = page.downloaded('orbits-explorer.csv')
        expected = explored_csv('doubling', '0.1', 1000000)
        expect_equal((len(saved), sha256(saved)), (len(expected), sha256(expected)),
                     'the length and SHA-256 of the CSV of a million steps')

        # A million shift steps meet all but one of the 65,537 multiples of 2^-16 in [0, 1], the
        # values whose shortest decimal the page finds without searching: the same bytes.
        explore_by_script(page, 'shift', '0.5', 1000000)
        wait_for_explorations(page, 2)
        page.driver.find_element(By.ID, 'save-explorer-csv').click()
        saved = page.downloaded('orbits-explorer (1).csv')
        expected = explored_csv('shift', '0.5', 1000000)
        expect_equal((len(saved), sha256(saved)), (len(expected), sha256(expected)),
                     'the length and SHA-256 of the CSV of a million shift steps')

        # A key typed into the explorer runs no orbit: the next key is the first.
        page.script("document.getElementById('explorer-steps').focus()")
        type_keys(page, 'a')
        page.driver.find_element(By.ID, 'keys').click()
        type_keys(page, 'b')
        page.wait_for_runs(1)
        expect_trace(page.trace().encode('ascii'), orbits_trace(1), 'the trace of one key')


def run_explorer_touch(name, path):
    """On a touch screen: the fields filled as an on-screen keyboard fills them, a tap on
    Explore and on its Save CSV; no sideways scrolling with the table shown; a tap on Run then
    runs the first key's orbit, as if the explorer had never run."""
    device, _ = SCREENS[name]
    with Page(path, device=device) as page:
        page.load()
        size = tuple(page.script('return orbits.size()'))
        # A select's list is the browser's own, which no touch event of a test reaches: the
        # map is chosen as that list chooses it, with a change event.
        page.script("""
            const choice = document.getElementById('explorer-map');
            choice.value = 'doubling';
            choice.dispatchEvent(new Event('change', {bubbles: true}));""")
        for field, text in (('explorer-start', '0.1'), ('explorer-steps', '60')):
            tap(page, f'#{field}')
            wait_until(lambda: page.script('return document.activeElement.id') == field,
                       f'a tap on {field} to give it the focus')
            page.script('document.activeElement.select()')
            page.driver.execute_cdp_cmd('Input.insertText', {'text': text})
        tap(page, '#explore')
        state = wait_for_explorations(page, 1)
        expect_exploration(page, state, 'doubling', '0.1', 60)
        expect_equal(state['runs'], 0, 'runs after the explorer')
        compare_pixels(page.canvas_rgb('explorer-picture'),
                       explored_picture(page, 'doubling', '0.1', 60, size),
                       f'the explorer\'s picture at {size}')
        # The page scrolled down to the explorer: what counts is that it never scrolls sideways.
        layout = page.script(LAYOUT)
        expect(layout['scrollWidth'] <= layout['view'][0],
               f'with the explorer\'s table the page scrolls sideways ({layout["scrollWidth"]} '
               f'wide in a view of {layout["view"][0]})')
        tap(page, '#save-explorer-csv')
        expect_trace(page.downloaded('orbits-explorer.csv'), explored_csv('doubling', '0.1', 60),
                     'Save CSV by touch')
        tap(page, '#run')
        page.wait_for_runs(1)
        expect_trace(page.trace().encode('ascii'), orbits_trace(1, size=size),
                     f'a tap on Run at {size}')


def case_explorer_accessibility(path):
    """axe-core finds nothing with the explorer empty, after a run, after an error; its
    controls have the names Map, Start, Steps and Explore; its table scrolls by keyboard."""
    with Page(path) as page:
        page.load()
        names = {identity: page.driver.find_element(By.ID, identity).accessible_name
                 for identity in ('explorer-map', 'explorer-start', 'explorer-steps', 'explore')}
        expect_equal(names, {'explorer-map': 'Map', 'explorer-start': 'Start',
                             'explorer-steps': 'Steps', 'explore': 'Explore'},
                     'the accessible names of the explorer\'s controls')
        expect_no_violations(page, 'the explorer before a run')
        explore_by_script(page, 'doubling', '0.1', 300)
        wait_for_explorations(page, 1)
        expect_no_violations(page, 'the explorer after a run')
        view = page.driver.find_element(By.ID, 'explorer-table-view')
        view.click()
        scroll = 'return document.getElementById("explorer-table-view").scrollTop'
        type_keys(page, Keys.PAGE_DOWN)
        wait_until(lambda: page.script(scroll) > 0, 'Page Down to scroll the table')
        explore_by_script(page, 'doubling', '2', 60)
        wait_for_explorations(page, 2)
        expect_no_violations(page, 'the explorer after an error')
        expect_equal(page.script('return orbits.runs()'), 0, 'runs after the explorer')


CASES = {name[len('case_'):]: function for name, function in globals().items()
         if name.startswith('case_')}
CASES.update({f'explorer_touch_{name}': functools.partial(run_explorer_touch, name)
              for name in SCREENS if SCREENS[name][0]['touch']})


def main(arguments):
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

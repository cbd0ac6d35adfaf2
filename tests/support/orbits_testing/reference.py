"""What every window test compares with: the Linux orbits-trace, which runs the same key cycle
without a display, its traces byte for byte and its pictures pixel for pixel.

Needs ORBITS_TRACE (the Linux orbits-trace) in the environment, and PNG_PIXELS
(orbits-png-pixels) for png_rgb."""

import hashlib
import os
import subprocess
import time

# One run on the designed image (862 x 606): 87 lines of 31 bytes and an empty line.
RUN_BYTES = 2699
# The client size a screen of that many dpi gives: the text height, 13 at 96 dpi, scales
# 862 x 606. At 120 dpi it is 16.25, rounded to 16 well clear of a tie: 862 x 16 / 13 =
# 1060.9 and 606 x 16 / 13 = 745.8.
CLIENT_SIZES = {96: (862, 606), 120: (1061, 746)}


class Failure(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


def expect_equal(actual, expected, what):
    if actual != expected:
        raise Failure(f'{what}: {actual!r}, expected {expected!r}')


def wait_until(condition, what, timeout=20.0):
    """Polls `condition` until it returns something true, and returns that. What a test waits
    for comes when the machine gets round to it, not after a fixed time."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f'gave up waiting: {what}')
        time.sleep(0.02)


def read_file(path):
    with open(path, 'rb') as file:
        return file.read()


def size_text(size):
    return f'{size[0]}x{size[1]}'


def start_orbits_trace(keys, size=None, picture=None):
    """Starts orbits-trace for `keys` keys on an image of `size` (width, height), and writes the
    picture of the last run to `picture` when given; its result() is the trace."""
    command = [os.environ['ORBITS_TRACE'], '--keys', str(keys)]
    if size:
        command += ['--size', size_text(size)]
    if picture:
        command += ['--picture', picture]
    process = subprocess.Popen(command, stdout=subprocess.PIPE)

    class Running:
        @staticmethod
        def result():
            output, _ = process.communicate()
            if process.returncode != 0:
                raise Failure(f'{" ".join(command)} failed with status {process.returncode}')
            return output
    return Running()


def orbits_trace(keys, size=None, picture=None):
    """The trace of orbits-trace for `keys` keys (and its picture, when asked)."""
    return start_orbits_trace(keys, size, picture).result()


def expect_trace(actual, expected, what):
    """Bytes against the bytes orbits-trace wrote; says where they part."""
    if actual == expected:
        return
    at = next((i for i, (a, b) in enumerate(zip(actual, expected)) if a != b),
              min(len(actual), len(expected)))
    raise Failure(f'{what}: {len(actual)} bytes, expected {len(expected)}; they differ from '
                  f'byte {at}: {actual[at:at + 40]!r}, expected {expected[at:at + 40]!r}')


def png_rgb(path):
    """A PNG file's pixels as (width, height, RGB bytes), read by the project's own PNG reader
    (orbits-png-pixels writes them as a binary PPM)."""
    ppm = subprocess.run([os.environ['PNG_PIXELS'], path], check=True,
                         stdout=subprocess.PIPE).stdout
    magic, width, height, depth, pixels = ppm.split(maxsplit=4)
    if magic != b'P6' or depth != b'255':
        raise Failure(f'{path}: not read as an 8-bit picture')
    return int(width), int(height), pixels


def compare_pixels(actual, expected, what):
    """Two pictures as (width, height, RGB bytes): the same, or where the first pixel differs."""
    (width, height, pixels), (expected_width, expected_height, expected_pixels) = actual, expected
    if (width, height) != (expected_width, expected_height):
        raise Failure(f'{what}: {width}x{height}, expected {expected_width}x{expected_height}')
    if pixels == expected_pixels:
        return
    differing = [i // 3 for i in range(0, len(pixels), 3)
                 if pixels[i:i + 3] != expected_pixels[i:i + 3]]
    first = differing[0]
    raise Failure(f'{what}: {len(differing)} pixels differ, the first at '
                  f'({first % width}, {first // width}): {tuple(pixels[3 * first:3 * first + 3])}, '
                  f'expected {tuple(expected_pixels[3 * first:3 * first + 3])}')


def crop_pixels(picture, area):
    """The part (left, top, right, bottom; half-open) of a picture as (width, height, RGB
    bytes)."""
    width, _, pixels = picture
    left, top, right, bottom = area
    rows = [pixels[3 * (y * width + left):3 * (y * width + right)] for y in range(top, bottom)]
    return right - left, bottom - top, b''.join(rows)


def sha256(data):
    return hashlib.sha256(data).hexdigest()

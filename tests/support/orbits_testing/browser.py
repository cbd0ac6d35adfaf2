"""The page in Debian's Chromium, headless, driven through chromedriver: shared by the web
tests and bench/web.sh.

Each Page starts a browser of its own with a fresh profile and a download directory of its
own, and loads the page from its file URL."""

import base64
import os
import shutil
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

from .reference import Failure, wait_until

CHROMIUM = '/usr/bin/chromium'
CHROMEDRIVER = '/usr/bin/chromedriver'

# Safe as root and in a container, and quiet: no network, no updates, no first-run pages.
BROWSER_FLAGS = [
    '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-dev-shm-usage', '--window-size=1400,900',
]


class Page:
    def __init__(self, page_path, flags=(), javascript=True, device=None):
        """`device`, when given, is the screen the browser emulates: {'width', 'height' (the
        viewport in CSS pixels), 'pixelRatio', 'touch', 'mobile'}."""
        self.work = tempfile.mkdtemp(prefix='orbits-web-')
        self.downloads = os.path.join(self.work, 'downloads')
        os.mkdir(self.downloads)
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in [*BROWSER_FLAGS, *flags, f'--user-data-dir={self.work}/profile']:
            options.add_argument(flag)
        preferences = {'download.default_directory': self.downloads,
                       'download.prompt_for_download': False}
        if not javascript:
            preferences['profile.managed_default_content_settings.javascript'] = 2
        options.add_experimental_option('prefs', preferences)
        if device:
            options.add_experimental_option('mobileEmulation', {'deviceMetrics': device})
        try:
            self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        except Exception:
            shutil.rmtree(self.work, ignore_errors=True)
            raise
        self.url = 'file://' + os.path.abspath(page_path)

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.work, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def script(self, source, *arguments):
        return self.driver.execute_script(source, *arguments)

    def load(self, url=None):
        """Navigates to the page (or `url`) and waits until it takes keys (window.orbits
        exists)."""
        self.driver.get(url or self.url)
        wait_until(lambda: self.script('return !!window.orbits'), 'the page to start')

    def runs(self):
        return self.script('return window.orbits.runs()')

    def trace(self):
        return self.script('return window.orbits.trace()')

    def wait_for_runs(self, count):
        """Waits until `count` runs ended and a frame has drawn the last of them."""
        wait_until(lambda: self.runs() >= count, f'{count} runs')
        self.next_frame()
        if self.runs() != count:
            raise Failure(f'{self.runs()} runs where {count} were expected')

    def next_frame(self):
        self.driver.execute_async_script(
            'const done = arguments[0];'
            'requestAnimationFrame(() => requestAnimationFrame(() => done()));')

    def canvas_rgb(self, canvas_id='form'):
        """The pixels of the canvas `canvas_id` (getImageData) as (width, height, RGB
        bytes)."""
        width, height, data = self.driver.execute_async_script("""
            const done = arguments[1];
            const canvas = document.getElementById(arguments[0]);
            const context = canvas.getContext('2d');
            const rgba = context.getImageData(0, 0, canvas.width, canvas.height).data;
            const rgb = new Uint8Array(rgba.length / 4 * 3);
            for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
              rgb[j] = rgba[i]; rgb[j + 1] = rgba[i + 1]; rgb[j + 2] = rgba[i + 2];
            }
            const reader = new FileReader();
            reader.onload = () => done([canvas.width, canvas.height, reader.result.split(',')[1]]);
            reader.readAsDataURL(new Blob([rgb]));
        """, canvas_id)
        return width, height, base64.b64decode(data)

    def downloaded(self, name):
        """The bytes of the download `name`, once the browser has finished writing it."""
        path = os.path.join(self.downloads, name)
        wait_until(lambda: os.path.exists(path) and not os.path.exists(path + '.crdownload'),
                   f'the download {name}')
        with open(path, 'rb') as file:
            return file.read()

#!/usr/bin/python3
"""The page's wheel step on a large drawing in headless Chromium: from the wheel event to its
picture on the canvas.

Usage: page_wheel.py SITE FILE [--steps N] [--window WxH] [--profile 1]
SITE is a built site folder (build-web/site after `bash web/build.sh`), FILE a drawing, such as
`python3 ../shared/bench/gen.py lpv --preset 10mb -o /tmp/p10.mzd`. The page opens FILE, fits
it, then takes N Ctrl+wheel notches (in and out by turns, about the canvas's middle, so that
the view stays near the fit), each sent by Chromium's input pipeline and waited for. Prints
per step the time from the event to the end of its putImageData, and their median; the sum is
comparable with "N steps took S seconds". Then the picture alone: a zoom press, painted at once.
With --profile 1 each step is split into its parts: the event's way to its handler, the wait
from there to the picture's start (the animation frame or a task), the picture made in the
WebAssembly (up to its ImageData), and the putImageData.
"""
import base64
import functools
import http.server
import os
import statistics
import sys
import tempfile
import shutil
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

# Every wheel event's time and every picture's end, in the page's clock.
HOOKS = '''
window.bench = {wheels: [], handled: [], puts: [], putStarts: [], starts: [], images: []};
addEventListener('wheel', (e) => {
  bench.wheels.push(e.timeStamp);
  bench.handled.push(performance.now());
}, {capture: true});
const put = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (...args) {
  bench.putStarts.push(performance.now());
  put.apply(this, args);
  bench.puts.push(performance.now());
};
// A picture begins by reading the device pixel ratio.
const ratio = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio') ||
  Object.getOwnPropertyDescriptor(Window.prototype, 'devicePixelRatio');
Object.defineProperty(window, 'devicePixelRatio', {
  configurable: true,
  get() { bench.starts.push(performance.now()); return ratio.get.call(window); }
});
window.ImageData = new Proxy(window.ImageData, {
  construct(type, args) {
    const made = Reflect.construct(type, args);
    bench.images.push(performance.now());
    return made;
  }
});'''

LOAD = '''
const raw = atob(arguments[1]);
const bytes = new Uint8Array(raw.length);
for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
return window.madorin.load(arguments[0], bytes);'''

# Waits until the picture after the last wheel event is on the canvas; gives its latency.
AFTER_WHEEL = '''
const done = arguments[arguments.length - 1];
const wait = () => {
  const w = bench.wheels[bench.wheels.length - 1];
  const p = bench.puts.filter((t) => t >= w);
  if (bench.wheels.length >= arguments[0] && p.length) done(p[0] - w);
  else setTimeout(wait, 1);
};
wait();'''

# The parts of each wheel step: to the handler, to the picture, picture, putImageData (ms), from the hooks' marks.
PARTS = '''
const first = (list, t) => list.find((v) => v >= t);
return bench.wheels.map((w, n) => {
  const h = bench.handled[n], f = first(bench.starts, h), i = first(bench.images, f),
        s = first(bench.putStarts, i), p = first(bench.puts, s);
  return [h - w, f - h, i - f, p - s];
});'''


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    site, path = sys.argv[1], sys.argv[2]
    options = dict(zip(sys.argv[3::2], sys.argv[4::2]))
    steps = int(options.get('--steps', 10))
    window = options.get('--window', '1000,800').replace('x', ',')
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(Quiet, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    work = tempfile.mkdtemp(prefix='madorin-bench-')
    chrome = webdriver.ChromeOptions()
    chrome.binary_location = '/usr/bin/chromium'
    for flag in ('--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run',
                 '--window-size=' + window, '--user-data-dir=' + os.path.join(work, 'profile')):
        chrome.add_argument(flag)
    driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=chrome)
    try:
        driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': HOOKS})
        driver.get(f'http://127.0.0.1:{server.server_address[1]}/')
        WebDriverWait(driver, 30).until(lambda d: d.execute_script('return !!window.madorin'))
        data = base64.b64encode(open(path, 'rb').read()).decode()
        t = time.perf_counter()
        result = driver.execute_script(LOAD, os.path.basename(path), data)
        print(f'load and first picture: {(time.perf_counter() - t) * 1000:.0f} ms {result}')
        driver.execute_script("document.getElementById('fit').click()")
        width, height, x, y = driver.execute_script(
            "const c = document.getElementById('plan'), r = c.getBoundingClientRect();"
            "return [c.width, c.height, r.left + r.width / 2, r.top + r.height / 2]")
        zoom = driver.execute_script("return document.getElementById('zoom').value")
        print(f'canvas {width} x {height}, fitted: zoom {zoom}')
        latencies = []
        start = time.perf_counter()
        for step in range(steps):
            driver.execute_cdp_cmd('Input.dispatchMouseEvent', {
                'type': 'mouseWheel', 'x': x, 'y': y, 'deltaX': 0,
                'deltaY': -100 if step % 2 == 0 else 100, 'modifiers': 2})
            latencies.append(driver.execute_async_script(AFTER_WHEEL, step + 1))
        total = time.perf_counter() - start
        if options.get('--profile', '0') != '0':
            for name, values in zip(('event to its handler', 'handler to the picture', 'picture (wasm)', 'putImageData'),
                                    zip(*driver.execute_script(PARTS))):
                print(f'{name} (ms): median {statistics.median(values):.1f}',
                      ' '.join(f'{v:.1f}' for v in values))
        print('wheel step to its picture (ms):', ' '.join(f'{v:.1f}' for v in latencies))
        print(f'median {statistics.median(latencies):.1f} ms, max {max(latencies):.1f} ms; '
              f'{steps} steps sent and painted in {total:.2f} s (with the driver\'s round trips)')
        paints = [driver.execute_script(
            'const t = performance.now(); window.madorin.press(arguments[0]); return performance.now() - t;', b)
            for b in ('left', 'right') * 3]
        print(f'a zoom press painted at once (ms): median {statistics.median(paints):.1f}',
              ' '.join(f'{v:.1f}' for v in paints))
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/python3
"""The web viewer in Debian's Chromium, driven by Selenium, checked against the desktop program.

Usage: page_test.py SITE_URL MADORIN [--site DIR] [--bench FILE]
SITE_URL serves build-web/site; MADORIN is the desktop binary (its --dump-json and --render
give the expected answers). With --site, a copy of the site folder DIR is also served under a
sub-path by this script, which then cuts the network to try the page offline.
"""
import base64
import functools
import http.server
import json
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
GOLDEN = os.path.join(ROOT, 'tests', 'data', 'golden')
EXAMPLES = os.path.join(ROOT, 'examples')
CAPTION = 'ﾌﾟﾚﾋﾞｭｰ'
REFUSAL = '家屋図面(木造)ではありません!'
DROP_REFUSAL = '図面ﾌｧｲﾙ(mzd)をﾄﾞﾛｯﾌﾟして下さい!'
TEAL = (0, 128, 128)
FAIL_ERROR = '入力値が数値ではありません'  # of golden/failing-value-in-floor-2
POLICY = ("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; img-src 'self' data: blob:; "
          "style-src 'self'; object-src 'none'")
SUB_PATH = 'some/sub/path'

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print('FAIL:', what)
    return condition


def desktop(madorin, *args):
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen')
    return subprocess.run([madorin, *args], capture_output=True, env=env)


def read_png(path):
    """Width, height and rows of (r, g, b) of an 8-bit, non-interlaced RGB or RGBA PNG."""
    data = open(path, 'rb').read()
    pos, idat, width = 8, b'', 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour, interlace)
            channels = 3 if colour == 2 else 4
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def svg_items(text):
    """The drawn items of an SVG in order: (kind, coordinates, stroke), background left out."""
    items, stroke = [], None
    for tag in re.findall(r'<(g|rect|polyline)\b([^>]*)>', text):
        kind, attrs = tag
        own = re.search(r'\bstroke="(#[0-9a-fA-F]{6})"', attrs)
        if kind == 'g':
            stroke = own.group(1).lower() if own else stroke
            continue
        colour = own.group(1).lower() if own else stroke
        if kind == 'polyline':
            points = re.search(r'points="([^"]*)"', attrs).group(1).split()
            items.append(('line', tuple(points), colour))
        else:
            box = tuple(int(float(re.search(r'(?<![-\w])%s="([^"]*)"' % k, attrs).group(1)))
                        for k in ('x', 'y', 'width', 'height'))
            items.append(('rect', box, colour))
    # The first item of both is the white background of the whole picture.
    if items and items[0][0] == 'rect' and items[0][1][:2] == (0, 0):
        items.pop(0)
    return items


# In every document before its own scripts: the page's launch-queue consumer kept for the test,
# and whatever the Content-Security-Policy refuses.
HOOKS = '''
window.cspRefusals = [];
addEventListener('securitypolicyviolation', (e) => cspRefusals.push(e.violatedDirective + ' ' + e.blockedURI));
if (window.launchQueue) {
  const setConsumer = launchQueue.setConsumer.bind(launchQueue);
  launchQueue.setConsumer = (consumer) => { window.launchConsumer = consumer; setConsumer(consumer); };
}
'''


def make_driver(profile, downloads=None, lang='ja'):
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for flag in ('--headless=new', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync', '--no-first-run',
                 '--window-size=900,700', '--user-data-dir=' + profile, '--lang=' + lang):
        options.add_argument(flag)
    prefs = {'intl.accept_languages': lang}
    if downloads:
        prefs.update({
            'download.default_directory': downloads, 'download.prompt_for_download': False,
            'profile.default_content_setting_values.automatic_downloads': 1})
    options.add_experimental_option('prefs', prefs)
    driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
    driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': HOOKS})
    return driver


def js_bytes(path):
    return base64.b64encode(open(path, 'rb').read()).decode() if path else ''


LOAD = '''
const raw = atob(arguments[1]);
const bytes = new Uint8Array(raw.length);
for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
return window.madorin.load(arguments[0], bytes);
'''


def golden_cases(driver, madorin):
    ran = 0
    for case in sorted(os.listdir(GOLDEN)):
        folder = os.path.join(GOLDEN, case)
        names = open(os.path.join(folder, 'args')).read().split('\n')
        if names and names[-1] == '':
            names.pop()
        paths = [os.path.normpath(os.path.join(folder, n)) if n else '' for n in names]
        # A browser holds only files someone chose: missing files, folders and unreadable
        # files cannot reach the page.
        if any(p and (not os.path.isfile(p) or not os.access(p, os.R_OK)) for p in paths):
            print('skip', case)
            continue
        driver.execute_script('window.madorin.reset()')
        for name, path in zip(names, paths):
            driver.execute_script(LOAD, os.path.basename(name), js_bytes(path))
        dump = driver.execute_script('return window.madorin.dump()')
        want = desktop(madorin, '--dump-json', *paths).stdout.decode()
        check(dump == want, f'golden {case}: dump() differs from madorin --dump-json')
        expected = json.load(open(os.path.join(folder, 'expected.json'), encoding='utf-8'))
        check(json.loads(dump) == expected, f'golden {case}: dump() differs from expected.json')
        ran += 1
    check(ran >= 20, f'only {ran} golden cases ran')
    print(f'golden cases: {ran} compared')

    # After an error further loads do nothing until reset, as --dump-json stops.
    driver.execute_script('window.madorin.reset()')
    failing = os.path.join(GOLDEN, 'failing-value-in-floor-2', 'fail.mzd')
    first = driver.execute_script(LOAD, 'fail.mzd', js_bytes(failing))
    check(first['error'] == FAIL_ERROR, f'load error: {first}')
    before = driver.execute_script('return window.madorin.dump()')
    after = driver.execute_script(LOAD, 'house.mzd', js_bytes(os.path.join(EXAMPLES, 'house.mzd')))
    check(after == {'messages': [], 'error': None}, f'load after an error: {after}')
    check(driver.execute_script('return window.madorin.dump()') == before, 'a load after an error changed the drawing')


def message(driver):
    return driver.execute_script(
        "const b = document.getElementById('message');"
        "return b.open ? document.getElementById('message-text').textContent : null;")


def close_message(driver):
    driver.execute_script("document.getElementById('message').close()")


def wait_title(driver, title):
    try:
        WebDriverWait(driver, 10).until(lambda d: d.title == title)
    except Exception:
        pass
    check(driver.title == title, f'caption {driver.title!r}, expected {title!r}')


def canvas_pixels(driver):
    width, height, data = driver.execute_script('''
      const c = document.getElementById('plan');
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let s = '';
      for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
      return [c.width, c.height, btoa(s)];''')
    raw = base64.b64decode(data)
    return width, height, raw


def compare_with_render(driver, madorin, path, work, extra, what):
    width, height, raw = canvas_pixels(driver)
    png = os.path.join(work, 'render.png')
    svg = os.path.join(work, 'render.svg')
    size = f'{width}x{height}'
    r = desktop(madorin, '--render', png, path, '--size', size, *extra)
    check(r.returncode == 0, f'{what}: madorin --render failed: {r.stderr.decode()}')
    w, h, rows = read_png(png)
    check((w, h) == (width, height), f'{what}: render size {w}x{h}, canvas {size}')
    teal = mismatched = 0
    for y in range(min(h, height)):
        for x in range(min(w, width)):
            if rows[y][x] == TEAL:
                teal += 1
                i = 4 * (y * width + x)
                if tuple(raw[i:i + 3]) != TEAL:
                    mismatched += 1
    check(teal > 100, f'{what}: the desktop drew only {teal} teal pixels')
    check(mismatched == 0, f'{what}: {mismatched} of {teal} teal pixels of the desktop are not teal on the page')
    desktop(madorin, '--render', svg, path, '--size', size, *extra)
    want = svg_items(open(svg, encoding='utf-8').read())
    got = svg_items(driver.execute_script('return window.madorin.svg()'))
    same = len(want) > 10 and got == want
    check(same, f'{what}: svg() items differ from --render ({len(got)} vs {len(want)})')
    if same and mismatched == 0:
        print(f'{what}: {teal} teal pixels and {len(want)} svg items agree')


def examples(driver, madorin, work):
    file_input = driver.find_element(By.ID, 'file')
    house = os.path.join(EXAMPLES, 'house.mzd')
    driver.execute_script('window.madorin.reset()')
    file_input.send_keys(house)
    wait_title(driver, 'house.mzd - ' + CAPTION)
    check(message(driver) is None, f'message after opening house.mzd: {message(driver)}')
    compare_with_render(driver, madorin, house, work, [], 'house.mzd, start view')
    for _ in range(3):
        driver.execute_script("window.madorin.press('left')")
    driver.execute_script('window.madorin.setShift(10, 100)')
    check(driver.find_element(By.ID, 'zoom').get_attribute('value') == '0.33', 'zoom field after three presses')
    compare_with_render(driver, madorin, house, work,
                        ['--zoom-steps', '3', '--shift-x', '10', '--shift-y', '100'], 'house.mzd, zoomed and shifted')
    for _ in range(8):
        driver.execute_script("window.madorin.press('right')")
    driver.execute_script('window.madorin.setShift(0, 150)')

    comma = os.path.join(EXAMPLES, 'house-comma.mzd')
    file_input.send_keys(comma)
    wait_title(driver, 'house-comma.mzd - ' + CAPTION)
    compare_with_render(driver, madorin, comma, work, ['--zoom-steps', '-5'], 'house-comma.mzd, five presses out')
    for _ in range(5):
        driver.execute_script("window.madorin.press('left')")


def styles(driver, madorin, work):
    """setStyle draws what --render draws with the same style flags, and is remembered."""
    house = os.path.join(EXAMPLES, 'house.mzd')
    driver.execute_script('window.madorin.reset()')
    driver.find_element(By.ID, 'file').send_keys(house)
    wait_title(driver, 'house.mzd - ' + CAPTION)
    size = driver.execute_script("const c = document.getElementById('plan'); return c.width + 'x' + c.height")
    svg = os.path.join(work, 'style.svg')
    cases = [
        ({'layout': 'stacked'}, ['--layout', 'stacked']),
        ({'layout': 'side', 'floorColours': True}, ['--layout', 'side', '--floor-colours']),
        ({'layout': 'overlaid', 'floors': '1,2,sub', 'floorColours': True},
         ['--layout', 'overlaid', '--floors', '1,2,sub', '--floor-colours']),
        ({'floors': [2], 'rectangles': False}, ['--floors', '2', '--no-rectangles']),
    ]
    for given, flags in cases:
        driver.execute_script('window.madorin.setStyle(arguments[0])', given)
        r = desktop(madorin, '--render', svg, house, '--size', size, *flags)
        check(r.returncode == 0, f'--render {flags}: {r.stderr.decode()}')
        want = svg_items(open(svg, encoding='utf-8').read())
        got = svg_items(driver.execute_script('return window.madorin.svg()'))
        check(len(want) > 3 and got == want, f'setStyle({given}): svg() items differ from --render {flags}')
        if given.get('layout') == 'overlaid' and given.get('floorColours'):
            # Floor 2's stretches on floor-1 lines, after everything else, with the wider pen.
            page = driver.execute_script('return window.madorin.svg()')
            check(re.search(r'<polyline[^>]*stroke="#d2691e" stroke-width="4"', page) is not None,
                  'overlaid in colours: no wider stretches of floor 2 on floor 1 in svg()')
    check(driver.execute_script("return JSON.parse(localStorage.getItem('madorin.style')).rectangles") is False,
          'the style is not remembered')
    # Outside "as set" the offset fields are off; while colour by floor is on, the legend shows
    # in the top-right corner of the canvas (not in svg(), as not in the desktop's files).
    driver.execute_script("window.madorin.setStyle({layout: 'stacked', floorColours: true})")
    check(driver.execute_script("return document.getElementById('shift-x').disabled") is True,
          'the x field is not disabled when stacked')
    corner = driver.execute_script(
        "const c = document.getElementById('plan'), d = c.getContext('2d').getImageData(c.width - 40, 4, 36, 16).data;"
        "let n = 0; for (let i = 0; i < d.length; i += 4) n += d[i] !== 255 || d[i + 1] !== 255 || d[i + 2] !== 255;"
        "return n;")
    check(corner > 20, f'no legend in the corner ({corner} marked pixels)')
    bad = driver.execute_script(
        "try { window.madorin.setStyle({layout: 'diagonal'}); return ''; } catch (e) { return e.message; }")
    check(bad == 'layout: expected as-set, stacked, side or overlaid', f'a bad layout: {bad!r}')
    driver.execute_script('window.madorin.setStyle({})')
    r = desktop(madorin, '--render', svg, house, '--size', size)
    check(svg_items(driver.execute_script('return window.madorin.svg()')) ==
          svg_items(open(svg, encoding='utf-8').read()), 'setStyle({}) is not the start picture')
    print(f'styles: {len(cases)} styles agree with --render')


def first_point(driver):
    items = svg_items(driver.execute_script('return window.madorin.svg()'))
    return tuple(int(v) for v in items[0][1][0].split(','))


def wheel(driver, x, y, delta_y, modifiers=0):
    driver.execute_cdp_cmd('Input.dispatchMouseEvent', {
        'type': 'mouseWheel', 'x': x, 'y': y, 'deltaX': 0, 'deltaY': delta_y, 'modifiers': modifiers})


def key(driver, text, code, modifiers=2):
    for kind in ('keyDown', 'keyUp'):
        driver.execute_cdp_cmd('Input.dispatchKeyEvent', {
            'type': kind, 'modifiers': modifiers, 'key': text, 'code': code,
            'windowsVirtualKeyCode': ord(text.upper()) if len(text) == 1 else 0})


def check_fits(driver, what):
    """The plan's lines fill the canvas but for the margin."""
    items = svg_items(driver.execute_script('return window.madorin.svg()'))
    width, height = driver.execute_script(
        "const c = document.getElementById('plan'); return [c.width, c.height]")
    xs = [int(p.split(',')[0]) for i in items if i[0] == 'line' for p in i[1]]
    ys = [int(p.split(',')[1]) for i in items if i[0] == 'line' for p in i[1]]
    check(min(xs) >= 5 and max(xs) <= width - 5 and min(ys) >= 5 and max(ys) <= height - 5,
          f'{what}: x {min(xs)}..{max(xs)} of {width}, y {min(ys)}..{max(ys)} of {height}')
    check(max(xs) - min(xs) > width / 2 or max(ys) - min(ys) > height / 2, f'{what}: the plan stays small')


def navigation(driver):
    """Ctrl+wheel about the cursor, wheel and Shift+wheel pan, Ctrl+0 fit, Ctrl+1 start view."""
    driver.execute_script('window.madorin.reset()')
    driver.execute_script(LOAD, 'house.mzd', js_bytes(os.path.join(EXAMPLES, 'house.mzd')))
    start = driver.execute_script('return window.madorin.svg()')
    check(first_point(driver) == (0, 0), f'start view: first point {first_point(driver)}')
    left, top = driver.execute_script(
        "const r = document.getElementById('plan').getBoundingClientRect(); return [r.left, r.top]")
    wheel(driver, left + 100, top + 100, -100, modifiers=2)  # one notch in, about (100, 100)
    x, y = first_point(driver)
    check(abs(x + 25) <= 1 and abs(y + 25) <= 1, f'Ctrl+wheel about the cursor: first point ({x}, {y})')
    check(driver.find_element(By.ID, 'zoom').get_attribute('value') == '0.38', 'zoom field after Ctrl+wheel')
    wheel(driver, left + 100, top + 100, 100)
    check(first_point(driver) == (x, y - 100), f'wheel pans: {first_point(driver)}')
    wheel(driver, left + 100, top + 100, 100, modifiers=8)
    check(first_point(driver) == (x - 100, y - 100), f'Shift+wheel pans: {first_point(driver)}')
    key(driver, '0', 'Digit0')
    check_fits(driver, 'Ctrl+0 fits')
    key(driver, '1', 'Digit1')
    check(driver.execute_script('return window.madorin.svg()') == start, 'Ctrl+1: not the start view')
    print('navigation: Ctrl+wheel, wheel, Shift+wheel, Ctrl+0 and Ctrl+1 checked')


def printing(driver):
    """The print style sheet: the plan alone, at 600 device pixels to the inch, placed as the
    desktop prints it (scale trunc(20 x zoom), floor 1 from (0, 250))."""
    driver.execute_script('window.madorin.reset()')
    driver.execute_script(LOAD, 'house.mzd', js_bytes(os.path.join(EXAMPLES, 'house.mzd')))
    line = json.loads(driver.execute_script('return window.madorin.dump()'))['Lines1F'][0]
    driver.execute_script("dispatchEvent(new Event('beforeprint'))")
    driver.execute_cdp_cmd('Emulation.setEmulatedMedia', {'media': 'print'})
    try:
        shown = driver.execute_script(
            "return [...document.body.children]"
            ".filter(e => getComputedStyle(e).display !== 'none').map(e => e.id)")
        check(shown == ['print-page'], f'printed: {shown}')
        svg = driver.execute_script("return document.querySelector('#print-page svg').outerHTML")
        box = re.search(r'viewBox="0 0 (\d+) (\d+)"', svg)
        width, height = int(box.group(1)), int(box.group(2))
        check(f'width="{width / 600}in"' in svg and f'height="{height / 600}in"' in svg,
              'the printed plan is not 600 device pixels to the inch')
        css_width = driver.execute_script(
            "return document.querySelector('#print-page svg').getBoundingClientRect().width")
        check(abs(css_width - width / 600 * 96) < 1, f'printed width {css_width} CSS px for {width} device px')
        first = svg_items(svg)[0]
        want = (f"{line['X1'] * 5},{line['Y1'] * 5 + 250}", f"{line['X2'] * 5},{line['Y2'] * 5 + 250}")
        check(first[1] == want, f'first printed line {first[1]}, expected {want}')
    finally:
        driver.execute_cdp_cmd('Emulation.setEmulatedMedia', {'media': ''})
    print('printing: the plan alone at 600 dpi, placed as the desktop prints it')


def mzd_bytes(lines1):
    """A drawing of floor-1 lines alone, in the form the desktop's tests write."""
    out = ['$headerpas'] + ['10'] * 6 + ['45', '45', 'header', '0', '0', '0', '0']
    out += ['lines', str(len(lines1) - 1)]
    for x1, y1, x2, y2 in lines1:
        out += [str(x1), str(y1), str(x2), str(y2), '0', '0', '']
    out += ['lines', '-1', 'lines', '-1', 'sub lines', '-1', 'rects', '-1', 'rects', '-1',
            'rects', '-1', 'titles'] + [''] * 6
    for _ in range(9):
        out += ['section', '-1']
    return ('\r\n'.join(out) + '\r\n').encode('ascii')


def pdf_strokes(pdf):
    """Each page of a PDF as (width, height, [(colour, (x1, y1), (x2, y2))]) in millimetres,
    read from the PDF's own content streams: q/Q/cm, m/l/re, RG/SC, S."""
    objects = {int(m.group(1)): m.group(2)
               for m in re.finditer(rb'(\d+) 0 obj(.*?)endobj', pdf, re.S)}

    def stream(body):
        data = re.search(rb'stream\r?\n(.*)endstream', body, re.S).group(1)
        return zlib.decompress(data) if b'FlateDecode' in body else data

    def media_box(body, inherited):
        found = re.search(rb'/MediaBox\s*\[([^\]]*)\]', body)
        return [float(v) for v in found.group(1).split()] if found else inherited

    def leaves(number, inherited):  # the page tree's pages in order, with their media boxes
        body = objects[number]
        box = media_box(body, inherited)
        kids = re.search(rb'/Kids\s*\[(.*?)\]', body, re.S)
        if not kids:
            return [(body, box)]
        return [leaf for ref in re.findall(rb'(\d+) 0 R', kids.group(1))
                for leaf in leaves(int(ref), box)]

    root = objects[int(re.search(rb'/Root (\d+) 0 R', pdf).group(1))]
    pages = []
    for page, box in leaves(int(re.search(rb'/Pages (\d+) 0 R', root).group(1)), None):
        contents = re.search(rb'/Contents\s*(\d+) 0 R', page)
        mm = 25.4 / 72
        segments = []
        ctm, stack, colour, path, current = (1, 0, 0, 1, 0, 0), [], None, [], None
        operands = []

        def apply(m, x, y):
            return (m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5])
        for token in re.findall(rb'/[^\s/\[\]<>()]+|\[|\]|\([^)]*\)|[^\s\[\]()/]+',
                                stream(objects[int(contents.group(1))]) if contents else b''):
            try:
                operands.append(float(token))
                continue
            except ValueError:
                pass
            op = token.decode('latin-1')
            if op == 'q':
                stack.append((ctm, colour))
            elif op == 'Q' and stack:
                ctm, colour = stack.pop()
            elif op == 'cm' and len(operands) >= 6:
                a, b, c, d, e, f = operands[-6:]
                m = ctm
                ctm = (a * m[0] + b * m[2], a * m[1] + b * m[3], c * m[0] + d * m[2],
                       c * m[1] + d * m[3], e * m[0] + f * m[2] + m[4], e * m[1] + f * m[3] + m[5])
            elif op in ('RG', 'SC', 'SCN') and len(operands) >= 3:
                colour = tuple(round(v * 255) for v in operands[-3:])
            elif op == 'm' and len(operands) >= 2:
                current = apply(ctm, *operands[-2:])
            elif op == 'l' and len(operands) >= 2 and current:
                point = apply(ctm, *operands[-2:])
                path.append((current, point))
                current = point
            elif op == 'S':
                for a, b in path:
                    segments.append((colour, (a[0] * mm, (box[3] - a[1]) * mm),
                                     (b[0] * mm, (box[3] - b[1]) * mm)))
                path = []
            elif op in ('n', 'f', 'f*', 'B', 'b', 'W', 'h'):
                if op not in ('W', 'h'):
                    path = []
            operands = []
        pages.append(((box[2] - box[0]) * mm, (box[3] - box[1]) * mm, segments))
    return pages


def scaled_printing(driver):
    """The print's choices on the page: at 1:100 with unit mm the browser's own PDF (the
    DevTools printToPDF, @page size preferred) draws a 10,000-unit line 100 mm long on A4;
    with unit cm the 1000 mm line is tiled over the sheets the desktop lays out."""
    driver.execute_script('window.madorin.reset()')
    driver.execute_script('window.madorin.setStyle({})')
    bytes_ = base64.b64encode(mzd_bytes([(0, 0, 10000, 0), (0, 0, 0, 5000)])).decode()
    driver.execute_script(LOAD, 'line.mzd', bytes_)

    def printed(choice):
        made = driver.execute_script('return window.madorin.setPrint(arguments[0])', choice)
        pdf = driver.execute_cdp_cmd('Page.printToPDF', {'preferCSSPageSize': True,
                                                         'printBackground': True})
        return made, pdf_strokes(base64.b64decode(pdf['data']))

    def teal_lengths(segments, along_x):
        out = []
        for colour, a, b in segments:
            if colour == TEAL and abs((a[1] - b[1]) if along_x else (a[0] - b[0])) < 1e-3:
                out.append(abs((b[0] - a[0]) if along_x else (b[1] - a[1])))
        return sorted(out, reverse=True)
    measured = []
    try:
        for paper, size in (('A4', (210, 297)), ('A3', (297, 420))):
            made, pages = printed({'scale': '1:100', 'unit': 'mm', 'paper': paper})
            check(made['sheets'] == 1 and len(pages) == 1, f'1:100 mm on {paper}: {made}, {len(pages)} pages')
            if not pages:
                continue
            width, height, segments = pages[0]
            check(abs(width - size[0]) < 0.5 and abs(height - size[1]) < 0.5,
                  f'{paper} sheet printed {width:.1f} x {height:.1f} mm')
            across, down = teal_lengths(segments, True), teal_lengths(segments, False)
            check(across and abs(across[0] - 100) <= 0.2, f'10,000 mm at 1:100 on {paper}: {across[:1]} mm')
            measured.append(f'{paper} {across[0]:.3f} mm' if across else f'{paper} none')
            check(down and abs(down[0] - 50) <= 0.2, f'5,000 mm at 1:100 on {paper}: {down[:1]} mm')
        # 1000 x 500 mm on A4 portrait's 190 x 277 mm, neighbours sharing 10 mm: six columns
        # of two rows.
        made, pages = printed({'scale': '1:100', 'unit': 'cm'})
        check(made['sheets'] == 12 and len(pages) == 12, f'tiled: {made["sheets"]} sheets, {len(pages)} pages')
        for width, height, segments in pages:
            check(abs(width - 210) < 0.5 and abs(height - 297) < 0.5, f'tiled sheet {width:.1f} x {height:.1f} mm')
        # Fit to page turns the sheet of a long plan and gives a whole 1:N.
        made, pages = printed({'scale': 'fit', 'unit': 'cm'})
        check(made['sheets'] == 1 and len(pages) == 1 and pages[0][0] > pages[0][1],
              f'fit to page: {made}, {[p[:2] for p in pages]}')
        check(made['denominator'] == 362, f'fit to page at 1:{made["denominator"]}, expected 1:362')
        for value, says in (({'scale': '1:0'}, 'scale: expected'), ({'paper': 'B5'}, 'paper: expected'),
                            ({'scale': '1:1', 'unit': 'm'}, 'the plan needs')):
            try:
                driver.execute_script('window.madorin.setPrint(arguments[0])', value)
                check(False, f'{value} taken')
            except Exception as error:  # the page's TypeError or RangeError, as Selenium has it
                check(says in str(error), f'{value}: {error}')
        # The style's labels go on the sheets, inside floor 1's corner (4 px of 96 to the inch
        # from where the line starts); the legend never does.
        driver.execute_script("window.madorin.setStyle({labels: true, legend: true})")
        made, pages = printed({'scale': '1:100', 'unit': 'mm'})
        texts = driver.execute_script(
            "return [...document.querySelectorAll('#print-page svg.sheet text')]"
            ".map(t => [t.textContent, +t.getAttribute('x')])")
        across = teal_lengths(pages[0][2], True) if pages else []
        starts = [min(a[0], b[0]) for colour, a, b in (pages[0][2] if pages else [])
                  if colour == TEAL and abs(a[1] - b[1]) < 1e-3 and abs(abs(b[0] - a[0]) - 100) < 0.3]
        labels = [x for t, x in texts if t == '1F']
        check(len(labels) == 1 and starts and abs(labels[0] - starts[0] - 25.4 / 24) < 0.1,
              f'label 1F on the sheet: {texts}, line from {starts}')
        check(not any(re.match(r'\dF( sub)?  \d', t) for t, _ in texts), f'a legend on the sheet: {texts}')
        driver.execute_script('window.madorin.setStyle({})')
        # The dialog of the print button: a typed N out of range is named there, and nothing
        # is printed; the box stays open until cancelled.
        click(driver, 'print')
        check(driver.execute_script("return document.getElementById('print-box').open"), 'print box not shown')
        driver.execute_script("document.getElementById('print-scale').value = 'n';"
                              "document.getElementById('print-n').value = '20000'")
        click(driver, 'print-go')
        said = driver.execute_script("return document.getElementById('print-error').textContent")
        check('1:N with N from 1 to 10000' in said, f'typed 1:20000: {said!r}')
        check(driver.execute_script("return document.getElementById('print-box').open"), 'print box closed on an error')
        driver.execute_script("document.getElementById('print-box').close()")
    finally:
        driver.execute_script('window.madorin.setPrint({})')
    print(f'scaled printing: 10,000 mm at 1:100 in the browser\'s PDF: {", ".join(measured)}; '
          'tiled and fitted sheets')


def drop(driver, paths):
    driver.execute_script("document.title = 'before drop'")
    for kind in ('dragEnter', 'dragOver', 'drop'):
        driver.execute_cdp_cmd('Input.dispatchDragEvent', {
            'type': kind, 'x': 100, 'y': 100,
            'data': {'items': [], 'files': paths, 'dragOperationsMask': 1}})


def drops(driver, madorin, work):
    short = os.path.join(EXAMPLES, 'house-short.mzd')
    drop(driver, [short, os.path.join(EXAMPLES, 'house.mzd')])
    wait_title(driver, 'house-short.mzd - ' + CAPTION)
    compare_with_render(driver, madorin, short, work, [], 'house-short.mzd, dropped')

    capitals = os.path.join(work, 'HOUSE.MZD')
    shutil.copy(short, capitals)
    drop(driver, [capitals])
    time.sleep(0.5)
    check(message(driver) == DROP_REFUSAL, f'drop of HOUSE.MZD: message {message(driver)!r}')
    check(driver.title == 'before drop', 'a refused drop loaded something')
    close_message(driver)


def messages(driver, work):
    file_input = driver.find_element(By.ID, 'file')
    other = os.path.join(work, 'notes.mzd')
    open(other, 'w').write('hello\n')
    # A refused file keeps the drawing shown: the canvas and the caption as they were.
    title, before = driver.title, canvas_pixels(driver)
    file_input.send_keys(other)
    WebDriverWait(driver, 10).until(lambda d: message(d) is not None)
    check(message(driver) == REFUSAL, f'refusal shown: {message(driver)!r}')
    detail = driver.find_element(By.ID, 'message-detail').text
    check('notes.mzd' in detail, f'the refusal does not name the file: {detail!r}')
    check(driver.title == title, f'caption after a refusal: {driver.title!r}, was {title!r}')
    check(canvas_pixels(driver) == before, 'a refused file changed the canvas')
    close_message(driver)

    failing = os.path.join(GOLDEN, 'failing-value-in-floor-2', 'fail.mzd')
    file_input.send_keys(failing)
    wait_title(driver, 'fail.mzd - ' + CAPTION)
    # The desktop's error box adds a full stop after a message that ends in a letter.
    check(message(driver) == FAIL_ERROR + '.', f'error shown: {message(driver)!r}')
    close_message(driver)
    # The window goes on after an error: the next file loads.
    file_input.send_keys(os.path.join(EXAMPLES, 'house.mzd'))
    wait_title(driver, 'house.mzd - ' + CAPTION)
    check(message(driver) is None, 'a load after an error in the window did not go on')


def ends_early(driver, work):
    """A drawing that ends early: the script interface says where, the page shows a notice
    that goes with the next drawing."""
    whole = open(os.path.join(EXAMPLES, 'house.mzd'), 'rb').read()
    cut = b''.join(whole.splitlines(keepends=True)[:40])
    path = os.path.join(work, 'cut.mzd')
    open(path, 'wb').write(cut)
    driver.execute_script('window.madorin.reset()')
    result = driver.execute_script(LOAD, 'cut.mzd', js_bytes(path))
    check(result.get('incomplete') == {'line': 40, 'part': 'floor-1 lines'}, f'load of a cut drawing: {result}')
    whole_result = driver.execute_script(LOAD, 'house.mzd', js_bytes(os.path.join(EXAMPLES, 'house.mzd')))
    check('incomplete' not in whole_result, f'load of the whole drawing: {whole_result}')
    file_input = driver.find_element(By.ID, 'file')
    file_input.send_keys(path)
    wait_title(driver, 'cut.mzd - ' + CAPTION)
    notice = driver.find_element(By.ID, 'notice')
    check(notice.is_displayed(), 'no notice for a drawing that ends early')
    text = driver.find_element(By.ID, 'notice-text').text
    check(text == 'この図面は途中で終わっています(1階の線の40行目まで)。その先は欠けています。', f'notice: {text!r}')
    check(message(driver) is None, 'a box for a drawing that ends early')
    file_input.send_keys(os.path.join(EXAMPLES, 'house.mzd'))
    wait_title(driver, 'house.mzd - ' + CAPTION)
    check(not notice.is_displayed(), 'the notice stayed with the next drawing')


def languages(url, work):
    """English unless Japanese comes first among the browser's languages; the switch wins and
    is remembered."""
    for lang, want in (('en-US', 'en'), ('ja', 'ja'), ('de-DE', 'en'), ('ja-JP', 'ja')):
        driver = make_driver(os.path.join(work, 'profile-' + lang), lang=lang)
        try:
            driver.get(url)
            WebDriverWait(driver, 30).until(lambda d: d.execute_script('return !!window.madorin'))
            texts = [driver.find_element(By.ID, i).text for i in ('open', 'fit', 'help', 'language')]
            tip = driver.find_element(By.ID, 'open').get_attribute('title')
            shown = driver.execute_script('return document.documentElement.lang')
            check(shown == want, f'--lang={lang}: page language {shown}')
            if want == 'en':
                check(texts == ['Open', 'Fit', 'Help', '日本語'], f'--lang={lang}: buttons {texts}')
                check(driver.title == 'Preview', f'--lang={lang}: caption {driver.title!r}')
                check(tip.endswith(' (Ctrl+O)') and all(ord(c) < 128 for c in tip), f'--lang={lang}: tip {tip!r}')
                driver.find_element(By.ID, 'file').send_keys(os.path.join(work, 'notes.mzd'))
                WebDriverWait(driver, 10).until(lambda d: message(d) is not None)
                check(message(driver) == 'Not a wooden-house drawing!', f'--lang={lang}: {message(driver)!r}')
                close_message(driver)
                # The switch: Japanese, and still after a reload.
                driver.find_element(By.ID, 'language').click()
                driver.get(url)
                WebDriverWait(driver, 30).until(lambda d: d.execute_script('return !!window.madorin'))
                check(driver.find_element(By.ID, 'open').text == '開く', f'--lang={lang}: the switch was not remembered')
                check(driver.title == CAPTION, f'--lang={lang}: caption after the switch {driver.title!r}')
            else:
                check(texts == ['開く', '全体', 'ヘルプ', 'English'], f'--lang={lang}: buttons {texts}')
                check(driver.title == CAPTION, f'--lang={lang}: caption {driver.title!r}')
        finally:
            driver.quit()
    print('languages: English unless Japanese comes first, the switch remembered')
def wait_for(driver, script, what, timeout=10):
    try:
        WebDriverWait(driver, timeout).until(lambda d: d.execute_script(script))
    except Exception:
        pass
    ok = bool(driver.execute_script(script))
    check(ok, what)
    return ok


def wait_page(driver):
    WebDriverWait(driver, 30).until(lambda d: d.execute_script('return !!window.madorin'))


MANIFEST = '''
return (async () => {
  const link = document.querySelector('link[rel=manifest]');
  const manifest = await (await fetch(link.href)).json();
  const icons = [];
  for (const icon of manifest.icons) {
    const url = new URL(icon.src, link.href).href;
    const type = (await fetch(url)).headers.get('content-type');
    const image = new Image();
    image.src = url;
    let size = null;
    try { await image.decode(); size = image.naturalWidth + 'x' + image.naturalHeight; } catch (e) {}
    icons.push({src: icon.src, sizes: icon.sizes, purpose: icon.purpose || 'any', type: icon.type, served: type, size});
  }
  return [manifest, icons];
})();'''


def relative(url):
    return not url.startswith('/') and '://' not in url and not url.startswith('data:')


def installable(driver, base, what):
    """The page at base is an app: its worker active and scoped there, Chromium finds nothing
    against installing it, and its manifest's icons and file handlers are whole."""
    wait_for(driver, 'return navigator.serviceWorker.getRegistration().then('
                     'r => !!r && !!r.active && r.active.state === "activated")',
             f'{what}: no active service worker', timeout=20)
    scope = driver.execute_script('return navigator.serviceWorker.getRegistration().then(r => r && r.scope)')
    check(scope == base, f'{what}: service worker scope {scope!r}, expected {base!r}')
    errors = driver.execute_cdp_cmd('Page.getInstallabilityErrors', {})['installabilityErrors']
    check(errors == [], f'{what}: installability errors {errors}')

    manifest, icons = driver.execute_script(MANIFEST)
    check(manifest.get('display') == 'standalone', f'{what}: display {manifest.get("display")!r}')
    urls = [manifest.get('start_url', ''), manifest.get('scope', '')]
    urls += [i['src'] for i in manifest['icons']] + [h['action'] for h in manifest.get('file_handlers', [])]
    check(all(relative(u) for u in urls), f'{what}: the manifest holds addresses that are not relative: {urls}')
    for field in ('name', 'short_name', 'description', 'theme_color'):
        check(manifest.get(field), f'{what}: the manifest has no {field}')
    check('en' in manifest.get('description_localized', {}), f'{what}: no English description')
    for icon in icons:
        check(icon['size'] is not None, f'{what}: icon {icon["src"]} does not decode')
        check(icon['served'] == icon['type'], f'{what}: icon {icon["src"]} served as {icon["served"]}')
        if icon['sizes'] != 'any':
            check(icon['size'] == icon['sizes'], f'{what}: icon {icon["src"]} is {icon["size"]}, declared {icon["sizes"]}')
    have = {(i['sizes'], i['purpose'], i['type']) for i in icons if i['size']}
    for need in (('192x192', 'any', 'image/png'), ('512x512', 'any', 'image/png'), ('512x512', 'maskable', 'image/png')):
        check(need in have, f'{what}: no {need} icon')

    # The desktop package's file type, so that both programs claim the same files.
    mime = re.search(r'<mime-type type="([^"]+)"', open(os.path.join(ROOT, 'packaging', 'madorin.xml')).read()).group(1)
    accepts = [h['accept'].get(mime, []) for h in manifest.get('file_handlers', [])]
    check(any({'.mzd', '.mzo'} <= set(a) for a in accepts), f'{what}: file handlers {manifest.get("file_handlers")}')

    policy = driver.execute_script(
        "const m = document.querySelector('meta[http-equiv=Content-Security-Policy]'); return m && m.content")
    check(policy == POLICY, f'{what}: Content-Security-Policy {policy!r}')
    print(f'{what}: installable, worker scoped at {scope}, {len(icons)} icons decode')


LAUNCH = '''
return (async () => {
  const raw = atob(arguments[1]);
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
  const folder = await navigator.storage.getDirectory();
  const handle = await folder.getFileHandle(arguments[0], {create: true});
  const writable = await handle.createWritable();
  await writable.write(bytes);
  await writable.close();
  await window.launchConsumer({files: [handle], targetURL: location.href});
  return handle.constructor.name;
})();'''


def launch_queue(driver, madorin, work):
    """A file the system hands to the installed app opens as through the file button."""
    if not check(driver.execute_script('return typeof window.launchConsumer') == 'function',
                 'the page set no launch-queue consumer'):
        return
    driver.execute_script("document.title = 'before launch'")
    driver.execute_script('return window.launchConsumer({files: [], targetURL: location.href})')
    check(driver.title == 'before launch' and message(driver) is None, 'a launch without files changed the page')
    comma = os.path.join(EXAMPLES, 'house-comma.mzd')
    kind = driver.execute_script(LAUNCH, 'house-comma.mzd', js_bytes(comma))
    check(kind == 'FileSystemFileHandle', f'launched with a {kind}')
    wait_title(driver, 'house-comma.mzd - ' + CAPTION)
    check(message(driver) is None, f'message after a launch: {message(driver)}')
    compare_with_render(driver, madorin, comma, work, [], 'house-comma.mzd, from the launch queue')


def touch(driver, kind, *points):
    driver.execute_cdp_cmd('Input.dispatchTouchEvent', {
        'type': kind, 'touchPoints': [{'x': x, 'y': y, 'id': i} for i, (x, y) in enumerate(points)]})


def swipe(driver, starts, ends, steps=4):
    """Fingers from starts to ends (client CSS pixels), lifted together."""
    touch(driver, 'touchStart', *starts)
    for step in range(1, steps + 1):
        touch(driver, 'touchMove', *[(a + (b - a) * step / steps, c + (d - c) * step / steps)
                                     for (a, c), (b, d) in zip(starts, ends)])
    touch(driver, 'touchEnd')


def tap(driver, x, y):
    touch(driver, 'touchStart', (x, y))
    touch(driver, 'touchEnd')


def pen_drag(driver, start, end):
    for kind, (x, y) in (('mousePressed', start), ('mouseMoved', end), ('mouseReleased', end)):
        driver.execute_cdp_cmd('Input.dispatchMouseEvent', {
            'type': kind, 'x': x, 'y': y, 'button': 'left', 'buttons': 0 if kind == 'mouseReleased' else 1,
            'clickCount': 1, 'pointerType': 'pen'})


def zoom_field(driver):
    return driver.find_element(By.ID, 'zoom').get_attribute('value')


def plan_svg(driver):
    return driver.execute_script('return window.madorin.svg()')


def click(driver, button_id):
    driver.execute_script('document.getElementById(arguments[0]).click()', button_id)


TEAL_COUNT = '''
const c = document.getElementById('plan');
const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
let n = 0;
for (let i = 0; i < d.length; i += 4) if (d[i] === 0 && d[i + 1] === 128 && d[i + 2] === 128) ++n;
return n;'''

TOOLBAR = '''
const inside = (r) => r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight;
const bar = document.getElementById('toolbar');
const small = [...bar.querySelectorAll('button')].map((b) => [b.id || b.className, b.getBoundingClientRect()])
  .filter(([, r]) => r.width < 40 || r.height < 40).map(([n, r]) => `${n} ${r.width}x${r.height}`);
const off = [...bar.querySelectorAll('button, input, label')].filter((e) => e.offsetParent && !inside(e.getBoundingClientRect()))
  .map((e) => e.id || e.textContent);
return {small, off, bar: inside(bar.getBoundingClientRect()), width: innerWidth,
        overflow: document.documentElement.scrollWidth > innerWidth};'''


def svg_numbers(items):
    out = []
    for kind, values, _ in items:
        out += [int(v) for p in values for v in p.split(',')] if kind == 'line' else list(values)
    return out


def phone(driver):
    """A 390 x 844 phone at device pixel ratios 1 and 3: the tool bar fits and its buttons take a
    fingertip; the canvas has r device pixels to a CSS pixel, the plan r times as many pixels
    and r times wider pens; touch gestures move the plan in CSS pixels; a pen acts as a finger."""
    driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
    seen = {}
    try:
        for ratio in (1, 3):
            # Emulation tells a page of a new ratio by no event: the phone loads the page anew.
            driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
                'width': 390, 'height': 844, 'deviceScaleFactor': ratio, 'mobile': True})
            driver.refresh()
            wait_page(driver)
            driver.execute_script(LOAD, 'house.mzd', js_bytes(os.path.join(EXAMPLES, 'house.mzd')))
            what = f'phone at {ratio}x'
            wait_for(driver, 'const c = document.getElementById("plan"), a = document.getElementById("plan-area");'
                             f'return devicePixelRatio === {ratio} && c.width === {ratio} * a.clientWidth'
                             f' && c.height === {ratio} * a.clientHeight && a.clientWidth <= 390'
                             ' && c.getBoundingClientRect().width === a.clientWidth',
                     f'{what}: the canvas is not {ratio} device pixels to the CSS pixel of the plan area')
            bar = driver.execute_script(TOOLBAR)
            check(bar['width'] == 390 and not bar['overflow'], f'{what}: the page is {bar["width"]} wide or overflows')
            check(bar['bar'] and not bar['off'], f'{what}: tool bar off the screen: {bar["off"]}')
            check(not bar['small'], f'{what}: buttons smaller than 40 x 40: {bar["small"]}')

            click(driver, 'start-view')
            zoom = zoom_field(driver)
            start = plan_svg(driver)
            seen[ratio] = (svg_items(start), driver.execute_script(TEAL_COUNT))
            check(f'stroke-width="{2 * ratio}"' in start, f'{what}: the pens are not {2 * ratio} pixels wide')
            left, top = driver.execute_script(
                "const r = document.getElementById('plan').getBoundingClientRect(); return [r.left, r.top]")
            x, y = left + 100, top + 100
            swipe(driver, [(x, y)], [(x + 50, y + 50)])
            check(first_point(driver) == (50 * ratio, 50 * ratio),
                  f'{what}: a 50 CSS px drag moved the plan to {first_point(driver)}')
            check(zoom_field(driver) == zoom, f'{what}: a drag changed the zoom to {zoom_field(driver)}')

            before = plan_svg(driver)
            tap(driver, x, y)
            check(zoom_field(driver) == zoom and plan_svg(driver) == before, f'{what}: a tap changed the view')

            # Fingers 40 CSS px apart spread to 80 about (150, 120) of the canvas: twice the
            # zoom, and the drawing point under the midpoint stays: 150 - (150 - 50) x 2.
            mx, my = left + 150, top + 120
            swipe(driver, [(mx - 20, my), (mx + 20, my)], [(mx - 40, my), (mx + 40, my)])
            check(float(zoom_field(driver)) == 2 * float(zoom), f'{what}: a two-finger spread gave zoom {zoom_field(driver)}')
            zoom = zoom_field(driver)
            check(first_point(driver) == (-50 * ratio, -20 * ratio),
                  f'{what}: after the spread the plan starts at {first_point(driver)}')

            pen_drag(driver, (x, y), (x - 30, y + 10))
            check(first_point(driver) == (-80 * ratio, -10 * ratio) and zoom_field(driver) == zoom,
                  f'{what}: a pen drag gave {first_point(driver)}, zoom {zoom_field(driver)}')

            click(driver, 'fit')
            check_fits(driver, f'{what}: fit')
            fitted = plan_svg(driver)
            click(driver, 'start-view')
            tap(driver, x, y)
            tap(driver, x + 3, y + 2)
            check(plan_svg(driver) == fitted, f'{what}: a double tap does not fit the plan')
            click(driver, 'start-view')
        if len(seen) == 2:
            (items1, teal1), (items3, teal3) = seen[1], seen[3]
            c1, c3 = svg_numbers(items1), svg_numbers(items3)
            check(len(c1) == len(c3) and len(c1) > 20 and all(abs(b - 3 * a) <= 3 for a, b in zip(c1, c3)),
                  'at 3x the plan is not drawn at three times the pixels')
            check(8 * teal1 <= teal3 <= 9.5 * teal1, f'teal pixels: {teal1} at 1x, {teal3} at 3x (about 9 times)')
            print(f'phone: tool bar fits, gestures pan and zoom in CSS pixels; {teal1} teal pixels at 1x, {teal3} at 3x')
    finally:
        driver.execute_cdp_cmd('Emulation.clearDeviceMetricsOverride', {})
        driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': False})


# The page's own rasteriser before the picture came from the core, kept here as the reference
# the core's picture must equal pixel for pixel: square pens of Pen pixels, a walk from pixel to
# pixel for slanted lines over the part that can show. One fault of it is mended (below).
OLD_RASTERISE = '''
function rasterise(Geo, Width, Height, Pen) {
  const White = 0xffffffff;
  const Image = new ImageData(Width, Height);
  const Px = new Uint32Array(Image.data.buffer);
  Px.fill(White);
  const fill = (X0, Y0, X1, Y1, Color) => { // [X0, X1) x [Y0, Y1)
    X0 = Math.max(0, X0); Y0 = Math.max(0, Y0);
    X1 = Math.min(Width, X1); Y1 = Math.min(Height, Y1);
    // Mended here: a box wholly left of the canvas gave a negative end on the first row,
    // which fill() counts from the end of the array, so it painted the whole canvas.
    if (X0 >= X1) return;
    for (let Y = Y0; Y < Y1; ++Y) Px.fill(Color, Y * Width + X0, Y * Width + X1);
  };
  const PlanPen = Pen, Lo = Pen >> 1;
  const line = (Xa, Ya, Xb, Yb, Color, Pen = PlanPen) => {
    const Lo = Pen >> 1;
    if (Ya === Yb || Xa === Xb) {
      fill(Math.min(Xa, Xb) - Lo, Math.min(Ya, Yb) - Lo, Math.max(Xa, Xb) - Lo + Pen, Math.max(Ya, Yb) - Lo + Pen, Color);
      return;
    }
    let T0 = 0, T1 = 1;
    const Dx = Xb - Xa, Dy = Yb - Ya;
    const edges = [[-Dx, Xa + Pen], [Dx, Width + Pen - 1 - Xa], [-Dy, Ya + Pen], [Dy, Height + Pen - 1 - Ya]];
    for (const [P, Q] of edges) {
      if (P === 0) { if (Q < 0) return; continue; }
      const R = Q / P;
      if (P < 0) T0 = Math.max(T0, R); else T1 = Math.min(T1, R);
      if (T0 > T1) return;
    }
    let X = Math.round(Xa + T0 * Dx), Y = Math.round(Ya + T0 * Dy);
    const Xe = Math.round(Xa + T1 * Dx), Ye = Math.round(Ya + T1 * Dy);
    const Sx = Xe > X ? 1 : -1, Sy = Ye > Y ? 1 : -1;
    const Ax = Math.abs(Xe - X), Ay = Math.abs(Ye - Y);
    let Err = Ax - Ay;
    for (;;) {
      fill(X - Lo, Y - Lo, X - Lo + Pen, Y - Lo + Pen, Color);
      if (X === Xe && Y === Ye) break;
      const E2 = 2 * Err;
      if (E2 > -Ay) { Err -= Ay; X += Sx; }
      if (E2 < Ax) { Err += Ax; Y += Sy; }
    }
  };
  const rgba = (C) => (0xff000000 | (C & 0xffffff)) >>> 0;
  const D = Geo.Data;
  let I = 0;
  for (let N = 0; N < Geo.Lines; ++N, I += 5) line(D[I], D[I + 1], D[I + 2], D[I + 3], rgba(D[I + 4]));
  for (let N = 0; N < Geo.Rects; ++N, I += 5) {
    const L = Math.min(D[I], D[I + 2]), R = Math.max(D[I], D[I + 2]);
    const T = Math.min(D[I + 1], D[I + 3]), B = Math.max(D[I + 1], D[I + 3]);
    const Color = rgba(D[I + 4]);
    if (L === R || T === B) {
      line(L, T, R, B, Color);
      continue;
    }
    fill(L - Lo + Pen, T - Lo + Pen, R - Lo, B - Lo, White);
    line(L, T, R, T, Color);
    line(R, T, R, B, Color);
    line(R, B, L, B, Color);
    line(L, B, L, T, Color);
  }
  for (let N = 0; N < Geo.Parts; ++N, I += 5) line(D[I], D[I + 1], D[I + 2], D[I + 3], rgba(D[I + 4]), 2 * Pen);
  return Image;
}
'''

# The canvas against the reference picture of the items svg() names (the same device
# coordinates): the count of differing pixels, the first of them, the canvas's size and pen,
# and how many pixels are drawn at all. The legend's corner (arguments[0] CSS pixels wide and
# arguments[1] high, when given) is the page's writing over the plan, left out.
SAME_AS_REFERENCE = OLD_RASTERISE + '''
const c = document.getElementById('plan');
const svg = new DOMParser().parseFromString(window.madorin.svg(), 'image/svg+xml').documentElement;
const group = svg.querySelector('g');
const pen = +group.getAttribute('stroke-width');
const colour = (e) => {
  const h = (e.getAttribute('stroke') || group.getAttribute('stroke')).slice(1);
  return parseInt(h.slice(0, 2), 16) | parseInt(h.slice(2, 4), 16) << 8 | parseInt(h.slice(4, 6), 16) << 16;
};
const ends = (e) => e.getAttribute('points').trim().split(/[ ,]+/).map(Number);
const lines = [], rects = [], parts = [];
for (const e of group.children) lines.push(...ends(e), colour(e));
for (const e of [...svg.children].slice(2)) {
  if (e.tagName === 'rect')
    rects.push(+e.getAttribute('x'), +e.getAttribute('y'), +e.getAttribute('x') + +e.getAttribute('width'),
               +e.getAttribute('y') + +e.getAttribute('height'), colour(e));
  else if (+e.getAttribute('stroke-width') === pen) rects.push(...ends(e), colour(e));
  else parts.push(...ends(e), colour(e));
}
const geo = {Lines: lines.length / 5, Rects: rects.length / 5, Parts: parts.length / 5,
             Data: Int32Array.from([...lines, ...rects, ...parts])};
const want = new Uint32Array(rasterise(geo, c.width, c.height, pen).data.buffer);
const got = new Uint32Array(c.getContext('2d').getImageData(0, 0, c.width, c.height).data.buffer);
const skipX = c.width - devicePixelRatio * (arguments[0] || 0), skipY = devicePixelRatio * (arguments[1] || 0);
let differ = 0, first = null, drawn = 0;
for (let i = 0; i < want.length; ++i) {
  if (i % c.width >= skipX && Math.floor(i / c.width) < skipY) continue;
  if (want[i] !== 0xffffffff) ++drawn;
  if (got[i] !== want[i]) { if (!differ) first = [i % c.width, Math.floor(i / c.width), got[i], want[i]]; ++differ; }
}
return {differ, first, drawn, width: c.width, height: c.height, pen,
        items: [geo.Lines, geo.Rects, geo.Parts], ratio: devicePixelRatio};'''


def next_frames(driver, count=2):
    """Waits for count animation frames of the page: what was asked for one is painted."""
    driver.execute_async_script('''
      const done = arguments[arguments.length - 1];
      let n = arguments[0];
      const step = () => (--n ? requestAnimationFrame(step) : done());
      requestAnimationFrame(step);''', count)


def mzd_with(lines1, lines2=(), rects1=()):
    """A drawing of floor-1 and floor-2 lines and floor-1 rectangles (x1, y1, x2, y2, colour)."""
    out = ['$headerpas'] + ['10'] * 6 + ['45', '45', 'header', '0', '0', '0', '0']
    for lines in (lines1, lines2):
        out += ['lines', str(len(lines) - 1)]
        for x1, y1, x2, y2 in lines:
            out += [str(x1), str(y1), str(x2), str(y2), '0', '0', '']
    out += ['lines', '-1', 'sub lines', '-1', 'rects', str(len(rects1) - 1)]
    for rect in rects1:
        out += [str(v) for v in rect]
    out += ['rects', '-1', 'rects', '-1', 'titles'] + [''] * 6
    for _ in range(9):
        out += ['section', '-1']
    return ('\r\n'.join(out) + '\r\n').encode('ascii')


def random_drawing():
    """Slanted lines at every angle, some crossing the canvas's edges and some from near one end
    of the 32-bit range to the other, lines along the axes and of no length, rectangles
    large, small and flat, and floor 2 partly on floor 1's lines."""
    rng = random.Random(22)
    far = 2147483000
    local = lambda: rng.randint(-300, 1500)
    lines1 = [(local(), local(), local(), local()) for _ in range(70)]
    lines1 += [(x, y, x + rng.randint(-400, 400), y) for x, y in ((local(), local()) for _ in range(15))]
    lines1 += [(x, y, x, y + rng.randint(-400, 400)) for x, y in ((local(), local()) for _ in range(15))]
    lines1 += [(x, y, x, y) for x, y in ((local(), local()) for _ in range(5))]
    lines1 += [(-far, rng.randint(-far, far), far, rng.randint(-far, far)) for _ in range(4)]
    lines1 += [(rng.randint(-far, far), -far, rng.randint(-far, far), far) for _ in range(4)]
    lines1 += [(-far, -far, far, far), (local(), local(), far, -far)]
    lines2 = [lines1[i] for i in range(0, 60, 4)] + [(local(), local(), local(), local()) for _ in range(10)]
    rects1 = [(local(), local(), local(), local(), rng.choice((255, 32768, 16711680, 8421504))) for _ in range(25)]
    rects1 += [(x, y, x + rng.randint(0, 300), y, 255) for x, y in ((local(), local()) for _ in range(3))]
    # Insides are white: the huge ones cover only corners, so as to leave the lines seen.
    rects1 += [(-far, 300, far, 300, 128), (-far, -far, 100, 60, 128), (1200, 900, far, far, 32896)]
    return mzd_with(lines1, lines2, rects1)


def wasm_picture(driver):
    """The core's picture on the canvas is, pixel for pixel, the page's former script
    rasteriser's picture of the same items, for house.mzd and a drawing of slanted lines
    crossing the edges out to the 32-bit range, at device pixel ratios 1, 1.5 and 2 (pens of 2,
    3 and 4 pixels), in views reached by the folded wheel too, and with the wider pen of floor 2
    over floor 1."""
    drawings = [('house.mzd', open(os.path.join(EXAMPLES, 'house.mzd'), 'rb').read()),
                ('slanted.mzd', random_drawing())]
    compared = 0
    try:
        for ratio in (1, 1.5, 2):
            driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
                'width': 640, 'height': 480, 'deviceScaleFactor': ratio, 'mobile': False})
            driver.refresh()
            wait_page(driver)
            left, top = driver.execute_script(
                "const r = document.getElementById('plan').getBoundingClientRect(); return [r.left, r.top]")
            for name, data in drawings:
                driver.execute_script(LOAD, name, base64.b64encode(data).decode())
                views = [
                    ('the start view', lambda: None),
                    ('fitted', lambda: click(driver, 'fit')),
                    ('three wheel notches in', lambda: [wheel(driver, left + 130, top + 90, -100, modifiers=2)
                                                        for _ in range(3)]),
                    ('panned by the wheel', lambda: [wheel(driver, left + 130, top + 90, 120),
                                                     wheel(driver, left + 130, top + 90, -70, modifiers=8)]),
                    ('zoomed out on floors compared', lambda: (
                        driver.execute_script("window.madorin.setStyle({layout: 'overlaid', floorColours: true})"),
                        [driver.execute_script("window.madorin.press('right')") for _ in range(4)])),
                ]
                for what, go in views:
                    go()
                    next_frames(driver)
                    legend = (320, 80) if what.startswith('zoomed out on floors') else (0, 0)
                    r = driver.execute_script(SAME_AS_REFERENCE, *legend)
                    label = f'{name} at {ratio}x, {what}'
                    check(r['ratio'] == ratio and r['pen'] == max(1, round(2 * ratio)),
                          f'{label}: ratio {r["ratio"]}, pen {r["pen"]}')
                    check(r['drawn'] > 100, f'{label}: only {r["drawn"]} pixels drawn')
                    check(r['differ'] == 0, f'{label}: {r["differ"]} pixels differ from the former '
                          f'rasteriser, the first (x, y, got, want) {r["first"]}; items {r["items"]}')
                    if what.startswith('zoomed out on floors'):
                        check(r['items'][2] > 0, f'{label}: no parts of floor 2 on floor 1 drawn')
                    compared += 1
                driver.execute_script('window.madorin.setStyle({})')
                click(driver, 'start-view')
    finally:
        driver.execute_cdp_cmd('Emulation.clearDeviceMetricsOverride', {})
        driver.refresh()
        wait_page(driver)
    print(f'wasm picture: {compared} views equal the former rasteriser pixel for pixel')


# Counts the canvas's pictures and the animation frames from now on.
COUNT_PAINTS = '''
const c = document.getElementById('plan').getContext('2d');
if (!window.paintCount) {
  const put = c.putImageData;
  window.paintCount = {paints: 0, frames: 0};
  c.putImageData = function (...args) { ++window.paintCount.paints; return put.apply(this, args); };
  const frame = () => { ++window.paintCount.frames; requestAnimationFrame(frame); };
  requestAnimationFrame(frame);
}
window.paintCount.paints = window.paintCount.frames = 0;'''

# Twelve wheel events in one task: notches in about a point, pans down and to the left.
WHEEL_BURST = '''
const area = document.getElementById('plan-area'), r = document.getElementById('plan').getBoundingClientRect();
const send = (deltaY, ctrlKey, shiftKey) => area.dispatchEvent(new WheelEvent('wheel', {
  deltaY, ctrlKey, shiftKey, clientX: r.left + 170, clientY: r.top + 110, bubbles: true, cancelable: true}));
for (let i = 0; i < 6; ++i) send(-100, true, false);
for (let i = 0; i < 3; ++i) send(40, false, false);
for (let i = 0; i < 3; ++i) send(-30, false, true);
return window.paintCount.paints;'''


# A drag with Space held, its ten moves in one task.
DRAG_BURST = '''
const area = document.getElementById('plan-area'), plan = document.getElementById('plan');
const r = plan.getBoundingClientRect();
area.dispatchEvent(new KeyboardEvent('keydown', {key: ' ', bubbles: true, cancelable: true}));
const at = (x, y) => ({clientX: r.left + x, clientY: r.top + y, button: 0, bubbles: true, cancelable: true});
plan.dispatchEvent(new MouseEvent('mousedown', at(200, 150)));
for (let i = 1; i <= 10; ++i) dispatchEvent(new MouseEvent('mousemove', at(200 - 5 * i, 150 + 4 * i)));
dispatchEvent(new MouseEvent('mouseup', at(150, 190)));
dispatchEvent(new KeyboardEvent('keyup', {key: ' ', bubbles: true}));
return window.paintCount.paints;'''


def folded_wheel(driver):
    """A burst of wheel events paints once, at the next frame, the exact picture of the view
    after the last event; real wheel events sent one after another, and a drag with Space held,
    never paint more than once a frame and end in the exact picture."""
    driver.execute_script('window.madorin.reset()')
    driver.execute_script(LOAD, 'house.mzd', js_bytes(os.path.join(EXAMPLES, 'house.mzd')))
    click(driver, 'fit')
    fitted = plan_svg(driver)
    driver.execute_script(COUNT_PAINTS)
    check(driver.execute_script(WHEEL_BURST) == 0, 'a wheel event painted before the frame')
    next_frames(driver, 3)
    counted = driver.execute_script('return window.paintCount')
    check(counted['paints'] == 1, f'twelve wheel events in one task: {counted["paints"]} paints')
    check(plan_svg(driver) != fitted, 'the burst did not change the view')
    r = driver.execute_script(SAME_AS_REFERENCE)
    check(r['differ'] == 0 and r['drawn'] > 100,
          f'after the burst: {r["differ"]} pixels differ from the picture of the last view, '
          f'{r["drawn"]} drawn')
    left, top = driver.execute_script(
        "const r = document.getElementById('plan').getBoundingClientRect(); return [r.left, r.top]")
    driver.execute_script(COUNT_PAINTS)
    for _ in range(20):
        wheel(driver, left + 170, top + 110, -100, modifiers=2)
        wheel(driver, left + 170, top + 110, 100, modifiers=2)
    next_frames(driver, 3)
    counted = driver.execute_script('return window.paintCount')
    check(1 <= counted['paints'] <= counted['frames'],
          f'40 wheel events: {counted["paints"]} paints in {counted["frames"]} frames')
    r = driver.execute_script(SAME_AS_REFERENCE)
    check(r['differ'] == 0, f'after 40 wheel events: {r["differ"]} pixels differ from the last view\'s picture')
    # A drag with Space held moves the plan by the pointer's way, painted once a frame at most.
    before = first_point(driver)
    driver.execute_script("document.getElementById('plan-area').focus()")
    space = {'key': ' ', 'code': 'Space', 'windowsVirtualKeyCode': 32}
    driver.execute_cdp_cmd('Input.dispatchKeyEvent', {'type': 'keyDown', **space})
    driver.execute_script(COUNT_PAINTS)
    mouse(driver, 'mousePressed', left + 200, top + 150, 'left')
    for step in range(1, 11):
        mouse(driver, 'mouseMoved', left + 200 + 7 * step, top + 150 - 3 * step, 'left')
    mouse(driver, 'mouseReleased', left + 270, top + 120, 'left')
    driver.execute_cdp_cmd('Input.dispatchKeyEvent', {'type': 'keyUp', **space})
    next_frames(driver, 3)
    dragged = driver.execute_script('return window.paintCount')
    ratio = driver.execute_script('return devicePixelRatio')
    check(first_point(driver) == (before[0] + 70 * ratio, before[1] - 30 * ratio),
          f'Space+drag by (70, -30) moved the plan from {before} to {first_point(driver)}')
    check(1 <= dragged['paints'] <= dragged['frames'],
          f'Space+drag: {dragged["paints"]} paints in {dragged["frames"]} frames')
    r = driver.execute_script(SAME_AS_REFERENCE)
    check(r['differ'] == 0, f'after Space+drag: {r["differ"]} pixels differ from the last view\'s picture')
    before = first_point(driver)
    driver.execute_script(COUNT_PAINTS)
    check(driver.execute_script(DRAG_BURST) == 0, 'a move of a Space+drag painted before the frame')
    next_frames(driver, 3)
    paints = driver.execute_script('return window.paintCount.paints')
    check(paints == 1, f'ten moves of a Space+drag in one task: {paints} paints')
    check(first_point(driver) == (before[0] - 50 * ratio, before[1] + 40 * ratio),
          f'a Space+drag by (-50, 40) moved the plan from {before} to {first_point(driver)}')
    r = driver.execute_script(SAME_AS_REFERENCE)
    check(r['differ'] == 0, f'after ten folded moves: {r["differ"]} pixels differ from the last view\'s picture')
    print(f'folded wheel: a burst of 12 events painted once; 40 real events painted '
          f'{counted["paints"]} times in {counted["frames"]} frames; a Space+drag of 10 moves '
          f'{dragged["paints"]} times in {dragged["frames"]}, ten moves in one task once')


# Of the addresses the page loaded and the files given, those that no cache of the worker holds.
CACHED = '''
return (async () => {
  const urls = [location.href, ...performance.getEntriesByType('resource').map((e) => e.name),
                ...arguments[0].map((name) => new URL(name, location.href).href)];
  const missing = [];
  for (const url of urls) if (!(await caches.match(url, {ignoreSearch: true}))) missing.push(url);
  return missing;
})();'''


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def wait_download(folder, name):
    path = os.path.join(folder, name)
    for _ in range(100):
        if os.path.exists(path):
            return path
        time.sleep(0.1)
    return None


def hosted_copy(driver, madorin, site, work, downloads):
    """A copy of the site under /some/sub/path/ of another server: an app of its own there.
    Then the server stops and the browser is offline: the page comes back from its worker,
    opens a drawing, prints and saves."""
    host = os.path.join(work, 'host')
    shutil.copytree(site, os.path.join(host, SUB_PATH))
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(QuietHandler, directory=host))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f'http://127.0.0.1:{server.server_port}/{SUB_PATH}/'
    try:
        driver.get(base)
        wait_page(driver)
        installable(driver, base, f'/{SUB_PATH}/')
        driver.find_element(By.ID, 'file').send_keys(os.path.join(EXAMPLES, 'house.mzd'))
        wait_title(driver, 'house.mzd - ' + CAPTION)
        compare_with_render(driver, madorin, os.path.join(EXAMPLES, 'house.mzd'), work, [], f'/{SUB_PATH}/, house.mzd')
        outside = driver.execute_script(
            "return performance.getEntriesByType('resource').map(e => e.name).filter(n => !n.startsWith(arguments[0]))", base)
        check(not outside, f'/{SUB_PATH}/: requests outside the site: {outside}')
    finally:
        server.shutdown()
        server.server_close()

    # Without the browser's HTTP cache too, which would otherwise stand in for a file the
    # worker failed to keep.
    driver.execute_cdp_cmd('Network.enable', {})
    driver.execute_cdp_cmd('Network.clearBrowserCache', {})
    driver.execute_cdp_cmd('Network.emulateNetworkConditions', {
        'offline': True, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1})
    try:
        driver.refresh()
        wait_page(driver)
        check(driver.execute_script('return !!navigator.serviceWorker.controller'), 'offline: no worker serves the page')
        # The browser keeps the worker's own script.
        files = [f for f in os.listdir(site) if f != 'service-worker.js']
        missing = driver.execute_script(CACHED, files)
        check(missing == [], f'offline: files of the page not in the worker cache: {missing}')
        short = os.path.join(EXAMPLES, 'house-short.mzd')
        driver.find_element(By.ID, 'file').send_keys(short)
        wait_title(driver, 'house-short.mzd - ' + CAPTION)
        compare_with_render(driver, madorin, short, work, [], 'offline, house-short.mzd')
        click(driver, 'save-png')
        png = wait_download(downloads, 'house-short.png')
        if check(png is not None, 'offline: PNG not saved'):
            width, height, rows = read_png(png)
            teal = sum(row.count(TEAL) for row in rows)
            size = driver.execute_script("const c = document.getElementById('plan'); return [c.width, c.height]")
            check([width, height] == size and teal > 100, f'offline: saved PNG {width}x{height} with {teal} teal pixels')
        click(driver, 'save-svg')
        svg = wait_download(downloads, 'house-short.svg')
        if check(svg is not None, 'offline: SVG not saved'):
            check(open(svg, encoding='utf-8').read() == plan_svg(driver), 'offline: the saved SVG is not the picture')
        printing(driver)
        refusals = driver.execute_script('return window.cspRefusals')
        check(not refusals, f'offline: refused by the Content-Security-Policy: {refusals}')
        print('offline: the page, a drawing, PNG, SVG and printing work from the service worker')
    finally:
        driver.execute_cdp_cmd('Network.emulateNetworkConditions', {
            'offline': False, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1})


def bench(driver, madorin, path):
    data = js_bytes(path)
    driver.execute_script('window.madorin.reset()')
    times = []
    for _ in range(5):
        times.append(driver.execute_script('''
          const raw = atob(arguments[0]);
          const bytes = new Uint8Array(raw.length);
          for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
          window.madorin.reset();
          const t = performance.now();
          window.madorin.load('bench.mzd', bytes);
          return performance.now() - t;''', data))
    print('page load (ms, best of 5, load and first paint):', round(min(times), 1), [round(t) for t in times])
    paints = [driver.execute_script(
        'const t = performance.now(); window.madorin.press(arguments[0]); return performance.now() - t;',
        button) for button in ('left', 'right') * 3]
    print('page paint alone (ms, best of 6, a zoom press):', round(min(paints), 1), [round(t) for t in paints])
    best = None
    for _ in range(5):
        t = time.perf_counter()
        desktop(madorin, '--info', path)
        best = min(best or 1e9, time.perf_counter() - t)
    print('desktop --info (ms, best of 5, whole process):', round(best * 1000, 1))


def mouse(driver, kind, x, y, button='none', modifiers=0):
    driver.execute_cdp_cmd('Input.dispatchMouseEvent', {
        'type': kind, 'x': x, 'y': y, 'button': button, 'buttons': 1 if button == 'left' else 0,
        'clickCount': 1 if kind != 'mouseMoved' else 0, 'modifiers': modifiers})


def inspecting(driver, madorin):
    """The tip over a wall of house.mzd names it with its note, and measure mode measures between
    two wall ends (snapped from a few pixels off) what --dump-json's coordinates give, without
    zooming; Esc leaves the mode."""
    house = os.path.join(EXAMPLES, 'house.mzd')
    lines = json.loads(desktop(madorin, '--dump-json', house).stdout)['Lines1F']
    driver.execute_script('window.madorin.reset()')
    driver.execute_script(LOAD, 'house.mzd', js_bytes(house))
    zoom = float(zoom_field(driver))
    ratio, left, top = driver.execute_script(
        "const r = document.getElementById('plan').getBoundingClientRect();"
        "return [devicePixelRatio, r.left, r.top]")
    # The start view puts the first line's first end at the canvas's corner.
    pan_x = -int(lines[0]['X1'] * zoom * ratio)
    pan_y = -int(lines[0]['Y1'] * zoom * ratio)

    def page_point(x, y):  # drawing units -> the window's CSS pixels
        return left + (pan_x + int(x * zoom * ratio)) / ratio, top + (pan_y + int(y * zoom * ratio)) / ratio

    walls = [i for i, l in enumerate(lines) if l['Note'] in ('外壁', '内壁')
             and abs(l['X2'] - l['X1']) + abs(l['Y2'] - l['Y1']) > 200]
    if not check(len(walls) >= 2, f'house.mzd: walls with notes {walls}'):
        return
    tip = driver.find_element(By.ID, 'plan-tip')
    for i in walls[:3]:
        wall = lines[i]
        x, y = page_point((wall['X1'] + wall['X2']) / 2, (wall['Y1'] + wall['Y2']) / 2)
        mouse(driver, 'mouseMoved', x + 1, y + 1)
        text = tip.get_attribute('textContent') if tip.is_displayed() else ''
        check(f'Lines1F[{i}]' in text and 'Note ' + wall['Note'] in text,
              f'tip over wall Lines1F[{i}] ({wall["Note"]}): {text!r}')
    mouse(driver, 'mouseMoved', left + 2000, top + 2000)
    check(not tip.is_displayed(), 'the tip stays after the pointer left the plan')
    a, b = lines[walls[0]], lines[walls[1]]
    want = ((b['X2'] - a['X1']) ** 2 + (b['Y2'] - a['Y1']) ** 2) ** 0.5
    before = zoom_field(driver)
    click(driver, 'measure')
    for x, y in (page_point(a['X1'], a['Y1']), page_point(b['X2'], b['Y2'])):
        # A few pixels off the end, towards the middle of the canvas so as to stay on it.
        x, y = x + (3 if x < left + 100 else -3), y + (2 if y < top + 100 else -2)
        mouse(driver, 'mousePressed', x, y, 'left')
        mouse(driver, 'mouseReleased', x, y, 'left')
    text = driver.find_element(By.ID, 'measure-result').get_attribute('textContent')
    got = re.match(r'距離 ([\d.]+) \(Δx (-?[\d.]+), Δy (-?[\d.]+)\)', text)
    check(got and abs(float(got.group(1)) - want) < 0.051
          and float(got.group(2)) == b['X2'] - a['X1'] and float(got.group(3)) == b['Y2'] - a['Y1'],
          f'measured {text!r}, want {want:.1f} between Lines1F[{walls[0]}] and Lines1F[{walls[1]}]')
    # Shift: the same clicks measure where they are, not between the ends.
    for x, y in (page_point(a['X1'], a['Y1']), page_point(b['X2'], b['Y2'])):
        x, y = x + (3 if x < left + 100 else -3), y + (2 if y < top + 100 else -2)
        mouse(driver, 'mousePressed', x, y, 'left', modifiers=8)
        mouse(driver, 'mouseReleased', x, y, 'left', modifiers=8)
    unsnapped = driver.find_element(By.ID, 'measure-result').get_attribute('textContent')
    check(unsnapped.startswith('距離 ') and unsnapped != text, f'Shift+clicks snapped: {unsnapped!r}')
    check(zoom_field(driver) == before, f'a click in measure mode changed the zoom to {zoom_field(driver)}')
    driver.find_element(By.ID, 'plan-area').send_keys('\ue00c')  # Esc
    check(driver.find_element(By.ID, 'measure').get_attribute('aria-pressed') == 'false',
          'Esc did not leave measure mode')
    print(f'inspecting: tips over walls {walls[:3]}, measured {text!r}')


def main():
    url, madorin = sys.argv[1], os.path.abspath(sys.argv[2])
    options = dict(zip(sys.argv[3::2], sys.argv[4::2]))
    bench_file, site = options.get('--bench'), options.get('--site')
    work = tempfile.mkdtemp(prefix='madorin-web-')
    downloads = os.path.join(work, 'downloads')
    driver = make_driver(os.path.join(work, 'profile'), downloads)
    try:
        driver.get(url)
        wait_page(driver)
        check(driver.execute_script('return document.documentElement.lang') == 'ja', 'lang is not ja')
        check(driver.find_element(By.ID, 'zoom').get_attribute('value') == '0.3', 'zoom field at start')
        check(driver.title == CAPTION, f'caption at start: {driver.title!r}')
        if bench_file:
            bench(driver, madorin, bench_file)
            return 0
        installable(driver, url, 'the site')
        golden_cases(driver, madorin)
        examples(driver, madorin, work)
        drops(driver, madorin, work)
        styles(driver, madorin, work)
        messages(driver, work)
        ends_early(driver, work)
        navigation(driver)
        inspecting(driver, madorin)
        printing(driver)
        scaled_printing(driver)
        launch_queue(driver, madorin, work)
        phone(driver)
        wasm_picture(driver)
        folded_wheel(driver)
        refusals = driver.execute_script('return window.cspRefusals')
        check(not refusals, f'refused by the Content-Security-Policy: {refusals}')
        errors = driver.get_log('browser') if hasattr(driver, 'get_log') else []
        severe = [e for e in errors if e.get('level') == 'SEVERE']
        check(not severe, f'browser console errors: {severe}')
        languages(url, work)
        if site:
            hosted_copy(driver, madorin, site, work, downloads)
    finally:
        driver.quit()
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f'{len(failures)} check(s) failed')
        return 1
    print('web page: all checks passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())

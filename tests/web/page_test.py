#!/usr/bin/python3
"""The web viewer in Debian's Chromium, driven by Selenium, checked against the desktop program.

Usage: page_test.py SITE_URL MADORIN [--bench FILE]
SITE_URL serves build-web/site; MADORIN is the desktop binary (its --dump-json and --render
give the expected answers).
"""
import base64
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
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

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print('FAIL:', what)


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


def make_driver(profile, lang='ja'):
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for flag in ('--headless=new', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync', '--no-first-run',
                 '--window-size=900,700', '--user-data-dir=' + profile, '--lang=' + lang):
        options.add_argument(flag)
    options.add_experimental_option('prefs', {'intl.accept_languages': lang})
    return webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)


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
    items = svg_items(driver.execute_script('return window.madorin.svg()'))
    width, height = driver.execute_script(
        "const c = document.getElementById('plan'); return [c.width, c.height]")
    xs = [int(p.split(',')[0]) for i in items if i[0] == 'line' for p in i[1]]
    ys = [int(p.split(',')[1]) for i in items if i[0] == 'line' for p in i[1]]
    check(min(xs) >= 5 and max(xs) <= width - 5 and min(ys) >= 5 and max(ys) <= height - 5,
          f'Ctrl+0 fits: x {min(xs)}..{max(xs)} of {width}, y {min(ys)}..{max(ys)} of {height}')
    check(max(xs) - min(xs) > width / 2 or max(ys) - min(ys) > height / 2, 'Ctrl+0 fits: the plan stays small')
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
        driver = make_driver(os.path.join(work, 'profile-' + lang), lang)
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


def main():
    url, madorin = sys.argv[1], os.path.abspath(sys.argv[2])
    bench_file = sys.argv[4] if len(sys.argv) > 4 and sys.argv[3] == '--bench' else None
    work = tempfile.mkdtemp(prefix='madorin-web-')
    driver = make_driver(os.path.join(work, 'profile'))
    try:
        driver.get(url)
        WebDriverWait(driver, 30).until(lambda d: d.execute_script('return !!window.madorin'))
        check(driver.execute_script('return document.documentElement.lang') == 'ja', 'lang is not ja')
        check(driver.find_element(By.ID, 'zoom').get_attribute('value') == '0.3', 'zoom field at start')
        check(driver.title == CAPTION, f'caption at start: {driver.title!r}')
        if bench_file:
            bench(driver, madorin, bench_file)
            return 0
        golden_cases(driver, madorin)
        examples(driver, madorin, work)
        drops(driver, madorin, work)
        messages(driver, work)
        ends_early(driver, work)
        navigation(driver)
        printing(driver)
        errors = driver.get_log('browser') if hasattr(driver, 'get_log') else []
        severe = [e for e in errors if e.get('level') == 'SEVERE']
        check(not severe, f'browser console errors: {severe}')
        languages(url, work)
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

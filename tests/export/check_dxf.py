#!/usr/bin/python3
"""Reads an exported DXF with ezdxf, a real CAD reader, and checks it against the drawing as
`madorin --dump-json` gives it: the audit finds nothing, and every list's layer holds its
lines and rectangles at the drawing's coordinates (Y negated), in their colours, with their
notes; the titles are TEXT; the header says the units and covers everything drawn.

  check_dxf.py FILE.dxf DRAWING.json INSUNITS      (prints one summary line; exit 1 on a fault)
"""
import json
import sys

import ezdxf
from ezdxf.colors import DXF_DEFAULT_COLORS

LINE_LISTS = ("Lines1F", "SubLines1F", "Lines2F", "Lines3F")
RECT_LISTS = ("Rects1F", "Rects2F", "Rects3F")
faults = []


def fault(text):
    faults.append(text)
    if len(faults) <= 20:
        print("  " + text, file=sys.stderr)


def rgb_of(color):
    """The drawing's 0x00BBGGRR (top byte ignored) as 0xRRGGBB."""
    c = color & 0xFFFFFFFF
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF)


def nearest_aci(rgb):
    """The nearest ACI by ezdxf's own palette; black and white are 7, the foreground."""
    if rgb in (0x000000, 0xFFFFFF):
        return 7
    r, g, b = rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF

    def distance(i):
        p = DXF_DEFAULT_COLORS[i]
        return (r - (p >> 16)) ** 2 + (g - ((p >> 8) & 0xFF)) ** 2 + (b - (p & 0xFF)) ** 2

    return min(range(1, 256), key=lambda i: (distance(i), i))


def note_of(entity):
    if not entity.has_xdata("MADORIN"):
        return None, None
    tags = entity.get_xdata("MADORIN")
    attr = next((t.value for t in tags if t.code == 1071), None)
    if any(t.code == 1005 for t in tags):
        handle = next(t.value for t in tags if t.code == 1005)
        record = entity.doc.entitydb.get(handle)
        if record is None or record.dxftype() != "XRECORD":
            return attr, "<missing XRECORD %s>" % handle
        return attr, "".join(t.value for t in record.tags if t.code in (1, 3))
    return attr, "".join(t.value for t in tags if t.code == 1000)


def main():
    path, json_path, insunits = sys.argv[1], sys.argv[2], int(sys.argv[3])
    drawing = json.load(open(json_path, encoding="utf-8"))
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    for e in auditor.errors:
        fault("audit error: %s" % (e,))
    for f in auditor.fixes:
        fault("audit fix: %s" % (f,))
    if doc.dxfversion != "AC1018":
        fault("version %s" % doc.dxfversion)
    if doc.header["$DWGCODEPAGE"] != "ANSI_932":
        fault("code page %s" % doc.header["$DWGCODEPAGE"])
    if doc.header["$INSUNITS"] != insunits:
        fault("$INSUNITS %s, expected %s" % (doc.header["$INSUNITS"], insunits))

    msp = doc.modelspace()
    by_layer = {}
    for e in msp:
        by_layer.setdefault(e.dxf.layer, []).append(e)
    points = []
    for name in LINE_LISTS:
        got = by_layer.pop(name, [])
        want = drawing[name]
        if len(got) != len(want):
            fault("%s: %d entities, expected %d" % (name, len(got), len(want)))
            continue
        for i, (e, w) in enumerate(zip(got, want)):
            where = "%s[%d]" % (name, i)
            if e.dxftype() != "LINE":
                fault("%s: %s" % (where, e.dxftype()))
                continue
            start = (w["X1"], -w["Y1"], 0)
            end = (w["X2"], -w["Y2"], 0)
            if tuple(e.dxf.start) != start or tuple(e.dxf.end) != end:
                fault("%s: %s-%s, expected %s-%s" % (where, e.dxf.start, e.dxf.end, start, end))
            points += [start, end]
            rgb = rgb_of(w["Color"])
            if e.dxf.get("true_color") != rgb or e.dxf.color != nearest_aci(rgb):
                fault("%s: colour %s/%s, expected %06X/%d" % (
                    where, e.dxf.get("true_color"), e.dxf.color, rgb, nearest_aci(rgb)))
            attr, note = note_of(e)
            if attr != w["Attr"] or note != w["Note"]:
                fault("%s: Attr %r note %r, expected %r %r" % (where, attr, note, w["Attr"], w["Note"]))
    for name in RECT_LISTS:
        got = by_layer.pop(name, [])
        want = drawing[name]
        if len(got) != len(want):
            fault("%s: %d entities, expected %d" % (name, len(got), len(want)))
            continue
        for i, (e, w) in enumerate(zip(got, want)):
            where = "%s[%d]" % (name, i)
            if e.dxftype() != "LWPOLYLINE" or not e.closed:
                fault("%s: %s, closed %s" % (where, e.dxftype(), getattr(e, "closed", None)))
                continue
            corners = [(w["X1"], -w["Y1"]), (w["X2"], -w["Y1"]), (w["X2"], -w["Y2"]), (w["X1"], -w["Y2"])]
            got_corners = [tuple(p) for p in e.get_points("xy")]
            if got_corners != corners:
                fault("%s: %s, expected %s" % (where, got_corners, corners))
            points += [(x, y, 0) for x, y in corners]
            rgb = rgb_of(w["Color"])
            if e.dxf.get("true_color") != rgb or e.dxf.color != nearest_aci(rgb):
                fault("%s: colour %s/%s, expected %06X/%d" % (
                    where, e.dxf.get("true_color"), e.dxf.color, rgb, nearest_aci(rgb)))
    titles = [e.dxf.text for e in by_layer.pop("Titles", [])]
    want_titles = [t for t in drawing["Titles"] if t]
    if titles != want_titles:
        fault("titles %r, expected %r" % (titles, want_titles))
    if by_layer:
        fault("entities on other layers: %s" % sorted(by_layer))
    for layer in LINE_LISTS + RECT_LISTS:
        if layer not in doc.layers:
            fault("no layer %s" % layer)
        elif doc.layers.get(layer).dxf.get("true_color") != 0x008080:
            fault("layer %s is not teal" % layer)

    for e in msp.query("TEXT"):
        points.append(tuple(e.dxf.insert))
    if points:
        lo, hi = doc.header["$EXTMIN"], doc.header["$EXTMAX"]
        for axis in (0, 1):
            if min(p[axis] for p in points) < lo[axis] or max(p[axis] for p in points) > hi[axis]:
                fault("extents %s %s do not cover axis %d" % (lo, hi, axis))

    count = sum(1 for _ in msp)
    print("%s: ezdxf audit %d errors %d fixes, %d entities, %d titles, %s" % (
        path, len(auditor.errors), len(auditor.fixes), count, len(titles),
        "ok" if not faults else "%d FAULTS" % len(faults)))
    sys.exit(1 if faults else 0)


main()

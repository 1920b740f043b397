#!/usr/bin/env python3
"""Writes two-storey.mzd ("$headerpas"): a timber house of two storeys in centimetres on the
91 cm module, with about 100 m² of floor, for trying the areas of a plan.

Floor 1 is 10 x 7 modules with its north-west corner cut at 45 degrees (a bay); floor 2 is
8 x 6 modules over its eastern part and hangs one module out over the porch to the south.
Walls are drawn as a drafter draws them: some in overlapping pieces, some twice; the stairs
carry an arrow and a half wall with a free end; a closet stands free in the main bedroom.
Fittings and posts are rectangles. The deck and the porch are floor 1's sub-lines.
Texts are code page 932, lines end in CR LF.  Run: python3 examples/make-two-storey.py

The areas, worked out by hand (1 module² = 91 x 91 = 8,281 cm²), are in
tests/core/PlanAreasTest.cpp (TwoStoreyExample).
"""
import os

M = 91  # one module, cm

BLACK, RED, BLUE, GREEN, MAROON, NAVY, OLIVE = 0x000000, 0x0000FF, 0xFF0000, 0x008000, 0x000080, 0x800000, 0x008080


def wall(x1, y1, x2, y2, note="内壁", outer=False):
    """A wall between module points (X1, Y1, X2, Y2, Color, Attr, Note)."""
    return (x1 * M, y1 * M, x2 * M, y2 * M, BLACK, 1 if outer else 2, "外壁" if outer else note)


def line(x1, y1, x2, y2, note=""):
    """A line in centimetres."""
    return (x1, y1, x2, y2, BLACK, 3, note)


def post(x, y):
    """A 12 cm post centred on a module point."""
    return (x * M - 6, y * M - 6, x * M + 6, y * M + 6, MAROON)


# Floor 1, modules: LD 0..6 x 0..4 (less the bay's corner), kitchen 6..10 x 0..3, Japanese
# room 0..4 x 4..7, hall 4..6 x 4..7, toilet 6..7 x 3..5, corridor 7..8 x 3..5, washroom
# 8..10 x 3..5, stairs 6..8 x 5..7, bath 8..10 x 5..7.
floor1 = [
    wall(1, 0, 10, 0, outer=True), wall(10, 0, 10, 7, outer=True), wall(10, 7, 0, 7, outer=True),
    wall(0, 7, 0, 1, outer=True), wall(0, 1, 1, 0, outer=True),   # the bay, at 45 degrees
    wall(6, 0, 6, 4, "LD|台所"), wall(6, 3, 6, 7, "便所|ホール"),    # overlapping pieces
    wall(0, 4, 6, 4), wall(4, 4, 4, 7, "和室|ホール"),
    wall(6, 3, 10, 3), wall(7, 3, 7, 5), wall(8, 3, 8, 7), wall(6, 5, 10, 5),
    wall(8, 5, 10, 5),                                            # drawn again with the bath
    line(637, 455, 637, 591, "階段"),                              # half wall, free end
    line(591, 610, 591, 480, "上り"), line(591, 480, 576, 500), line(591, 480, 606, 500),
]
rects1 = [post(x, y) for x, y in ((1, 0), (6, 0), (10, 0), (0, 4), (6, 4), (10, 3), (0, 7), (4, 7), (10, 7))] + [
    (560, 15, 900, 80, RED),       # kitchen counter
    (745, 290, 900, 350, BLUE),    # washbasin
    (745, 470, 900, 620, GREEN),   # bathtub
    (566, 300, 620, 360, NAVY),    # toilet
    (380, 560, 540, 620, OLIVE),   # shoe cupboard
]
# Floor 2, modules: main bedroom 2..6 x 2..6 around a free-standing closet 3..4 x 3..4,
# children's rooms 6..10 x 2..5 and 2..5 x 6..8, stairs 6..8 x 5..7, toilet 8..9 x 5..7,
# store 9..10 x 5..7, and the hall in an L: 5..6 x 6..8 and 6..10 x 7..8.
floor2 = [
    wall(2, 2, 10, 2, outer=True), wall(10, 2, 10, 8, outer=True), wall(10, 8, 2, 8, outer=True),
    wall(2, 8, 2, 2, outer=True),
    wall(6, 2, 6, 7), wall(2, 6, 6, 6), wall(5, 6, 5, 8), wall(6, 5, 10, 5), wall(6, 7, 10, 7),
    wall(8, 5, 8, 7), wall(9, 5, 9, 7),
    wall(3, 3, 4, 3, "収納"), wall(4, 3, 4, 4, "収納"), wall(4, 4, 3, 4, "収納"), wall(3, 4, 3, 3, "収納"),
]
rects2 = [post(x, y) for x, y in ((2, 2), (6, 2), (10, 2), (2, 8), (10, 8))] + [
    (200, 380, 380, 530, RED),     # bed
    (830, 200, 900, 300, BLUE),    # desk
    (200, 640, 300, 720, GREEN),   # desk
]
# Sub-lines (five integers): the deck, 0..364 x 637..773 cm, and the porch under floor 2's
# overhang, 364..546 x 637..728 cm.
sublines = [(x1, y1, x2, y2, BLACK) for x1, y1, x2, y2 in (
    (0, 637, 546, 637), (0, 637, 0, 773), (0, 773, 364, 773), (364, 773, 364, 637),
    (364, 728, 546, 728), (546, 728, 546, 637))]
titles = ["木造2階建て住宅 A邸", "平面図 1階・2階", "縮尺 1/100", "設計 みどり工務店", "2024年6月", "面積確認用"]
members = [
    ("柱", "105角", "杉", "3.0", 28, "4800", 1),
    ("管柱", "105角", "杉", "6.0", 10, "9200", 2),
    ("梁", "105x240", "米松", "4.0", 14, "15600", 3),
    ("土台", "120角", "檜", "4.0", 16, "11800", 4),
    ("大引", "90角", "檜", "4.0", 9, "5200", 5),
]
short_members = [("間柱", "3.0", 56), ("筋かい", "3.0", 20), ("垂木", "4.0", 42)]


def section(lead, rows):
    out = [lead, str(len(rows) - 1)]
    for row in rows:
        out += [str(v) for v in row]
    return out


def drawing():
    lines = ["$headerpas", "910", "728", "2", "91", "0", "0", "91.0", "45.5", "木造", "1.0", "0.3", "0", "0"]
    lines += section("1階 線", floor1)
    lines += section("2階 線", floor2)
    lines += section("3階 線", [])
    lines += section("1階 補助線", sublines)
    lines += section("1階 部屋", rects1)
    lines += section("2階 部屋", rects2)
    lines += section("3階 部屋", [])
    lines += ["表題"] + titles
    lines += section("寸法", [(910, 0, "間口"), (728, 0, "奥行")])
    lines += section("記号", [])
    lines += section("文字", [(100, 200, "LD"), (700, 100, "台所"), (150, 550, "和室")])
    lines += section("部材 1", members[:3])
    lines += section("部材 2", members[3:])
    lines += section("部材 3", [])
    lines += section("羽柄 1", short_members[:1])
    lines += section("羽柄 2", short_members[1:])
    lines += section("羽柄 3", [])
    return ("\r\n".join(lines) + "\r\n").encode("cp932")


here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "two-storey.mzd"), "wb") as f:
    f.write(drawing())

#!/usr/bin/env python3
"""Writes the sample drawings house.mzd ("$headerpas") and house-short.mzd ("$headerpasp").

A small two-storey timber house in centimetres on the 91 cm grid: floor 1 is 910 x 455,
floor 2 covers its eastern 637 x 455. Texts are code page 932, lines end in CR LF as the
drawing program writes them.  Run: python3 examples/make-examples.py
"""
import os

G = 91  # one grid module (half a ken)

RED, BLUE, GREEN, MAROON, NAVY, OLIVE = 0x0000FF, 0xFF0000, 0x008000, 0x000080, 0x800000, 0x008080
BLACK = 0x000000


def grid(*v):
    return [x * G for x in v]


def wall(x1, y1, x2, y2, outer):
    # (X1, Y1, X2, Y2, Color, Attr, Note)
    return (*grid(x1, y1, x2, y2), BLACK, 1 if outer else 2, "外壁" if outer else "内壁")


def box_walls(x1, y1, x2, y2):
    return [wall(x1, y1, x2, y1, True), wall(x2, y1, x2, y2, True),
            wall(x2, y2, x1, y2, True), wall(x1, y2, x1, y1, True)]


# Floor 1: 10 x 5 modules. Living-dining-kitchen on the west, wet rooms and hall on the east.
floor1 = box_walls(0, 0, 10, 5) + [
    wall(6, 0, 6, 5, False),      # LDK | east rooms
    wall(6, 2, 10, 2, False),     # wash/bath | hall
    wall(8, 0, 8, 2, False),      # wash | bath
    wall(8, 2, 8, 5, False),      # hall | stairs
    wall(6, 3, 8, 3, False),      # toilet
]
# Rectangles are filled white over the walls, so they mark fittings inside the rooms and keep
# clear of the walls: a room-sized rectangle would hide the plan.
rects1 = [
    (20, 20, 200, 85, RED),       # kitchen counter
    (561, 15, 636, 75, BLUE),     # washbasin
    (743, 15, 895, 100, GREEN),   # bathtub
    (606, 197, 666, 257, MAROON), # toilet
    (556, 288, 600, 440, NAVY),   # shoe cupboard
    (743, 197, 895, 440, OLIVE),  # stairs
]
# Floor 2: 7 x 5 modules over the eastern part of floor 1.
floor2 = box_walls(3, 0, 10, 5) + [
    wall(6, 0, 6, 5, False),
    wall(8, 2, 8, 5, False),
    wall(6, 2, 10, 2, False),
]
rects2 = [
    (303, 30, 503, 230, RED),     # bed
    (566, 20, 686, 80, BLUE),     # desk
    (561, 197, 713, 260, GREEN),  # closet
    (743, 197, 895, 440, OLIVE),  # stairs
]
# Floor-1 sub-lines (five integers): the porch and the deck in front of the LDK.
sublines = [
    (*grid(0, 5, 4, 5), BLACK), (*grid(4, 5, 4, 6), BLACK),
    (*grid(4, 6, 0, 6), BLACK), (*grid(0, 6, 0, 5), BLACK),
]
titles = ["木造2階建て住宅", "平面図 1階・2階", "縮尺 1/100", "設計 みどり工務店", "2024年4月", "サンプル図面"]
# Member rows: name, section, wood, length (m), count, unit price, row number.
members = [
    ("柱", "105角", "杉", "3.0", 24, "4800", 1),
    ("管柱", "105角", "杉", "6.0", 8, "9200", 2),
    ("梁", "105x240", "米松", "4.0", 10, "15600", 3),
    ("土台", "120角", "檜", "4.0", 12, "11800", 4),
]
short_members = [("間柱", "3.0", 40), ("筋かい", "3.0", 16), ("垂木", "4.0", 30)]


def section(lead, rows):
    out = [lead, str(len(rows) - 1)]
    for row in rows:
        out += [str(v) for v in row]
    return out


def drawing(full):
    lines = ["$headerpas" if full else "$headerpasp",
             "910", "455", "2", "91", "0", "0",   # header integers
             "91.0", "45.5",                     # header reals
             "木造", "1.0", "0.3", "0", "0"]       # a text and four reals that are not kept
    lines += section("1階 線", floor1)
    lines += section("2階 線", floor2)
    lines += section("3階 線", [])
    lines += section("1階 補助線", sublines)
    if full:
        lines += section("1階 部屋", rects1)
        lines += section("2階 部屋", rects2)
        lines += section("3階 部屋", [])
        lines += ["表題"] + titles
    lines += section("寸法", [(910, 0, "間口"), (455, 0, "奥行")])
    lines += section("記号", [])
    lines += section("文字", [(100, 200, "玄関")])
    lines += section("部材 1", members[:2])
    lines += section("部材 2", members[2:])
    lines += section("部材 3", [])
    lines += section("羽柄 1", short_members[:1])
    lines += section("羽柄 2", short_members[1:])
    lines += section("羽柄 3", [])
    return ("\r\n".join(lines) + "\r\n").encode("cp932")


here = os.path.dirname(os.path.abspath(__file__))
for name, full in (("house.mzd", True), ("house-short.mzd", False)):
    with open(os.path.join(here, name), "wb") as f:
        f.write(drawing(full))

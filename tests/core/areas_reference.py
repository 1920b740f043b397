#!/usr/bin/python3
"""The rooms of small drawings computed independently, by GEOS through Python's shapely
(python3-shapely): polygonize(unary_union(lines)) per floor, the union of floors 1 to 3.

Reads {"drawings": [{"floors": [[[x1, y1, x2, y2], ...], ...], "points": [[[x, y], ...], ...]}]}
(the points: each room's inside point as found by madorin, per floor) and writes per drawing
{"floors": [{"areas": [...sorted...], "total": a, "matched": [area or null per point]}],
 "building": a}: "matched" is the area of the polygon that holds the point strictly inside."""
import json
import sys

from shapely.geometry import LineString, Point
from shapely.ops import polygonize, unary_union

result = []
for drawing in json.load(open(sys.argv[1]))["drawings"]:
    floors = []
    regions = []
    for index, lines in enumerate(drawing["floors"]):
        segments = [LineString([(l[0], l[1]), (l[2], l[3])]) for l in lines
                    if (l[0], l[1]) != (l[2], l[3])]
        rooms = [p for p in polygonize(unary_union(segments)) if p.area > 0] if segments else []
        matched = []
        for x, y in drawing["points"][index]:
            point = Point(x, y)
            holders = [p.area for p in rooms if p.contains(point)]
            matched.append(holders[0] if len(holders) == 1 else None)
        floors.append({"areas": sorted(p.area for p in rooms),
                       "total": sum(p.area for p in rooms), "matched": matched})
        if index < 3 and rooms:
            regions.append(unary_union(rooms))
    result.append({"floors": floors, "building": unary_union(regions).area if regions else 0.0})
json.dump(result, sys.stdout)

"""Reads lines "op|distance|join|WKT a|WKT b" and prints the area that shapely gives for each."""
import sys

from shapely import wkt

JOINS = {"round": 1, "miter": 2, "bevel": 3}  # shapely 1.8 join style codes

for line in open(sys.argv[1], encoding="utf-8"):
    op, distance, join, a_text, b_text = line.rstrip("\n").split("|")
    a = wkt.loads(a_text).buffer(0)
    b = wkt.loads(b_text).buffer(0) if b_text else None
    if op == "union":
        result = a.union(b)
    elif op == "intersection":
        result = a.intersection(b)
    elif op == "difference":
        result = a.difference(b)
    elif op == "xor":
        result = a.symmetric_difference(b)
    else:
        result = a.buffer(float(distance), join_style=JOINS[join], mitre_limit=100.0, resolution=64)
    print(f"{result.area:.6f} {result.length:.6f}")

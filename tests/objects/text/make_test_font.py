"""Writes a small TrueType font for the font tests.

    make_test_font.py OUT FAMILY STYLE

Glyphs: a blank space, "A" (a triangle), "B" (a square, also mapped from "b"), "a" (a small
square) and U+1F600 (a diamond, beyond 16 bits). 1000 units per em, ascender 800, descender -200, line gap 100.
"""

import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def polygon(points):
    pen = TTGlyphPen(None)
    if points:
        pen.moveTo(points[0])
        for point in points[1:]:
            pen.lineTo(point)
        pen.closePath()
    return pen.glyph()


def main(out, family, style):
    order = [".notdef", "space", "A", "B", "a", "smile"]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({0x20: "space", 0x41: "A", 0x42: "B", 0x61: "a", 0x62: "B",
                               0x1F600: "smile"})
    builder.setupGlyf({
        ".notdef": polygon([(50, 0), (50, 700), (450, 700), (450, 0)]),
        "space": polygon([]),
        "A": polygon([(0, 0), (300, 700), (600, 0)]),
        "B": polygon([(100, 0), (100, 700), (600, 700), (600, 0)]),
        "a": polygon([(50, 0), (50, 400), (450, 400), (450, 0)]),
        "smile": polygon([(300, 0), (0, 350), (300, 700), (600, 350)]),
    })
    builder.setupHorizontalMetrics({
        ".notdef": (500, 50), "space": (250, 0), "A": (600, 0), "B": (700, 100),
        "a": (500, 50), "smile": (600, 0)})
    builder.setupHorizontalHeader(ascent=800, descent=-200, lineGap=100)
    builder.setupNameTable({"familyName": family, "styleName": style})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, sTypoLineGap=100,
                     usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    builder.save(out)


if __name__ == "__main__":
    main(*sys.argv[1:4])

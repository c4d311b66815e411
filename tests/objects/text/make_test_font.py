"""Writes a small TrueType font for the font tests.

    make_test_font.py OUT FAMILY STYLE [KERNING]

Glyphs: a blank space, "A" (a triangle), "B" (a square, also mapped from "b"), "a" (a small
square) and U+1F600 (a diamond, beyond 16 bits). 1000 units per em, ascender 800, descender -200, line gap 100.

KERNING, where given, kerns "AB" by -80 and "a" before "A" or "B" by +40: "gpos" as a pair and a
class pair of the positioning table, "extension" the same through extension lookups, "kern" only
"AB", by -60, in the older kerning table. "context" kerns "AB" by -80 and, in context, by 100 more
after a "B", and widens an "a" by 150 before two more: a pair and chained contextual lookups that
call a pair and a single adjustment, their rules named by coverage tables; "context1" names them
by glyphs and "context2" by classes. "selfcall" kerns "AB" by -80 after a chained contextual
lookup whose rule calls that same lookup forty times at the first glyph, as a hostile font may.
"components" adds no kerning but makes U+00C1 a composite of "A" over "a", and "b" a composite
of 2,000 references to one of 2,000 references to a blank glyph, as a hostile font may.
"vai" adds no kerning but maps U+A500, a letter of a script few fonts hold, to the diamond.
"""

import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.otlLib import builder as layout_builder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables import _g_l_y_f as glyf_table
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0


def polygon(points):
    pen = TTGlyphPen(None)
    if points:
        pen.moveTo(points[0])
        for point in points[1:]:
            pen.lineTo(point)
        pen.closePath()
    return pen.glyph()


KERN_FEATURE = """
languagesystem DFLT dflt;
languagesystem latn dflt;
lookup Pairs { pos A B -80; } Pairs;
lookup Classes { @L = [a]; @R = [A B]; pos @L @R 40; } Classes;
feature kern { lookup Pairs; lookup Classes; } kern;
"""


CONTEXT_FEATURE = """
languagesystem DFLT dflt;
languagesystem latn dflt;
lookup Pairs { pos A B -80; } Pairs;
lookup Closer { pos A B -100; } Closer;
lookup Wider { pos a 150; } Wider;
lookup AfterB { pos B A' lookup Closer B'; } AfterB;
lookup BeforeTwo { pos a' lookup Wider a a; } BeforeTwo;
feature kern { lookup Pairs; lookup AfterB; lookup BeforeTwo; } kern;
"""


def prefer_context_format(wanted):
    """Makes the layout builder write contextual rules in the wanted subtable format where it can."""
    measure = layout_builder.ChainContextualBuilder.getCompiledSize_

    def ranked(self, subtables):
        return (0 if all(s.Format == wanted for s in subtables) else 1, measure(self, subtables))

    layout_builder.ChainContextualBuilder.getCompiledSize_ = ranked


def wrap_in_extensions(font):
    for lookup in font["GPOS"].table.LookupList.Lookup:
        wrapped = []
        for subtable in lookup.SubTable:
            extension = otTables.ExtensionPos()
            extension.Format = 1
            extension.ExtensionLookupType = lookup.LookupType
            extension.ExtSubTable = subtable
            wrapped.append(extension)
        lookup.SubTable = wrapped
        lookup.LookupType = 9


def add_self_calling_lookup(font):
    """Puts before the font's lookups one whose only rule calls it again, over and over."""
    table = font["GPOS"].table
    coverage = otTables.Coverage()
    coverage.glyphs = ["A", "B", "a"]
    subtable = otTables.ChainContextPos()
    subtable.Format = 3
    subtable.BacktrackGlyphCount = subtable.LookAheadGlyphCount = 0
    subtable.BacktrackCoverage, subtable.LookAheadCoverage = [], []
    subtable.InputGlyphCount = 1
    subtable.InputCoverage = [coverage]
    subtable.PosLookupRecord = []
    for _ in range(40):
        record = otTables.PosLookupRecord()
        record.SequenceIndex = 0
        record.LookupListIndex = 0
        subtable.PosLookupRecord.append(record)
    subtable.PosCount = len(subtable.PosLookupRecord)
    lookup = otTables.Lookup()
    lookup.LookupType, lookup.LookupFlag = 8, 0
    lookup.SubTable = [subtable]
    lookup.SubTableCount = 1
    lookups = table.LookupList.Lookup
    lookups.insert(0, lookup)
    table.LookupList.LookupCount = len(lookups)
    for record in table.FeatureList.FeatureRecord:
        record.Feature.LookupListIndex = [0] + [i + 1 for i in record.Feature.LookupListIndex]
        record.Feature.LookupCount = len(record.Feature.LookupListIndex)


def composite(names):
    glyph = glyf_table.Glyph()
    glyph.numberOfContours = -1
    glyph.components = []
    for name in names:
        component = glyf_table.GlyphComponent()
        component.glyphName, component.x, component.y = name, 0, 0
        component.flags = 0x0003  # the arguments are words, and offsets
        glyph.components.append(component)
    glyph.xMin, glyph.yMin, glyph.xMax, glyph.yMax = 0, 0, 600, 700
    return glyph


def add_components(builder):
    """Adds the composites; their boxes are given, not measured through 4 million references."""
    glyf = builder.font["glyf"]
    order = builder.font.getGlyphOrder() + ["Aacute", "bomb", "fan", "blank"]
    builder.font.setGlyphOrder(order)
    glyf.glyphOrder = order
    glyf["blank"] = polygon([])
    glyf["fan"] = composite(["blank"] * 2000)
    glyf["bomb"] = composite(["fan"] * 2000)
    glyf["Aacute"] = composite(["A", "a"])
    for name in ("Aacute", "bomb", "fan", "blank"):
        builder.font["hmtx"][name] = (600, 0)
    for table in builder.font["cmap"].tables:
        table.cmap[0xC1] = "Aacute"
        table.cmap[0x62] = "bomb"
    builder.font["maxp"].maxComponentDepth = 2
    builder.font.recalcBBoxes = False


def add_kerning(builder, kind):
    if kind == "vai":
        for table in builder.font["cmap"].tables:
            table.cmap[0xA500] = "smile"
    elif kind == "components":
        add_components(builder)
    elif kind == "selfcall":
        addOpenTypeFeaturesFromString(builder.font, "languagesystem DFLT dflt;\n"
                                      "feature kern { pos A B -80; } kern;")
        add_self_calling_lookup(builder.font)
    elif kind in ("gpos", "extension"):
        addOpenTypeFeaturesFromString(builder.font, KERN_FEATURE)
        if kind == "extension":
            wrap_in_extensions(builder.font)
    elif kind.startswith("context"):
        if kind != "context":
            prefer_context_format(int(kind[len("context"):]))
        addOpenTypeFeaturesFromString(builder.font, CONTEXT_FEATURE)
    elif kind == "kern":
        table = newTable("kern")
        table.version = 0
        subtable = KernTable_format_0()
        subtable.version = 0
        subtable.coverage = 1
        subtable.kernTable = {("A", "B"): -60}
        table.kernTables = [subtable]
        builder.font["kern"] = table


def main(out, family, style, kerning=""):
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
    add_kerning(builder, kerning)
    builder.save(out)


if __name__ == "__main__":
    main(*sys.argv[1:5])

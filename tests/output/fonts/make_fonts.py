#!/usr/bin/python3
"""Writes the small font files that the output tests find through a private fonts.conf.

Run it from this folder after changing it (needs python3-fonttools); the fonts it writes
are kept in the repository so that the tests need no font tools.

Every font has units per em 2048 and the glyphs .notdef, space, A, X, l and eacute with
these advance widths: 1024, 600, 1200, 1300, 512, 1100.
"""
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, TTFont
from fontTools.ttLib.tables._n_a_m_e import makeName

GLYPHS = [".notdef", "space", "A", "X", "l", "eacute"]
CMAP = {0x20: "space", 0x41: "A", 0x58: "X", 0x6C: "l", 0xE9: "eacute"}
ADVANCES = {".notdef": 1024, "space": 600, "A": 1200, "X": 1300, "l": 512, "eacute": 1100}
# Black boxes (x min, y min, x max, y max); space has none.
BOXES = {".notdef": (100, 0, 900, 1400), "A": (20, 0, 1180, 1466), "X": (10, -10, 1290, 1466),
         "l": (150, 0, 362, 1556), "eacute": (80, -30, 1000, 1700)}


def draw(pen, glyph):
    if glyph in BOXES:
        x0, y0, x1, y1 = BOXES[glyph]
        pen.moveTo((x0, y0))
        pen.lineTo((x0, y1))
        pen.lineTo((x1, y1))
        pen.lineTo((x1, y0))
        pen.closePath()


def build(family, style, fs_type=0, weight=400, italic=False, cff=False, names=None):
    fb = FontBuilder(2048, isTTF=not cff)
    fb.setupGlyphOrder(GLYPHS)
    fb.setupCharacterMap(CMAP)
    metrics = {}
    if cff:
        charstrings = {}
        for g in GLYPHS:
            pen = T2CharStringPen(ADVANCES[g], None)
            draw(pen, g)
            charstrings[g] = pen.getCharString()
        ps = (family + "-" + style).replace(" ", "")
        fb.setupCFF(ps, {"FullName": family + " " + style}, charstrings, {})
    else:
        glyphs = {}
        for g in GLYPHS:
            pen = TTGlyphPen(None)
            draw(pen, g)
            glyphs[g] = pen.glyph()
        fb.setupGlyf(glyphs)
    for g in GLYPHS:
        metrics[g] = (ADVANCES[g], BOXES.get(g, (0, 0, 0, 0))[0])
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=1900, descent=-500)
    ps_name = (family + "-" + style).replace(" ", "")
    fb.setupNameTable(names or {"familyName": family, "styleName": style,
                                "psName": ps_name, "fullName": family + " " + style})
    selection = (0x20 if weight >= 700 else 0) | (0x01 if italic else 0)
    if selection == 0:
        selection = 0x40
    fb.setupOS2(fsType=fs_type, usWeightClass=weight, fsSelection=selection,
                usWinAscent=1900, usWinDescent=500, sTypoAscender=1500, sTypoDescender=-500,
                sCapHeight=1466, achVendID="ZELM")
    fb.setupPost(italicAngle=-12.5 if italic else 0)
    fb.font["head"].macStyle = (1 if weight >= 700 else 0) | (2 if italic else 0)
    return fb.font


def names_font():
    font = build("Fixture Names", "Regular")
    name = font["name"]
    name.names = [n for n in name.names if n.nameID not in (4, 6)]
    german = 0x0407
    long_notice = "Z" * 300  # 600 bytes in UTF-16
    name.names.append(makeName(long_notice, 0, 3, 1, 0x0409))
    name.names.append(makeName("Fixture Namen", 1, 3, 1, german))
    name.names.append(makeName("FixtureNamesGerman", 6, 3, 1, german))
    name.names.append(makeName("FixtureNames", 6, 3, 1, 0x0409))
    name.names.append(makeName("Fixture Names Gr\u00fcn \u03a9", 4, 3, 1, 0x0409))
    name.names.append(makeName("Mac Family", 1, 1, 0, 0))
    return font


def main():
    build("Fixture Editable", "Regular", fs_type=0x8).save("FixtureEditable.ttf")
    build("Fixture Preview", "Regular", fs_type=0x4).save("FixturePreview.ttf")
    build("Fixture Restricted", "Regular", fs_type=0x2).save("FixtureRestricted.ttf")
    build("Fixture Bitmap", "Regular", fs_type=0x208).save("FixtureBitmap.ttf")
    build("Fixture CFF", "Regular", cff=True).save("FixtureCFF.otf")
    build("Fixture-Dash", "Regular").save("FixtureDash-Regular.ttf")
    build("Fixture-Dash", "Bold", weight=700).save("FixtureDash-Bold.ttf")
    build("Fixture Italic", "Regular").save("FixtureItalic-Regular.ttf")
    build("Fixture Italic", "Italic", italic=True).save("FixtureItalic-Italic.ttf")
    names_font().save("FixtureNames.ttf")
    collection = TTCollection()
    collection.fonts = [build("Fixture Collection", "Regular"),
                        build("Fixture Collection", "Bold", weight=700)]
    collection.save("FixtureCollection.ttc")


if __name__ == "__main__":
    main()

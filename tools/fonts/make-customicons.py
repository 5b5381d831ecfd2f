#!/usr/bin/env python3
"""Build assets/fonts/CustomIcons.ttf, the app's small icon font.

Glyphs (drawn as SVG next to this script):
    U+E805  search.svg   magnifying glass

Run from anywhere:  python3 tools/fonts/make-customicons.py
Needs Debian's python3-fontforge.
"""
import os
import sys

# Fixed timestamps so that rebuilding gives the same bytes (FontForge reads this).
os.environ.setdefault("SOURCE_DATE_EPOCH", "1704067200")  # 2024-01-01T00:00:00Z

try:
    import fontforge
    import psMat
except ImportError:
    # The fontforge module belongs to the system interpreter; a python3 from
    # pyenv/venv first on PATH does not see it.
    system_python = "/usr/bin/python3"
    if os.path.realpath(sys.executable) != os.path.realpath(system_python) and os.path.exists(system_python):
        os.execv(system_python, [system_python] + sys.argv)
    sys.exit("make-customicons: python3-fontforge is missing (apt-get install python3-fontforge)")

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(REPO, "assets", "fonts", "CustomIcons.ttf")

FAMILY = "CustomIcons"
EM = 1000
ASCENT = 800
DESCENT = 200
ADVANCE = 1000
# Icons are scaled to this height and centred on the em box, sitting on the text's x-height area.
ICON_HEIGHT = 860
ICON_BOTTOM = -90

GLYPHS = [
    (0xE805, "search", "search.svg"),
]


def add_icon(font, codepoint, name, svg):
    glyph = font.createChar(codepoint, name)
    glyph.importOutlines(os.path.join(HERE, svg))
    glyph.removeOverlap()
    glyph.correctDirection()
    xmin, ymin, xmax, ymax = glyph.boundingBox()
    scale = ICON_HEIGHT / float(ymax - ymin)
    glyph.transform(psMat.translate(-xmin, -ymin))
    glyph.transform(psMat.scale(scale))
    width = (xmax - xmin) * scale
    glyph.transform(psMat.translate((ADVANCE - width) / 2.0, ICON_BOTTOM))
    glyph.width = ADVANCE
    glyph.round()
    glyph.simplify()
    glyph.round()


def main():
    font = fontforge.font()
    font.encoding = "UnicodeFull"
    font.em = EM
    font.ascent = ASCENT
    font.descent = DESCENT
    font.familyname = FAMILY
    font.fontname = FAMILY
    font.fullname = FAMILY
    font.weight = "Regular"
    font.version = "1.000"
    font.copyright = "Copyright (c) KAWERO developers"
    font.os2_vendor = "KWRO"
    font.os2_winascent = ASCENT
    font.os2_windescent = DESCENT
    font.os2_typoascent = ASCENT
    font.os2_typodescent = -DESCENT
    font.hhea_ascent = ASCENT
    font.hhea_descent = -DESCENT
    font.os2_winascent_add = False
    font.os2_windescent_add = False
    font.os2_typoascent_add = False
    font.os2_typodescent_add = False
    font.hhea_ascent_add = False
    font.hhea_descent_add = False

    notdef = font.createChar(-1, ".notdef")
    notdef.width = ADVANCE
    space = font.createChar(0x20, "space")
    space.width = ADVANCE

    for codepoint, name, svg in GLYPHS:
        add_icon(font, codepoint, name, svg)

    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    font.generate(OUT, flags=("opentype", "no-FFTM-table", "omit-instructions"))
    font.close()
    print("wrote", os.path.relpath(OUT, REPO))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""The page's font cut down to the characters the game can show: printable ASCII, Latin-1's letters and
signs, the typographic punctuation, and every character of the given text files (the localization and the
scenes). The page downloads this instead of the whole font. Where fontTools (Debian's python3-fonttools) is
missing, the font is copied whole and the build says so.

usage: web_font.py FONT OUT TEXTFILE...
"""
import shutil
import sys

BASE = set(range(0x20, 0x7F)) | set(range(0xA0, 0x100)) | set(range(0x2010, 0x2027)) | {0x2030, 0x2039,
                                                                                         0x203A, 0x20AC}


def characters(files):
    chars = set(BASE)
    for name in files:
        with open(name, encoding="utf-8") as f:
            chars.update(ord(c) for c in f.read() if ord(c) >= 0x20)
    return sorted(chars)


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    font, out, texts = sys.argv[1], sys.argv[2], sys.argv[3:]
    try:
        from fontTools import subset
    except ImportError:
        print(f"web_font.py: no fontTools (python3-fonttools): {font} goes into the page whole")
        shutil.copyfile(font, out)
        return 0
    options = subset.Options()
    options.hinting = False  # the game rasterises outlines itself and never reads the hints
    options.desubroutinize = True
    options.drop_tables += ["FFTM"]  # a font editor's timestamps
    f = subset.load_font(font, options)
    s = subset.Subsetter(options)
    s.populate(unicodes=characters(texts))
    s.subset(f)
    subset.save_font(f, out, options)
    return 0


if __name__ == "__main__":
    sys.exit(main())

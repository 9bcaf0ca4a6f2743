# SPDX-License-Identifier: GPL-3.0-or-later
"""Two tiny bitmap fonts drawn for the banner: a bold one for the product name and a
5 x 7 one for the subtitle. Only the characters the pictures use are here; asking for
another one is an error rather than a silent gap.

Each glyph is a list of rows, '#' for ink. Glyphs may differ in width. Rows start at the
top of the cell; lower-case letters leave the ascender rows empty.
"""

# 9 rows above the baseline, 3 below it.
TITLE_FONT = {
    "height": 12,
    "G": [".#####.", "##...##", "##.....", "##.....", "##.####", "##...##", "##...##",
          "##...##", ".#####."],
    "a": ["", "", ".#####.", ".....##", ".....##", ".######", "##...##", "##...##",
          ".######"],
    "u": ["", "", "##...##", "##...##", "##...##", "##...##", "##...##", "##..###",
          ".###.##"],
    "n": ["", "", "##.###.", "###..##", "##...##", "##...##", "##...##", "##...##",
          "##...##"],
    "t": [".##...", ".##...", "######", ".##...", ".##...", ".##...", ".##...", ".##.##",
          "..###."],
    "r": ["", "", "##.####", "####...", "###....", "##.....", "##.....", "##.....",
          "##....."],
    "y": ["", "", "##...##", "##...##", "##...##", "##...##", "##...##", "##..###",
          ".###.##", ".....##", "##...##", ".#####."],
    "!": ["##", "##", "##", "##", "##", "##", "", "##", "##"],
    " ": ["...."],
}

# 7 rows, no descenders needed.
SMALL_FONT = {
    "height": 7,
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "a": ["", "", ".###.", "....#", ".####", "#...#", ".####"],
    "d": ["....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"],
    "e": ["", "", ".###.", "#...#", "#####", "#....", ".###."],
    "i": ["#", "", "#", "#", "#", "#", "#"],
    "l": ["#", "#", "#", "#", "#", "#", "#"],
    "n": ["", "", "####.", "#...#", "#...#", "#...#", "#...#"],
    "o": ["", "", ".###.", "#...#", "#...#", "#...#", ".###."],
    "r": ["", "", "#.##", "##..", "#...", "#...", "#..."],
    "s": ["", "", ".###", "#...", ".##.", "...#", "###."],
    "t": [".#..", ".#..", "###.", ".#..", ".#..", ".#..", "..##"],
    "v": ["", "", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    " ": ["..."],
}


def _glyph(font, char):
    if char not in font:
        raise KeyError("no glyph for %r in this font" % char)
    return font[char]


def _glyph_width(rows):
    return max(len(row) for row in rows)


def text_width(font, text, spacing=1):
    widths = [_glyph_width(_glyph(font, c)) for c in text]
    return sum(widths) + spacing * (len(widths) - 1)


def text_pixels(font, text, left, top, scale=1, spacing=1):
    """The set of pixels that the text covers, each font pixel drawn scale x scale."""
    pixels = set()
    x = left
    for char in text:
        rows = _glyph(font, char)
        for j, row in enumerate(rows):
            for i, ink in enumerate(row):
                if ink == "#":
                    for dy in range(scale):
                        for dx in range(scale):
                            pixels.add((x + i * scale + dx, top + j * scale + dy))
        x += (_glyph_width(rows) + spacing) * scale
    return pixels

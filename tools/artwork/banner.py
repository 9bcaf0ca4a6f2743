# SPDX-License-Identifier: GPL-3.0-or-later
"""The 478 x 96 banner at the top of the main window: a green gradient, the product name,
the subtitle, four small creatures on the left and the rival on the right."""

from .canvas import Canvas, rgb, mix, ellipse, rect, shifted
from . import figures
from .pixelfont import TITLE_FONT, SMALL_FONT, text_pixels, text_width

WIDTH, HEIGHT = 478, 96
GROUND = 88  # the line the figures stand on

SKY_TOP = rgb("b8ec8a")
SKY_BOTTOM = rgb("3f9a48")
GRASS = rgb("2f7d38")
GRASS_DARK = rgb("245f2b")
OUTLINE = rgb("1b2a1e")


def _background(canvas):
    for y in range(HEIGHT):
        for x in range(WIDTH):
            # Mostly vertical, a little lighter towards the middle where the title sits.
            t = y / (HEIGHT - 1)
            glow = max(0.0, 1.0 - abs(x - 290) / 260.0) * 0.12
            canvas.put(x, y, mix(SKY_TOP, SKY_BOTTOM, max(0.0, t - glow)))
    # Far hills and a few clouds give the empty sky some depth.
    for cx, rx, ry in ((40, 70, 16), (150, 60, 11), (330, 90, 9), (450, 60, 14)):
        hill = ellipse(cx, GROUND, rx, ry)
        canvas.fill(hill, rgb("8ccc6a"))
        canvas.fill({(x, y) for x, y in hill if (x, y - 1) not in hill}, rgb("a4da80"))
    for cx, cy in ((30, 14), (118, 30), (438, 10)):
        cloud = ellipse(cx, cy, 12, 4.5) | ellipse(cx - 6, cy + 1, 7, 3.5) | ellipse(cx + 3, cy - 3, 7, 4)
        canvas.fill(shifted(cloud, 0, 1), rgb("d8f2c4"))
        canvas.fill(cloud, rgb("ffffff"))
    canvas.fill(rect(0, GROUND, WIDTH, HEIGHT - GROUND), GRASS)
    canvas.fill(rect(0, GROUND, WIDTH, 1), GRASS_DARK)
    # Tufts along the ground line, spaced irregularly so they do not look like a ruler.
    x = 3
    step = [7, 11, 5, 9, 13, 6, 8]
    i = 0
    while x < WIDTH - 2:
        canvas.fill({(x, GROUND - 1), (x + 1, GROUND - 2), (x + 2, GROUND - 1)}, GRASS_DARK)
        x += step[i % len(step)] * 3
        i += 1


def _title(canvas):
    text = "Gauntry!"
    scale = 4
    width = text_width(TITLE_FONT, text) * scale
    left = 300 - width // 2
    top = 6
    ink = text_pixels(TITLE_FONT, text, left, top, scale)
    outline = set()
    for x, y in ink:
        for dx in (-2, -1, 0, 1, 2):
            for dy in (-2, -1, 0, 1, 2):
                if abs(dx) + abs(dy) <= 2:
                    outline.add((x + dx, y + dy))
    canvas.fill(shifted(outline, 3, 3), rgb("1f5a27"))  # drop shadow
    canvas.fill(outline, OUTLINE)
    top_colour, bottom_colour = rgb("fffbe0"), rgb("ffd23a")
    glyph_height = 9 * scale
    for x, y in ink:
        t = min(1.0, max(0.0, (y - top) / glyph_height))
        canvas.put(x, y, mix(top_colour, bottom_colour, t))
    return left + width


def _subtitle(canvas, right):
    text = "First Generation Starter and Rival Editor"
    width = text_width(SMALL_FONT, text)
    left = right - width
    top = 66
    ink = text_pixels(SMALL_FONT, text, left, top)
    canvas.fill(shifted(ink, 1, 1), OUTLINE)
    canvas.fill(ink, rgb("ffffff"))


def draw():
    canvas = Canvas(WIDTH, HEIGHT)
    _background(canvas)
    x = 4
    for make in (figures.seed_creature, figures.fire_lizard, figures.water_turtle,
                 figures.electric_mouse):
        figure = make()
        canvas.blit(figure, x, GROUND + 1 - figure.height)
        x += figure.width + 2
    rival = figures.rival()
    canvas.blit(rival, WIDTH - rival.width - 8, GROUND + 1 - rival.height)
    right = _title(canvas)
    _subtitle(canvas, right)
    return canvas

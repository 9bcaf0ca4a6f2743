# SPDX-License-Identifier: GPL-3.0-or-later
"""MAINICON, the application icon: the head of a green grass creature with red eyes and
leaves on top, on a transparent background."""

from .canvas import Canvas, rgb, ellipse, rect, polygon, leaf, line, border

SIZE = 64


def draw():
    c = Canvas(SIZE, SIZE)
    leaf_fill, leaf_shade, leaf_dark, leaf_light = (
        rgb("3aa040"), rgb("257a2c"), rgb("0e3c14"), rgb("7cd46a"))
    for base, tip, width in (((27, 22), (9, 5), 11), ((37, 22), (55, 5), 11),
                             ((32, 22), (32, 1), 13)):
        shape = leaf(base, tip, width)
        c.paint(shape, leaf_fill, leaf_dark, leaf_shade, leaf_light)
        rib = line(base[0], base[1], round(base[0] + (tip[0] - base[0]) * 0.8),
                   round(base[1] + (tip[1] - base[1]) * 0.8))
        c.fill(rib & (shape - border(shape)), leaf_shade)

    skin, shade, dark, light = rgb("8cd878"), rgb("56a84c"), rgb("143c18"), rgb("c4f4b0")
    head = ellipse(32, 40, 27.5, 21.5)
    c.paint(head, skin, dark, shade, light, shade_depth=3)
    for spot in (ellipse(22, 26, 3, 2), ellipse(41, 25, 2.5, 2), ellipse(33, 29, 2, 1.5)):
        c.fill(spot, shade)

    for cx in (20.5, 43.5):
        eye = ellipse(cx, 40, 5.5, 7)
        c.paint(eye, rgb("e02830"), rgb("3a0808"), rgb("a01018"))
        c.fill(ellipse(cx, 41, 2.5, 3.5), rgb("300808"))  # pupil
        c.fill(rect(int(cx) - 2, 36, 2, 3), rgb("ffffff"))

    mouth = polygon([(26, 50), (38, 50), (35, 55), (29, 55)])
    c.paint(mouth, rgb("c83848"), dark)
    c.fill(ellipse(32, 54, 3, 1.5) & (mouth - border(mouth)), rgb("f07888"))
    for cx in (12, 52):
        c.fill(ellipse(cx, 49, 3.5, 2), rgb("b0e898"))  # cheeks catch the light
    return c

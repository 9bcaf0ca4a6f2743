# SPDX-License-Identifier: GPL-3.0-or-later
"""The small pictures of the main window: the arrow under the starter columns and the
four 16 x 16 menu pictures."""

from .canvas import Canvas, rgb, ellipse, rect, polygon

GREEN, GREEN_SHADE, GREEN_LIGHT, GREEN_DARK = rgb("3cb84a"), rgb("238a33"), rgb("8ee07a"), rgb(
    "0f4a1a")


def arrow():
    """32 x 32, a green triangle pointing down. The window shows only the top 30 rows, so
    the drawing stays inside them."""
    c = Canvas(32, 32)
    triangle = polygon([(3, 3), (29, 3), (16, 28)])
    c.paint(triangle, GREEN, GREEN_DARK, GREEN_SHADE, GREEN_LIGHT)
    return c


def _green_arrow(c, shaft, head):
    shape = shaft | head
    c.paint(shape, GREEN, GREEN_DARK)


def menu_open():
    """An open folder with a green arrow rising out of it."""
    c = Canvas(16, 16)
    folder_dark, folder, folder_light, folder_outline = (
        rgb("d09a2c"), rgb("f0c050"), rgb("fbe08c"), rgb("6a4808"))
    back = rect(0, 4, 12, 11) | rect(0, 3, 5, 2)
    c.paint(back, folder_dark, folder_outline)
    _green_arrow(c, rect(9, 5, 3, 6), polygon([(6, 6), (10.5, 0.5), (15, 6)]))
    front = polygon([(3, 8), (15.5, 8), (12.5, 15.5), (0, 15.5)])
    c.paint(front, folder, folder_outline)
    c.fill({(x, 9) for x in range(4, 14)}, folder_light)
    return c


def menu_save():
    """A floppy disk."""
    c = Canvas(16, 16)
    blue, blue_light, outline = rgb("3a64c0"), rgb("5c86dc"), rgb("0e1e4a")
    body = polygon([(0.5, 0.5), (13, 0.5), (15.5, 3), (15.5, 15.5), (0.5, 15.5)])
    c.paint(body, blue, outline)
    c.fill({(x, 1) for x in range(1, 13)}, blue_light)
    c.paint(rect(4, 0, 8, 6), rgb("c8ccd4"), outline)  # metal shutter
    c.fill(rect(9, 1, 2, 4), rgb("3a3e4a"))
    c.paint(rect(3, 8, 10, 8), rgb("f8f8f4"), outline)  # label
    c.fill({(x, y) for y in (10, 12) for x in range(5, 11)}, rgb("a0a8b8"))
    return c


def menu_quit():
    """A green arrow going into an open door."""
    c = Canvas(16, 16)
    wood, wood_light, wood_outline = rgb("a0642c"), rgb("c8884a"), rgb("3e200a")
    c.paint(rect(7, 0, 9, 16), rgb("3a2a1c"), wood_outline)  # door frame and the dark inside
    c.fill(rect(9, 2, 5, 13), rgb("14100c"))
    leaf = polygon([(14, 1), (16, 0), (16, 16), (14, 15)])
    c.paint(leaf | rect(13, 1, 3, 15), wood, wood_outline)  # the door, swung open
    c.fill({(14, y) for y in range(3, 14)}, wood_light)
    _green_arrow(c, rect(0, 6, 8, 4), polygon([(6, 2.5), (12.5, 8), (6, 13.5)]))
    return c


def menu_about():
    """A blue round information sign."""
    c = Canvas(16, 16)
    disc = ellipse(8, 8, 8, 8)
    c.paint(disc, rgb("2a6ad8"), rgb("0c2a6a"), rgb("1e50b0"), rgb("6ea0f0"))
    white = rgb("ffffff")
    c.fill(rect(7, 3, 2, 2), white)
    c.fill(rect(7, 6, 2, 6) | rect(6, 6, 1, 1) | rect(6, 11, 4, 1), white)
    return c

# SPDX-License-Identifier: GPL-3.0-or-later
"""A small RGBA canvas with the few drawing operations the pictures need.

Shapes are sets of (x, y) pixels, so they can be combined with the set operators
(| & -) before they are painted. Painting gives a shape a fill colour, a dark outline
and, optionally, a shaded and a lit rim, which is most of what makes pixel art read.
"""

import math

TRANSPARENT = (0, 0, 0, 0)


def rgb(value):
    """'#rrggbb' or 'rrggbb' to an opaque (r, g, b, a)."""
    value = value.lstrip("#")
    return (int(value[0:2], 16), int(value[2:4], 16), int(value[4:6], 16), 255)


def mix(a, b, t):
    """Blend two opaque colours; t = 0 gives a, t = 1 gives b."""
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3)) + (255,)


class Canvas:
    def __init__(self, width, height, background=TRANSPARENT):
        self.width = width
        self.height = height
        self._pixels = [background] * (width * height)

    def get(self, x, y):
        return self._pixels[y * self.width + x]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            if len(colour) == 3:
                colour = colour + (255,)
            self._pixels[y * self.width + x] = colour

    def fill(self, shape, colour):
        for x, y in shape:
            self.put(x, y, colour)

    def paint(self, shape, fill, outline=None, shade=None, light=None, shade_depth=2):
        """Fill a shape; its border pixels take the outline colour, the pixels near its
        lower right the shade colour and those near its upper left the light colour."""
        inner = shape - border(shape) if outline else shape
        self.fill(shape, fill)
        if shade:
            self.fill({p for p in inner if (p[0] + shade_depth, p[1] + shade_depth) not in inner
                       or (p[0], p[1] + shade_depth) not in inner}, shade)
        if light:
            self.fill({p for p in inner if (p[0] - 1, p[1] - 1) not in inner
                       and (p[0] + 1, p[1] + 1) in inner}, light)
        if outline:
            self.fill(border(shape), outline)

    def blit(self, other, left, top):
        """Draw another canvas over this one; its transparent pixels leave this one alone."""
        for y in range(other.height):
            for x in range(other.width):
                colour = other.get(x, y)
                if colour[3]:
                    self.put(left + x, top + y, colour)

    def scaled(self, factor):
        big = Canvas(self.width * factor, self.height * factor)
        for y in range(big.height):
            for x in range(big.width):
                big._pixels[y * big.width + x] = self.get(x // factor, y // factor)
        return big


def border(shape):
    """Pixels of a shape with a 4-neighbour outside it."""
    return {(x, y) for x, y in shape
            if (x + 1, y) not in shape or (x - 1, y) not in shape
            or (x, y + 1) not in shape or (x, y - 1) not in shape}


def ellipse(cx, cy, rx, ry):
    """Pixels whose centres lie inside the ellipse; cx, cy may fall between pixels."""
    pixels = set()
    for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            u = (x + 0.5 - cx) / rx
            v = (y + 0.5 - cy) / ry
            if u * u + v * v <= 1.0:
                pixels.add((x, y))
    return pixels


def rect(left, top, width, height):
    return {(x, y) for y in range(top, top + height) for x in range(left, left + width)}


def polygon(points):
    """Pixels whose centres lie inside the polygon (even-odd rule)."""
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    pixels = set()
    for y in range(int(min(ys)) - 1, int(max(ys)) + 2):
        cy = y + 0.5
        crossings = []
        for i in range(len(points)):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % len(points)]
            if (y0 <= cy < y1) or (y1 <= cy < y0):
                crossings.append(x0 + (cy - y0) * (x1 - x0) / (y1 - y0))
        crossings.sort()
        for a, b in zip(crossings[0::2], crossings[1::2]):
            for x in range(int(min(xs)) - 1, int(max(xs)) + 2):
                if a <= x + 0.5 < b:
                    pixels.add((x, y))
    return pixels


def line(x0, y0, x1, y1):
    """A one-pixel line (Bresenham)."""
    pixels = set()
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    err = dx + dy
    while True:
        pixels.add((x0, y0))
        if x0 == x1 and y0 == y1:
            return pixels
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


def leaf(base, tip, width):
    """A pointed leaf from base to tip, widest in the middle."""
    (bx, by), (tx, ty) = base, tip
    length = math.hypot(tx - bx, ty - by)
    ux, uy = (tx - bx) / length, (ty - by) / length
    left, right = [], []
    for i in range(13):
        t = i / 12
        half = width / 2 * math.sin(math.pi * t) ** 0.8
        px, py = bx + (tx - bx) * t, by + (ty - by) * t
        left.append((px - uy * half, py + ux * half))
        right.append((px + uy * half, py - ux * half))
    return polygon(left + right[::-1])


def shifted(shape, dx, dy):
    return {(x + dx, y + dy) for x, y in shape}

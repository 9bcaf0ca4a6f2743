# SPDX-License-Identifier: GPL-3.0-or-later
"""The application icon at the sizes a desktop's icon theme asks for.

Whole multiples of the drawing keep every pixel as a sharp square, as pixel art wants.
Smaller sizes average the pixels each new one covers, weighted by how much of it they
cover and by their opacity, so that a transparent pixel lends no colour to an edge.
Integer arithmetic throughout: the files come out the same on every machine.
"""

from .canvas import Canvas


def resized(canvas, size):
    """A square canvas resized to size x size."""
    if canvas.width != canvas.height:
        raise ValueError("only square pictures are resized")
    source = canvas.width
    if size % source == 0:
        return canvas.scaled(size // source)
    if size > source:
        raise ValueError("%d is neither a multiple of %d nor smaller" % (size, source))

    # In units of 1/size of a source pixel, new pixel n covers [n * source, (n + 1) * source)
    # and source pixel i covers [i * size, (i + 1) * size).
    def weights(n):
        start, end = n * source, (n + 1) * source
        return [(i, min(end, (i + 1) * size) - max(start, i * size))
                for i in range(start // size, min(source, -(-end // size)))
                if min(end, (i + 1) * size) > max(start, i * size)]

    def divide(numerator, denominator):
        return (2 * numerator + denominator) // (2 * denominator)

    area = source * source
    out = Canvas(size, size)
    for y in range(size):
        rows = weights(y)
        for x in range(size):
            alpha = 0
            colour = [0, 0, 0]
            for sy, wy in rows:
                for sx, wx in weights(x):
                    r, g, b, a = canvas.get(sx, sy)
                    weight = wx * wy * a
                    alpha += weight
                    colour[0] += weight * r
                    colour[1] += weight * g
                    colour[2] += weight * b
            if alpha:
                out.put(x, y, tuple(divide(c, alpha) for c in colour) + (divide(alpha, area),))
    return out

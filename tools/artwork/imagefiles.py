# SPDX-License-Identifier: GPL-3.0-or-later
"""PNG and ICO encoders, standard library only.

Both writers take a Canvas and return bytes, so the caller decides where the bytes go
(and can compare them with what is already on disk).
"""

import struct
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_png(canvas, alpha):
    """8 bits per channel; colour type 6 (RGBA) with alpha, 2 (RGB) without.

    Without alpha every pixel must be opaque: a picture meant to have no transparency
    must not silently lose a hole that the drawing left in it.
    """
    raw = bytearray()
    for y in range(canvas.height):
        raw.append(0)  # filter type None: the pictures are tiny, compression hardly matters
        for x in range(canvas.width):
            r, g, b, a = canvas.get(x, y)
            if alpha:
                raw += bytes((r, g, b, a))
            else:
                if a != 255:
                    raise ValueError("pixel %d,%d is not opaque in a picture without alpha" % (x, y))
                raw += bytes((r, g, b))
    colour_type = 6 if alpha else 2
    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, colour_type, 0, 0, 0)
    return (
        PNG_SIGNATURE
        + _chunk(b"IHDR", header)
        + _chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        + _chunk(b"IEND", b"")
    )


def encode_ico_24bit(canvas):
    """One image, 24 bits per pixel, with the 1-bit AND mask (1 = transparent).

    A pixel counts as transparent when its alpha is below half; the colour under a
    transparent pixel is stored black, which is what the shell expects under a set mask bit.
    """
    width, height = canvas.width, canvas.height
    if width >= 256 or height >= 256:
        raise ValueError("an ICONDIRENTRY cannot hold 256 or more here")
    colour_row = width * 3
    colour_stride = (colour_row + 3) & ~3
    mask_stride = ((width + 31) // 32) * 4

    colour = bytearray()
    mask = bytearray()
    for y in reversed(range(height)):  # bottom-up, like every DIB
        row = bytearray()
        bits = bytearray(mask_stride)
        for x in range(width):
            r, g, b, a = canvas.get(x, y)
            if a < 128:
                row += b"\x00\x00\x00"
                bits[x // 8] |= 0x80 >> (x % 8)
            else:
                row += bytes((b, g, r))
        row += bytes(colour_stride - colour_row)
        colour += row
        mask += bits

    info = struct.pack(
        "<IiiHHIIiiII",
        40,  # biSize
        width,
        height * 2,  # colour bitmap and mask stacked
        1,  # biPlanes
        24,  # biBitCount
        0,  # BI_RGB
        len(colour) + len(mask),
        0,
        0,
        0,
        0,
    )
    image = info + colour + mask
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width, height, 0, 0, 1, 24, len(image), 6 + 16)
    return icondir + entry + image

#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws every picture Gauntry! ships and writes it where the build expects it.

    python3 tools/make_artwork.py            write the pictures into the source tree
    python3 tools/make_artwork.py --check    exit 1 if a committed picture differs
    python3 tools/make_artwork.py --preview DIR   also write 6x enlargements to look at

Standard library only. The output is byte-for-byte reproducible, so --check can tell
whether someone edited a picture by hand or forgot to run this after changing a drawing.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artwork import about, banner, icons, mainicon, resample  # noqa: E402
from artwork.imagefiles import encode_ico_24bit, encode_png  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The hicolor theme's sizes from 16 to 256 px: the Linux desktop takes the one nearest to what
# it shows (menus 16 to 32, launchers 48 to 64, software centres 128 and up).
LINUX_ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def pictures():
    """(path relative to the repository, drawing, file format)."""
    icon = mainicon.draw()
    return [
        ("ui/images/banner.png", banner.draw(), "rgb"),
        ("ui/images/arrow.png", icons.arrow(), "rgba"),
        ("ui/images/menu-open.png", icons.menu_open(), "rgba"),
        ("ui/images/menu-save.png", icons.menu_save(), "rgba"),
        ("ui/images/menu-quit.png", icons.menu_quit(), "rgba"),
        ("ui/images/menu-about.png", icons.menu_about(), "rgba"),
        ("ui/images/about.png", about.draw(), "rgba"),
        ("app/MAINICON.ico", icon, "ico"),
    ] + [("app/linux/icons/gauntry-%d.png" % size, resample.resized(icon, size), "rgba")
         for size in LINUX_ICON_SIZES]


def encode(canvas, kind):
    if kind == "ico":
        return encode_ico_24bit(canvas)
    return encode_png(canvas, alpha=(kind == "rgba"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with the files on disk instead of writing them")
    parser.add_argument("--preview", metavar="DIR",
                        help="also write enlarged copies of every picture into DIR")
    args = parser.parse_args()

    stale = []
    for relative, canvas, kind in pictures():
        data = encode(canvas, kind)
        path = os.path.join(ROOT, relative)
        if args.check:
            try:
                with open(path, "rb") as existing:
                    if existing.read() != data:
                        stale.append(relative)
            except FileNotFoundError:
                stale.append(relative)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as out:
                out.write(data)
            print("wrote %s (%d bytes)" % (relative, len(data)))
        if args.preview:
            os.makedirs(args.preview, exist_ok=True)
            name = os.path.basename(relative).rsplit(".", 1)[0] + "-x6.png"
            with open(os.path.join(args.preview, name), "wb") as out:
                out.write(encode_png(canvas.scaled(6), alpha=True))

    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

# SPDX-License-Identifier: GPL-3.0-or-later
"""Drawing code for every picture Gauntry! ships; make_artwork.py writes the files."""

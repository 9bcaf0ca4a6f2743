"""Drawing code for every picture Gauntry! ships; make_artwork.py writes the files."""

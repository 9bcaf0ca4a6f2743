#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""web/make_help.py on a small manual: which parts the page's Help takes, in which order, what
becomes of each kind of link, and that it refuses what the page's policy would refuse.

    python3 tests/web/help/test_make_help.py

Needs Debian's python3-markdown (scripts/build-web installs it).
"""

import os
import re
import shutil
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "web"))
import make_help  # noqa: E402  (hands over to Debian's python3 where markdown is)

PAGE = """# The page

Opening words.

![A picture the Help leaves out](images/page.png)

## Using it

Under the bar.

### The tabs

As [the window's](window.md#the-starter-pokémon-tab); see [the menus](#the-menus).

### The menus

[Oak's lab](cli.md#oaks-lab-follows-the-starters), [building](building.md) and
[elsewhere](https://example.org/x).

## Hosting it

Not for the Help.
"""

WINDOW = """# The window

## Opening a ROM

Not for the Help.

## The Starter Pokémon tab

Balls, as [opening](#opening-a-rom) says.

### On Yellow

The opening.

## The Rival Battles tab

Battles.

## The File menu

Not for the Help.
"""


class MakeHelp(unittest.TestCase):
    def setUp(self):
        self.docs = tempfile.mkdtemp(prefix="gauntry-help-")
        self.addCleanup(shutil.rmtree, self.docs, True)
        self.write(PAGE, WINDOW)

    def write(self, page, window):
        for name, text in (("web.md", page), ("window.md", window)):
            with open(os.path.join(self.docs, name), "w", encoding="utf-8") as handle:
                handle.write(text)

    def test_the_page_s_use_with_the_window_s_tabs_under_its_own(self):
        made = make_help.render(self.docs)
        headings = re.findall(r'<(h\d) id="([^"]+)">([^<]+)<', made)
        self.assertEqual(headings, [
            ("h3", "help-the-tabs", "The tabs"),
            ("h4", "help-the-starter-pokémon-tab", "The Starter Pokémon tab"),
            ("h5", "help-on-yellow", "On Yellow"),
            ("h4", "help-the-rival-battles-tab", "The Rival Battles tab"),
            ("h3", "help-the-menus", "The menus"),
        ])
        for kept in ("Opening words.", "Under the bar.", "Battles."):
            self.assertIn(kept, made)
        for left in ("The page</h", "Hosting it", "Not for the Help", "<img", "images/page.png"):
            self.assertNotIn(left, made)

    def test_links_move_within_the_help_or_open_a_tab_of_their_own(self):
        made = make_help.render(self.docs)
        links = dict((text, attributes) for attributes, text in re.findall(r"<a ([^>]*)>([^<]*)</a>", made))
        cases = [
            ("the window's", 'href="#help-the-starter-pokémon-tab"'),
            ("the menus", 'href="#help-the-menus"'),
            # Told in the Help's own words: the tool's manual is not on the site.
            ("Oak's lab", None),
            ("elsewhere", 'href="https://example.org/x" rel="noopener" target="_blank"'),
        ]
        for text, attributes in cases:
            with self.subTest(text):
                self.assertEqual(links.get(text), attributes)
        # A page of the manual the site does not carry, and a part of one the Help leaves out:
        # their words stay, without the link.
        self.assertNotIn("building.md", made)
        self.assertIn("<p>Oak's lab, building and\n<a href=\"https", made)
        self.assertIn("Balls, as opening says.", made)

    def test_an_alias_leads_to_the_part_that_tells_it(self):
        self.write(PAGE.replace("### The menus", "### The rival and Oak's lab follow the starters"), WINDOW)
        made = make_help.render(self.docs)
        self.assertIn('<a href="#help-the-rival-and-oaks-lab-follow-the-starters">Oak\'s lab</a>', made)

    def test_refusals(self):
        cases = [
            ("no section the Help takes", PAGE.replace("### The tabs", "### Tabs"), WINDOW, "The tabs"),
            ("a window section gone", PAGE, WINDOW.replace("Rival Battles tab", "Battles tab"),
             "The Rival Battles tab"),
            ("inline script", PAGE.replace("Under the bar.", "<script>alert(1)</script>"), WINDOW,
             "script"),
            ("inline style", PAGE.replace("Under the bar.", '<span style="color: red">Under</span>'),
             WINDOW, "style"),
            ("a handler", PAGE.replace("Under the bar.", '<b onclick="x()">Under</b>'), WINDOW, "on"),
            ("two headings of one name", PAGE.replace("### The menus", "### The Rival Battles tab"),
             WINDOW, "two headings"),
        ]
        for name, page, window, words in cases:
            with self.subTest(name):
                self.write(page, window)
                with self.assertRaises(make_help.HelpError) as raised:
                    make_help.render(self.docs)
                self.assertIn(words, str(raised.exception))

    def test_the_manual_itself_makes_a_help_with_every_part(self):
        made = make_help.render(os.path.join(ROOT, "docs"))
        for part in ("help-the-starter-pokémon-tab", "help-the-rival-battles-tab", "help-the-menus",
                     "help-randomize", "help-saving-and-patches", "help-offline-and-privacy"):
            self.assertIn('id="%s"' % part, made)
        self.assertIn("apply it to the ROM as you opened it", made)
        for href in re.findall(r'href="#([^"]+)"', made):
            self.assertIn('id="%s"' % href, made)


if __name__ == "__main__":
    unittest.main()

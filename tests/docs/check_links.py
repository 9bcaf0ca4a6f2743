#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every link and picture in README.md and docs/ points at a file, or a heading of a page, that
exists: check_links.py ROOT

Headings are named as GitHub names them, which the Help window follows too (ui/HelpWindow.cpp).
Pages in docs/ link only inside docs/: the Help window carries that folder and nothing else.
"""

import argparse
import os
import re
import sys
from pathlib import Path

LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^()\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
EXTERNAL = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")


def heading_slug(text):
    """A heading's anchor as GitHub makes it: lower case, marks other than hyphens and
    underscores left out, spaces as hyphens."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = text.replace("`", "").replace("*", "")
    return "".join(c for c in text.lower() if c.isalnum() or c in "-_ ").replace(" ", "-")


def prose_lines(path):
    """(line number, text) of a Markdown file, without fenced code blocks and code spans."""
    fence = None
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        marker = re.match(r"^\s*(```+|~~~+)", line)
        if marker:
            if fence is None:
                fence = marker.group(1)[0] * 3
            elif marker.group(1).startswith(fence):
                fence = None
            continue
        if fence is None:
            yield number, re.sub(r"(`+)(.+?)\1", "", line)


def anchors(path):
    found, seen = set(), {}
    for _, line in prose_lines(path):
        heading = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
        if heading:
            slug = heading_slug(heading.group(1))
            count = seen.get(slug, 0)
            seen[slug] = count + 1
            found.add(slug if count == 0 else f"{slug}-{count}")
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root", type=Path)
    args = parser.parse_args()
    root = args.root.resolve()
    docs = root / "docs"
    pages = [root / "README.md"] + sorted(docs.rglob("*.md"))
    faults = []

    links = 0
    for page in pages:
        shown = page.relative_to(root)
        for number, line in prose_lines(page):
            for match in LINK.finditer(line):
                target = match.group(1)
                if EXTERNAL.match(target):
                    continue
                links += 1
                where = f"{shown}:{number}: \"{target}\""
                path_part, _, fragment = target.partition("#")
                file = (page.parent / path_part).resolve() if path_part else page
                if page.is_relative_to(docs) and not file.is_relative_to(docs):
                    faults.append(f"{where} leaves docs/, which is all that the Help window carries")
                    continue
                if not file.exists():
                    faults.append(f"{where}: there is no {os.path.relpath(file, root)}")
                    continue
                if fragment and (file.suffix != ".md" or fragment not in anchors(file)):
                    faults.append(f"{where}: {os.path.relpath(file, root)} has no heading #{fragment}")

    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        return 1
    print(f"{links} links in {len(pages)} pages point at what exists")
    return 0


if __name__ == "__main__":
    sys.exit(main())

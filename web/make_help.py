#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the web page's Help (help.html) from the manual, with Debian's python3-markdown.

    python3 web/make_help.py DOCS_DIR OUT_FILE

The Help is how to use the page: docs/web.md's "Using it", with docs/window.md's sections on
the two tabs under its "The tabs". web/assemble-site calls render() for the site; run alone,
this writes the same file, to read it. The page takes the <main> of the file into its Help
dialog, so that it holds no script and no style of its own, as the page's policy asks.
"""

import os
import re
import sys

sys.dont_write_bytecode = True

try:
    import markdown
    from markdown.extensions.toc import TocExtension, slugify_unicode
    from markdown.treeprocessors import Treeprocessor
except ImportError:
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

PAGE = "web.md"
USING = "Using it"
# The window's sections that the page shares, under the page's own section about them.
WINDOW = "window.md"
TABS = "The tabs"
WINDOW_TABS = ("The Starter Pokémon tab", "The Rival Battles tab")
# The Help dialog's title is an h2: its own headings start one below.
TOP_LEVEL = 3
ID_PREFIX = "help-"
# Parts of the rest of the manual that the Help tells in its own words.
ALIASES = {
    ("cli.md", "oaks-lab-follows-the-starters"): (PAGE, "the-rival-and-oaks-lab-follow-the-starters"),
    ("cli.md", "the-rival-follows-the-starters"): (PAGE, "the-rival-and-oaks-lab-follow-the-starters"),
    ("cli.md", "the-game-follows-yellows-partner"): (PAGE, "the-game-follows-yellows-partner"),
}
# Files of the repository that the site carries, under the site's names.
SITE_FILES = {"../LICENSE": "LICENSE.txt"}

HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
IMAGE = re.compile(r"!\[[^\]]*\]\([^)]*\)")
OWN_LINK = re.compile(r"\]\(#")


class HelpError(Exception):
    pass


def slug(text):
    # GitHub's anchors, which the manual's links use: "the-starter-pokémon-tab".
    return slugify_unicode(text, "-")


def sections(text):
    """The text's headings, as (level, title, lines), the lines before the first as level 0."""
    found = [(0, "", [])]
    fenced = False
    for line in text.splitlines():
        if line.startswith("```"):
            fenced = not fenced
        match = None if fenced else HEADING.match(line)
        if match:
            found.append((len(match.group(1)), match.group(2), [line]))
        else:
            found[-1][2].append(line)
    return found


def section(parts, title, source):
    """The section titled `title` with every section under it, and its level."""
    for at, (level, heading, _) in enumerate(parts):
        if heading == title:
            end = at + 1
            while end < len(parts) and parts[end][0] > level:
                end += 1
            return level, parts[at:end]
    raise HelpError("%s has no section %r, which the Help is made of" % (source, title))


def shifted(part, by, source):
    """The part's lines with its headings moved `by` levels, its own links named by file, and
    no pictures: the Help carries none."""
    out = []
    for line in part[2]:
        match = HEADING.match(line)
        if match and part[0]:
            line = "#" * (len(match.group(1)) + by) + " " + match.group(2)
        line = IMAGE.sub("", line)
        out.append(OWN_LINK.sub("](%s#" % source, line))
    return "\n".join(out)


class Links(Treeprocessor):
    """Links to a part of the Help move within it; links elsewhere open a new tab, and links
    to the rest of the manual, which the page does not carry, become their text."""

    def __init__(self, md, anchors):
        super().__init__(md)
        self.anchors = anchors

    def run(self, root):
        for element in root.iter():
            if element.tag in ("h1", "h2", "h3", "h4", "h5", "h6") and element.get("id"):
                element.set("id", ID_PREFIX + element.get("id"))
        for parent in list(root.iter()):
            # From the last: a link that becomes its text changes the places of those after it.
            for index, link in reversed(list(enumerate(parent))):
                if link.tag == "a":
                    self.rewrite(parent, index, link)

    def rewrite(self, parent, index, link):
        href = link.get("href", "")
        target, _, anchor = href.partition("#")
        if re.match(r"^[a-z][a-z0-9+.-]*:", href):
            link.set("target", "_blank")
            link.set("rel", "noopener")
        elif target in SITE_FILES:
            link.set("href", SITE_FILES[target])
            link.set("target", "_blank")
            link.set("rel", "noopener")
        elif target.endswith(".md"):
            key = (os.path.basename(target), anchor)
            where = self.anchors.get(ALIASES.get(key, key))
            if where:
                link.set("href", "#" + where)
            else:
                unwrap(parent, index, link)
        elif target:
            # A file of the site itself, such as the licence.
            link.set("target", "_blank")
            link.set("rel", "noopener")
        else:
            raise HelpError("the link %r names no file" % href)


def unwrap(parent, index, link):
    """Puts the link's text and children in its place."""
    before = parent[index - 1] if index else None
    text = link.text or ""
    if before is not None:
        before.tail = (before.tail or "") + text
    else:
        parent.text = (parent.text or "") + text
    children = list(link)
    parent.remove(link)
    for offset, child in enumerate(children):
        parent.insert(index + offset, child)
    last = children[-1] if children else (parent[index - 1] if index else None)
    if last is not None:
        last.tail = (last.tail or "") + (link.tail or "")
    else:
        parent.text = (parent.text or "") + (link.tail or "")


class HelpLinks(markdown.Extension):
    def __init__(self, anchors):
        super().__init__()
        self.anchors = anchors

    def extendMarkdown(self, md):
        # After the table of contents has given the headings their ids.
        md.treeprocessors.register(Links(md, self.anchors), "help-links", 1)


def pieces(docs):
    """The Help's parts, in order, as (source file, Markdown text)."""
    def read(name):
        with open(os.path.join(docs, name), encoding="utf-8") as handle:
            return sections(handle.read())

    page, window = read(PAGE), read(WINDOW)
    # The page's opening words, without its title: the dialog has its own.
    intro = [line for part in page[:2] if part[0] <= 1 for line in part[2][1 if part[0] else 0:]]
    chosen = [(PAGE, shifted((0, "", intro), 0, PAGE))]
    using_level, using = section(page, USING, PAGE)
    by = TOP_LEVEL - (using_level + 1)
    tabs_level, tabs = section(using, TABS, PAGE)
    window_by = tabs_level + by + 1 - section(window, WINDOW_TABS[0], WINDOW)[0]
    after_tabs = using.index(tabs[-1]) + 1
    chosen.append((PAGE, shifted((0, "", using[0][2][1:]), 0, PAGE)))
    for part in using[1:after_tabs]:
        chosen.append((PAGE, shifted(part, by, PAGE)))
    for title in WINDOW_TABS:
        chosen.extend((WINDOW, shifted(part, window_by, WINDOW))
                      for part in section(window, title, WINDOW)[1])
    for part in using[after_tabs:]:
        chosen.append((PAGE, shifted(part, by, PAGE)))
    return chosen


def render(docs):
    """The Help as a whole HTML document, its text in <main id="help-text">."""
    chosen = pieces(docs)
    anchors = {}
    for source, text in chosen:
        for level, title, _ in sections(text)[1:]:
            key = (source, slug(title))
            if key in anchors or ID_PREFIX + slug(title) in anchors.values():
                raise HelpError("two headings of the Help are both %r" % title)
            anchors[key] = ID_PREFIX + slug(title)
    body = []
    for source, text in chosen:
        converter = markdown.Markdown(extensions=[
            TocExtension(slugify=slugify_unicode, permalink=False), "tables", "sane_lists",
            HelpLinks(anchors)], output_format="html")
        body.append(converter.convert(text))
    text = "\n".join(body)
    # Nothing that the page's policy would refuse, nor anything it would have to trust.
    for forbidden in ("<script", " style=", "<style", " on", "javascript:", "<img", "<iframe"):
        for match in re.finditer(re.escape(forbidden), text, re.IGNORECASE):
            if forbidden == " on" and not re.match(r" on[a-z]+=", text[match.start():match.start() + 20]):
                continue
            raise HelpError("the Help would hold %r" % forbidden.strip())
    return (
        "<!doctype html>\n"
        "<!-- SPDX-License-Identifier: GPL-3.0-or-later -->\n"
        "<!-- Made by web/make_help.py from docs/%s and docs/%s: edit those. -->\n"
        "<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "style-src 'self'; base-uri 'none'\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Gauntry! Help</title>\n<link rel=\"stylesheet\" href=\"style.css\">\n"
        "</head>\n<body class=\"help-page\">\n<main id=\"help-text\" class=\"help-text\">\n%s\n"
        "</main>\n</body>\n</html>\n" % (PAGE, WINDOW, text))


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        made = render(argv[1])
    except (HelpError, OSError) as error:
        print("make_help: %s" % error, file=sys.stderr)
        return 1
    with open(argv[2], "w", encoding="utf-8") as handle:
        handle.write(made)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

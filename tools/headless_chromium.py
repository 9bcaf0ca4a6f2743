# SPDX-License-Identifier: GPL-3.0-or-later
"""The web page in Debian's headless Chromium on this machine, as the page's tests, its
measurements and its screenshots drive it: the same browser flags for all three, and the
server of scripts/serve-web (serve_web here).

Import it before selenium: a python3 without Debian's python3-selenium (a pyenv one, say)
hands the whole program over to /usr/bin/python3.
"""

import importlib.machinery
import os
import sys
import tempfile

sys.dont_write_bytecode = True

try:
    from selenium import webdriver
except ImportError:
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
serve_web = importlib.machinery.SourceFileLoader(
    "serve_web", os.path.join(ROOT, "scripts", "serve-web")).load_module()

# As root and with no network but loopback: without the background flags Chromium keeps
# trying hosts this machine cannot reach.
FLAGS = ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync")


def options(*extra, profile_parent=None):
    """Chromium's options: FLAGS, then extra, with a new empty profile under profile_parent."""
    chosen = webdriver.ChromeOptions()
    for flag in FLAGS + extra:
        chosen.add_argument(flag)
    chosen.add_argument("--user-data-dir=" + tempfile.mkdtemp(prefix="profile-", dir=profile_parent))
    return chosen

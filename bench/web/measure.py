#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures the web page: what it costs to send, and how long it takes to start, show a ROM
and save one. Not a test: it prints each figure with how it was measured.

    python3 bench/web/measure.py SITE_DIR FIXTURE_WRITER [RUNS]

e.g. python3 bench/web/measure.py build-web/site build/bin/write-fixture-rom
Headless Chromium (Debian's chromium and chromium-driver, python3-selenium) on a local
server of SITE_DIR; RUNS (default 7) repetitions of each timing, of which the median, the
least and the most are given. A first visit is measured in FIRST_VISITS new browsers, each
with a new profile, so that nothing is kept from one to the next: once as soon as each has
started, and once in others that have settled for SETTLE_SECONDS first, as a user's browser
has before they come to the page; a new browser spends its first second or two on pages of
its own (its new tab page, its address bar's), on the same cores as ours. Between the settled
visits, a page of one small script that marks gauntry-ready at once is visited alike: the least a
first visit costs on this machine, at this load, so that figures from machines or runs of unlike
speed can be compared by what the page adds to it. The marks are the page's own:
gauntry-ready, gauntry-rom-chosen, gauntry-rom-shown, gauntry-save-started and
gauntry-save-done. The machine's load average is printed first: the figures mean little on a
busy machine.
"""

import gzip
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.join(ROOT, "tools"))
import headless_chromium  # noqa: E402  (first: it may hand over to Debian's python3)
from headless_chromium import serve_web  # noqa: E402
from selenium import webdriver  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

FIRST_VISITS = 5
SETTLE_SECONDS = 3
KINDS = {".html": "HTML", ".js": "JS", ".css": "CSS", ".wasm": "WebAssembly",
         ".woff": "fonts", ".woff2": "fonts", ".ttf": "fonts", ".otf": "fonts"}


def spread(values):
    return "median %.1f ms (least %.1f, most %.1f; %d runs)" % (
        statistics.median(values), min(values), max(values), len(values))


def sent_bytes(site):
    """Every file of the site gzipped at level 9, as a static host would send it."""
    totals, raw = {}, {}
    for name in sorted(os.listdir(site)):
        with open(os.path.join(site, name), "rb") as handle:
            data = handle.read()
        kind = KINDS.get(os.path.splitext(name)[1], "other (pictures, manifest)")
        totals[kind] = totals.get(kind, 0) + len(gzip.compress(data, 9))
        raw[kind] = raw.get(kind, 0) + len(data)
    return totals, raw


def load_event(driver):
    return driver.execute_script(
        "return performance.getEntriesByType('navigation')[0].loadEventEnd;")


def first_visit(url, work, settle):
    """Navigation to gauntry-ready, and to the load event's end, in a new browser, after
    settle seconds on a blank page."""
    driver = browser(work)
    try:
        if settle:
            driver.get("about:blank")
            time.sleep(settle)
        driver.get(url)  # returns after the load event
        return wait_for_mark(driver, "gauntry-ready"), load_event(driver)
    finally:
        driver.quit()


def reference_page(work):
    """A folder holding a page of one script that marks gauntry-ready as it runs."""
    folder = os.path.join(work, "reference")
    os.makedirs(folder)
    with open(os.path.join(folder, "index.html"), "w") as handle:
        handle.write('<!doctype html>\n<html lang="en"><head><meta charset="utf-8"><title>Reference</title>'
                     '<script src="ready.js"></script></head><body><p>Ready.</p></body></html>\n')
    with open(os.path.join(folder, "ready.js"), "w") as handle:
        handle.write("performance.mark('gauntry-ready');\n")
    return folder


def browser(work):
    return webdriver.Chrome(options=headless_chromium.options(profile_parent=work))


def mark_time(driver, name):
    return driver.execute_script(
        "const m = performance.getEntriesByName(arguments[0]); return m.length ? m[m.length - 1].startTime : null;",
        name)


def wait_for_mark(driver, name):
    WebDriverWait(driver, 30).until(lambda d: mark_time(d, name) is not None)
    return mark_time(driver, name)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    site, writer = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    runs = int(argv[3]) if len(argv) > 3 else 7
    work = tempfile.mkdtemp(prefix="gauntry-web-bench-")
    rom = os.path.join(work, "red.gb")
    subprocess.run([writer, "red", rom], check=True)

    print("Load average (1, 5, 15 minutes) at the start: %.2f %.2f %.2f on %d cores"
          % (os.getloadavg() + (os.cpu_count(),)))
    totals, raw = sent_bytes(site)
    print("Bytes sent, gzipped (each file of %s at gzip level 9; its size unpacked in brackets):" % site)
    for kind in ("HTML", "JS", "CSS", "WebAssembly", "fonts", "other (pictures, manifest)"):
        print("  %-28s %8d bytes  (%d)" % (kind, totals.get(kind, 0), raw.get(kind, 0)))
    code = sum(totals.get(k, 0) for k in ("HTML", "JS", "CSS", "WebAssembly", "fonts"))
    print("  %-28s %8d bytes = %.1f KB" % ("HTML + JS + CSS + wasm + fonts", code, code / 1000))
    print("  %-28s %8d bytes = %.1f KB" % ("everything", sum(totals.values()), sum(totals.values()) / 1000))

    server, url = serve_web.start_in_background(site)
    reference, reference_url = serve_web.start_in_background(reference_page(work))
    driver = None
    try:
        # A first visit: nothing kept yet, every file from the server.
        visits = [first_visit(url, work, 0) for _ in range(FIRST_VISITS)]
        settled, least = [], []
        for _ in range(FIRST_VISITS):  # in turns, so that the machine's load falls alike on both
            settled.append(first_visit(url, work, SETTLE_SECONDS))
            least.append(first_visit(reference_url, work, SETTLE_SECONDS))
        driver = browser(work)
        driver.get(url)
        wait_for_mark(driver, "gauntry-ready")
        driver.execute_async_script(
            "const done = arguments[0]; navigator.serviceWorker.ready.then(() => done(true));")
        ready, loaded = [], []
        for _ in range(runs):
            driver.get(url)
            ready.append(wait_for_mark(driver, "gauntry-ready"))
            loaded.append(load_event(driver))
        print("Navigation to gauntry-ready (the mark's startTime, from the navigation's start, local server):")
        print("  first visit, nothing cached, %d new browsers as soon as started: %s" % (
            FIRST_VISITS, spread([v[0] for v in visits])))
        print("    (their load events: %s)" % spread([v[1] for v in visits]))
        print("  first visit, nothing cached, %d new browsers %d s after their start: %s" % (
            FIRST_VISITS, SETTLE_SECONDS, spread([v[0] for v in settled])))
        print("    (their load events: %s)" % spread([v[1] for v in settled]))
        print("  the same for a page of one script, in turns with those: %s" % spread([v[0] for v in least]))
        print("    (so the page adds a median of %.1f ms to the least a first visit costs here)" % (
            statistics.median([v[0] for v in settled]) - statistics.median([v[0] for v in least])))
        print("  later visits, from the service worker's cache: %s" % spread(ready))
        print("    (their load events: %s)" % spread(loaded))

        shown, saved = [], []
        for _ in range(runs):
            driver.get(url)
            wait_for_mark(driver, "gauntry-ready")
            # A person takes longer than this to pick a file; the page uses the wait to make
            # its controls, as it does for them.
            driver.execute_async_script(
                "const done = arguments[0]; requestIdleCallback(() => setTimeout(done, 0));")
            driver.find_element(By.ID, "open-rom").send_keys(rom)
            wait_for_mark(driver, "gauntry-rom-shown")
            shown.append(mark_time(driver, "gauntry-rom-shown") - mark_time(driver, "gauntry-rom-chosen"))
            driver.find_element(By.ID, "save-rom").click()
            wait_for_mark(driver, "gauntry-save-done")
            saved.append(mark_time(driver, "gauntry-save-done") - mark_time(driver, "gauntry-save-started"))
            driver.execute_script("document.querySelector('dialog[open] button').click()")
        print("gauntry-rom-chosen to gauntry-rom-shown, a 1 MiB ROM by the Open ROM input once the")
        print("  page is idle after gauntry-ready")
        print("  (read in the page, opened by the core, both tabs filled, pictures drawn): %s" % spread(shown))
        print("A Save of a 1 MiB image, the size of the games' own (gauntry-save-started to")
        print("  gauntry-save-done: the core writes the image, the page hands it to the browser): %s" % spread(saved))
    finally:
        if driver:
            driver.quit()
        server.shutdown()
        reference.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Photographs the web edition's page with a ROM open, as a visitor sees it: on a desktop's
width (the Starter tab) and on a phone's (the Rival Battles tab).

    web_screenshots.py SITE_DIR ROM OUT_DIR

Serves SITE_DIR on 127.0.0.1 (scripts/serve-web's server) and drives Debian's headless
Chromium with python3-selenium; writes OUT_DIR/web-page.png and OUT_DIR/web-phone.png.
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import headless_chromium  # noqa: E402  (first: it may hand over to Debian's python3)
from headless_chromium import serve_web  # noqa: E402
from selenium import webdriver  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402


def main(site, rom, out):
    server, url = serve_web.start_in_background(site)
    options = headless_chromium.options("--hide-scrollbars", "--force-device-scale-factor=1")
    browser = webdriver.Chrome(options=options)
    try:
        for name, width, height, tab in (("web-page.png", 1000, 900, "Starter Pokémon"),
                                         ("web-phone.png", 390, 844, "Rival Battles")):
            browser.set_window_size(width, height)
            browser.get(url)
            WebDriverWait(browser, 30).until(lambda d: d.execute_script(
                "return document.documentElement.dataset.ready === 'true'"))
            browser.find_element(By.ID, "open-rom") \
                .send_keys(os.path.abspath(rom))
            WebDriverWait(browser, 30).until(lambda d: d.execute_script(
                "return !document.getElementById('tabs').hidden"))
            browser.find_element(By.XPATH, '//*[@role="tab"][normalize-space()="%s"]' % tab).click()
            browser.execute_script("document.activeElement.blur(); window.scrollTo(0, 0);")
            browser.save_screenshot(os.path.join(out, name))
    finally:
        browser.quit()
        server.shutdown()


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    main(*sys.argv[1:])

#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Photographs the web edition's page with a ROM open, as a visitor sees it: on a desktop's
width (the Starter tab) and on a phone's (the Rival Battles tab).

    web_screenshots.py SITE_DIR ROM OUT_DIR

Serves SITE_DIR on 127.0.0.1 (scripts/serve-web's server) and drives Debian's headless
Chromium with python3-selenium; writes OUT_DIR/web-page.png and OUT_DIR/web-phone.png.
"""

import importlib.machinery
import os
import sys
import tempfile
import threading

sys.dont_write_bytecode = True

from selenium import webdriver  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
serve_web = importlib.machinery.SourceFileLoader(
    "serve_web", os.path.join(ROOT, "scripts", "serve-web")).load_module()


def main(site, rom, out):
    server = serve_web.make_server(site)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d/" % server.server_address[1]
    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic",
                     "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--hide-scrollbars",
                     "--force-device-scale-factor=1",
                     "--user-data-dir=" + tempfile.mkdtemp(prefix="chromium-")):
        options.add_argument(argument)
    browser = webdriver.Chrome(options=options)
    try:
        for name, width, height, tab in (("web-page.png", 1000, 900, "Starter Pokémon"),
                                         ("web-phone.png", 390, 844, "Rival Battles")):
            browser.set_window_size(width, height)
            browser.get(url)
            WebDriverWait(browser, 30).until(lambda d: d.execute_script(
                "return document.documentElement.dataset.ready === 'true'"))
            browser.find_element(By.CSS_SELECTOR, 'input[type=file][aria-label="Open ROM"]') \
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

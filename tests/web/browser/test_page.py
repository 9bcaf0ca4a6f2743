#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The web page in a real browser: headless Chromium on a local server, driven by the controls'
accessible names, its downloads compared with what gauntry-cli writes.

    python3 tests/web/browser/test_page.py SITE_DIR CLI FIXTURE_WRITER [unittest options]

e.g. python3 tests/web/browser/test_page.py build-web/site build/bin/gauntry-cli \\
         build/bin/write-fixture-rom
The three may instead come from GAUNTRY_WEB_SITE, GAUNTRY_CLI and GAUNTRY_FIXTURE_WRITER.
Needs Debian's chromium, chromium-driver and python3-selenium; a python3 without selenium
(a pyenv one, say) hands over to /usr/bin/python3. One browser serves every test, each in a
page of its own; each test serves the site itself on a free port of 127.0.0.1.
"""

import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.join(ROOT, "tools"))
import headless_chromium  # noqa: E402  (first: it may hand over to Debian's python3)
from headless_chromium import serve_web  # noqa: E402
from selenium import webdriver  # noqa: E402
from selenium.common.exceptions import StaleElementReferenceException, TimeoutException  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import Select, WebDriverWait  # noqa: E402

SITE = CLI = FIXTURE_WRITER = None
WAIT = 20  # seconds for anything the page does; a fault, not slowness, runs into it
# The bar's menus and their items, as the window's menu bar has them.
MENUS = {
    "File": ["Open ROM", "Save ROM", "Export Patch", "Export Edits", "Import Edits"],
    "Edit": ["Undo", "Redo", "The Rival Follows the Starters", "Oak's Lab Follows the Starters",
             "The Game Follows the Partner", "Randomize"],
    "Help": ["Gauntry! Help", "About Gauntry!"],
}
MENU_OF = {item: menu for menu, items in MENUS.items() for item in items}

browser = None
work = None


def chromium_options(download_dir):
    options = headless_chromium.options("--window-size=900,1000", profile_parent=work)
    options.add_experimental_option("prefs", {
        "download.default_directory": download_dir,
        "download.prompt_for_download": False,
        "profile.default_content_setting_values.automatic_downloads": 1,
    })
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    # The test answers the question before leaving a page itself.
    options.set_capability("unhandledPromptBehavior", "ignore")
    return options


def setUpModule():
    global browser, work
    work = tempfile.mkdtemp(prefix="gauntry-web-test-")
    for game in ("red", "blue", "yellow"):
        subprocess.run([FIXTURE_WRITER, game, os.path.join(work, game + ".gb")], check=True)
    os.makedirs(os.path.join(work, "downloads"))
    browser = webdriver.Chrome(options=chromium_options(os.path.join(work, "downloads")))


def tearDownModule():
    if browser:
        browser.quit()
    if work:
        shutil.rmtree(work, ignore_errors=True)


def cli(*arguments, check=True):
    return subprocess.run([CLI, *arguments], capture_output=True, text=True, check=check)


def read(path, mode="rb"):
    with open(path, mode) as handle:
        return handle.read()


class PageTest(unittest.TestCase):
    """Each test gets a server of its own, a page of its own and a download folder of its own."""

    def setUp(self):
        self.server, self.url = serve_web.start_in_background(SITE)
        self.addCleanup(self.stop_server)
        self.downloads = tempfile.mkdtemp(prefix="downloads-", dir=work)
        self.seen = set()
        browser.get_log("performance")  # what earlier tests left
        self.new_page()

    def stop_server(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.server = None

    # ---- Pages ----

    def new_page(self):
        """A new tab on the page; the tab before is closed without its question."""
        old = browser.current_window_handle
        browser.switch_to.new_window("tab")
        new = browser.current_window_handle
        browser.switch_to.window(old)
        browser.execute_script("window.onbeforeunload = null;")
        browser.close()
        browser.switch_to.window(new)
        browser.execute_cdp_cmd("Browser.setDownloadBehavior",
                                {"behavior": "allow", "downloadPath": self.downloads})
        browser.get(self.url)
        self.wait_ready()

    def wait_ready(self):
        WebDriverWait(browser, WAIT).until(
            lambda d: d.execute_script("return document.documentElement.dataset.ready === 'true'"))

    def wait(self, condition, message):
        try:
            return WebDriverWait(browser, WAIT).until(lambda d: condition())
        except TimeoutException:
            self.fail(message)

    # ---- Controls, found and checked by their accessible names ----

    def named(self, name, count=1):
        """The one control on show whose accessible name is name: in the dialog on show, else
        in the menu open, else in the page."""
        candidates = browser.execute_script("""
            const name = arguments[0];
            const shown = (e) => e.getClientRects().length > 0 || e.type === 'file';
            const text = (e) => e.getAttribute('aria-label')
                || (e.labels && e.labels.length ? e.labels[0].textContent : e.textContent);
            const scope = document.querySelector('dialog[open]')
                || document.querySelector('[role=menu]:not([hidden])') || document;
            return [...scope.querySelectorAll('button, input, select, [role=tab], [role^=menuitem]')]
                .filter((e) => shown(e) && !e.closest('[hidden]') && text(e).trim() === name);
        """, name)
        if count != 1:
            return candidates
        self.assertEqual(len(candidates), 1, "one control named %r" % name)
        control = candidates[0]
        self.assertEqual(control.accessible_name, name)
        return control

    def command(self, name):
        """The command named name: on the bar where it is there, else in its menu, opened."""
        if not self.named(name, count=0):
            self.open_menu(MENU_OF[name])
        return self.named(name)

    def command_enabled(self, name):
        """Whether the command can be chosen; the menu opened to see it is closed again."""
        control = self.command(name)
        enabled = control.is_enabled()
        self.close_menus()
        return enabled

    def open_menu(self, menu):
        button = self.named(menu)
        self.assertEqual(button.get_attribute("aria-haspopup"), "menu")
        button.click()
        self.assertEqual(button.get_attribute("aria-expanded"), "true")
        return button

    def close_menus(self):
        if browser.execute_script("return document.querySelector('[role=menu]:not([hidden])') !== null"):
            self.press(Keys.ESCAPE)
        self.assertFalse(browser.execute_script(
            "return document.querySelector('[role=menu]:not([hidden])') !== null"))

    def focused_name(self):
        return browser.switch_to.active_element.accessible_name

    def choose(self, name, species):
        Select(self.named(name)).select_by_visible_text(species)

    def chosen(self, name):
        return self.named(name).get_attribute("value")

    def type_level(self, name, level):
        field = self.named(name)
        field.click()
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(str(level), Keys.TAB)

    def press(self, *keys):
        actions = ActionChains(browser)
        for key in keys[:-1]:
            actions.key_down(key)
        actions.send_keys(keys[-1])
        for key in reversed(keys[:-1]):
            actions.key_up(key)
        actions.perform()

    def open_rom(self, path):
        self.named("Open ROM").send_keys(path)

    def open_fixture(self, game):
        self.open_rom(os.path.join(work, game + ".gb"))
        self.wait(lambda: browser.execute_script(
            "return !document.getElementById('tabs').hidden"), "the tabs show the ROM")

    def show_tab(self, title):
        tab = self.named(title)
        self.assertEqual(tab.aria_role, "tab")
        tab.click()
        self.assertEqual(tab.get_attribute("aria-selected"), "true")

    # ---- Dialogs ----

    def dialog(self):
        """The modal dialog on show: its title, its text and its buttons by name."""
        box = self.wait(lambda: browser.execute_script(
            "return document.querySelector('dialog[open]')"), "a dialog shows")
        title = box.find_element(By.TAG_NAME, "h2").text
        texts = box.find_elements(By.CSS_SELECTOR, ".message")
        buttons = {b.accessible_name: b for b in box.find_elements(By.TAG_NAME, "button")}
        self.assertTrue(browser.execute_script("return arguments[0].matches(':modal')", box))
        return title, texts[0].text if texts else "", buttons

    def answer(self, expected_title, button):
        title, text, buttons = self.dialog()
        box = browser.execute_script("return document.querySelector('dialog[open]')")
        self.assertEqual(title, expected_title, text)
        buttons[button].click()
        # Another may follow at once: this one, not every one, must be gone.
        def gone():
            try:
                return browser.execute_script("return !arguments[0].isConnected || !arguments[0].open", box)
            except StaleElementReferenceException:
                return True
        self.wait(gone, "the dialog closes")
        return text

    # ---- Downloads and documents ----

    def downloaded(self, suffix):
        """The path of the next download, whose name must end in suffix."""
        def finished():
            names = set(os.listdir(self.downloads)) - self.seen
            if not names or any(n.endswith((".crdownload", ".tmp")) for n in names):
                return None
            return names
        names = self.wait(finished, "a file ending in %s is downloaded" % suffix)
        self.assertEqual(len(names), 1, names)
        name = names.pop()
        self.assertTrue(name.endswith(suffix), name)
        self.seen.add(name)
        return os.path.join(self.downloads, name)

    def take(self, suffix):
        """The next download's bytes; the file goes, so that the next of its name keeps it."""
        path = self.downloaded(suffix)
        data = read(path)
        os.remove(path)
        self.seen.discard(os.path.basename(path))
        return data

    def no_downloads(self):
        # The page starts a download before it shows what follows it: by the time a
        # refusal has been answered, a wrong download would have begun.
        self.assertEqual(set(os.listdir(self.downloads)) - self.seen, set())

    def cli_apply(self, rom, edits_path, *flags):
        out = os.path.join(tempfile.mkdtemp(dir=work), "cli.gb")
        cli("apply", rom, edits_path, "-o", out, *flags)
        return read(out)

    def assert_only_own_origin(self):
        origin = self.url.rstrip("/")
        entries = browser.execute_script(
            "return performance.getEntriesByType('resource').map((e) => e.name)")
        for log in browser.get_log("performance"):
            message = json.loads(log["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                entries.append(message["params"]["request"]["url"])
        self.assertTrue(entries, "the page's own files were requested")
        strangers = [u for u in entries if not (u.startswith(origin + "/") or u.startswith(("blob:", "data:")))]
        self.assertEqual(strangers, [], "requests that leave %s" % origin)


class EditingAndSaving(PageTest):
    def test_edits_undo_redo_and_save_write_what_the_cli_writes(self):
        rom = os.path.join(work, "red.gb")
        exported = json.loads(cli("export", rom).stdout)
        self.open_fixture("red")
        # The values shown are the file's.
        for k in range(3):
            self.assertEqual(self.chosen("PokéBall %d" % (k + 1)), exported["starters"][k])
            self.assertEqual(self.chosen("Case %d" % (k + 1)), exported["firstRivalBattle"][k]["species"])
        self.assertEqual(self.chosen("Starter level"), str(exported["starterLevel"]))
        self.assertNotIn("*", browser.title)

        self.choose("PokéBall 1", "Pidgey")
        self.type_level("Case 2 level", 12)
        self.show_tab("Rival Battles")
        self.choose("Battle Location", "Cerulean City")
        self.named(exported["starters"][1]).click()  # the case radio named after PokéBall 2
        battle = next(b for b in exported["rivalBattles"]
                      if b["location"] == "Cerulean City" and b["case"] == 2)
        self.assertEqual(self.chosen("Member 3 species"), battle["party"][2]["species"])
        self.choose("Member 3 species", "Mew")
        self.type_level("Member 4 level", 40)
        # A party of four: the fifth and sixth slots are empty and cannot be edited.
        for k in (5, 6):
            self.assertFalse(self.named("Member %d species" % k).is_enabled())
            self.assertFalse(self.named("Member %d level" % k).is_enabled())
        self.assertIn("*", browser.title)

        # Undo takes back one change at a time, and Redo makes it again.
        self.command("Undo").click()
        self.assertEqual(self.named("Member 4 level").get_attribute("value"), str(battle["party"][3]["level"]))
        self.command("Undo").click()
        self.assertEqual(self.chosen("Member 3 species"), battle["party"][2]["species"])
        self.press(Keys.CONTROL, Keys.SHIFT, "z")
        self.assertEqual(self.chosen("Member 3 species"), "Mew")
        self.press(Keys.CONTROL, "y")
        self.assertEqual(self.named("Member 4 level").get_attribute("value"), "40")
        self.press(Keys.CONTROL, "z")
        self.press(Keys.CONTROL, Keys.SHIFT, "z")
        self.assertEqual(self.named("Member 4 level").get_attribute("value"), "40")

        self.command("Export Edits").click()
        edits_path = self.downloaded(".json")
        edits = json.loads(read(edits_path, "r"))
        self.assertEqual(edits["starters"][0], "Pidgey")
        self.assertEqual(edits["firstRivalBattle"][1]["level"], 12)

        self.press(Keys.CONTROL, "s")
        self.answer("Information", "OK")
        saved = self.take("red.gb")
        self.assertNotEqual(saved, read(rom))
        self.assertEqual(saved, self.cli_apply(rom, edits_path))
        self.assertNotIn("*", browser.title)
        self.assert_only_own_origin()

    def test_export_patch_writes_the_patches_the_cli_writes(self):
        rom = os.path.join(work, "yellow.gb")
        self.open_fixture("yellow")
        # Nothing edited: the window's information, and nothing downloaded.
        self.press(Keys.CONTROL, "e")
        self.answer("Export Patch", "Save")
        self.assertIn("There is nothing to export", self.answer("Information", "OK"))
        self.no_downloads()

        self.choose("Hero's Starter", "Dratini")
        self.type_level("Rival's Starter level", 9)
        self.command("Export Edits").click()
        edits_path = self.downloaded(".json")
        patches = tempfile.mkdtemp(dir=work)
        cli("apply", rom, edits_path, "--ips", os.path.join(patches, "cli.ips"),
            "--bps", os.path.join(patches, "cli.bps"))
        for format in ("ips", "bps"):
            self.command("Export Patch").click()
            title, _, _ = self.dialog()
            self.assertEqual(title, "Export Patch")
            self.named("%s patch (*.%s)" % (format.upper(), format)).click()
            self.answer("Export Patch", "Save")
            self.assertIn("patch written to", self.answer("Information", "OK"))
            self.assertEqual(self.take("yellow." + format),
                             read(os.path.join(patches, "cli." + format)), format)
        # A patch is no save: the edits are still to be saved.
        self.assertIn("*", browser.title)

    def test_a_rom_dropped_on_the_page_opens(self):
        rom = os.path.join(work, "blue.gb")
        exported = json.loads(cli("export", rom).stdout)
        browser.execute_script("""
            const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
            const data = new DataTransfer();
            data.items.add(new File([bytes], 'blue.gb'));
            const target = document.querySelector('footer') || document.body;
            for (const type of ['dragenter', 'dragover', 'drop'])
                target.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true,
                                                           cancelable: true }));
        """, base64.b64encode(read(rom)).decode("ascii"))
        self.wait(lambda: browser.execute_script(
            "return !document.getElementById('tabs').hidden"), "the dropped ROM shows")
        self.assertEqual(self.chosen("PokéBall 3"), exported["starters"][2])

    def test_equal_starters_are_asked_about_and_no_cancels_the_save(self):
        rom = os.path.join(work, "blue.gb")
        self.open_fixture("blue")
        self.choose("PokéBall 2", self.chosen("PokéBall 1"))
        self.command("Export Edits").click()
        edits_path = self.downloaded(".json")
        self.named("Save ROM").click()
        title, question, buttons = self.dialog()
        self.assertEqual((title, sorted(buttons)), ("Warning", ["No", "Yes"]))
        self.answer("Warning", "No")
        self.no_downloads()
        self.assertIn("*", browser.title)

        self.named("Save ROM").click()
        self.assertEqual(self.answer("Warning", "Yes"), question)
        self.answer("Information", "OK")
        # The CLI asks for --force where the window asks the question.
        self.assertEqual(self.take("blue.gb"), self.cli_apply(rom, edits_path, "--force"))

    def test_a_draw_exported_and_imported_in_a_new_page_saves_the_same_rom(self):
        rom = os.path.join(work, "yellow.gb")
        self.open_fixture("yellow")
        self.command("Randomize").click()
        self.assertEqual(self.dialog()[0], "Randomize")  # its form comes in a module of its own
        seed = self.named("Seed")
        seed.send_keys(Keys.CONTROL, "a")
        seed.send_keys("12")
        rule = Select(self.named("Starters")).first_selected_option.get_attribute("value")
        percent = self.named("Rival's level change in percent")
        percent.send_keys(Keys.CONTROL, "a")
        percent.send_keys("20")
        self.answer("Randomize", "OK")
        self.assertNotEqual(browser.find_element(By.ID, "draw").text, "")
        self.command("Export Edits").click()
        edits_path = self.downloaded(".json")
        self.named("Save ROM").click()
        self.answer("Information", "OK")
        first = self.take("yellow.gb")
        # The page's draw is the CLI's for the same seed, rule and change.
        drawn = os.path.join(work, "drawn.json")
        cli("randomize", rom, "--seed", "12", "--starters", rule, "--rival-levels", "20", "-o", drawn)
        self.assertEqual(first, self.cli_apply(rom, drawn))

        self.new_page()
        self.open_fixture("yellow")
        # A document that is not one changes nothing and says why.
        broken = os.path.join(work, "broken.json")
        with open(broken, "w") as handle:
            handle.write('{"format": 1, "starters": "no"')
        self.command("Import Edits").send_keys(broken)
        self.assertIn("broken.json", self.answer("Warning", "OK"))
        self.assertNotIn("*", browser.title)
        self.assertFalse(self.command_enabled("Undo"))

        self.command("Import Edits").send_keys(edits_path)
        self.wait(lambda: "*" in browser.title, "the imported edits show")
        self.press(Keys.CONTROL, "s")
        self.answer("Information", "OK")
        self.assertEqual(self.take("yellow.gb"), first)
        self.assert_only_own_origin()


class BadFiles(PageTest):
    def test_a_file_of_no_known_game_is_refused_and_the_open_rom_stays(self):
        junk = os.path.join(work, "junk.gb")
        with open(junk, "wb") as handle:
            handle.write(bytes(range(256)) * 4096)
        self.open_rom(junk)
        title, text, _ = self.dialog()
        self.assertEqual(title, "Warning")
        self.assertTrue(text)
        self.answer("Warning", "OK")
        self.assertTrue(browser.execute_script("return document.getElementById('tabs').hidden"))
        self.assertFalse(self.named("Save ROM").is_enabled())

        # Opened after a ROM, it leaves that ROM and its edits as they were.
        self.open_fixture("red")
        self.choose("PokéBall 3", "Mew")
        self.open_rom(junk)
        # The edits are at stake: the page asks first, then refuses the file.
        self.answer("Warning", "Discard")
        self.answer("Warning", "OK")
        self.assertEqual(self.chosen("PokéBall 3"), "Mew")
        self.assertIn("*", browser.title)
        self.no_downloads()

    def test_a_file_too_large_is_refused_by_its_size_before_it_is_read(self):
        large = os.path.join(work, "large.gb")
        with open(large, "wb") as handle:
            handle.truncate(64 * 1024 * 1024)  # sparse: larger than any ROM, nothing on disk
        self.open_rom(large)
        title, text, _ = self.dialog()
        self.assertEqual(title, "Error")
        self.assertIn("large.gb", text)
        self.answer("Error", "OK")
        self.assertFalse(self.named("Save ROM").is_enabled())
        self.no_downloads()


class ExportsAfterASave(PageTest):
    """The page never writes the file it opened: after a Save the exports still count from it."""

    def save(self, name):
        self.press(Keys.CONTROL, "s")
        self.answer("Information", "OK")
        self.assertNotIn("*", browser.title)
        return self.take(name)

    def assert_exports_give(self, rom, saved):
        """Export Edits and both patches, each checked against gauntry-cli over the file as
        opened; the edits, as a document."""
        self.command("Export Edits").click()
        edits_path = os.path.join(tempfile.mkdtemp(dir=work), "edits.json")
        with open(edits_path, "wb") as handle:
            handle.write(self.take(".json"))
        patches = tempfile.mkdtemp(dir=work)
        self.assertEqual(self.cli_apply(rom, edits_path), saved)
        cli("apply", rom, edits_path, "--ips", os.path.join(patches, "cli.ips"),
            "--bps", os.path.join(patches, "cli.bps"))
        for format in ("ips", "bps"):
            self.command("Export Patch").click()
            self.assertEqual(self.dialog()[0], "Export Patch")
            self.named("%s patch (*.%s)" % (format.upper(), format)).click()
            self.answer("Export Patch", "Save")
            self.assertIn("apply it to the ROM as you opened it", self.answer("Information", "OK"))
            self.assertEqual(self.take("." + format), read(os.path.join(patches, "cli." + format)), format)
        return json.loads(read(edits_path, "r"))

    def test_exports_after_each_save_hold_every_edit_since_the_rom_was_opened(self):
        rom = os.path.join(work, "red.gb")
        self.open_fixture("red")
        self.choose("PokéBall 1", "Pidgey")
        saved = self.save("red.gb")
        self.assertEqual(self.assert_exports_give(rom, saved)["starters"][0], "Pidgey")

        self.show_tab("Rival Battles")
        self.type_level("Member 1 level", 33)
        self.assertIn("*", browser.title)
        saved = self.save("red.gb")
        edits = self.assert_exports_give(rom, saved)
        self.assertEqual(edits["starters"][0], "Pidgey")
        self.assertEqual(edits["rivalBattles"][0]["party"][0]["level"], 33)
        self.assertNotIn("*", browser.title)


class Partner(PageTest):
    """On Yellow the game follows the partner at Save, as gauntry-cli apply does, unless the Edit
    menu says not to; the note under the Following Pokémon says what it walks as."""

    def look(self):
        return browser.find_element(By.ID, "follower-look").text

    def test_the_game_follows_the_partner_unless_turned_off(self):
        self.open_fixture("red")
        self.assertFalse(self.command_enabled("The Game Follows the Partner"))
        rom = os.path.join(work, "yellow.gb")
        self.open_fixture("yellow")
        item = self.command("The Game Follows the Partner")
        self.assertEqual((item.is_enabled(), item.get_attribute("aria-checked")), (True, "true"))
        self.close_menus()
        self.assertEqual(self.look(), "Walks as Pikachu")
        self.choose("Following Pokémon", "Bulbasaur")
        self.assertEqual(self.look(), "Walks as Bulbasaur")
        self.assertIn("every Bulbasaur the player catches then counts as the partner",
                      browser.find_element(By.ID, "following-note").text)

        edits = os.path.join(work, "bulbasaur.json")
        with open(edits, "w") as handle:
            json.dump({"yellowOpening": {"following": "Bulbasaur"}}, handle)
        self.press(Keys.CONTROL, "s")
        self.answer("Information", "OK")
        self.assertEqual(self.take("yellow.gb"), self.cli_apply(rom, edits))

        # Off: the follower alone, as the window writes it; the browser keeps the choice.
        self.command("The Game Follows the Partner").click()
        self.assertEqual(self.command("The Game Follows the Partner").get_attribute("aria-checked"), "false")
        self.close_menus()
        self.assertEqual(browser.execute_script(
            "return localStorage.getItem('gauntry.gameFollowsPartner')"), "false")
        self.assertEqual(self.look(), "Drawn as Pikachu")
        self.choose("Following Pokémon", "Charmander")
        self.press(Keys.CONTROL, "s")
        self.answer("Information", "OK")
        with open(edits, "w") as handle:
            json.dump({"yellowOpening": {"following": "Charmander"}, "partner": False}, handle)
        self.assertEqual(self.take("yellow.gb"), self.cli_apply(rom, edits))
        browser.execute_script("localStorage.removeItem('gauntry.gameFollowsPartner')")


class Menus(PageTest):
    def assert_focused(self, name):
        self.assertEqual(self.focused_name(), name)

    def test_the_menus_from_the_keyboard(self):
        self.open_fixture("red")
        before = self.chosen("PokéBall 1")
        self.choose("PokéBall 1", "Pidgey")  # so that Undo is there to choose
        file_menu = self.named("File")
        file_menu.send_keys(Keys.ENTER)
        self.assertEqual(file_menu.get_attribute("aria-expanded"), "true")
        for keys, name in ((None, "Open ROM"), (Keys.ARROW_DOWN, "Save ROM"), (Keys.END, "Import Edits"),
                           (Keys.ARROW_DOWN, "Open ROM"), (Keys.ARROW_UP, "Import Edits"),
                           (Keys.HOME, "Open ROM"), ("e", "Export Patch"), ("e", "Export Edits")):
            if keys:
                self.press(keys)
            self.assert_focused(name)
        # From one menu to the next, and Escape back to its button.
        self.press(Keys.ARROW_RIGHT)
        self.assertEqual(file_menu.get_attribute("aria-expanded"), "false")
        self.assert_focused("Undo")
        self.press(Keys.ESCAPE)
        self.assert_focused("Edit")
        self.assertEqual(self.named("Edit").get_attribute("aria-expanded"), "false")

        # A check box item: Space sets it, the menu closes, and the browser keeps the choice.
        self.press(Keys.ARROW_DOWN)
        self.press("o")
        lab = browser.switch_to.active_element
        self.assertEqual((lab.accessible_name, lab.aria_role, lab.get_attribute("aria-checked")),
                         ("Oak's Lab Follows the Starters", "menuitemcheckbox", "true"))
        self.press(Keys.SPACE)
        self.assert_focused("Edit")
        self.assertEqual(lab.get_attribute("aria-checked"), "false")
        self.assertEqual(browser.execute_script(
            "return localStorage.getItem('gauntry.labFollowsStarters')"), "false")

        # Enter chooses an item; its dialog closes back to the menu's button.
        help_menu = self.named("Help")
        help_menu.send_keys(Keys.SPACE)
        self.press(Keys.END)
        self.assert_focused("About Gauntry!")
        self.press(Keys.ENTER)
        title, _, _ = self.dialog()
        self.assertEqual(title, "About Gauntry!")
        about = browser.find_element(By.CSS_SELECTOR, "dialog[open]")
        text = about.text
        self.assertRegex(text, r"Gauntry! v\d+\.\d+")
        for words in ("Licence: GNU GPL v3 or later", "zlib", "nlohmann-json"):
            self.assertIn(words, text)
        for link in about.find_elements(By.TAG_NAME, "a"):
            self.assertEqual((link.get_attribute("target"), link.get_attribute("rel")), ("_blank", "noopener"))
        self.press(Keys.ESCAPE)
        self.assert_focused("Help")

        # A click outside closes a menu; an item's click runs it and closes it.
        self.open_menu("Help")
        browser.find_element(By.ID, "game").click()
        self.assertEqual(help_menu.get_attribute("aria-expanded"), "false")
        self.command("Undo").click()
        self.assertEqual(self.chosen("PokéBall 1"), before)
        self.assertNotIn("*", browser.title)
        self.assertEqual(self.named("Edit").get_attribute("aria-expanded"), "false")

    def test_f1_shows_the_help_at_the_tab_on_show_and_its_links_move_within_it(self):
        self.open_fixture("red")
        self.show_tab("Rival Battles")
        self.press(Keys.F1)
        title, _, buttons = self.dialog()
        self.assertEqual(title, "Gauntry! Help")
        self.assertIn("Close", buttons)
        self.assertEqual(browser.switch_to.active_element.get_attribute("id"), "help-the-rival-battles-tab")
        box = browser.find_element(By.CSS_SELECTOR, "dialog[open]")
        self.assertIn("apply it to the ROM as you opened it", box.text)
        links = box.find_elements(By.TAG_NAME, "a")
        self.assertTrue(links)
        for link in links:
            href = link.get_dom_attribute("href")
            if href.startswith("#"):
                self.assertEqual(len(box.find_elements(By.ID, href[1:])), 1, href)
            else:
                self.assertEqual((link.get_attribute("target"), link.get_attribute("rel")), ("_blank", "noopener"))
        inside = box.find_element(By.CSS_SELECTOR, 'a[href="#help-the-starter-pokémon-tab"]')
        inside.click()
        self.assertEqual(browser.switch_to.active_element.get_attribute("id"), "help-the-starter-pokémon-tab")
        self.assertEqual(browser.execute_script("return location.hash"), "")
        self.press(Keys.ESCAPE)
        self.assertFalse(browser.execute_script("return document.querySelector('dialog[open]') !== null"))
        # And from its menu, at the start without a tab to show.
        self.new_page()
        self.command("Gauntry! Help").click()
        self.assertEqual(self.answer("Gauntry! Help", "Close"), "")


class Layout(PageTest):
    def bar_rows(self):
        """The distinct tops of the bar's visible commands."""
        return browser.execute_script("""
            const shown = [...document.querySelectorAll('.menu-button, .bar-commands .button, .bar-commands button')]
                .filter((e) => e.getClientRects().length > 0);
            return [shown.length, [...new Set(shown.map((e) => Math.round(e.getBoundingClientRect().top)))]];
        """)

    def test_on_a_phone_one_row_of_commands_and_the_values_on_the_first_screen(self):
        browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
        self.addCleanup(browser.execute_cdp_cmd, "Emulation.clearDeviceMetricsOverride", {})
        self.open_fixture("red")
        shown, tops = self.bar_rows()
        self.assertEqual((shown, len(tops)), (5, 1), tops)
        # In the top third of the screen.
        self.assertLessEqual(self.named("PokéBall 1").rect["y"], 281)
        self.open_menu("Edit")
        menu = browser.find_element(By.CSS_SELECTOR, "[role=menu]:not([hidden])").rect
        self.assertLessEqual(menu["x"] + menu["width"], 390)
        self.close_menus()
        self.show_tab("Rival Battles")
        self.assertEqual(self.named("Battle Location").get_property("size"), 1)
        self.choose("Battle Location", "Indigo Plateau")
        member = self.named("Member 1 species").rect
        self.assertLessEqual(member["y"] + member["height"], 844)

    def test_on_a_desktop_one_row_of_commands_and_the_locations_listed(self):
        shown, tops = self.bar_rows()
        self.assertEqual((shown, len(tops)), (5, 1), tops)
        self.open_fixture("blue")
        self.show_tab("Rival Battles")
        self.assertEqual(self.named("Battle Location").get_property("size"), 7)


class Page(PageTest):
    def test_controls_and_commands_have_the_windows_names(self):
        # The bar's own two commands, and every menu's items in the window's order.
        for command in ("Open ROM", "Save ROM"):
            self.named(command)
        for menu, items in MENUS.items():
            self.open_menu(menu)
            shown = browser.execute_script("""
                return [...document.querySelectorAll('[role=menu]:not([hidden]) [role^=menuitem]')]
                    .map((e) => [e.getAttribute('aria-label'), e.getAttribute('role')]);""")
            self.assertEqual([name for name, _ in shown], items)
            for name, role in shown:
                self.named(name)
                check_box = name in ("Oak's Lab Follows the Starters", "The Game Follows the Partner")
                self.assertEqual(role, "menuitemcheckbox" if check_box else "menuitem", name)
            self.close_menus()
        self.assertEqual(self.named("Open ROM").get_attribute("accept"), ".gb,.gbc,.sgb,.cgb")
        self.open_fixture("red")
        for name in ("PokéBall 1", "PokéBall 2", "PokéBall 3", "Starter level", "Case 1", "Case 1 level",
                     "Case 3 level"):
            self.named(name)
        self.show_tab("Rival Battles")
        for name in ("Battle Location", "Member 1 species", "Member 1 level", "Member 6 level"):
            self.named(name)
        self.new_page()
        self.open_fixture("yellow")
        for name in ("Oak Catches", "Following Pokémon", "Hero's Starter", "Rival's Starter"):
            self.named(name)
        # Every control of both tabs has a name.
        for tab in ("Starter Pokémon", "Rival Battles"):
            self.show_tab(tab)
            for control in browser.find_elements(By.CSS_SELECTOR, "[role=tabpanel]:not([hidden]) :is(select, input)"):
                self.assertTrue(control.accessible_name, control.get_attribute("outerHTML")[:120])
        # Installing needs the manifest, which the page links once it is ready.
        self.assertEqual(browser.execute_script(
            "return document.querySelector('link[rel=manifest]').getAttribute('href')"), "manifest.webmanifest")
        # The policy allows the page's own scripts only, and none inline.
        policy = browser.find_element(By.CSS_SELECTOR, "meta[http-equiv=Content-Security-Policy]")
        self.assertIn("script-src 'self' 'wasm-unsafe-eval';", policy.get_attribute("content"))
        self.assertEqual(browser.execute_script(
            "return [...document.scripts].filter((s) => !s.src).length"), 0)
        errors = [e for e in browser.get_log("browser") if e["level"] == "SEVERE"]
        self.assertEqual(errors, [])

    def test_leaving_with_unsaved_edits_asks_first(self):
        # Headless Chromium answers the browser's own question itself, so the test asks the
        # page whether it would have it asked: a cancelled beforeunload is that question.
        leave = """const event = new Event('beforeunload', {cancelable: true});
                   window.dispatchEvent(event); return event.defaultPrevented;"""
        self.open_fixture("red")
        self.assertFalse(browser.execute_script(leave))
        self.type_level("Starter level", 9)
        self.assertTrue(browser.execute_script(leave))
        self.command("Undo").click()
        self.assertFalse(browser.execute_script(leave))
        # A level typed and not yet left is an edit too.
        field = self.named("Starter level")
        field.click()
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys("7")
        self.assertTrue(browser.execute_script(leave))

    def test_offline_the_page_reloads_opens_and_saves(self):
        rom = os.path.join(work, "red.gb")
        self.assertTrue(browser.execute_async_script(
            "const done = arguments[0]; navigator.serviceWorker.ready.then(() => done(true));"))
        self.stop_server()
        browser.refresh()
        self.wait_ready()
        self.assertTrue(browser.execute_script("return navigator.serviceWorker.controller !== null"))
        # The Help, which the page had not asked for before, comes from the worker's cache.
        self.press(Keys.F1)
        self.assertEqual(self.dialog()[0], "Gauntry! Help")
        self.assertIn("apply it to the ROM as you opened it", browser.find_element(
            By.CSS_SELECTOR, "dialog[open]").text)
        self.answer("Gauntry! Help", "Close")
        self.open_fixture("red")
        self.choose("PokéBall 2", "Mew")
        self.command("Export Edits").click()
        edits_path = self.downloaded(".json")
        self.named("Save ROM").click()
        self.answer("Information", "OK")
        self.assertEqual(self.take("red.gb"), self.cli_apply(rom, edits_path))


def main():
    global SITE, CLI, FIXTURE_WRITER
    arguments = sys.argv[1:]
    given = [a for a in arguments[:3] if not a.startswith("-")]
    SITE, CLI, FIXTURE_WRITER = (given + [None] * 3)[:3]
    SITE = SITE or os.environ.get("GAUNTRY_WEB_SITE")
    CLI = CLI or os.environ.get("GAUNTRY_CLI")
    FIXTURE_WRITER = FIXTURE_WRITER or os.environ.get("GAUNTRY_FIXTURE_WRITER")
    if not (SITE and CLI and FIXTURE_WRITER):
        print(__doc__, file=sys.stderr)
        return 2
    SITE, CLI, FIXTURE_WRITER = (os.path.abspath(p) for p in (SITE, CLI, FIXTURE_WRITER))
    for path in (os.path.join(SITE, "index.html"), CLI, FIXTURE_WRITER):
        if not os.path.exists(path):
            print("test_page: %s is missing" % path, file=sys.stderr)
            return 2
    program = unittest.main(argv=[sys.argv[0]] + arguments[len(given):], exit=False)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())

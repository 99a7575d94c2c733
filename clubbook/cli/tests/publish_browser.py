"""The club's web pages as members read them: clubbook publish on the example club (with a
player whose name holds <, & and quotes, and one with a single game), then every page parsed
as HTML5 by html5lib, every link followed to a written file, and the pages opened in headless
Chromium: the list's rows read from the DOM equal `clubbook grades --format csv`, a player's
games equal the export's rows of that player that are not deleted, the sort works, and at
1280 and 375 pixels wide the pages are drawn and need no sideways scroll.

    publish_browser.py CLUBBOOK DATA_DIR [SCREENSHOT_DIR]
"""

import csv
import io
import os
import shutil
import struct
import subprocess
import sys
import urllib.parse
import zlib

import html5lib
from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from harness import Checks, scratch_copy, scratch_directory

CLUBBOOK, DATA = sys.argv[1], sys.argv[2]
SHOTS = sys.argv[3] if len(sys.argv) > 3 else None
TIMEOUT = 60

# Two players the example club lacks: a name to be escaped, and a player with one game.
EXTRA_GAMES = (
    "PLAYER,NAME,GAME_NO,DATE,EVENT,WHITE,BLACK,GRADE,RESULT\n"
    '20,"Al <B> & ""Q""",1,1990-10-04,Fenwick,A.Q,J.Jarrow,150,1.0\n'
    '20,"Al <B> & ""Q""",2,1991-01-12,Fenwick,D.Farrant,A.Q,210,0.5\n'
    "21,Una Once,1,1990-11-08,Hillcrest,U.Once,K.Mabey,157,0.0\n"
)


def clubbook(folder, *arguments):
    done = subprocess.run([CLUBBOOK, "-C", folder] + list(arguments), capture_output=True,
                          text=True, stdin=subprocess.DEVNULL, timeout=TIMEOUT)
    assert done.returncode == 0, "%s: %d %s" % (arguments, done.returncode, done.stderr)
    return done.stdout


def make_site():
    club = scratch_copy(DATA, "cb-publish-club-")
    extra = os.path.join(club, "extra.csv")
    with open(extra, "w", encoding="utf-8") as out:
        out.write(EXTRA_GAMES)
    clubbook(club, "import", "club", extra)
    os.remove(extra)
    site = os.path.join(scratch_directory("cb-publish-site-"), "site")
    clubbook(club, "publish", site, "--title", "Fenwick Chess Club")
    return club, site


def pages(site):
    for folder, _, files in os.walk(site):
        for name in files:
            if name.endswith(".html"):
                yield os.path.join(folder, name)


def every_page_is_valid_html5(site):
    parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)
    count = 0
    for page in pages(site):
        with open(page, "rb") as f:
            document = parser.parse(f.read())
        assert document.get("lang") == "en", page
        assert document.find("head/meta[@charset='utf-8']") is not None, page
        assert (document.findtext("head/title") or "").strip(), page
        for table in document.iter("table"):
            assert table.find("caption") is not None, page
            assert all(th.get("scope") in ("col", "row") for th in table.iter("th")), page
        count += 1
    assert count >= 3, count


def every_link_stays_in_the_site_and_resolves(site):
    parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)
    for page in pages(site):
        with open(page, "rb") as f:
            document = parser.parse(f.read())
        for element in document.iter():
            for attribute in ("href", "src"):
                link = element.get(attribute)
                if link is None:
                    continue
                parts = urllib.parse.urlsplit(link)
                assert not parts.scheme and not parts.netloc, "%s: %s" % (page, link)
                target = os.path.normpath(os.path.join(os.path.dirname(page), parts.path))
                assert target.startswith(site + os.sep), "%s leaves the site: %s" % (page, link)
                assert os.path.isfile(target), "%s: %s is not written" % (page, link)


def browser():
    options = Options()
    for argument in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--hide-scrollbars"):
        options.add_argument(argument)
    options.add_argument("--user-data-dir=" + scratch_directory("cb-chromium-"))
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium will not start as root without it
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if chromium:
        options.binary_location = chromium
    driver_path = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    return webdriver.Chrome(service=Service(driver_path), options=options)


def open_page(driver, path):
    driver.get("file://" + path)
    WebDriverWait(driver, TIMEOUT).until(
        lambda d: d.execute_script("return document.readyState") == "complete")


def list_rows(driver):
    rows = []
    for tr in driver.find_elements(By.CSS_SELECTOR, "#grades tbody tr"):
        cells = [c.text for c in tr.find_elements(By.CSS_SELECTOR, "td, th")]
        rows.append([tr.get_attribute("data-player")] + cells)
    return rows


def the_list_in_the_browser_is_the_grading_list(driver, club, site):
    open_page(driver, os.path.join(site, "index.html"))
    shown = list_rows(driver)
    expected = list(csv.DictReader(io.StringIO(clubbook(club, "grades", "--format", "csv"))))
    assert len(shown) == len(expected), (len(shown), len(expected))
    for row, want in zip(shown, expected):
        player, rank, name, games, won, lost, drawn, grade, rating = row[:9]
        assert [player, rank, name, games, won, lost, drawn, grade, rating] == [
            want["player"], want["rank"], want["name"], want["games"], want["won"],
            want["lost"], want["drawn"], want["grade"], want["rating"]], (row, want)
    assert any(r[2] == 'Al <B> & "Q"' for r in shown), "the escaped name reads as typed"
    latest = {r["player"]: r["rating"] + (" (p)" if r["partial"] else "") for r in csv.DictReader(
        io.StringIO(clubbook(club, "ratings", "--latest", "--format", "csv")))}
    assert [r[9] for r in shown] == [latest.get(r[0], "") for r in shown], shown


def a_players_games_are_the_exports_rows(driver, club, site):
    export = list(csv.DictReader(io.StringIO(clubbook(club, "export", "club"))))
    for player in ("1", "20", "21"):
        open_page(driver, os.path.join(site, "players", player + ".html"))
        shown = []
        for tr in driver.find_elements(By.CSS_SELECTOR, "#games tbody tr"):
            date, event, _colour, _opponent, grade = [
                c.text for c in tr.find_elements(By.TAG_NAME, "td")][:5]
            shown.append((date, event, grade))
        want = []
        for r in export:
            if r["PLAYER"] != player or r["deleted"]:
                continue
            date = "/".join(reversed(r["DATE"].split("-"))) if r["DATE"] else "undated"
            want.append((date, r["EVENT"], r["GRADE"]))
        key = lambda g: (g[0] == "undated", g[0][6:], g[0][3:5], g[0][:2])
        assert shown == sorted(want, key=key), (player, shown, want)


def the_list_sorts_by_a_column(driver, site):
    open_page(driver, os.path.join(site, "index.html"))
    names = [r[2] for r in list_rows(driver)]
    heading = driver.find_element(By.XPATH, "//table[@id='grades']//thead//button[.='Name']")
    heading.click()
    assert [r[2] for r in list_rows(driver)] == sorted(names, key=str.casefold, reverse=True)
    heading.click()
    assert [r[2] for r in list_rows(driver)] == sorted(names, key=str.casefold)
    driver.find_element(By.XPATH, "//table[@id='grades']//thead//button[.='Games']").click()
    counts = [int(r[3]) for r in list_rows(driver)]
    assert counts == sorted(counts, reverse=True), counts


def varied_pixels(png):
    """Whether a PNG's pixels are not all one colour (the page was drawn)."""
    at, data = 8, b""
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        if kind == b"IDAT":
            data += png[at + 8:at + 8 + length]
        at += 12 + length
    return len(set(zlib.decompress(data))) > 16


def drawn_at_desktop_and_phone_widths(driver, site):
    for page in ("index.html", "players/1.html", "players/20.html", "seasons/1990-91.html"):
        for width in (1280, 375):
            driver.set_window_size(width, 800)
            open_page(driver, os.path.join(site, page))
            scroll, inner = driver.execute_script(
                "return [document.documentElement.scrollWidth, window.innerWidth]")
            assert scroll <= inner, "%s at %d: %d wide" % (page, width, scroll)
            png = driver.get_screenshot_as_png()
            assert varied_pixels(png), "%s at %d is blank" % (page, width)
            if SHOTS:
                name = "%s-%d.png" % (page.replace("/", "-").replace(".html", ""), width)
                with open(os.path.join(SHOTS, name), "wb") as out:
                    out.write(png)


def main():
    checks = Checks()
    club, site = make_site()
    checks.run("every page is valid HTML5", every_page_is_valid_html5, site)
    checks.run("every link stays in the site and resolves",
               every_link_stays_in_the_site_and_resolves, site)
    driver = browser()
    try:
        checks.run("the list in the browser is the grading list",
                   the_list_in_the_browser_is_the_grading_list, driver, club, site)
        checks.run("a player's games are the export's rows", a_players_games_are_the_exports_rows,
                   driver, club, site)
        checks.run("the list sorts by a column", the_list_sorts_by_a_column, driver, site)
        checks.run("drawn at desktop and phone widths", drawn_at_desktop_and_phone_widths,
                   driver, site)
    finally:
        driver.quit()
    return checks.finish()


if __name__ == "__main__":
    sys.exit(main())

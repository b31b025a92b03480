#!/usr/bin/env python3
"""pedigree-serve in headless Chromium, as a user would use it.

Starts the built pedigree-serve on 127.0.0.1 with a port of its own, on a
small family written here (seven generations of fathers, a name full of
markup), and drives Chromium through chromedriver: types a name, chooses a
person with the keyboard, sees chart 1 typeset, follows a continuation
number, goes Back, switches to the printer's page and back, checks the
hostile name shows as text, downloads the typeset PDF and the printer's and
reads them back; at 1280 px the whole chart is in view without sideways
scrolling, at 400 px no page scrolls sideways, and printed a chart fills one
sheet without the search bar. Then, on a large ancestry, watches a chart
page follow its cascade until it is complete and a PDF's progress until it
is saved. No page may log an error in the console. Talks to nothing but 127.0.0.1. Skips (exit 0 with a message) where
Chromium, chromedriver or selenium is missing.

  browser_test.py --program build/pedigree_serve/pedigree-serve
  browser_test.py --program ... --screenshot doc/pedigree-serve.png --input sample
"""

import argparse
import base64
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 0


def skip(why):
    print("browser test skipped: " + why)
    sys.exit(SKIP)


try:
    from selenium import webdriver
    from selenium.common.exceptions import NoAlertPresentException
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support import expected_conditions as EC
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    skip("python3-selenium is not installed (tools/install-deps --ci)")


def line_of_fathers():
    ged = ["0 HEAD", "1 CHAR UTF-8", "1 GEDC", "2 VERS 5.5.1",
           "0 @I1@ INDI", "1 NAME Child /Line/", "1 SEX M",
           "1 BIRT", "2 DATE 1 JAN 1990", "2 PLAC Town, County", "1 FAMC @F1@"]
    for i in range(2, 9):
        name = "<script>alert(1)" if i == 2 else "Father%d" % i
        ged += ["0 @I%d@ INDI" % i, "1 NAME %s /Line/" % name, "1 SEX M",
                "1 FAMS @F%d@" % (i - 1)]
        if i < 8:
            ged.append("1 FAMC @F%d@" % i)
    for f in range(1, 8):
        ged += ["0 @F%d@ FAM" % f, "1 HUSB @I%d@" % (f + 1), "1 CHIL @I%d@" % f]
    return "\n".join(ged + ["0 TRLR", ""])


def ancestry(generations):
    """A complete ancestry: the father of person p is 2p, the mother 2p + 1."""
    persons = (1 << generations) - 1
    ged = ["0 HEAD", "1 CHAR UTF-8", "1 GEDC", "2 VERS 5.5.1"]
    for p in range(1, persons + 1):
        ged += ["0 @I%d@ INDI" % p,
                "1 NAME Given%d /%san/" % (p, chr(65 + p % 26)),
                "1 SEX %s" % ("M" if p == 1 or p % 2 == 0 else "F")]
        if 2 * p + 1 <= persons:
            ged.append("1 FAMC @F%d@" % p)
        if p > 1:
            ged.append("1 FAMS @F%d@" % (p // 2))
    for p in range(1, (persons - 1) // 2 + 1):
        ged += ["0 @F%d@ FAM" % p, "1 HUSB @I%d@" % (2 * p),
                "1 WIFE @I%d@" % (2 * p + 1), "1 CHIL @I%d@" % p]
    return "\n".join(ged + ["0 TRLR", ""])


class Server:
    """pedigree-serve on a free port of 127.0.0.1, stopped at the end."""

    def __init__(self, program, family, tmp):
        env = dict(os.environ, TMPDIR=tmp)
        self.process = subprocess.Popen(
            [program, "--port", "0", "--quiet", family],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, text=True)
        line = self.process.stdout.readline()
        if not line.startswith("Open http://127.0.0.1:"):
            self.process.kill()
            raise SystemExit("pedigree-serve did not start: " + line +
                             self.process.stderr.read())
        self.url = line.split()[1].rstrip("/")

    def stop(self):
        self.process.terminate()
        status = self.process.wait(timeout=20)
        if status != 0:
            raise SystemExit("pedigree-serve ended with %d" % status)


def browser(downloads, profile):
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    driver = shutil.which("chromedriver")
    if not chromium or not driver:
        skip("chromium or chromium-driver is not installed "
             "(tools/install-deps --ci)")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in ["--headless=new", "--no-sandbox", "--disable-gpu",
                 "--no-proxy-server", "--no-first-run",
                 "--disable-background-networking", "--disable-sync",
                 "--disable-component-update", "--disable-default-apps",
                 "--disable-extensions", "--window-size=1500,1100",
                 "--disable-dev-shm-usage", "--user-data-dir=" + profile]:
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    options.add_experimental_option("prefs", {
        "download.default_directory": downloads,
        "download.prompt_for_download": False,
        "plugins.always_open_pdf_externally": True,
    })
    return webdriver.Chrome(service=Service(driver), options=options)


def check(condition, what):
    if not condition:
        raise AssertionError(what)
    print("ok: " + what)


def no_alert(driver):
    try:
        driver.switch_to.alert
        return False
    except NoAlertPresentException:
        return True


def console_errors(driver):
    """The errors the pages logged since the last call (a 404 among them)."""
    return [e["message"] for e in driver.get_log("browser")
            if e["level"] == "SEVERE"]


def viewport_width(driver, width):
    """Makes the page `width` CSS pixels wide, whatever the window adds."""
    driver.set_window_size(width, 1000)
    inner = driver.execute_script("return window.innerWidth")
    driver.set_window_size(2 * width - inner, 1000)


def walk(driver, url, downloads):
    wait = WebDriverWait(driver, 20)
    driver.get(url + "/")
    box = driver.find_element(By.ID, "search")
    box.send_keys("child li")
    wait.until(EC.visibility_of_element_located((By.CSS_SELECTOR, "#results li a")))
    names = [e.text for e in driver.find_elements(By.CSS_SELECTOR, "#results .name")]
    check(names == ["Child Line"], "typing shows the person that matches")
    box.send_keys(Keys.ARROW_DOWN, Keys.ENTER)
    wait.until(EC.url_to_be(url + "/person/@I1@"))
    check(driver.find_elements(By.CSS_SELECTOR, "#chart-picture svg#chart-1")
          and not driver.find_elements(By.CSS_SELECTOR, "pre.sheet"),
          "Enter opens the person with chart 1 typeset")

    driver.find_element(
        By.CSS_SELECTOR, "#chart-picture a.chart[href$='/chart/2#chart']").click()
    wait.until(EC.url_to_be(url + "/person/@I1@/chart/2#chart"))
    check(driver.find_elements(By.CSS_SELECTOR, "#chart-picture svg#chart-2"),
          "a continuation number on the typeset chart opens its chart")
    driver.back()
    wait.until(EC.url_to_be(url + "/person/@I1@"))
    check(driver.find_elements(By.CSS_SELECTOR, "svg#chart-1"),
          "Back shows chart 1 again")
    driver.forward()
    wait.until(EC.url_to_be(url + "/person/@I1@/chart/2#chart"))

    # The printer's page, kept by the links of the page, and back.
    driver.find_element(By.ID, "style-printer").click()
    wait.until(EC.url_to_be(url + "/person/@I1@/chart/2?style=printer#chart"))
    sheet = driver.find_element(By.CSS_SELECTOR, "pre.sheet")
    check("PEDIGREE CHART" in sheet.text and "Chart no. 2" in sheet.text
          and sheet.value_of_css_property("white-space") == "pre",
          "the switch shows the printer's page, its columns kept")
    driver.find_element(By.CSS_SELECTOR, "pre.sheet a.chart[href*='#chart']").click()
    wait.until(EC.url_to_be(url + "/person/@I1@?style=printer#chart"))
    check("Chart no. 1" in driver.find_element(By.CSS_SELECTOR, "pre.sheet").text,
          "its root line leads to chart 1, still the printer's page")
    driver.find_element(By.ID, "style-typeset").click()
    wait.until(EC.url_to_be(url + "/person/@I1@#chart"))
    check(driver.find_elements(By.CSS_SELECTOR, "svg#chart-1"),
          "and the switch goes back to the typeset chart")

    driver.get(url + "/person/@I1@/chart/2")
    driver.find_element(
        By.CSS_SELECTOR, "#chart-picture a.person[href='/person/@I6@']").click()
    wait.until(EC.url_to_be(url + "/person/@I6@"))
    check(driver.find_element(By.TAG_NAME, "h1").text == "Father6 Line",
          "a box on a later chart opens its person")

    driver.get(url + "/")
    box = driver.find_element(By.ID, "search")
    box.send_keys("chld line")
    wait.until(EC.visibility_of_element_located((By.CSS_SELECTOR, "#results li a")))
    check(driver.find_element(By.CSS_SELECTOR, "#results li.more").text
          == "No person matches. Did you mean:",
          "a misspelling offers the nearest names")
    box.send_keys(Keys.ARROW_DOWN, Keys.ENTER)
    wait.until(EC.url_to_be(url + "/person/@I1@"))
    driver.get(url + "/")
    box = driver.find_element(By.ID, "search")
    box.send_keys("chld line")
    wait.until(EC.visibility_of_element_located((By.CSS_SELECTOR, "#results li a")))
    box.send_keys(Keys.ENTER)
    wait.until(EC.url_contains("/find?"))
    check("Did you mean Child Line (@I1@)?"
          in driver.find_element(By.CSS_SELECTOR, "p.nearest").text,
          "Enter alone takes no guess: the find page offers the nearest names")

    driver.get(url + "/")
    box = driver.find_element(By.ID, "search")
    box.send_keys("script")
    first = wait.until(EC.element_to_be_clickable((By.CSS_SELECTOR, "#results li a")))
    check(first.find_element(By.CSS_SELECTOR, ".name").text == "<script>alert(1) Line",
          "a name with markup shows as text in the results")
    first.click()
    wait.until(EC.url_to_be(url + "/person/@I2@"))
    check(driver.find_element(By.TAG_NAME, "h1").text == "<script>alert(1) Line"
          and no_alert(driver), "and on the person's page, where nothing runs")

    driver.find_element(By.ID, "pdf").click()
    deadline = time.time() + 30
    pdf = os.path.join(downloads, "script-alert-1-line.pdf")
    while not os.path.exists(pdf) and time.time() < deadline:
        time.sleep(0.2)
    check(os.path.exists(pdf), "Download PDF saves the document")
    with open(pdf, "rb") as f:
        check(f.read(5) == b"%PDF-", "the download is a PDF")
    printer = os.path.join(downloads, "script-alert-1-line-printer.pdf")
    driver.find_element(By.ID, "other-pdf").click()
    deadline = time.time() + 30
    while not os.path.exists(printer) and time.time() < deadline:
        time.sleep(0.2)
    check(os.path.exists(printer), "the printer's PDF is saved beside it")
    if shutil.which("pdftotext"):
        def words(path):
            return subprocess.run(["pdftotext", path, "-"], capture_output=True,
                                  text=True).stdout
        text = words(pdf)
        check("Chart no. 1" in text and "<script>alert(1) Line" in text
              and "PEDIGREE CHART" not in text,
              "the PDF holds the charts typeset")
        check("PEDIGREE CHART" in words(printer),
              "the printer's PDF holds the printer's pages")
    errors = console_errors(driver)
    check(errors == [], "no page logged an error in the console: %s" % errors)


def sideways(driver):
    """How far the page reaches past the viewport's width, in CSS pixels,
    and the elements that reach past it (for the message)."""
    return driver.execute_script(
        "const past = [];"
        " for (const e of document.querySelectorAll('body *')) {"
        "   const r = e.getBoundingClientRect();"
        "   if (r.right > window.innerWidth + 0.5 && e.offsetParent &&"
        "       getComputedStyle(e.offsetParent).overflowX === 'visible')"
        "     past.push(e.tagName + '#' + e.id + '.' + e.className + ' ' +"
        "               Math.round(r.right));"
        " }"
        " return [document.documentElement.scrollWidth - window.innerWidth,"
        "         past.slice(0, 5)]")


def picture_box(driver):
    return driver.execute_script(
        "const r = document.querySelector('#chart-picture svg')"
        ".getBoundingClientRect();"
        " return [r.left, r.right, r.top, r.height, window.innerWidth,"
        " window.innerHeight]")


def fitted(driver, url):
    """The typeset chart fits the window: whole at 1280 px, scaled at 400."""
    wait = WebDriverWait(driver, 20)
    viewport_width(driver, 1280)
    driver.get(url + "/person/@I1@")
    left, right, _, height, inner, _ = picture_box(driver)
    check(sideways(driver)[0] <= 0 and left >= 0 and right <= inner
          and right - left > 1000,
          "at 1280 px the whole typeset chart is in view, %d px wide, no "
          "sideways scrolling" % (right - left))
    driver.find_element(
        By.CSS_SELECTOR, "#chart-picture a.chart[href$='/chart/2#chart']").click()
    wait.until(EC.url_to_be(url + "/person/@I1@/chart/2#chart"))
    wait.until(lambda d: d.execute_script("return window.scrollY") > 0)
    _, _, top, _, _, inner_height = picture_box(driver)
    check(0 <= top < inner_height, "a continuation opens with its chart in view")

    viewport_width(driver, 400)
    for path in ["/person/@I1@", "/person/@I1@/chart/2",
                 "/person/@I1@?style=printer", "/person/@I1@/index",
                 "/person/@I1@/charts", "/"]:
        driver.get(url + path)
        past, elements = sideways(driver)
        check(past <= 0, "at 400 px %s does not scroll sideways%s" %
              (path, " (past it: %s)" % elements if past > 0 else ""))
    driver.get(url + "/person/@I1@")
    left, right, _, _, inner, _ = picture_box(driver)
    check(left >= 0 and right <= inner, "at 400 px the chart scales to the width")

    # Printed: the search bar and the navigation gone, the chart whole on
    # one sheet.
    viewport_width(driver, 1280)
    driver.get(url + "/person/@I1@/chart/2")
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
    try:
        hidden = driver.execute_script(
            "return ['search', 'chart-nav', 'chart-style'].every(id =>"
            " getComputedStyle(document.getElementById(id)).display === 'none'"
            " || document.getElementById(id).offsetParent === null)")
        left, right, _, _, inner, _ = picture_box(driver)
        link = driver.execute_script(
            "return getComputedStyle(document.querySelector('#chart-nav a'))"
            ".textDecorationLine")
        check(hidden and left >= 0 and right <= inner,
              "in print the search bar and the navigation are hidden, the "
              "chart whole")
        check(link == "none", "printed links lose their decoration")
    finally:
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
    printed = base64.b64decode(driver.execute_cdp_cmd(
        "Page.printToPDF", {"preferCSSPageSize": True})["data"])
    pages = len(re.findall(rb"/Type\s*/Page[^s]", printed))
    check(pages == 1, "a chart prints on one sheet (%d)" % pages)
    errors = console_errors(driver)
    check(errors == [], "no console errors when fitted: %s" % errors)


def wide(driver, url):
    """At 1280 px on the printer's page: a continuation opens at its chart,
    the lists beside it."""
    wait = WebDriverWait(driver, 20)
    viewport_width(driver, 1280)
    driver.get(url + "/person/@I1@?style=printer")
    driver.find_element(By.CSS_SELECTOR, "pre.sheet a.chart[href$='/chart/2?style=printer#chart']").click()
    wait.until(EC.url_to_be(url + "/person/@I1@/chart/2?style=printer#chart"))
    wait.until(lambda d: d.execute_script("return window.scrollY") > 0)
    top, height = driver.execute_script(
        "return [document.querySelector('pre.sheet').getBoundingClientRect().top,"
        " window.innerHeight]")
    check(0 <= top < height, "a continuation opens with its chart in view")
    sheet = driver.find_element(By.CSS_SELECTOR, ".sheet-area").rect
    side = driver.find_element(By.CSS_SELECTOR, "aside.side").rect
    whole = driver.execute_script(
        "const s = document.querySelector('pre.sheet');"
        " return s.scrollWidth <= s.clientWidth")
    check(side["x"] >= sheet["x"] + sheet["width"] and abs(side["y"] - sheet["y"]) < 5
          and whole, "at 1280 px the chart list and the index stand beside the whole chart")
    viewport_width(driver, 1500)
    errors = console_errors(driver)
    check(errors == [], "no console errors at 1280 px: %s" % errors)


def large(driver, url, downloads):
    """A large cascade: the page follows it, the PDF says how far it is."""
    driver.get(url + "/person/@I1@")
    heading = driver.find_element(By.ID, "chart")
    check("still being made" in heading.text,
          "chart 1 comes before its large cascade is made")
    driver.execute_script("window.notReloaded = true")
    WebDriverWait(driver, 90).until(
        lambda d: d.find_element(By.ID, "chart").text.startswith("Chart 1 of "))
    charts = int(driver.find_element(By.ID, "chart").text.split()[-1])
    listed = len(driver.find_elements(By.CSS_SELECTOR, "#chart-list li"))
    index = driver.find_elements(By.CSS_SELECTOR, "#index-lines li a")
    check(driver.execute_script("return window.notReloaded === true")
          and charts > 400 and listed == 400 and len(index) == 400
          and index[0].get_attribute("href").endswith("#chart")
          and not driver.find_elements(By.ID, "index-note")
          and driver.find_elements(By.CSS_SELECTOR, "#whole-index a"),
          "the page follows its cascade without a reload: %d charts" % charts)

    for style, words, name in [
            ("", r"Typesetting the PDF: chart [1-9]\d* of [1-9]\d*", "given1-ban.pdf"),
            ("?style=printer", r"Drawing the PDF: page [1-9]\d* of [1-9]\d*",
             "given1-ban-printer.pdf")]:
        driver.get(url + "/person/@I1@" + style)
        driver.find_element(By.ID, "pdf").click()
        progress = driver.find_element(By.ID, "pdf-progress")
        WebDriverWait(driver, 60, poll_frequency=0.05).until(
            lambda d: re.search(words, progress.text))
        check(True, "Download PDF says how far it is: " + progress.text.strip())
        WebDriverWait(driver, 120).until(lambda d: "The PDF is made" in progress.text)
        pdf = os.path.join(downloads, name)
        deadline = time.time() + 30
        while not os.path.exists(pdf) and time.time() < deadline:
            time.sleep(0.2)
        check(os.path.exists(pdf), "the PDF is saved under the person's name")
        if shutil.which("pdfinfo"):
            info = subprocess.run(["pdfinfo", pdf], capture_output=True,
                                  text=True).stdout
            check("Pedigree charts of Given1 Ban" in info,
                  "the PDF's title names the person")
    errors = console_errors(driver)
    check(errors == [], "no console errors on the large cascade: %s" % errors)


def screenshot(driver, url, path):
    driver.get(url + "/person/@I1@/chart/2?spouse=@I2@")
    WebDriverWait(driver, 20).until(
        EC.presence_of_element_located((By.CSS_SELECTOR, "#chart-picture svg")))
    driver.execute_script("document.getElementById('chart').scrollIntoView()")
    driver.save_screenshot(path)
    print("wrote " + path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", required=True, help="the built pedigree-serve")
    parser.add_argument("--input", help="a family file (default: one made here)")
    parser.add_argument("--screenshot", help="only write a screenshot to this PNG")
    args = parser.parse_args()
    if not os.access(args.program, os.X_OK):
        skip(args.program + " is not built")
    work = tempfile.mkdtemp(prefix="serve-browser-")
    try:
        tmp = os.path.join(work, "tmp")
        downloads = os.path.join(work, "downloads")
        os.makedirs(tmp)
        os.makedirs(downloads)
        family = args.input
        if not family:
            family = os.path.join(work, "line.ged")
            with open(family, "w", encoding="utf-8") as f:
                f.write(line_of_fathers())
        server = Server(args.program, family, tmp)
        try:
            driver = browser(downloads, os.path.join(work, "profile"))
            try:
                if args.screenshot:
                    screenshot(driver, server.url, args.screenshot)
                else:
                    walk(driver, server.url, downloads)
                    fitted(driver, server.url)
                    wide(driver, server.url)
            finally:
                driver.quit()
        finally:
            server.stop()
        if not args.screenshot and not args.input:
            big = os.path.join(work, "ancestry.ged")
            with open(big, "w", encoding="utf-8") as f:
                f.write(ancestry(15))
            server = Server(args.program, big, tmp)
            try:
                driver = browser(downloads, os.path.join(work, "profile-large"))
                try:
                    large(driver, server.url, downloads)
                finally:
                    driver.quit()
            finally:
                server.stop()
        check(os.listdir(tmp) == [], "the server left nothing in TMPDIR")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

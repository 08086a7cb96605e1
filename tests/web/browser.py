"""Browsers for the page's tests, all from Python through one small interface: Debian's headless chromium
over its DevTools protocol, headless firefox-esr over WebDriver BiDi, and WebKitGTK's MiniBrowser over
classic WebDriver (WebKitWebDriver) on a private X server; and a static web server on 127.0.0.1. For a
screen reader, Chromium or Firefox runs in a window on a desktop session of the test's own instead. Each
browser and server is started by the test that uses it, with a profile of its own in a temporary folder,
and stopped by its own process id; nothing is downloaded."""

import base64
import functools
import hashlib
import http
import http.server
import io
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.parse
import urllib.request

import websocket
from PIL import Image, ImageChops

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from waiting import wait_for  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import serve_web  # noqa: E402
# The page's static files, and the page with the program built without its stored layout, as the build
# names them to CTest (tests/web/CMakeLists.txt).
WEB_SITE = os.environ.get("KRUHY_WEB_SITE")
WITHOUT_LAYOUT = os.environ.get("KRUHY_WEB_WITHOUT_LAYOUT")
VIEWPORT = (1024, 768)


def require_site(folder=WEB_SITE):
    if not folder:
        raise AssertionError("KRUHY_WEB_SITE names no folder: run the tests through ctest, or set it")
    if not os.path.isfile(os.path.join(folder, "index.html")):
        raise AssertionError(f"{folder}/index.html is missing: build the page first with `make web`")
    return folder


# Scripts that a page runs before its own, for a browser whose remote control cannot add one (WebKit's
# classic WebDriver): the page is asked for with `?kruhy-preload=NUMBER`, and every server of the tests
# then puts the script of that number first in the page's head, as a file of the same origin.
PRELOAD_PARAMETER = "kruhy-preload"
PRELOAD_PATH = "/kruhy-preload/"
PRELOADS = {}


def register_preload(source):
    """The number under which the servers give that script to a page that asks for it."""
    number = str(len(PRELOADS) + 1)
    PRELOADS[number] = source
    return number


class StaticServer:
    """Serves a folder on 127.0.0.1 at a free port from a thread of the test's own process, with the
    headers of a host: `headers(path)` gives the headers sent beside each answer (by default those of
    `make serve-web`), and `validator` how the host tells one version of a file from another, by its
    time ("last-modified", as Python's own server, nginx and Apache by default) or by an entity tag
    ("etag", without a time). The server keeps the paths asked for, and the reports of policy
    violations posted to /csp-report. Where `held(path)` is true, the answer waits until release(), as
    a slow network would keep it."""

    class Handler(http.server.SimpleHTTPRequestHandler):
        extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **serve_web.TYPES}

        def log_message(self, *args):
            pass

        def send_head(self):
            self.server.requests.append(self.path)
            self.etag = None
            if self.server.validator == "etag":
                path = self.translate_path(self.path)
                if os.path.isdir(path):
                    path = os.path.join(path, "index.html")
                if os.path.isfile(path):
                    with open(path, "rb") as file:
                        self.etag = '"' + hashlib.sha1(file.read()).hexdigest() + '"'
                    if self.etag in (tag.strip() for tag in self.headers.get("If-None-Match", "").split(",")):
                        self.send_response(http.HTTPStatus.NOT_MODIFIED)
                        self.end_headers()
                        return None
                del self.headers["If-Modified-Since"]
            return super().send_head()

        def send_header(self, keyword, value):
            if keyword.lower() == "last-modified" and self.server.validator != "last-modified":
                return
            super().send_header(keyword, value)

        def do_GET(self):
            address = urllib.parse.urlsplit(self.path)
            if self.server.held(address.path):
                self.server.released.wait()
            if address.path.startswith(PRELOAD_PATH):
                source = PRELOADS.get(address.path[len(PRELOAD_PATH):].removesuffix(".js"))
                return self.send_text(source, "text/javascript") if source is not None else self.send_error(404)
            number = urllib.parse.parse_qs(address.query).get(PRELOAD_PARAMETER, [None])[0]
            path = self.translate_path(address.path)
            if os.path.isdir(path):
                path = os.path.join(path, "index.html")
            if number in PRELOADS and path.endswith(".html") and os.path.isfile(path):
                self.server.requests.append(self.path)
                with open(path, encoding="utf-8") as file:
                    page = file.read()
                script = f'<script src="{PRELOAD_PATH}{number}.js"></script>'
                head = re.search(r"<head[^>]*>", page)
                at = head.end() if head else 0
                return self.send_text(page[:at] + script + page[at:], "text/html")
            return super().do_GET()

        def send_text(self, text, kind):
            data = text.encode("utf-8")
            self.send_response(200)
            self.send_header("Content-Type", f"{kind}; charset=utf-8")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def end_headers(self):
            if getattr(self, "etag", None):
                self.send_header("ETag", self.etag)
            for keyword, value in self.server.headers(self.path).items():
                self.send_header(keyword, value)
            super().end_headers()

        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
            if self.path != "/csp-report":
                self.send_error(http.HTTPStatus.METHOD_NOT_ALLOWED)
                return
            self.server.reports.append(json.loads(body or b"null"))
            self.send_response(http.HTTPStatus.NO_CONTENT)
            self.end_headers()

    def __init__(self, folder, headers=None, validator="last-modified", held=None):
        self.folder = folder
        handler = functools.partial(self.Handler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.server.daemon_threads = True
        self.server.headers = headers or (lambda path: {"Cache-Control": serve_web.cache_control(path)})
        self.server.validator = validator
        self.server.held = held or (lambda path: False)
        self.server.released = threading.Event()
        self.server.requests = []
        self.server.reports = []
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"

    @property
    def requests(self):
        return list(self.server.requests)

    @property
    def reports(self):
        return list(self.server.reports)

    def release(self):
        """Sends the answers held so far and those asked for from now on."""
        self.server.released.set()

    def stop(self):
        self.release()
        self.server.shutdown()
        self.server.server_close()


def site_files(folder):
    """The files of a site that are named after their content, as paths from the site's top."""
    return {os.path.relpath(os.path.join(top, name), folder).replace(os.sep, "/")
            for top, _, names in os.walk(folder) for name in names if serve_web.HASHED.search(name)}


class Picture:
    """A screenshot as RGB pixels, read as 0xRRGGBB."""

    def __init__(self, image):
        self.image = image.convert("RGB")
        self.width, self.height = self.image.size

    @classmethod
    def from_png(cls, data):
        return cls(Image.open(io.BytesIO(data)))

    @classmethod
    def from_file(cls, path, box=None):
        image = Image.open(path)
        return cls(image.crop(box) if box else image)

    def rgb(self, x, y):
        r, g, b = self.image.getpixel((x, y))
        return r << 16 | g << 8 | b

    def colours(self):
        return {r << 16 | g << 8 | b for _, (r, g, b) in self.image.getcolors(self.width * self.height)}

    def bounds(self, colour):
        """(left, top, right, bottom) of the pixels of that colour, edges included; None if there are none."""
        values = (colour >> 16 & 255, colour >> 8 & 255, colour & 255)
        bands = [band.point(lambda v, wanted=wanted: 255 if v == wanted else 0)
                 for band, wanted in zip(self.image.split(), values)]
        mask = ImageChops.multiply(ImageChops.multiply(bands[0], bands[1]), bands[2])
        box = mask.getbbox()
        return box and (box[0], box[1], box[2] - 1, box[3] - 1)

    def scaled_down(self, factor):
        """Each factor × factor block as one pixel, or None when a block is not of one colour."""
        small = self.image.resize((self.width // factor, self.height // factor), Image.NEAREST)
        if small.resize((self.width, self.height), Image.NEAREST).tobytes() != self.image.tobytes():
            return None
        return Picture(small)

    def __eq__(self, other):
        return isinstance(other, Picture) and self.image.size == other.image.size and \
            self.image.tobytes() == other.image.tobytes()

    def differences(self, other, limit=5):
        """A few pixels where two pictures of one size differ, for a failure's message."""
        found = []
        for y in range(self.height):
            for x in range(self.width):
                if self.rgb(x, y) != other.rgb(x, y):
                    found.append(((x, y), hex(self.rgb(x, y)), hex(other.rgb(x, y))))
                    if len(found) >= limit:
                        return found
        return found


class Browser:
    """What the tests ask of a browser. A page is a tab of its own; every call waits for its answer."""

    name = "browser"

    def __init__(self, dark=False, desktop=None):
        """Headless, unless `desktop` is the environment of a desktop session (its display and its buses):
        then the browser opens a window there, as people use it, and a screen reader can read it."""
        self.profile = tempfile.mkdtemp(prefix=f"kruhy-{self.name}-")
        self.log_path = os.path.join(self.profile, "browser.log")
        self.dark = dark
        self.desktop = desktop
        self.process = None

    def launch(self, command, banner):
        self.log = open(self.log_path, "wb")
        self.process = subprocess.Popen(command, stdout=self.log, stderr=subprocess.STDOUT, env=self.desktop,
                                        stdin=subprocess.DEVNULL, start_new_session=True)

        def address():
            if self.process.poll() is not None:
                raise AssertionError(f"{self.name} ended at start: {self.log_text()[-2000:]}")
            found = re.search(banner, self.log_text())
            return found and found.group(1)
        return wait_for(address, timeout=60, what=f"{self.name}'s remote control address")

    def log_text(self):
        with open(self.log_path, "rb") as log:
            return log.read().decode(errors="replace")

    def close(self):
        """Ends the browser, its own process group, by the id it was started with."""
        if self.process and self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
                self.process.wait(timeout=10)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                try:
                    os.killpg(self.process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                self.process.wait()
        if getattr(self, "log", None):
            self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def pids(self):
        """The browser's processes: its first one and every process in its process group."""
        pids = []
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    if os.getpgid(int(entry)) == self.process.pid:
                        pids.append(int(entry))
                except ProcessLookupError:
                    pass
        return pids


class Connection:
    """A JSON message channel over a WebSocket: commands with ids; the events between replies are passed over."""

    def __init__(self, url):
        # A command waits as long as the page takes: a text of millions of characters in an entry takes
        # a browser a minute or more to lay out.
        self.socket = websocket.create_connection(url, suppress_origin=True, timeout=300)
        self.next_id = 0

    def call(self, method, params=None, error=RuntimeError, **extra):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}, **extra}
        self.socket.send(json.dumps(message))
        while True:
            reply = json.loads(self.socket.recv())
            if reply.get("id") == self.next_id:
                if "error" in reply and reply["error"]:
                    raise error(f"{method}: {reply['error']} {reply.get('message', '')}")
                return reply.get("result", {})

    def close(self):
        self.socket.close()


class Page:
    """One tab: navigation, script, real input events and screenshots. Coordinates are CSS pixels."""

    def evaluate(self, expression):
        """The JSON value of a script expression (which may be a promise) in the page."""
        raise NotImplementedError

    def wait(self, expression, timeout=20.0, what=None):
        return wait_for(lambda: self.evaluate(expression), timeout=timeout, what=what or expression)

    def start_loading(self, url):
        """Starts to load the page and returns at once, without waiting for its load to end."""
        raise NotImplementedError

    def wait_in_new_document(self, expression, timeout=20.0, what=None):
        """Waits for the expression in the document that a load started: until it is there, a script
        may find the one before, or none."""
        def value():
            try:
                return self.evaluate(expression)
            except (AssertionError, RuntimeError):
                return False
        return wait_for(value, timeout=timeout, what=what or expression)

    def rect(self, selector):
        return self.evaluate(f"""(() => {{ const r = document.querySelector({json.dumps(selector)})
            .getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; }})()""")

    def click_on(self, selector):
        left, top, width, height = self.rect(selector)
        self.click(left + width / 2, top + height / 2)

    def screenshot_of(self, selector):
        left, top, width, height = self.rect(selector)
        return self.screenshot(left, top, width, height)

    def set_device_pixel_ratio(self, ratio):
        self.set_viewport(*VIEWPORT, ratio)

    def set_viewport(self, width, height, ratio=1, mobile=False):
        """The viewport's size in CSS pixels and its device pixel ratio; `mobile` also asks for a phone's
        or a tablet's handling of the page's viewport settings and for a touch screen, where the engine
        emulates them."""
        raise NotImplementedError

    def tap(self, x, y):
        """A tap of one finger at a point of the viewport: touch input only, no mouse."""
        raise NotImplementedError

    def tap_on(self, selector):
        left, top, width, height = self.rect(selector)
        self.tap(left + width / 2, top + height / 2)

    def focused(self):
        """What has the focus: its text or its accessible name, and its tag."""
        return self.evaluate("""(() => { const e = document.activeElement;
            return e ? [e.tagName.toLowerCase(), e.getAttribute('aria-label') || e.textContent || e.value || ''] : null;
            })()""")


class ChromiumPage(Page):
    KEYS = {"Tab": ("Tab", "Tab", 9, None), "Enter": ("Enter", "Enter", 13, "\r"),
            "Escape": ("Escape", "Escape", 27, None), " ": (" ", "Space", 32, " "),
            "a": ("a", "KeyA", 65, "a")}

    def __init__(self, browser, target, session):
        self.browser, self.target, self.session = browser, target, session

    def call(self, method, **params):
        return self.browser.connection.call(method, params, sessionId=self.session)

    def loaded_after(self, navigate, what):
        """Runs navigate() and waits for the load of the document that it brings: the document before
        it may be loaded already, so the new one is told apart by its time origin."""
        before = self.evaluate("performance.timeOrigin")

        def loaded():
            try:
                return self.evaluate(f"performance.timeOrigin !== {before!r} && document.readyState === 'complete'")
            except (AssertionError, RuntimeError):
                return False         # between the two documents
        navigate()
        wait_for(loaded, what=what)

    def goto(self, url):
        self.loaded_after(lambda: self.call("Page.navigate", url=url), f"{url} loaded")

    def start_loading(self, url):
        self.call("Page.navigate", url=url)

    def reload(self):
        self.loaded_after(lambda: self.call("Page.reload", ignoreCache=False), "the page reloaded")

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, awaitPromise=True, returnByValue=True)
        if "exceptionDetails" in result:
            raise AssertionError(f"script failed: {expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def preload(self, source):
        self.call("Page.addScriptToEvaluateOnNewDocument", source=source)

    def click(self, x, y):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def press(self, key, shift=False):
        name, code, number, text = self.KEYS[key]
        common = {"key": name, "code": code, "windowsVirtualKeyCode": number, "modifiers": 8 if shift else 0}
        self.call("Input.dispatchKeyEvent", type="keyDown" if text else "rawKeyDown", **common,
                  **({"text": text} if text else {}))
        self.call("Input.dispatchKeyEvent", type="keyUp", **common)

    def select_all(self):
        common = {"key": "a", "code": "KeyA", "windowsVirtualKeyCode": 65, "modifiers": 2}
        self.call("Input.dispatchKeyEvent", type="rawKeyDown", **common, commands=["selectAll"])
        self.call("Input.dispatchKeyEvent", type="keyUp", **common)

    def type(self, text):
        self.call("Input.insertText", text=text)

    def screenshot(self, left, top, width, height):
        data = self.call("Page.captureScreenshot", format="png",
                         clip={"x": left, "y": top, "width": width, "height": height, "scale": 1})["data"]
        return Picture.from_png(base64.b64decode(data))

    def set_viewport(self, width, height, ratio=1, mobile=False):
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=ratio,
                  mobile=mobile)
        self.call("Emulation.setTouchEmulationEnabled", enabled=mobile, maxTouchPoints=5)

    def tap(self, x, y):
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def accessibility_tree(self):
        return self.call("Accessibility.getFullAXTree")["nodes"]

    def close(self):
        self.browser.connection.call("Target.closeTarget", {"targetId": self.target})


class Chromium(Browser):
    name = "chromium"

    def __init__(self, dark=False, desktop=None):
        super().__init__(dark, desktop)
        # In a window, Chromium tells the accessibility bus of its pages only when asked to, and keeps its
        # infobar (--test-type) and its offer to translate out of what a screen reader reads.
        mode = ["--headless"]
        if desktop:
            mode = ["--force-renderer-accessibility", "--test-type"]
            os.mkdir(os.path.join(self.profile, "Default"))
            with open(os.path.join(self.profile, "Default", "Preferences"), "w") as preferences:
                json.dump({"translate": {"enabled": False}}, preferences)
        command = ["chromium", *mode, "--no-sandbox", "--remote-debugging-port=0",
                   f"--user-data-dir={self.profile}", "--no-first-run", "--no-default-browser-check",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                   "--disable-backgrounding-occluded-windows", "--mute-audio", "--hide-scrollbars",
                   f"--window-size={VIEWPORT[0]},{VIEWPORT[1]}", "about:blank"]
        try:
            url = self.launch(command, r"DevTools listening on (ws://\S+)")
            self.connection = Connection(url)
        except Exception:
            self.close()
            raise

    def new_page(self, url="about:blank"):
        """A new tab; opened with the page's address, the page has the keyboard's focus in a window, not
        the address bar as a new blank tab does."""
        target = self.connection.call("Target.createTarget", {"url": url})["targetId"]
        session = self.connection.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = ChromiumPage(self, target, session)
        page.call("Page.enable")
        page.call("Runtime.enable")
        page.set_device_pixel_ratio(1)
        if self.dark:
            page.call("Emulation.setEmulatedMedia", features=[{"name": "prefers-color-scheme", "value": "dark"}])
        return page

    def close(self):
        if getattr(self, "connection", None):
            try:
                self.connection.call("Browser.close")
            except Exception:
                pass
            self.connection.close()
        super().close()


class InputActions:
    """Clicks and keys as WebDriver's input actions, which WebDriver BiDi and classic WebDriver share; the
    page sends them with its own `actions`."""

    KEYS = {"Tab": "\ue004", "Enter": "\ue007", "Escape": "\ue00c", " ": " ", "a": "a"}

    def click(self, x, y):
        self.actions({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                      "actions": [{"type": "pointerMove", "x": int(x), "y": int(y)},
                                  {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]})

    def tap(self, x, y):
        self.actions({"type": "pointer", "id": "finger", "parameters": {"pointerType": "touch"},
                      "actions": [{"type": "pointerMove", "x": int(x), "y": int(y)},
                                  {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]})

    def press(self, key, shift=False):
        value = self.KEYS[key]
        steps = [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]
        if shift:
            steps = [{"type": "keyDown", "value": "\ue008"}] + steps + [{"type": "keyUp", "value": "\ue008"}]
        self.actions({"type": "key", "id": "keyboard", "actions": steps})

    def select_all(self):
        self.actions({"type": "key", "id": "keyboard", "actions": [
            {"type": "keyDown", "value": "\ue009"}, {"type": "keyDown", "value": "a"},
            {"type": "keyUp", "value": "a"}, {"type": "keyUp", "value": "\ue009"}]})

    def type(self, text):
        steps = []
        for character in text:
            steps += [{"type": "keyDown", "value": character}, {"type": "keyUp", "value": character}]
        self.actions({"type": "key", "id": "keyboard", "actions": steps})


class FirefoxPage(InputActions, Page):
    def __init__(self, browser, context):
        self.browser, self.context = browser, context

    def call(self, method, **params):
        return self.browser.connection.call(method, params)

    def goto(self, url):
        self.call("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def start_loading(self, url):
        self.call("browsingContext.navigate", context=self.context, url=url, wait="none")

    def reload(self):
        self.call("browsingContext.reload", context=self.context, wait="complete")

    def evaluate(self, expression):
        result = self.call("script.evaluate", expression=f"(async () => JSON.stringify(await ({expression})))()",
                           target={"context": self.context}, awaitPromise=True)
        if result.get("type") == "exception":
            raise AssertionError(f"script failed: {expression}: {result['exceptionDetails']}")
        value = result["result"].get("value")
        return None if value is None else json.loads(value)

    def preload(self, source):
        self.call("script.addPreloadScript", functionDeclaration=f"() => {{ {source} }}",
                  contexts=[self.context])

    def actions(self, *sources):
        self.call("input.performActions", context=self.context, actions=list(sources))

    def screenshot(self, left, top, width, height):
        data = self.call("browsingContext.captureScreenshot", context=self.context, origin="viewport",
                         clip={"type": "box", "x": left, "y": top, "width": width, "height": height})["data"]
        return Picture.from_png(base64.b64decode(data))

    def set_viewport(self, width, height, ratio=1, mobile=False):
        # Firefox on the desktop has no mobile mode: the page's viewport settings are not applied, and
        # the touch actions below stand in for the screen.
        self.call("browsingContext.setViewport", context=self.context,
                  viewport={"width": width, "height": height}, devicePixelRatio=ratio)

    def close(self):
        self.call("browsingContext.close", context=self.context)


class Firefox(Browser):
    name = "firefox"
    PREFERENCES = {
        "browser.shell.checkDefaultBrowser": False,
        "browser.startup.homepage_override.mstone": "ignore",
        "browser.aboutwelcome.enabled": False,
        "datareporting.policy.dataSubmissionEnabled": False,
        "toolkit.telemetry.reportingpolicy.firstRun": False,
        "app.update.disabledForTesting": True,
        "browser.tabs.warnOnClose": False,
        # Timers of a tab in the background are not slowed down: every tab of the tests is in front.
        "dom.min_background_timeout_value": 4,
    }

    def __init__(self, dark=False, desktop=None):
        super().__init__(dark, desktop)
        preferences = dict(self.PREFERENCES)
        if dark:
            preferences["ui.systemUsesDarkTheme"] = 1
            preferences["layout.css.prefers-color-scheme.content-override"] = 0
        with open(os.path.join(self.profile, "user.js"), "w") as user:
            for name, value in preferences.items():
                user.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        command = ["firefox-esr", *([] if desktop else ["--headless"]), "--no-remote", "--profile", self.profile,
                   "--remote-debugging-port=0", "about:blank"]
        try:
            address = self.launch(command, r"WebDriver BiDi listening on (ws://\S+)")
            self.connection = Connection(address + "/session")
            self.connection.call("session.new", {"capabilities": {}})
        except Exception:
            self.close()
            raise

    def new_page(self, url="about:blank"):
        context = self.connection.call("browsingContext.create", {"type": "tab"})["context"]
        page = FirefoxPage(self, context)
        page.set_device_pixel_ratio(1)
        if url != "about:blank":
            page.goto(url)
        return page

    def close(self):
        if getattr(self, "connection", None):
            try:
                self.connection.call("session.end")
            except Exception:
                pass
            self.connection.close()
        super().close()


class WebDriver:
    """A classic W3C WebDriver session over HTTP on 127.0.0.1: one WebKitWebDriver with its MiniBrowser,
    on the X display given, at a whole device pixel ratio (GTK's scale, which the driver's browser takes
    from its environment)."""

    MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"

    def __init__(self, owner, display, ratio):
        self.owner = owner
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        self.address = f"http://127.0.0.1:{port}"
        environment = dict(os.environ, DISPLAY=display, GDK_BACKEND="x11", GDK_SCALE=str(ratio),
                           XDG_RUNTIME_DIR=owner.profile, HOME=owner.profile)
        environment.pop("WAYLAND_DISPLAY", None)
        if owner.dark:
            environment["GTK_THEME"] = "Adwaita:dark"
        self.process = subprocess.Popen(["WebKitWebDriver", f"--port={port}", "--host=127.0.0.1"],
                                        stdout=owner.log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                        env=environment, start_new_session=True)

        def ready():
            if self.process.poll() is not None:
                raise AssertionError(f"WebKitWebDriver ended at start: {owner.log_text()[-2000:]}")
            try:
                return self.request("GET", "/status")["ready"]
            except OSError:
                return False
        wait_for(ready, timeout=60, what="WebKitWebDriver")
        options = {"binary": self.MINIBROWSER, "args": ["--automation"]}
        self.session = self.request("POST", "/session", {"capabilities": {"alwaysMatch": {
            "browserName": "MiniBrowser", "webkitgtk:browserOptions": options}}})["sessionId"]
        # The session's first window stays open, empty, so that closing a page never ends the session,
        # and new windows are opened from it.
        self.current = self.home = self.command("GET", "/window")
        # Scripts wait without a time limit of their own (the tests' waits have theirs), so that WebKit
        # starts no timer of the page's for them, which a test's own clock would hold.
        self.command("POST", "/timeouts", {"script": None})

    def request(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.address + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=300) as response:
                return json.loads(response.read())["value"]
        except urllib.error.HTTPError as error:
            value = json.loads(error.read() or b"{}").get("value", {})
            raise AssertionError(f"{method} {path}: {value.get('error')}: {value.get('message')}") from None

    def command(self, method, path, body=None, window=None):
        """A command of the session, in `window` (a window's handle) if given."""
        if window and window != self.current:
            self.request("POST", f"/session/{self.session}/window", {"handle": window})
            self.current = window
        return self.request(method, f"/session/{self.session}{path}", body)

    def close(self):
        try:
            self.request("DELETE", f"/session/{self.session}")
        except Exception:
            pass
        stop_group(self.process)


def stop_group(process):
    """Ends a process that was started in a session of its own, and its group, by its id."""
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
            process.wait(timeout=10)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()


class WebKitPage(InputActions, Page):
    # The WebKit window's content is 1024 × 768 CSS pixels; its toolbar lies above.
    WINDOW = {"x": 0, "y": 0}

    def __init__(self, browser):
        self.browser = browser
        self.ratio = 1
        self.viewport = VIEWPORT
        self.loaded = False
        self.preloads = []
        self.open_window(browser.driver(1))

    def open_window(self, driver):
        self.driver = driver
        self.window = driver.command("POST", "/window/new", {"type": "window"}, window=driver.home)["handle"]
        self.size_window(*self.viewport)

    def size_window(self, width, height):
        """Sizes the window so that its content, the viewport, is width × height CSS pixels."""
        self.call("POST", "/window/rect", {**self.WINDOW, "width": width, "height": height})
        # The toolbar takes part of the window's height: the window grows by as much.
        shown = tuple(self.evaluate("[innerWidth, innerHeight]"))
        if shown != (width, height):
            self.call("POST", "/window/rect", {**self.WINDOW, "width": 2 * width - shown[0],
                                               "height": 2 * height - shown[1]})

    def call(self, method, path, body=None):
        return self.driver.command(method, path, body, window=self.window)

    def with_preloads(self, url):
        if not self.preloads:
            return url
        address = urllib.parse.urlsplit(url)
        query = urllib.parse.urlencode([(PRELOAD_PARAMETER, self.preloads[-1])])
        return urllib.parse.urlunsplit(address._replace(query=f"{address.query}&{query}" if address.query else query))

    def goto(self, url):
        self.loaded = True
        self.call("POST", "/url", {"url": self.with_preloads(url)})
        self.wait("document.readyState === 'complete'", what=f"{url} loaded")

    def start_loading(self, url):
        # The driver's own navigation waits for the load; the page's own does not.
        self.evaluate(f"(() => {{ location.assign({json.dumps(self.with_preloads(url))}); return true; }})()")

    def reload(self):
        self.call("POST", "/refresh", {})
        self.wait("document.readyState === 'complete'", what="the page reloaded")

    def evaluate(self, expression):
        script = f"""const done = arguments[arguments.length - 1];
            (async () => JSON.stringify(await ({expression})))().then(
                value => done({{value}}), error => done({{error: String(error && error.stack || error)}}));"""
        try:
            result = self.call("POST", "/execute/async", {"script": script, "args": []})
        except AssertionError as error:
            raise AssertionError(f"script failed: {expression}: {error}") from None
        if "error" in result:
            raise AssertionError(f"script failed: {expression}: {result['error']}")
        value = result.get("value")
        return None if value is None else json.loads(value)

    def preload(self, source):
        # One script before the page's own: the scripts given so far, in order.
        self.preloads.append(register_preload("\n".join(
            [PRELOADS[number] for number in self.preloads[-1:]] + [f"(() => {{ {source} }})();"])))

    def actions(self, *sources):
        self.call("POST", "/actions", {"actions": list(sources)})
        self.call("DELETE", "/actions")

    def screenshot(self, left, top, width, height):
        """The viewport's screenshot, in device pixels, cut to the box. WebKit's screenshot is the last frame
        shown, so the page shows two more frames first, the second after what the first drew."""
        self.evaluate("new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))")
        picture = Picture.from_png(base64.b64decode(self.call("GET", "/screenshot")))
        scale = picture.width / self.viewport[0]
        box = tuple(round(v * scale) for v in (left, top, left + width, top + height))
        return Picture(picture.image.crop(box))

    def set_viewport(self, width, height, ratio=1, mobile=False):
        """A whole ratio is GTK's scale of a browser of its own; WebKitGTK knows no fractional one. WebKitGTK
        is a desktop engine: it applies no page's viewport settings as a phone's does, so `mobile` changes
        nothing here, and the touch actions stand in for the screen."""
        if ratio != int(ratio):
            raise unittest.SkipTest(f"WebKitGTK's scale is a whole number, so a device pixel ratio of {ratio} "
                                    f"cannot be set (its WebDriver has no command for it)")
        if ratio != self.ratio:
            if self.loaded:
                raise unittest.SkipTest("a page cannot move to another device pixel ratio in WebKitGTK here: "
                                        "each whole ratio is a browser of its own")
            self.close()
            self.ratio, self.viewport = int(ratio), (width, height)
            self.open_window(self.browser.driver(self.ratio))
        elif (width, height) != self.viewport:
            self.viewport = (width, height)
            self.size_window(width, height)
        shown = tuple(self.evaluate("[innerWidth, innerHeight]"))
        if shown != (width, height):
            raise unittest.SkipTest(f"WebKitGTK's window is no smaller than its toolbar: the viewport is "
                                    f"{shown[0]} × {shown[1]} CSS pixels, not {width} × {height}")

    def tap(self, x, y):
        raise unittest.SkipTest("WebKitGTK's WebDriver delivers a touch pointer's actions as a mouse's")

    def close(self):
        try:
            self.call("DELETE", "/window")
        except AssertionError:
            pass
        self.driver.current = None


class WebKit(Browser):
    """WebKitGTK's MiniBrowser under WebKitWebDriver on an X server of its own (Xvfb): a browser for each
    device pixel ratio asked for, each with its own WebDriver, started at its first page."""

    name = "webkit"

    def __init__(self, dark=False):
        super().__init__(dark)
        self.log = open(self.log_path, "wb")
        self.drivers = {}
        try:
            read, write = os.pipe()
            self.process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "4096x3072x24",
                                             "-nolisten", "tcp"], pass_fds=(write,), stdout=self.log,
                                            stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                            start_new_session=True)
            os.close(write)
            with os.fdopen(read) as pipe:
                number = pipe.readline().strip()
            if not number:
                raise AssertionError(f"Xvfb ended at start: {self.log_text()[-2000:]}")
            self.display = f":{number}"
            self.driver(1)
        except Exception:
            self.close()
            raise

    def driver(self, ratio):
        if ratio not in self.drivers:
            self.drivers[ratio] = WebDriver(self, self.display, ratio)
        return self.drivers[ratio]

    def new_page(self):
        return WebKitPage(self)

    def pids(self):
        pids = []
        groups = {driver.process.pid for driver in self.drivers.values()}
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    if os.getpgid(int(entry)) in groups:
                        pids.append(int(entry))
                except ProcessLookupError:
                    pass
        return pids

    def close(self):
        for driver in getattr(self, "drivers", {}).values():
            driver.close()
        self.drivers = {}
        super().close()


BROWSERS = {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}


def browser_class():
    """The browser that the test run names (KRUHY_BROWSER), Chromium unless set."""
    return BROWSERS[os.environ.get("KRUHY_BROWSER", "chromium")]

"""A small client of Chromium's DevTools protocol (over Debian's python3-websocket): starts a headless
browser of its own, emulates a device, sends touches and keys, takes screenshots and keeps the page's console.
"""
import base64
import ctypes
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import urllib.request

import websocket

CHROMIUM = os.environ.get("HE_CHROMIUM", "chromium")
# SwiftShader's software GL stands in for a phone's GPU; the autoplay rule is a phone's: sound only after a
# gesture.
FLAGS = ["--headless=new", "--no-sandbox", "--no-first-run", "--no-default-browser-check",
         "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
         "--autoplay-policy=document-user-activation-required", "--remote-debugging-port=0",
         "--disable-background-timer-throttling", "--disable-renderer-backgrounding"]
PHONE_AGENT = ("Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 (KHTML, like Gecko) "
               "Chrome/120.0.0.0 Mobile Safari/537.36")


def _die_with_parent():
    """A test killed on its timeout must not leave its browser running (and spinning a core) for good."""
    try:
        ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


class ProtocolError(Exception):
    pass


class Browser:
    """One headless Chromium with one page. `console` keeps (seconds, level, text) of every console call;
    `errors` the page's uncaught exceptions, failed loads and console errors; `warnings` the console's and
    the browser's warnings about the page."""

    def __init__(self, width=1280, height=720, cpus=None, profile=None, flags=()):
        """`profile`: a folder of the caller's that outlives this browser (the next one opened on it finds
        its storage); `flags`: more of Chromium's switches (--incognito, say)."""
        self.kept_profile = profile is not None
        self.profile = profile or tempfile.mkdtemp(prefix="he-chromium-")
        args = [CHROMIUM, *FLAGS, *flags, f"--user-data-dir={self.profile}", f"--window-size={width},{height}",
                "about:blank"]
        if cpus and shutil.which("taskset"):
            args = ["taskset", "-c", cpus] + args
        # A kept profile still names the port of the browser that had it last.
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        if os.path.exists(port_file):
            os.remove(port_file)
        self.stderr = open(os.path.join(self.profile, "stderr.log"), "w")
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=self.stderr, preexec_fn=_die_with_parent)
        self.console, self.errors, self.warnings = [], [], []
        self.t0 = time.monotonic()
        self._id = 0
        self.targets = []  # the pages, workers and tabs the browser opened, once watch_targets() is on
        try:
            port_file = os.path.join(self.profile, "DevToolsActivePort")
            deadline = time.monotonic() + 30
            while not (os.path.exists(port_file) and open(port_file).read().strip()):
                if self.proc.poll() is not None or time.monotonic() > deadline:
                    raise ProtocolError("chromium did not open its DevTools port: " + self.stderr_tail())
                time.sleep(0.05)
            port = int(open(port_file).read().split()[0])
            targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=10))
            page = next(t for t in targets if t["type"] == "page")
            self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60,
                                                  suppress_origin=True)
        except BaseException:
            self.close()
            raise
        for domain in ("Runtime", "Log", "Page"):
            self.call(domain + ".enable")

    def stderr_tail(self):
        try:
            with open(os.path.join(self.profile, "stderr.log"), errors="replace") as f:
                return "".join(f.readlines()[-10:])
        except OSError:
            return ""

    def _event(self, msg):
        method, p = msg.get("method"), msg.get("params", {})
        now = time.monotonic() - self.t0
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in p.get("args", []))
            self.console.append((now, p.get("type", "log"), text))
            if p.get("type") in ("error", "assert"):
                self.errors.append("console." + p["type"] + ": " + text[:400])
            elif p.get("type") == "warning":
                self.warnings.append("console.warn: " + text[:400])
        elif method == "Runtime.exceptionThrown":
            d = p["exceptionDetails"]
            text = d.get("exception", {}).get("description") or d.get("text", "")
            self.errors.append("exception: " + text[:400])
        elif method == "Log.entryAdded" and p["entry"]["level"] in ("error", "warning"):
            e = p["entry"]
            line = f"{e.get('source', 'log')}: {e['text'][:400]} {e.get('url', '')}".strip()
            (self.errors if e["level"] == "error" else self.warnings).append(line)
        elif method in ("Target.targetCreated", "Target.targetInfoChanged"):
            info = p["targetInfo"]
            self.targets = [t for t in self.targets if t["targetId"] != info["targetId"]] + [info]

    def call(self, method, **params):
        self._id += 1
        mid = self._id
        self.ws.send(json.dumps({"id": mid, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == mid:
                if "error" in msg:
                    raise ProtocolError(f"{method}: {msg['error'].get('message')}")
                return msg.get("result", {})
            self._event(msg)

    def pump(self, seconds):
        """Lets the page run for a while, taking in its events."""
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                break
            self.ws.settimeout(min(left, 0.1))
            try:
                self._event(json.loads(self.ws.recv()))
            except websocket.WebSocketTimeoutException:
                pass
        self.ws.settimeout(60)

    def evaluate(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise ProtocolError(f"{expression}: {r['exceptionDetails'].get('text')}")
        return r["result"].get("value")

    def lines(self, pattern, since=0.0):
        rx = re.compile(pattern)
        return [t for s, _, t in self.console if s >= since and rx.search(t)]

    def wait_for(self, pattern, seconds, since=0.0):
        """The first console line matching `pattern` (after `since`), or None after `seconds`."""
        end = time.monotonic() + seconds
        while True:
            found = self.lines(pattern, since)
            if found:
                return found[0]
            if time.monotonic() > end:
                return None
            self.pump(0.1)

    def now(self):
        return time.monotonic() - self.t0

    def emulate(self, width, height, scale, mobile=True):
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale,
                  mobile=mobile, screenOrientation={
                      "type": "landscapePrimary" if width > height else "portraitPrimary",
                      "angle": 90 if width > height else 0})
        if mobile:
            self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
            self.call("Emulation.setUserAgentOverride", userAgent=PHONE_AGENT, platform="Linux armv8l")

    def watch_targets(self):
        self.call("Target.setDiscoverTargets", discover=True)

    def navigate(self, url):
        self.call("Page.navigate", url=url)

    def screenshot(self, path=None, scale=None):
        """The page as PNG bytes (written to `path` as well when given); `scale` shrinks it from the
        device's pixels."""
        params = {"format": "png"}
        if scale:
            m = self.evaluate("[innerWidth, innerHeight, devicePixelRatio]")
            params["clip"] = {"x": 0, "y": 0, "width": m[0], "height": m[1], "scale": scale}
        data = base64.b64decode(self.call("Page.captureScreenshot", **params)["data"])
        if path:
            with open(path, "wb") as f:
                f.write(data)
        return data

    # Touches, in CSS pixels. Each finger keeps its id while it is down.
    def touch(self, kind, points):
        self.call("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i, "radiusX": 3, "radiusY": 3, "force": 1}
                               for i, (x, y) in points])

    def tap(self, x, y, hold=0.08):
        self.touch("touchStart", [(0, (x, y))])
        self.pump(hold)
        self.touch("touchEnd", [])

    def drag(self, start, end, seconds=0.4, steps=12, finger=0):
        x0, y0 = start
        self.touch("touchStart", [(finger, start)])
        for k in range(1, steps + 1):
            self.pump(seconds / steps)
            self.touch("touchMove", [(finger, (x0 + (end[0] - x0) * k / steps, y0 + (end[1] - y0) * k / steps))])
        self.pump(0.05)
        self.touch("touchEnd", [])

    def hold(self, at, seconds, finger=0, moved_to=None):
        """A finger put down at `at`, slid to `moved_to` at once and held there for `seconds`."""
        self.touch("touchStart", [(finger, at)])
        self.pump(0.05)
        if moved_to:
            for k in range(1, 5):
                self.touch("touchMove", [(finger, (at[0] + (moved_to[0] - at[0]) * k / 4,
                                                   at[1] + (moved_to[1] - at[1]) * k / 4))])
                self.pump(0.03)
        self.pump(seconds)
        self.touch("touchEnd", [])

    def kill(self):
        """Ends the browser at once, as a phone does with a tab it throws away: no unload, no flush."""
        self.proc.kill()
        self.proc.wait()
        self.ws = None
        self.close()

    def close(self):
        try:
            if getattr(self, "ws", None):
                self.call("Browser.close")
        except Exception:
            pass
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.stderr.close()
        if not self.kept_profile:
            shutil.rmtree(self.profile, ignore_errors=True)

"""A small driver of headless Chromium over the DevTools protocol, Python's standard library only.

The browser talks over --remote-debugging-pipe: it reads commands on its fd 3 and writes
answers and events on its fd 4, one JSON message each, ended by a NUL byte. One page, one
fixed portrait viewport at device scale 1, console lines collected, the browser always ended.

    with Browser() as b:
        b.navigate("http://127.0.0.1:8000/")
        b.wait_for("document.title.startsWith('spinsight: done')")
        b.click(270, 480)
        png = b.screenshot()
"""

import base64
import ctypes
import fcntl
import json
import os
import queue
import shutil
import signal
import subprocess
import tempfile
import threading
import time

DEFAULT_SIZE = (540, 960)


class BrowserError(RuntimeError):
    pass


def find_chromium():
    """The browser named by SPINSIGHT_CHROMIUM, else the first chromium on PATH."""
    named = os.environ.get("SPINSIGHT_CHROMIUM")
    if named:
        found = shutil.which(named)
        if not found:
            raise BrowserError(f"SPINSIGHT_CHROMIUM={named} is not an executable")
        return found
    for name in ("chromium", "chromium-browser", "google-chrome", "chrome"):
        found = shutil.which(name)
        if found:
            return found
    raise BrowserError("no chromium on PATH; install it (tools/web/install-deps.sh) or set SPINSIGHT_CHROMIUM")


def browser_args(profile, width, height):
    args = [
        "--headless=new",
        "--use-angle=swiftshader",
        "--enable-unsafe-swiftshader",
        "--remote-debugging-pipe",
        f"--user-data-dir={profile}",
        f"--window-size={width},{height}",
        "--force-device-scale-factor=1",
        "--hide-scrollbars",
        "--mute-audio",
        "--autoplay-policy=no-user-gesture-required",
        # Without these it keeps calling out to a network that is closed here.
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-quic",
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-extensions",
        "--disable-features=Translate,MediaRouter,OptimizationHints",
        "--disable-renderer-backgrounding",
        "--disable-background-timer-throttling",
        "--disable-backgrounding-occluded-windows",
    ]
    # Chromium's own sandbox refuses to start as root; users are not root.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        args.append("--no-sandbox")
    return args


def _die_with_parent():
    """In the child: killed when the test process dies, even by SIGKILL (Linux only)."""
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


def _high_fd(fd):
    """A copy of fd numbered 10 or more, so moving the pair to 3 and 4 cannot clobber either."""
    copy = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10)
    os.close(fd)
    return copy


class Browser:
    def __init__(self, width=DEFAULT_SIZE[0], height=DEFAULT_SIZE[1], chromium=None, timeout=30.0,
                 log=None, profile=None):
        """profile: a --user-data-dir to use and keep (a later Browser on it is the same user's
        next session); by default a fresh one, removed at close."""
        self.width, self.height = width, height
        self.timeout = timeout
        self.console = []      # "level: text" lines of the page's console, in order
        self.errors = []       # uncaught exceptions of the page
        self._log = log        # where console lines are echoed as they come (None: nowhere)
        self._next_id = 0
        self._answers = {}
        self._events = queue.Queue()
        self._lock = threading.Condition()
        self._closed = False
        self._own_profile = profile is None
        self._profile = tempfile.mkdtemp(prefix="spinsight-chromium-") if profile is None else profile
        self._stderr = tempfile.TemporaryFile()
        exe = chromium or find_chromium()

        to_browser_r, to_browser_w = (_high_fd(fd) for fd in os.pipe())
        from_browser_r, from_browser_w = (_high_fd(fd) for fd in os.pipe())

        def wire_pipes():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)
            _die_with_parent()

        try:
            self._proc = subprocess.Popen(
                [exe, *browser_args(self._profile, width, height), "about:blank"],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=self._stderr,
                pass_fds=(3, 4), preexec_fn=wire_pipes, start_new_session=True)
        finally:
            os.close(to_browser_r)
            os.close(from_browser_w)
        self._out = os.fdopen(to_browser_w, "wb", buffering=0)
        self._in = os.fdopen(from_browser_r, "rb", buffering=0)
        self._reader = threading.Thread(target=self._read_loop, daemon=True)
        self._reader.start()
        try:
            self._session = self._attach_page()
        except BaseException:
            self.close()
            raise

    # --- life ---------------------------------------------------------------------------------

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self._closed:
            return
        self._closed = True
        try:
            self._send_raw({"id": -1, "method": "Browser.close"})
        except OSError:
            pass
        try:
            self._proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass
        if self._proc.poll() is None:
            try:
                os.killpg(self._proc.pid, 9)
            except ProcessLookupError:
                pass
            self._proc.wait()
        for f in (self._out, self._in):
            try:
                f.close()
            except OSError:
                pass
        self._stderr.close()
        if self._own_profile:
            shutil.rmtree(self._profile, ignore_errors=True)

    def browser_stderr(self):
        if self._stderr.closed:
            return ""
        self._stderr.seek(0)
        return self._stderr.read().decode(errors="replace")

    # --- protocol -----------------------------------------------------------------------------

    def _send_raw(self, message):
        self._out.write(json.dumps(message).encode() + b"\0")

    def _read_loop(self):
        pending = b""
        while True:
            try:
                chunk = self._in.read(65536)
            except (OSError, ValueError):
                chunk = b""
            if not chunk:
                with self._lock:
                    self._answers[None] = "closed"
                    self._lock.notify_all()
                return
            pending += chunk
            *messages, pending = pending.split(b"\0")
            for raw in messages:
                message = json.loads(raw)
                if "id" in message:
                    with self._lock:
                        self._answers[message["id"]] = message
                        self._lock.notify_all()
                else:
                    self._on_event(message)

    def _on_event(self, message):
        method, params = message.get("method"), message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(_remote_text(a) for a in params.get("args", []))
            self._add_console(f"{params.get('type')}: {text}")
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            text = details.get("exception", {}).get("description") or details.get("text", "")
            self.errors.append(text)
            self._add_console(f"exception: {text}")
        elif method == "Log.entryAdded":
            entry = params.get("entry", {})
            self._add_console(f"{entry.get('level')}: {entry.get('text')} {entry.get('url', '')}".rstrip())
        self._events.put(message)

    def _add_console(self, line):
        self.console.append(line)
        if self._log:
            print(line, file=self._log, flush=True)

    def send(self, method, params=None, session=True, timeout=None):
        """One command; its result, or BrowserError with the protocol's message."""
        with self._lock:
            self._next_id += 1
            ident = self._next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = self._session
        self._send_raw(message)
        deadline = time.monotonic() + (timeout or self.timeout)
        with self._lock:
            while ident not in self._answers:
                if None in self._answers:
                    raise BrowserError(f"{method}: the browser went away\n{self.browser_stderr()[-2000:]}")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise BrowserError(f"{method}: no answer in {timeout or self.timeout:g} s")
                self._lock.wait(left)
            answer = self._answers.pop(ident)
        if "error" in answer:
            raise BrowserError(f"{method}: {answer['error'].get('message')} {answer['error'].get('data', '')}")
        return answer.get("result", {})

    def _attach_page(self):
        deadline = time.monotonic() + self.timeout
        while True:
            targets = self.send("Target.getTargets", session=False)["targetInfos"]
            pages = [t for t in targets if t["type"] == "page"]
            if pages:
                break
            if time.monotonic() > deadline:
                raise BrowserError("the browser opened no page")
            time.sleep(0.05)
        self._session = None
        session = self.send("Target.attachToTarget", {"targetId": pages[0]["targetId"], "flatten": True},
                            session=False)["sessionId"]
        self._session = session
        for domain in ("Page", "Runtime", "Log"):
            self.send(f"{domain}.enable")
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": self.width, "height": self.height, "deviceScaleFactor": 1, "mobile": False})
        return session

    # --- page ---------------------------------------------------------------------------------

    def navigate(self, url, timeout=None):
        """Loads url and waits for its load event."""
        self._drain_events()
        result = self.send("Page.navigate", {"url": url})
        if result.get("errorText"):
            raise BrowserError(f"navigate {url}: {result['errorText']}")
        self._wait_event("Page.loadEventFired", timeout)

    def reload(self, timeout=None):
        self._drain_events()
        self.send("Page.reload", {"ignoreCache": False})
        self._wait_event("Page.loadEventFired", timeout)

    def _drain_events(self):
        while not self._events.empty():
            self._events.get_nowait()

    def _wait_event(self, method, timeout=None):
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise BrowserError(f"no {method} in {timeout or self.timeout:g} s")
            try:
                event = self._events.get(timeout=left)
            except queue.Empty:
                continue
            if event.get("method") == method:
                return event.get("params", {})

    def evaluate(self, expression, await_promise=False):
        """The value of a JS expression (JSON-able), or BrowserError with the page's exception."""
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": await_promise})
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise BrowserError(f"evaluate {expression[:80]!r}: {text}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=None, interval=0.05, what=None, stop_on_page_error=False):
        """Polls a JS expression until it is truthy; its value. On timeout (or, when asked, at
        the page's first uncaught exception) the error names `what` (or the expression) and the
        last console lines."""
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            value = self.evaluate(expression, await_promise=True)
            if value:
                return value
            if stop_on_page_error and self.errors:
                tail = "\n  ".join(self.console[-15:])
                raise BrowserError(f"the page failed while waiting for {what or expression}: "
                                   f"{self.errors[0]}\n  last console lines:\n  {tail}")
            if time.monotonic() > deadline:
                tail = "\n  ".join(self.console[-15:])
                raise BrowserError(f"timed out after {timeout or self.timeout:g} s waiting for "
                                   f"{what or expression}\n  last console lines:\n  {tail}")
            time.sleep(interval)

    # --- input --------------------------------------------------------------------------------

    def mouse(self, kind, x, y, buttons=1):
        """kind: mousePressed, mouseMoved or mouseReleased, at CSS pixels from the top-left."""
        params = {"type": kind, "x": x, "y": y, "button": "left" if kind != "mouseMoved" or buttons else "none",
                  "buttons": buttons if kind != "mouseReleased" else 0, "clickCount": 1 if kind != "mouseMoved" else 0}
        self.send("Input.dispatchMouseEvent", params)

    def click(self, x, y):
        self.mouse("mouseMoved", x, y, buttons=0)
        self.mouse("mousePressed", x, y)
        self.mouse("mouseReleased", x, y)

    def drag(self, points, step_wait=None):
        """Press at the first point, move through the rest, release at the last. step_wait (a
        callable) runs after each event, e.g. to let the page draw a frame."""
        self.mouse("mousePressed", *points[0])
        if step_wait:
            step_wait()
        for p in points[1:]:
            self.mouse("mouseMoved", *p)
            if step_wait:
                step_wait()
        self.mouse("mouseReleased", *points[-1])

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd; points: [(x, y), ...] (empty for touchEnd)."""
        self.send("Input.dispatchTouchEvent",
                  {"type": kind, "touchPoints": [{"x": x, "y": y, "id": 0} for x, y in points]})

    def tap(self, x, y):
        self.touch("touchStart", [(x, y)])
        self.touch("touchEnd", [])

    # --- pictures -----------------------------------------------------------------------------

    def screenshot(self, path=None):
        """The page's viewport as PNG bytes (also written to path when given)."""
        data = base64.b64decode(self.send("Page.captureScreenshot", {"format": "png"})["data"])
        if path:
            with open(path, "wb") as f:
                f.write(data)
        return data


def _remote_text(arg):
    if "value" in arg:
        return str(arg["value"])
    return arg.get("description", arg.get("type", ""))

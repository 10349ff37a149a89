#!/usr/bin/env python3
"""Plays the web build in headless Chromium and checks it, through the DevTools protocol (no packages
beyond Python's own).

    browser_check.py --page-dir build/web [--levels 2] [--chromium PATH] [--shot FILE.png]

Serves the page folder on 127.0.0.1 (a free port), opens emberblade.html?autoplay=N in a fresh
profile and reads the page's console: every level the bot plays must complete; then it reloads the
page in the same profile and checks the level counter came back from IndexedDB, and that a
screenshot of the canvas is not blank; then the capture scene shows its clip's still. It prints the
first-frame time and the download size.
Exit 0 when all holds, 1 when a check failed, 77 when there is no Chromium to run.
"""
import argparse
import base64
import functools
import hashlib
import http.server
import json
import os
import re
import shutil
import socket
import socketserver
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

PAGE = "emberblade.html"


class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".data": "application/octet-stream", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


class DevTools:
    """A minimal WebSocket client for one DevTools target (text frames, client-masked)."""

    def __init__(self, url):
        m = re.match(r"ws://([^/:]+):(\d+)(/.*)", url)
        self.sock = socket.create_connection((m.group(1), int(m.group(2))), timeout=60)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {m.group(3)} HTTP/1.1\r\nHost: {m.group(1)}:{m.group(2)}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
        head = b""
        while b"\r\n\r\n" not in head:
            head += self.sock.recv(1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise RuntimeError("DevTools refused the connection: " + head.decode(errors="replace"))
        self.next_id = 1
        self.events = []

    def _recv_exact(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise RuntimeError("DevTools closed the connection")
            data += chunk
        return data

    def _recv(self):
        message = b""
        while True:
            b0, b1 = self._recv_exact(2)
            length = b1 & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._recv_exact(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._recv_exact(8))[0]
            payload = self._recv_exact(length)
            opcode = b0 & 0x0F
            if opcode == 8:
                raise RuntimeError("DevTools closed the connection")
            if opcode in (0, 1, 2):
                message += payload
                if b0 & 0x80:
                    return json.loads(message)

    def send(self, method, **params):
        ident = self.next_id
        self.next_id += 1
        data = json.dumps({"id": ident, "method": method, "params": params}).encode()
        header = bytes([0x81])
        if len(data) < 126:
            header += bytes([0x80 | len(data)])
        elif len(data) < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", len(data))
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", len(data))
        mask = os.urandom(4)
        self.sock.sendall(header + mask + bytes(c ^ mask[i % 4] for i, c in enumerate(data)))
        while True:
            msg = self._recv()
            if msg.get("id") == ident:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})
            self.events.append(msg)

    def wait_event(self, deadline):
        """The next event, or None at the deadline."""
        if self.events:
            return self.events.pop(0)
        left = deadline - time.time()
        if left <= 0:
            return None
        self.sock.settimeout(left)
        try:
            return self._recv()
        except (socket.timeout, TimeoutError):
            return None
        finally:
            self.sock.settimeout(60)


def console_text(event):
    if event.get("method") == "Runtime.consoleAPICalled":
        return " ".join(str(a.get("value", a.get("description", ""))) for a in event["params"].get("args", []))
    if event.get("method") == "Log.entryAdded":
        # The browser's own lines: only what WebGL reports about the game's GL calls matters here.
        text = event["params"]["entry"].get("text", "")
        return "webgl: " + text if "GL_INVALID" in text else None
    if event.get("method") == "Runtime.exceptionThrown":
        d = event["params"]["exceptionDetails"]
        return "exception: " + d.get("exception", {}).get("description", d.get("text", ""))
    return None


def read_lines(tools, until, seconds, lines):
    """Console lines until one matches `until` (returned) or the time is up (None)."""
    deadline = time.time() + seconds
    while True:
        event = tools.wait_event(deadline)
        if event is None:
            return None
        text = console_text(event)
        if text is None:
            continue
        for line in text.splitlines():
            lines.append(line)
            print("  page: " + line, flush=True)
            if re.search(until, line):
                return line


def png_not_blank(png):
    """True when the picture holds more than one colour (a quick decode of 8-bit RGB/RGBA PNGs)."""
    pos, chunks = 8, []
    width = height = colour = 0
    while pos < len(png):
        length, kind = struct.unpack(">I4s", png[pos:pos + 8])
        body = png[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, _, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    raw = zlib.decompress(b"".join(chunks))
    step = 4 if colour == 6 else 3
    stride = width * step + 1
    seen = set()
    # Unfiltered rows would be exact; filtered bytes still differ when the picture does.
    for y in range(0, height, max(1, height // 64)):
        row = raw[y * stride + 1:(y + 1) * stride]
        for x in range(0, width * step, step * max(1, width // 64)):
            seen.add(row[x:x + 3])
            if len(seen) > 8:
                return True
    return len(seen) > 8


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--page-dir", required=True)
    ap.add_argument("--levels", type=int, default=2)
    ap.add_argument("--chromium", default=os.environ.get("EMBERBLADE_CHROMIUM") or shutil.which("chromium")
                    or shutil.which("chromium-browser"))
    ap.add_argument("--shot", default="")
    ap.add_argument("--timeout", type=float, default=240)
    args = ap.parse_args()
    if not args.chromium:
        print("browser_check: no chromium on PATH (EMBERBLADE_CHROMIUM names one); skipped")
        return 77
    page_dir = os.path.abspath(args.page_dir)
    if not os.path.exists(os.path.join(page_dir, PAGE)):
        print(f"browser_check: no {PAGE} in {page_dir}")
        return 1
    sizes = {name: os.path.getsize(os.path.join(page_dir, name)) for name in os.listdir(page_dir)
             if name.startswith("emberblade.")}
    compressed = sum(len(zlib.compress(open(os.path.join(page_dir, n), "rb").read(), 9)) for n in sizes)
    print(f"download: {sum(sizes.values()) / 1e6:.2f} MB, {compressed / 1e6:.2f} MB compressed ("
          + ", ".join(f"{n} {s / 1e6:.2f} MB" for n, s in sorted(sizes.items())) + ")", flush=True)

    server = Server(("127.0.0.1", 0), functools.partial(Quiet, directory=page_dir))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/{PAGE}"

    profile = tempfile.mkdtemp(prefix="emberblade-web-")
    flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", f"--user-data-dir={profile}",
             "--remote-debugging-port=0", "--window-size=540,960", "about:blank"]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        flags.insert(0, "--no-sandbox")  # Chromium will not start as root without it
    browser = subprocess.Popen([args.chromium] + flags, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    failures = []
    try:
        port_file = os.path.join(profile, "DevToolsActivePort")
        for _ in range(300):
            if os.path.exists(port_file) and open(port_file).read().count("\n") >= 1:
                break
            time.sleep(0.1)
        port = open(port_file).read().split("\n")[0]
        targets = json.loads(subprocess.check_output(["python3", "-c", f"import urllib.request;print(urllib.request.urlopen('http://127.0.0.1:{port}/json/list').read().decode())"]))
        target = next(t for t in targets if t.get("type") == "page")
        tools = DevTools(target["webSocketDebuggerUrl"])
        tools.send("Runtime.enable")
        tools.send("Page.enable")
        tools.send("Log.enable")

        lines = []
        start = time.time()
        tools.send("Page.navigate", url=f"{url}?autoplay={args.levels}")
        done = read_lines(tools, r"^emberblade autoplay: done|exception:|^emberblade: no canvas", args.timeout, lines)
        played = [l for l in lines if re.match(r"^level \d+ fill ", l)]
        complete = [l for l in played if " complete " in l]
        if not done or not done.startswith("emberblade autoplay: done"):
            failures.append(f"the autoplay did not finish ({done or 'no final line in time'})")
        if len(complete) != args.levels:
            failures.append(f"{len(complete)} of {args.levels} levels completed")
        loaded = read_lines(tools, r"^emberblade: level on load \d+", 60, lines)
        first = read_lines(tools, r"first frame drawn", 1, lines) or ""
        expected = 1 + len(complete)
        if not loaded:
            failures.append("no level counter after the autoplay")

        # Reload in the same profile: the counter must come back from IndexedDB. Nothing comes from
        # the HTTP cache, so the first frame's time includes the whole download.
        tools.send("Network.enable")
        tools.send("Network.setCacheDisabled", cacheDisabled=True)
        lines_reload = []
        start = time.time()
        tools.send("Page.navigate", url=url)
        frame_line = read_lines(tools, r"first frame drawn|exception:", 60, lines_reload)
        first_frame = time.time() - start
        loaded = read_lines(tools, r"^emberblade: level on load \d+", 30, lines_reload)
        if not frame_line or "exception" in frame_line:
            failures.append("no first frame after the reload")
        else:
            print(f"first frame: {first_frame:.2f} s after the page was opened, nothing cached (headless Chromium, "
                  "software WebGL)")
        if not loaded or int(loaded.split()[-1]) != expected:
            failures.append(f"after the reload the level counter is {loaded.split()[-1] if loaded else 'missing'}, "
                            f"not {expected}")
        time.sleep(1.0)  # a few frames of the start screen
        shot = base64.b64decode(tools.send("Page.captureScreenshot", format="png")["data"])

        # A finger and a mouse press on the canvas reach the game as its pointers.
        for kind in ("touchStart", "touchEnd"):
            tools.send("Input.dispatchTouchEvent", type=kind,
                       touchPoints=[] if kind == "touchEnd" else [{"x": 100, "y": 300, "id": 1}])
        if not read_lines(tools, r"^emberblade: first touch reached the game", 10, lines_reload):
            failures.append("a touch on the canvas did not reach the game")
        for kind in ("mousePressed", "mouseReleased"):
            tools.send("Input.dispatchMouseEvent", type=kind, x=120, y=320, button="left", clickCount=1)
        if not read_lines(tools, r"^emberblade: first mouse press reached the game", 10, lines_reload):
            failures.append("a mouse press on the canvas did not reach the game")
        # The capture scene's clip: the page has no video decoder, so the clip's still shows, said once.
        lines_capture = []
        tools.send("Page.navigate", url=f"{url}?scene=Capture")
        still = read_lines(tools, r"video: .*(as a still|shows no picture)|exception:", 30, lines_capture)
        if not still or "as a still" not in still:
            failures.append(f"the capture scene's clip shows no still ({still or 'no video line'})")
        if args.shot:
            with open(args.shot, "wb") as f:
                f.write(shot)
        if not png_not_blank(shot):
            failures.append("the screenshot of the canvas is blank")
        gl_errors = [l for l in lines + lines_reload if l.startswith("webgl: ")]
        if gl_errors:
            failures.append(f"WebGL refused {len(gl_errors)} GL calls, the first: {gl_errors[0][7:]}")
    finally:
        browser.terminate()
        try:
            browser.wait(10)
        except subprocess.TimeoutExpired:
            browser.kill()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    for f in failures:
        print("FAILED: " + f)
    print(f"web: {0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

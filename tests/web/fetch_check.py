#!/usr/bin/env python3
"""Builds tests/web/fetch_check.cpp with the web toolchain and runs it in headless Chromium against a
server of ours on 127.0.0.1, which answers /ok, /missing (404), /big (over the request's cap) and
/slow (after the request's timeout).

    fetch_check.py --root SOURCE_DIR --work DIR [--chromium PATH]

Exit 0 when every case held, 1 when one failed, 77 without em++ or Chromium.
"""
import argparse
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_check  # noqa: E402


def handler(page_dir):
    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *a, **k):
            super().__init__(*a, directory=page_dir, **k)

        def log_message(self, *args):
            pass

        def do_POST(self):
            answers = {"/ok": (200, b'{"projectName":"x"}'), "/missing": (404, b"no such thing"),
                       "/big": (200, b"x" * 200000)}
            if self.path == "/slow":
                time.sleep(2)
                answers["/slow"] = (200, b"late")
            status, body = answers.get(self.path, (404, b""))
            try:
                self.send_response(status)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
            except (BrokenPipeError, ConnectionResetError):
                pass
    return Handler


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--chromium", default=os.environ.get("EMBERBLADE_CHROMIUM") or shutil.which("chromium"))
    args = ap.parse_args()
    if not shutil.which("em++") or not args.chromium:
        print("fetch_check: no em++ or chromium; skipped")
        return 77
    os.makedirs(args.work, exist_ok=True)
    env = dict(os.environ, NODE_PATH=os.environ.get("NODE_PATH", "/usr/share/nodejs"))
    root = os.path.abspath(args.root)
    build = ["em++", "-std=c++20", "-O1", "-Wall", "-Wextra", "-Wno-missing-field-initializers", "-Werror", "-fexceptions",
             f"-I{root}", "-isystem", f"{root}/engine/compat/web", "-sFETCH=1", "-sMINIFY_HTML=0",
             f"{root}/tests/web/fetch_check.cpp", f"{root}/engine/net/HttpClientWeb.cpp", f"{root}/engine/net/HttpAddress.cpp",
             "-o", os.path.join(args.work, "fetch_check.html")]
    # The engine's core headers need glm (header-only): the web libraries' cache's, else the host's
    # through a folder that holds it alone (the host's C headers must not be seen).
    cache = os.environ.get("EMBERBLADE_WEB_CACHE", os.path.join(root, "build", "web-deps"))
    inc = os.path.join(cache, "prefix", "include")
    if not os.path.isdir(os.path.join(inc, "glm")):
        inc = os.path.join(args.work, "include")
        os.makedirs(inc, exist_ok=True)
        if not os.path.exists(os.path.join(inc, "glm")):
            os.symlink("/usr/include/glm", os.path.join(inc, "glm"))
    build[build.index("-sFETCH=1"):build.index("-sFETCH=1")] = ["-isystem", inc]
    if subprocess.call(build, env=env) != 0:
        print("fetch_check: the check page did not build")
        return 1

    server = browser_check.Server(("127.0.0.1", 0), handler(os.path.abspath(args.work)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/fetch_check.html"
    profile = tempfile.mkdtemp(prefix="emberblade-fetch-")
    flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", f"--user-data-dir={profile}", "--remote-debugging-port=0",
             "about:blank"]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        flags.insert(0, "--no-sandbox")
    browser = subprocess.Popen([args.chromium] + flags, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    lines = []
    try:
        port_file = os.path.join(profile, "DevToolsActivePort")
        for _ in range(300):
            if os.path.exists(port_file) and open(port_file).read().count("\n") >= 1:
                break
            time.sleep(0.1)
        port = open(port_file).read().split("\n")[0]
        targets = json.loads(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list").read())
        tools = browser_check.DevTools(next(t for t in targets if t.get("type") == "page")["webSocketDebuggerUrl"])
        tools.send("Runtime.enable")
        tools.send("Page.navigate", url=url)
        done = browser_check.read_lines(tools, r"^fetch check done|exception:", 60, lines)
    finally:
        browser.terminate()
        try:
            browser.wait(10)
        except subprocess.TimeoutExpired:
            browser.kill()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    summary = [l for l in lines if " passed, " in l]
    if not done or "exception" in done or not summary or not summary[-1].endswith(" 0 failed"):
        print("fetch_check: FAILED")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

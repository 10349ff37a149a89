#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 and opens one page of it in headless Chromium; prints the page's
console lines as they come and stops at the first line that matches --until.

    run_page.py DIR PAGE --until REGEX [--fail REGEX] [--timeout S] [--chromium PATH]

Exit codes: 0 the --until line came, 1 a --fail line came first, or --timeout passed, 2 bad usage
or no Chromium. Chromium is taken from --chromium, else $CHROMIUM, else chromium on PATH.
"""
import argparse
import functools
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

# Chromium's own console format: [pid:tid:date:INFO:CONSOLE(123)] "text", source: URL (123)
CONSOLE = re.compile(r':INFO:CONSOLE[:(]\d*\)?\]\s"(.*)", source: ')


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def chromium_command(chromium, profile, url):
    cmd = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync",
           f"--user-data-dir={profile}", "--enable-logging=stderr", "--v=0"]
    # Chromium will not start as root without it; as any other user its sandbox stays on.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        cmd.append("--no-sandbox")
    return cmd + [url]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dir")
    parser.add_argument("page")
    parser.add_argument("--until", required=True, help="stop at the first console line matching this")
    parser.add_argument("--fail", help="a console line matching this fails the run at once")
    parser.add_argument("--timeout", type=float, default=60.0)
    parser.add_argument("--chromium", default=os.environ.get("CHROMIUM") or shutil.which("chromium"))
    args = parser.parse_args()
    if not args.chromium:
        print("run_page: no chromium on PATH (install the chromium package or pass --chromium)", file=sys.stderr)
        return 2
    if not os.path.isfile(os.path.join(args.dir, args.page)):
        print(f"run_page: no {args.page} in {args.dir}", file=sys.stderr)
        return 2
    until = re.compile(args.until)
    fail = re.compile(args.fail) if args.fail else None

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=args.dir))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/{args.page}"
    print(f"run_page: {url}", flush=True)

    result = 1
    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="emberblade-chromium-") as profile:
        browser = subprocess.Popen(chromium_command(args.chromium, profile, url), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, errors="replace")
        # The reader thread hands lines over, so the timeout holds even when Chromium prints nothing.
        lines = []
        done = threading.Event()

        def read():
            for line in browser.stderr:
                lines.append(line)
                done.set()
            done.set()

        threading.Thread(target=read, daemon=True).start()
        seen = 0
        try:
            while time.monotonic() - started < args.timeout:
                done.wait(0.2)
                done.clear()
                while seen < len(lines):
                    match = CONSOLE.search(lines[seen])
                    seen += 1
                    if not match:
                        continue
                    text = match.group(1)
                    print(f"console: {text}", flush=True)
                    if fail and fail.search(text):
                        return 1
                    if until.search(text):
                        result = 0
                        return 0
                if browser.poll() is not None and seen >= len(lines):
                    print(f"run_page: chromium exited with code {browser.returncode}", file=sys.stderr)
                    return 1
            print(f"run_page: no console line matched {args.until!r} within {args.timeout:g} s", file=sys.stderr)
            return 1
        finally:
            print(f"run_page: {'passed' if result == 0 else 'failed'} after {time.monotonic() - started:.1f} s",
                  flush=True)
            browser.terminate()
            try:
                browser.wait(timeout=10)
            except subprocess.TimeoutExpired:
                browser.kill()
                browser.wait()
            server.shutdown()


if __name__ == "__main__":
    sys.exit(main())

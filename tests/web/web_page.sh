#!/bin/sh
# The game as a page, end to end: scripts/web builds it (and the web libraries' cache when it is
# missing), then tests/web/browser_check.py plays it in headless Chromium. Exit 77 (ctest: skipped)
# when Emscripten, Chromium or scripts/web is not there; scripts/setup installs the first two.
root="${1:?usage: web_page.sh SOURCE_DIR}"
for tool in em++ node; do
  command -v "$tool" >/dev/null 2>&1 || { echo "web_page: no $tool (Debian's emscripten); skipped"; exit 77; }
done
chromium="${EMBERBLADE_CHROMIUM:-$(command -v chromium || command -v chromium-browser)}"
[ -n "$chromium" ] || { echo "web_page: no chromium; skipped"; exit 77; }
[ -x "$root/scripts/web" ] || { echo "web_page: no scripts/web in $root; skipped"; exit 77; }
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
"$root/scripts/web" || { echo "web_page: scripts/web failed (exit $?)"; exit 1; }
exec python3 "$root/tests/web/browser_check.py" --page-dir "$root/build/web" --levels 2 --chromium "$chromium" \
  --shot "${WEB_PAGE_SHOT:-$root/build/web-check.png}"

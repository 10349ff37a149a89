#!/bin/sh
# Builds tests/web/compat_check.cpp with the web toolchain against engine/compat/web and runs it under
# node. Exit 77 (ctest: skipped) without em++ or node.
root="${1:?usage: compat_check.sh SOURCE_DIR WORK_DIR}"
work="${2:?usage: compat_check.sh SOURCE_DIR WORK_DIR}"
for tool in em++ node; do
  command -v "$tool" >/dev/null 2>&1 || { echo "web_compat: no $tool; skipped"; exit 77; }
done
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
mkdir -p "$work" || exit 1
em++ -std=c++20 -O1 -Wall -Wextra -Werror -isystem "$root/engine/compat/web" -sSINGLE_FILE=1 -sENVIRONMENT=node \
  "$root/tests/web/compat_check.cpp" -o "$work/compat_check.js" || exit 1
exec node "$work/compat_check.js"

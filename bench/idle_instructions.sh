#!/usr/bin/env bash
# What an idle object costs a travel frame, in instructions: runs bench_game's
# BM_TravelFrameWithIdleObjects with N and with 2N idle papers under callgrind, counting only the
# travel frames (the function Travel in bench_game.cpp), and prints
#   (instructions with 2N − instructions with N) / (travel frames × N)
# Instructions, not seconds: the figure does not move with the machine's load, so two builds can be
# compared on a busy machine.
#
#   bench/idle_instructions.sh [--build DIR] [--objects N]
#
# Defaults: DIR build (the folder holding bench/bench_game), N 128. Needs valgrind.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
objects=128
while [ $# -gt 0 ]; do
    case "$1" in
        --build) [ $# -ge 2 ] || { echo "idle_instructions: --build needs a folder" >&2; exit 2; }; build="$2"; shift 2 ;;
        --objects)
            [ $# -ge 2 ] && [[ "$2" =~ ^[1-9][0-9]*$ ]] || { echo "idle_instructions: --objects needs a whole number from 1" >&2; exit 2; }
            objects="$2"; shift 2 ;;
        -h|--help) sed -n '2,11p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "idle_instructions: unknown argument '$1' (see --help)" >&2; exit 2 ;;
    esac
done
program="$build/bench/bench_game"
[ -x "$program" ] || { echo "idle_instructions: no $program (build the bench_game target)" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "idle_instructions: valgrind is not installed" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The bench's own argument list must hold N and 2N; run both at once, each in its own process.
for n in "$objects" "$((objects * 2))"; do
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.$n" "--toggle-collect=*::Travel(*" \
        "$program" --benchmark_filter="^BM_TravelFrameWithIdleObjects/$n/" --benchmark_format=json \
        >"$work/json.$n" 2>"$work/log.$n" &
done
wait
python3 - "$work" "$objects" <<'EOF'
import json, re, sys
work, n = sys.argv[1], int(sys.argv[2])
def run(k):
    text = open(f"{work}/log.{k}").read()
    m = re.search(r"Collected : (\d+)", text) or re.search(r"I\s+refs:\s+([\d,]+)", text)
    if not m:
        sys.exit(f"idle_instructions: callgrind gave no count for {k} objects:\n{text[-2000:]}")
    runs = [b for b in json.load(open(f"{work}/json.{k}"))["benchmarks"] if b.get("run_type") == "iteration"]
    if not runs or "frames" not in runs[0]:
        sys.exit(f"idle_instructions: bench_game did not run BM_TravelFrameWithIdleObjects/{k}")
    return int(m.group(1).replace(",", "")), int(runs[0]["frames"])
i1, f1 = run(n)
i2, f2 = run(2 * n)
if f1 != f2:
    sys.exit(f"idle_instructions: the two runs played different levels ({f1} and {f2} travel frames)")
print(f"travel frames {f1}: {i1 / f1:,.0f} instructions a frame with {n} idle papers, {i2 / f2:,.0f} with {2 * n}")
print(f"an idle object: {(i2 - i1) / (f1 * n):.1f} instructions a frame")
EOF

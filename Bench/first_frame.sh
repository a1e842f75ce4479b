#!/usr/bin/env bash
# The time from starting the app to its first frame, against the smallest
# SDL program that opens a window and presents once (zembrio_minimal_window).
# Each run starts the program, shows one frame and exits: zembrio plays an
# empty script, which draws the first frame and ends, on a store past the
# first start (so the window opens on the menu). Runs alternate between the
# two programs in one Xvfb, each going first in every other pair so that a
# change in the machine's load weighs on both alike; the figure is the
# median of RUNS (30) each.
#
#   Bench/first_frame.sh [BUILD_DIR]     (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
runs="${RUNS:-30}"

if [ "${FIRST_FRAME_INSIDE:-}" != 1 ]; then
  command -v xvfb-run >/dev/null || { echo "first_frame: xvfb-run is needed" >&2; exit 2; }
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  printf '%s\n' "tap Splash/SkipButton" "tap Onboarding/NextButton" "tap Onboarding/NextButton" \
    "tap Onboarding/NextButton" "expect shown Menu" > "$work/first.zs"
  "$build/zembrio" --headless --store "$work/store.db" --script "$work/first.zs"
  : > "$work/empty.zs"
  FIRST_FRAME_INSIDE=1 FIRST_FRAME_WORK="$work" xvfb-run -a -s "-screen 0 1280x1200x24" "$0" "$build"
  exit
fi

work="$FIRST_FRAME_WORK"
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data"

milliseconds() {  # runs "$@" once; prints its wall time in ms
  local start end
  start="$(date +%s%N)"
  "$@" >/dev/null 2>>"$work/err.txt" || { echo "first_frame: $1 failed:" >&2; cat "$work/err.txt" >&2; exit 1; }
  end="$(date +%s%N)"
  echo $(( (end - start) / 1000000 ))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One run of each first: the caches of the system and the GL driver warm up.
milliseconds "$build/zembrio_minimal_window" >/dev/null
milliseconds "$build/zembrio" --store "$work/store.db" --script "$work/empty.zs" >/dev/null
: > "$work/minimal.txt"
: > "$work/app.txt"
minimal_run() { milliseconds "$build/zembrio_minimal_window" >> "$work/minimal.txt"; }
app_run() { milliseconds "$build/zembrio" --store "$work/store.db" --script "$work/empty.zs" >> "$work/app.txt"; }
for i in $(seq "$runs"); do
  if (( i % 2 )); then minimal_run; app_run; else app_run; minimal_run; fi
done
minimal="$(median < "$work/minimal.txt")"
app="$(median < "$work/app.txt")"
awk -v a="$app" -v m="$minimal" -v n="$runs" \
  'BEGIN { printf "first frame: zembrio %d ms, minimal SDL window %d ms: %.2fx (medians of %d runs)\n", a, m, a / m, n }'

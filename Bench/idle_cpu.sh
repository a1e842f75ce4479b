#!/usr/bin/env bash
# The share of one core the desktop window uses while nothing on screen
# moves: on the menu, then on the settings screen, each over 10 s (IDLE_SECONDS),
# in Xvfb, once with SDL's OpenGL renderer (Mesa's software rasteriser there)
# and once with SDL's own software renderer. CPU time is the process's user
# plus system time from /proc/PID/stat, all threads included.
#
#   Bench/idle_cpu.sh [BUILD_DIR]     (default: build)
# Needs xvfb-run and xdotool.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
zembrio="$build/zembrio"
seconds="${IDLE_SECONDS:-10}"

if [ "${IDLE_CPU_INSIDE:-}" != 1 ]; then
  for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "idle_cpu: $tool is needed" >&2; exit 2; }
  done
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  # A store past the first start, so that the window opens on the menu.
  printf '%s\n' "tap Splash/SkipButton" "tap Onboarding/NextButton" "tap Onboarding/NextButton" \
    "tap Onboarding/NextButton" "expect shown Menu" > "$work/first.zs"
  "$zembrio" --headless --store "$work/store.db" --script "$work/first.zs"
  IDLE_CPU_INSIDE=1 IDLE_CPU_WORK="$work" xvfb-run -a -s "-screen 0 1280x1200x24" "$0" "$build"
  exit
fi

work="$IDLE_CPU_WORK"
ticks_per_second="$(getconf CLK_TCK)"

cpu_ticks() {  # user + system time of process $1, in clock ticks
  # The command name in field 2 may hold spaces; count from after its ')'.
  local stat
  stat="$(cat "/proc/$1/stat")"
  stat="${stat##*) }"
  set -- $stat
  echo $(( ${12} + ${13} ))
}

share() {  # the share of a core process $1 uses over the next $seconds s
  local before after
  before="$(cpu_ticks "$1")"
  sleep "$seconds"
  after="$(cpu_ticks "$1")"
  awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" 'BEGIN { printf "%.1f%%", 100 * t / hz / s }'
}

for renderer in opengl software; do
  SDL_RENDER_DRIVER="$renderer" SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data" \
    "$zembrio" --store "$work/store.db" 2>"$work/err.txt" &
  pid=$!
  window="$(timeout 20 xdotool search --sync --onlyvisible --name '^Zembrio$' | head -n 1)" || true
  if [ -z "$window" ]; then
    echo "idle_cpu: no window appeared:" >&2
    cat "$work/err.txt" >&2
    kill -TERM "$pid" 2>/dev/null || true
    exit 1
  fi
  sleep 2  # past the first frames
  menu="$(share "$pid")"
  # The settings button: canvas (960, 128) in the 540 x 960 window.
  xdotool mousemove --window "$window" 480 64 click 1
  sleep 2
  settings="$(share "$pid")"
  kill -TERM "$pid"
  wait "$pid" || { echo "idle_cpu: zembrio failed:" >&2; cat "$work/err.txt" >&2; exit 1; }
  echo "renderer $renderer: idle menu $menu of a core, idle settings screen $settings (over ${seconds} s each)"
done

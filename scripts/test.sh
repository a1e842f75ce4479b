#!/usr/bin/env bash
# Builds Zembrio and runs every test (unit, scene, runner scripts, desktop).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
ctest --test-dir "$root/build" --output-on-failure --parallel "$(nproc)"

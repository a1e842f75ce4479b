#!/usr/bin/env bash
# Builds Zembrio and starts it; options go to the app (see --help).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
exec "$root/build/zembrio" "$@"

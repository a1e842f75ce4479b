#!/usr/bin/env bash
# Plays one runner script on the headless backend with a fresh store.
# Paths inside the script (mic files) are relative to the repository root.
set -euo pipefail
binary="$1"
script="$2"
root="$(cd "$(dirname "$0")/.." && pwd)"
store_dir="$(mktemp -d)"
trap 'rm -rf "$store_dir"' EXIT
cd "$root"
exec "$binary" --headless --store "$store_dir/store.db" --script "$script"

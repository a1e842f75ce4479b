#!/usr/bin/env bash
# A fault sweep: puts each small fault of a list into a copy of the tree,
# builds it, runs the suites and reports which faults no test notices.
#
#   scripts/mutate.sh                 every fault of scripts/mutations.txt
#   scripts/mutate.sh 3 17            only faults 3 and 17 (numbers as --list shows them)
#   scripts/mutate.sh --list          the faults, numbered
#   scripts/mutate.sh --check         only check that every original text is still there
#   scripts/mutate.sh --faults FILE   another list
#
# The list holds one fault a line: `path | original text | replacement | what
# it breaks`. The original text must occur exactly once in the file; inside
# a text, `\|` stands for a bar and `\n` for a line break. A line starting
# with `~` is a fault known to survive (the comment above it says why); `#`
# starts a comment line.
#
# The copy and its build live in $MUTATE_DIR (default /tmp/zembrio-mutate-$USER)
# and are kept for the next run, so later runs build only what changed. The
# build uses $MUTATE_JOBS jobs (default 6). Each fault is killed (a test
# failed or hung on it), survived, or did not build (the line is wrong).
# Exit code: 0 when every fault was killed or is known to survive; 1 when one
# survived unexpectedly, did not build, or a known survivor is now killed
# (take its `~` away); 2 when the list no longer matches the code.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
faults="$root/scripts/mutations.txt"
work="${MUTATE_DIR:-${TMPDIR:-/tmp}/zembrio-mutate-${USER:-$(id -un)}}"
jobs="${MUTATE_JOBS:-6}"
mode=run
chosen=()

while [ $# -gt 0 ]; do
    case "$1" in
        --list) mode=list ;;
        --check) mode=check ;;
        --faults) faults="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"; shift ;;
        -h|--help) sed -n '2,23p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        [1-9]*) [[ "$1" =~ ^[0-9]+$ ]] || { echo "mutate.sh: '$1' is no fault number" >&2; exit 2; }
                chosen+=("$1") ;;
        *) echo "mutate.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
    esac
    shift
done

# Parses the list and checks it against a tree; with `apply N DIR` writes
# fault N into DIR. One fault a line on stdout for `parse`:
#   number <TAB> known(0/1) <TAB> path <TAB> description
fault_tool() {
    python3 - "$@" <<'PY'
import re, sys

def fields(line):
    parts = re.split(r'(?<!\\)\|', line)
    return [p.strip().replace('\\|', '|').replace('\\n', '\n') for p in parts]

def load(path):
    out = []
    with open(path, encoding='utf-8') as f:
        for lineno, raw in enumerate(f, 1):
            line = raw.rstrip('\n')
            if not line.strip() or line.lstrip().startswith('#'):
                continue
            known = line.startswith('~')
            if known:
                line = line[1:]
            parts = fields(line)
            if len(parts) != 4 or not parts[0] or not parts[1]:
                sys.exit(f'{path}:{lineno}: expected "path | original | replacement | description"')
            if parts[1] == parts[2]:
                sys.exit(f'{path}:{lineno}: the replacement equals the original text')
            out.append((lineno, known, *parts))
    return out

command, listfile, tree = sys.argv[1:4]
entries = load(listfile)
if command == 'parse':
    bad = []
    for n, (lineno, known, path, original, replacement, what) in enumerate(entries, 1):
        try:
            text = open(f'{tree}/{path}', encoding='utf-8').read()
        except OSError as e:
            bad.append(f'{listfile}:{lineno}: {path}: {e.strerror}')
            continue
        count = text.count(original)
        if count != 1:
            bad.append(f'{listfile}:{lineno}: {path}: the original text occurs {count} times, not once: {original}')
            continue
        print(f'{n}\t{int(known)}\t{path}\t{what}')
    if bad:
        print('\n'.join(bad), file=sys.stderr)
        sys.exit(2)
elif command == 'apply':
    lineno, known, path, original, replacement, what = entries[int(sys.argv[4]) - 1]
    file = f'{tree}/{path}'
    text = open(file, encoding='utf-8').read()
    if text.count(original) != 1:
        sys.exit(f'{path}: the original text of fault {sys.argv[4]} is not there once')
    with open(file, 'w', encoding='utf-8') as f:
        f.write(text.replace(original, replacement))
PY
}

list="$(fault_tool parse "$faults" "$root")" || {
    echo "mutate.sh: the fault list no longer matches the code; fix the lines above in $faults" >&2
    exit 2
}
total="$(printf '%s\n' "$list" | grep -c .)"

if [ "$mode" = check ]; then
    echo "all $total faults of $faults are in place"
    exit 0
fi
if [ "$mode" = list ]; then
    printf '%s\n' "$list" | awk -F'\t' '{ printf "%3d%s %s: %s\n", $1, ($2 == 1 ? "~" : " "), $3, $4 }'
    exit 0
fi
for n in "${chosen[@]}"; do
    if [ "$n" -lt 1 ] || [ "$n" -gt "$total" ]; then
        echo "mutate.sh: there is no fault $n (1 to $total)" >&2
        exit 2
    fi
done

src="$work/src"
build="$work/build"
mkdir -p "$src" "$build"

# The copy follows the working tree file by file; a file is rewritten only
# when its content differs, so its new time makes the build redo just it.
# Files the tree no longer has go too: the build picks up sources by pattern.
echo "copying the tree into $src"
files="$work/files"
(cd "$root" && git ls-files -z --cached --others --exclude-standard) |
    while IFS= read -r -d '' f; do
        [ -f "$root/$f" ] || continue
        printf '%s\n' "$f"
        if ! cmp -s "$root/$f" "$src/$f"; then
            mkdir -p "$(dirname "$src/$f")"
            cp "$root/$f" "$src/$f"
        fi
    done | sort >"$files"
(cd "$src" && find . -type f | sed 's|^\./||' | sort) | comm -23 - "$files" |
    while IFS= read -r f; do rm -f "$src/$f"; done

build_tree() { cmake --build "$build" --parallel "$jobs" >"$work/build.log" 2>&1 </dev/null; }
# A hang counts as a failure; ctest stops at the first failing test.
run_suites() {
    timeout --kill-after=10 600 ctest --test-dir "$build" --parallel "$jobs" --stop-on-failure \
        --timeout 120 >"$work/test.log" 2>&1 </dev/null
}

echo "configuring and building the copy as it is"
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEMBRIO_BENCH=OFF >"$work/configure.log" 2>&1 || {
    echo "mutate.sh: configuring the copy failed; see $work/configure.log" >&2
    exit 1
}
build_tree || { echo "mutate.sh: the tree does not build; see $work/build.log" >&2; exit 1; }
run_suites || { echo "mutate.sh: the suites fail without any fault; see $work/test.log" >&2; exit 1; }

report="$work/report.txt"
: >"$report"
killed=0 survived=0 unbuilt=0 unexpected=0
current=""
# Puts back the file as the copy had it (the tree may change meanwhile); its
# new time makes the next build redo it.
restore() {
    if [ -n "$current" ]; then
        cp "$work/pristine" "$src/$current"
        current=""
    fi
}
trap restore EXIT

while IFS=$'\t' read -r n known path what; do
    if [ "${#chosen[@]}" -gt 0 ] && ! printf '%s\n' "${chosen[@]}" | grep -qx "$n"; then continue; fi
    cp "$src/$path" "$work/pristine"
    current="$path"
    fault_tool apply "$faults" "$src" "$n"
    if ! build_tree; then
        result="did not build"
        cp "$work/build.log" "$work/fault-$n-build.log"
    elif run_suites; then
        result=survived
    else
        result=killed
    fi
    restore
    if [ "$result" = "did not build" ]; then result="did not build (see $work/fault-$n-build.log)"; fi
    case "$result" in
        killed)
            killed=$((killed + 1))
            if [ "$known" = 1 ]; then result="killed (was known to survive)"; unexpected=$((unexpected + 1)); fi ;;
        survived)
            survived=$((survived + 1))
            if [ "$known" = 1 ]; then result="survived (known)"; else unexpected=$((unexpected + 1)); fi ;;
        *) unbuilt=$((unbuilt + 1)); unexpected=$((unexpected + 1)) ;;
    esac
    line="$(printf '%3d %-30s %s: %s' "$n" "$result" "$path" "$what")"
    echo "$line"
    echo "$line" >>"$report"
done <<<"$list"

# Leaves the copy's build matching the tree.
build_tree || true
echo "killed $killed, survived $survived, did not build $unbuilt (report: $report)"
[ "$unexpected" -eq 0 ]

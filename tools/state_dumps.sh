#!/usr/bin/env bash
# Plays every shipped script headless and writes each one's state dump into OUTDIR, so a refactor can be
# checked for an unchanged game: run it before and after, then `diff -r BEFORE AFTER`.
# Usage: tools/state_dumps.sh BUILD_DIR OUTDIR   (BUILD_DIR holds house-escape and house-escape-premium)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder}
out=${2:?output folder}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
run() { # edition script name
    local bin=$1 script=$2 name=$3
    if ! "$build/$bin" --headless --quiet --script "$script" --prefs "$tmp/$name.prefs" --fresh-prefs \
        --dump-state "$out/$name.json" >"$out/$name.log" 2>&1; then
        echo "failed: $script (exit $?)" >>"$out/FAILED"
    fi
}
jobs=${JOBS:-$(nproc)}
for s in tests/scripts/*.txt; do
    run house-escape "$s" "$(basename "$s" .txt)" &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
done
for s in tests/scripts/premium/*.txt; do
    run house-escape-premium "$s" "premium-$(basename "$s" .txt)" &
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
done
wait
rm -f "$out"/*.log
[ -f "$out/FAILED" ] && cat "$out/FAILED"
ls "$out"/*.json | wc -l

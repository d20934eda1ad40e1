#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) into build/fuzz and
# runs each for SECONDS, all at once, from its checked-in corpus in fuzz/corpus/<target>.
# Exits non-zero when a target crashed, hung, ran out of memory or failed a check; prints the reproducer.
#   ./fuzz.sh [SECONDS]            (default 20)
#   FUZZ_JOBS=4 ./fuzz.sh 60       build jobs; FUZZ_TARGETS="scene prefs" runs only those
#   FUZZ_BUILD_ONLY=1 ./fuzz.sh     builds the targets and runs none
# A reproducer replays with: build/fuzz/fuzz_<target> <file>. Inputs a run finds stay in build/fuzz/runs.
set -euo pipefail
cd "$(dirname "$0")"
seconds=${1:-20}
build=${FUZZ_BUILD_DIR:-build/fuzz}
jobs=${FUZZ_JOBS:-$(nproc)}
read -r -a targets <<< "${FUZZ_TARGETS:-scene prefs localization script}"
# A hang is an input that takes longer than this; memory beyond the limit counts as a leak or a blow-up.
timeout=${FUZZ_TIMEOUT:-10}
rss_mb=${FUZZ_RSS_MB:-2048}

CXX_COMPILER=${FUZZ_CXX:-$(command -v clang++ || command -v clang++-14 || true)}
if [ -z "$CXX_COMPILER" ]; then
    echo "fuzz: clang++ is missing (tools/deps.sh installs it)" >&2
    exit 1
fi
start=$(date +%s)
# "Fuzz" is a build type of no flags of its own: optimised enough to run fast, asserts kept, light debug info.
# A unity build, as ./test.sh's: the libraries compile in a few large units.
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$CXX_COMPILER" -DCMAKE_BUILD_TYPE=Fuzz \
    -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" -DHE_FUZZ=ON -DHE_BENCH=OFF -DHE_UNITY=ON >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"
built=$(date +%s)
echo "fuzz: build took $((built - start)) s"
# FUZZ_BUILD_ONLY=1 builds the targets and stops (./test.sh builds them beside its other builds).
[ -n "${FUZZ_BUILD_ONLY:-}" ] && exit 0

runs="$build/runs"
pids=()
for t in "${targets[@]}"; do
    out="$runs/$t"
    # Inputs found by earlier runs are kept, so runs on this machine go deeper each time; findings are not.
    rm -f "$out"/log "$out"/crash-* "$out"/timeout-* "$out"/oom-* "$out"/leak-* "$out"/slow-unit-*
    mkdir -p "$out/corpus"
    dict=()
    [ -f "fuzz/dict/$t.dict" ] && dict=(-dict="fuzz/dict/$t.dict")
    # New inputs go to the first folder (inside the build), so the checked-in corpus only changes by hand.
    ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
    UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1} \
    "$build/fuzz_$t" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb="$rss_mb" \
        -artifact_prefix="$out/" -print_final_stats=1 "${dict[@]}" "$out/corpus" "fuzz/corpus/$t" \
        >"$out/log" 2>&1 &
    pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    out="$runs/$t"
    if wait "${pids[$i]}"; then
        execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/log" | tail -1)
        cov=$(grep -o 'cov: [0-9]*' "$out/log" | tail -1 || true)
        echo "fuzz: $t ok, ${execs:-?} runs, ${cov:-cov: ?}"
    else
        status=1
        echo "fuzz: $t FAILED (log: $out/log)"
        grep -E "ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer)|runtime error|==ERROR|SUMMARY" "$out/log" | head -5 || true
        artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$out/log" | tail -1)
        if [ -n "$artifact" ]; then
            echo "fuzz: reproducer $artifact  (replay: $build/fuzz_$t $artifact)"
        else
            tail -20 "$out/log"
        fi
    fi
done
echo "fuzz: runs took $(($(date +%s) - built)) s"
exit $status

#!/usr/bin/env bash
# Installs what is missing, checks the sources' layout, builds a normal (warnings as errors) and an
# address+undefined sanitizer build, runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
jobs=$(nproc)
status=0
# The sources as the committed .clang-format lays them out (the web's stand-in system headers aside).
find app src tests bench fuzz \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -not -path 'src/platform/web/compat/*' \
    -print0 | xargs -0 clang-format --dry-run -Werror || { echo "clang-format: run clang-format -i on the files above" >&2; status=1; }
# Line tables only (-g1): backtraces and the sanitizers' reports keep their files and lines, and the
# compile is about a seventh cheaper than with full debug information. A warning fails the normal build.
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHE_UNITY=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build/debug -j "$jobs"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHE_SANITIZE=ON -DHE_UNITY=ON \
    -DCMAKE_CXX_FLAGS_DEBUG="-g1" >/dev/null
# The web build (its toolchain installed where missing), whose browser tests and node runner's script
# comparisons the ctest runs below load, and the fuzzers' build (clang's libFuzzer) go alongside the
# sanitizer build: each ends in long single-threaded steps (its last units, its links, the page's optimiser
# and compression) whose idle cores the others fill. Their logs follow once all three are done.
JOBS=$jobs tools/web.sh >build/web.log 2>&1 &
web=$!
fuzzbuild=""
if [ -x ./fuzz.sh ]; then
    FUZZ_BUILD_ONLY=1 ./fuzz.sh >build/fuzz-build.log 2>&1 &
    fuzzbuild=$!
fi
asan=0
cmake --build build/asan -j "$jobs" || asan=1
wait $web || status=1
cat build/web.log
fuzz=1
if [ -n "$fuzzbuild" ]; then
    wait "$fuzzbuild" || fuzz=0
    cat build/fuzz-build.log
fi
[ $asan = 0 ] || exit 1
(cd build/debug && ctest --output-on-failure -j "$jobs") || status=1
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --output-on-failure -j "$jobs") || status=1
# The fuzzers get a short run of their own, on a quiet machine.
if [ -n "$fuzzbuild" ]; then
    if [ $fuzz = 1 ]; then ./fuzz.sh "${FUZZ_SECONDS:-20}" || status=1; else status=1; fi
fi
exit $status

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
cmake --build build/asan -j "$jobs"
# The web build, its toolchain installed where missing: the browser tests and the node runner's script
# comparisons in the ctest runs below load it.
JOBS=$jobs tools/web.sh || status=1
(cd build/debug && ctest --output-on-failure -j "$jobs") || status=1
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --output-on-failure -j "$jobs") || status=1
# The fuzzers get a short run of their own (their build uses clang's libFuzzer).
if [ -x ./fuzz.sh ]; then ./fuzz.sh "${FUZZ_SECONDS:-20}" || status=1; fi
exit $status

#!/usr/bin/env bash
# Installs what is missing, builds a normal and an address+undefined sanitizer build, runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
jobs=$(nproc)
# Line tables only (-g1): backtraces and the sanitizers' reports keep their files and lines, and the
# compile is about a seventh cheaper than with full debug information.
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHE_UNITY=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake --build build/debug -j "$jobs"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHE_SANITIZE=ON -DHE_UNITY=ON \
    -DCMAKE_CXX_FLAGS_DEBUG="-g1" >/dev/null
cmake --build build/asan -j "$jobs"
status=0
# The web build, its toolchain installed where missing: the browser tests and the node runner's script
# comparisons in the ctest runs below load it.
JOBS=$jobs tools/web.sh || status=1
(cd build/debug && ctest --output-on-failure -j "$jobs") || status=1
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --output-on-failure -j "$jobs") || status=1
# The fuzzers get a short run of their own (their build uses clang's libFuzzer).
if [ -x ./fuzz.sh ]; then ./fuzz.sh "${FUZZ_SECONDS:-20}" || status=1; fi
exit $status

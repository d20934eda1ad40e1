#!/usr/bin/env bash
# Installs what is missing, builds in release and starts the game.
# With no display it plays the headless demo script on the shipped scenes and prints the log.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/release/house-escape ] && [ "${1:-}" != "--headless" ]; then
    exec build/release/house-escape "$@"
fi
if [ $# -eq 0 ]; then
    exec build/release/house-escape --headless --script tests/scripts/demo.txt
fi
exec build/release/house-escape "$@"

#!/usr/bin/env bash
# The web build: installs what is missing, builds the game for WebAssembly + WebGL2 into build/web/, and
# with --serve serves that folder over http.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    cat <<'EOF'
usage: tools/web.sh [--serve] [--host ADDRESS] [--port N] [--no-install]

  (no option)      install what is missing, build into build/web/
  --serve          then serve build/web/ at http://127.0.0.1:8080/ until interrupted
  --host ADDRESS   listen there instead: --host 0.0.0.0 lets a phone on the same network open the game
  --port N         the port (default 8080)
  --no-install     do not install packages or fetch sources; fail if they are missing

Environment: HE_WEB_DEPS (default build/web-deps) keeps the library sources between runs;
JOBS sets the build's parallelism (default: all cores).

What build/web/ holds (a static folder; any static web host serves it as it is):
  index.html                 the page: a full-screen canvas, the loading bar, the game's script
  house-escape.js .wasm .data  the game, its runtime and its packaged assets, scenes and font
  house-escape-headless.js .wasm  the headless runner under node, on this checkout's files:
      node --no-experimental-fetch build/web/house-escape-headless.js --headless --script FILE ...
The page passes each ?arg=VALUE of its address to the game as one argument, in order
(e.g. index.html?arg=--fresh-prefs). The game's log goes to the console, one line per log line.
EOF
}

serve=0 host=127.0.0.1 port=8080 install=1
while [ $# -gt 0 ]; do
    case "$1" in
        --serve) serve=1 ;;
        --host) host=${2:?--host needs an address}; shift ;;
        --port) port=${2:?--port needs a number}; shift ;;
        --no-install) install=0 ;;
        -h|--help) usage; exit 0 ;;
        *) echo "unknown option: $1" >&2; usage >&2; exit 2 ;;
    esac
    shift
done

DEPS=${HE_WEB_DEPS:-$PWD/build/web-deps}
OUT=build/web
JOBS=${JOBS:-$(nproc)}
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

# Debian's packages: the toolchain, the header-only libraries, the font the page packages, and the browser
# and DevTools client the browser tests drive.
PKGS=(emscripten cmake ninja-build python3 nlohmann-json3-dev libfmt-dev libglm-dev libstb-dev
      fonts-dejavu-core chromium python3-websocket ca-certificates)
missing=()
for p in "${PKGS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    [ $install = 1 ] || { echo "missing packages: ${missing[*]}" >&2; exit 1; }
    echo "installing: ${missing[*]}"
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# SDL2 and Bullet from Debian's source packages, through a list of our own so the system's apt set-up is
# left as it is. Kept in DEPS between runs.
if ! compgen -G "$DEPS/src/SDL2-*/include/SDL.h" >/dev/null || ! compgen -G "$DEPS/src/bullet3-*/src/btBulletDynamicsCommon.h" >/dev/null; then
    [ $install = 1 ] || { echo "no library sources in $DEPS/src" >&2; exit 1; }
    mkdir -p "$DEPS/apt/lists/partial" "$DEPS/src"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        list="$DEPS/apt/debian-src.sources"
        sed 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources > "$list"
    else
        list="$DEPS/apt/debian-src.list"
        sed -n 's/^deb \(.*\)/deb \1\ndeb-src \1/p' /etc/apt/sources.list > "$list"
    fi
    apt=(-o "Dir::Etc::SourceList=$list" -o Dir::Etc::SourceParts=- -o "Dir::State::Lists=$DEPS/apt/lists")
    echo "fetching the SDL2 and Bullet source packages into $DEPS/src"
    apt-get "${apt[@]}" update -qq
    (cd "$DEPS/src" && apt-get "${apt[@]}" source --download-only -qq libsdl2 bullet)
    for t in "$DEPS"/src/libsdl2_*.orig.tar.* "$DEPS"/src/bullet_*.orig.tar.*; do tar -C "$DEPS/src" -xf "$t"; done
fi

# emscripten's JS optimiser needs Debian's node modules, whichever node is first on the PATH.
export NODE_PATH=/usr/share/nodejs
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# A unity build: on CI's two cores the web build's cost is mostly in starting the compiler per file.
emcmake cmake -S . -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHE_WEB_DEPS="$DEPS" -DHE_UNITY=ON \
    "${launcher[@]}" >/dev/null
cmake --build "$OUT" -j "$JOBS"
gz=$(cat "$OUT"/index.html "$OUT"/house-escape.{js,wasm,data} | gzip -6 | wc -c)
echo "built: $OUT/index.html and house-escape.{js,wasm,data}, $((gz / 1024)) KiB to download gzipped"

if [ $serve = 1 ]; then
    echo "serving $OUT at http://$host:$port/ (Ctrl-C stops)"
    if [ "$host" = 0.0.0.0 ]; then
        for a in $(hostname -I 2>/dev/null); do echo "  on this network: http://$a:$port/"; done
    fi
    exec python3 -m http.server "$port" --bind "$host" --directory "$OUT"
fi

#!/usr/bin/env bash
# The web build: installs what is missing, builds the game for WebAssembly + WebGL2 into build/web/, makes
# the release folder build/web/site/ from it, and with --serve serves that folder over http.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    cat <<'EOF'
usage: tools/web.sh [--serve] [--host ADDRESS] [--port N] [--no-install]

  (no option)      install what is missing, build into build/web/, the release folder in build/web/site/
  --serve          then serve build/web/site/ at http://127.0.0.1:8080/ until interrupted
  --host ADDRESS   listen there instead: --host 0.0.0.0 lets a phone on the same network open the game
  --port N         the port (default 8080)
  --no-install     do not install packages or fetch sources; fail if they are missing

Environment: HE_WEB_DEPS (default build/web-deps) keeps the library sources between runs;
JOBS sets the build's parallelism (default: all cores).

What build/web/site/ holds, the release folder (only what is served; upload it to any static host):
  index.html sw.js manifest.webmanifest icons/   the page, its service worker (the game starts offline after
                                                 one visit) and what a phone needs to install it
  house-escape.<hash>.js .wasm .data              the game, its runtime and its packaged assets, scenes and font
  premium/                                       the premium edition, the same files; "Get Premium" opens it
  *.gz *.br                                      each compressible file precompressed: a host that sends
                                                 them for Accept-Encoding (as --serve does) saves the
                                                 compressing; one that does not serves the plain files
Beside it in build/web/, for tests only:
  house-escape-headless.js .wasm  the headless runner under node, on this checkout's files:
      node --no-experimental-fetch build/web/house-escape-headless.js --headless --script FILE ...
The page passes each ?arg=VALUE of its address to the game as one argument, in order
(e.g. index.html?arg=--fresh-prefs). The game's log goes to the console: info lines at its verbose level,
warnings and errors as such.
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

# Debian's packages: the toolchain, the header-only libraries, the font the page packages and the tools
# that cut it down and compress the release folder, and the browser and DevTools client the browser tests
# drive.
PKGS=(emscripten cmake ninja-build python3 nlohmann-json3-dev libfmt-dev libcli11-dev libglm-dev libstb-dev
      fonts-dejavu-core python3-fonttools brotli chromium python3-websocket ca-certificates)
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
site=$OUT/site
raw=$(cat "$site"/index.html "$site"/house-escape.*.{js,wasm,data} | wc -c)
gz=$(cat "$site"/index.html.gz "$site"/house-escape.*.{js,wasm,data}.gz | wc -c)
br=$(cat "$site"/index.html.br "$site"/house-escape.*.{js,wasm,data}.br 2>/dev/null | wc -c)
echo "built: $site/ (and premium/), a first visit $((raw / 1024)) KiB, $((gz / 1024)) KiB gzipped, $((br / 1024)) KiB brotli"

if [ $serve = 1 ]; then
    echo "serving $site at http://$host:$port/ (Ctrl-C stops)"
    if [ "$host" = 0.0.0.0 ]; then
        for a in $(hostname -I 2>/dev/null); do echo "  on this network: http://$a:$port/"; done
    fi
    exec python3 tools/web_serve.py "$site" --host "$host" --port "$port"
fi

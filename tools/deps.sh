#!/usr/bin/env bash
# Installs the Debian packages the build, tests and window need, only those that are absent.
set -euo pipefail
PKGS=(g++ cmake ninja-build pkg-config libsdl2-dev libepoxy-dev libstb-dev libglm-dev libbullet-dev
      librecast-dev libopenal-dev nlohmann-json3-dev libtinygltf-dev libfmt-dev libcli11-dev libimgui-dev libgtest-dev
      libgmock-dev libbenchmark-dev
      xvfb xauth xdotool x11-apps python3 libgl1-mesa-dri libegl1 libegl-mesa0 libgl-dev libegl-dev
      fonts-dejavu-core clang clang-format libclang-rt-dev)
missing=()
for p in "${PKGS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

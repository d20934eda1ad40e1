#!/bin/sh
# Re-exports the models of assets/models/ from their Blender sources in assets/models/src/.
#
#   tools/models.sh                    # every model, over the committed .glb files
#   tools/models.sh killer key         # only those
#   tools/models.sh --out DIR          # into DIR instead (the re-export test compares it with what is committed)
#   tools/models.sh --preview DIR      # and preview stills where a source renders them (the killer's poses)
#
# Needs Blender (Debian's `blender`, 3.4); the game itself only reads the committed .glb files.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/assets/models"
preview=""
names=""
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out=$2; shift 2 ;;
    --preview) preview=$2; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) names="$names $1"; shift ;;
  esac
done
blender=${BLENDER:-blender}
# Blender takes its Python's packages (numpy, for its exporter) from the first python3 on the PATH: a
# pyenv interpreter put there by a caller has none of them.
PATH=$(printf '%s' "$PATH" | tr ':' '\n' | grep -v '/\.pyenv/versions/' | paste -sd: -)
export PATH
if ! command -v "$blender" >/dev/null 2>&1; then
  echo "tools/models.sh: no Blender here (apt-get install blender, or BLENDER=path)" >&2
  exit 77
fi
if [ -z "$names" ]; then
  for f in "$root"/assets/models/src/*.py; do
    n=$(basename "$f" .py)
    case "$n" in _*) continue ;; esac
    names="$names $n"
  done
fi
mkdir -p "$out"
for n in $names; do
  src="$root/assets/models/src/$n.py"
  [ -f "$src" ] || { echo "tools/models.sh: no source $src" >&2; exit 2; }
  log=$(mktemp)
  # Blender reports a failed script on stderr but still exits 0 without --python-exit-code: a missing .glb tells too.
  rm -f "$out/$n.glb"
  if ! "$blender" -b --factory-startup --python-exit-code 1 --python "$src" -- "$out" $preview >"$log" 2>&1 \
      || [ ! -f "$out/$n.glb" ]; then
    cat "$log" >&2
    rm -f "$log"
    echo "tools/models.sh: $n failed" >&2
    exit 1
  fi
  rm -f "$log"
  python3 "$root/tools/glb_pack.py" "$out/$n.glb"
  echo "$n.glb $(wc -c <"$out/$n.glb") bytes"
done

#!/bin/sh
# The killer on its model in the window:
#   docs/killer_chase.png, docs/killer_close.png  the player-only death play (tests/scripts/house_death.txt)
#       once the killer hunts: the player turns from the fireplace to the porch door and sees it run in, then
#       close in the flashlight just before its first blow
#   docs/killer_strip.png  the killer let out in the hall running at the player and striking, eight frames
#       of tests/screens/chase.txt, each cut to the middle of the view
#   tools/killer_pictures.sh [BUILD_DIR]        (build/release by default)
set -eu
cd "$(dirname "$0")/.."
bin="${1:-build/release}/house-escape"
[ -x "$bin" ] || { echo "no $bin: build it first" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Seconds after the killer is placed: running down the hall, then the swing whose blow lands at 2.4 s.
times="0.30 0.55 0.80 1.05 1.95 2.15 2.35 2.55"
for t in $times; do
  sed "s/^wait 0.4\$/wait $t/" tests/screens/chase.txt > "$tmp/$t.txt"
  SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy \
    "$bin" --script "$tmp/$t.txt" --screenshot "$tmp/$t.png" --frames 1 --size 1280x720 --draw-every 30 \
           --prefs "$tmp/$t.prefs" --fresh-prefs --quiet &
done
at=$(grep -n '^expect-not Player hurt' tests/scripts/house_death.txt | cut -d: -f1)
for shot in chase:2.3 close:3.7; do
  name=${shot%%:*}
  head -n "$at" tests/scripts/house_death.txt > "$tmp/$name.txt"
  printf 'look -230 -110\nwait %s\n' "${shot#*:}" >> "$tmp/$name.txt"
  SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy \
    "$bin" --script "$tmp/$name.txt" --screenshot "docs/killer_$name.png" --frames 1 --size 1280x720 \
           --draw-every 30 --prefs "$tmp/$name.prefs" --fresh-prefs --quiet &
done
wait
for name in chase close; do [ -s "docs/killer_$name.png" ] || { echo "no docs/killer_$name.png" >&2; exit 1; }; done
set --
n=0
for t in $times; do
  n=$((n + 1))
  [ -s "$tmp/$t.png" ] || { echo "no frame at $t s" >&2; exit 1; }
  /usr/bin/convert "$tmp/$t.png" -crop 420x540+430+170 +repage "$tmp/cut_$t.png"
  if [ $n -le 4 ]; then what="run"; else what="attack"; fi
  set -- "$@" -label "$what $t s" "$tmp/cut_$t.png"
done
/usr/bin/montage "$@" -tile 8x -geometry 210x270+2+2 -pointsize 13 -background '#111' -fill '#ddd' "$tmp/strip.png"
/usr/bin/convert "$tmp/strip.png" +dither -colors 256 PNG8:docs/killer_strip.png
echo "docs/killer_chase.png docs/killer_close.png docs/killer_strip.png"

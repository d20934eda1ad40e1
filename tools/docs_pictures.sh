#!/bin/sh
# Remakes the pictures in docs/ in the window, as the edition with ads shows them, each at 1280x720 and
# at 540x1170: the start view, a read note, a chase, the death, the game-over panel and the menu's settings
# from their screenshot scripts, the escape's end cut from the player-only play in tests/scripts as the
# ending killer's kill lands, and the captions of the run from the killer cut from the captions play; and
# docs/rooms.png, every room from its doorway (tests/screens/room_*.txt) on one sheet.
#   tools/docs_pictures.sh [BUILD_DIR]        (build/release by default; run from anywhere)
set -eu
cd "$(dirname "$0")/.."
bin="${1:-build/release}/house-escape"
[ -x "$bin" ] || { echo "no $bin: build it first" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A play cut after its first N lines, then WAIT more seconds. The escape's last tap is on the unlocked
# front door.
cut_play() { head -n "$2" "tests/scripts/$1.txt" > "$tmp/$3.txt"; echo "wait $4" >> "$tmp/$3.txt"; }
last_tap=$(grep -n '^tap HUD/Gameplay/InteractButton' tests/scripts/house_escape.txt | tail -n 1 | cut -d: -f1)
cut_play house_escape "$last_tap" escape 4.6
# The captions play up to the line that marks the run from the killer, then WAIT more seconds.
cut_at() { sed "/$2/q" "tests/scripts/$1.txt" > "$tmp/$3.txt"; echo "wait $4" >> "$tmp/$3.txt"; }
cut_at house_captions "its steps close behind" captions 0.9
cp tests/screens/start_medium.txt "$tmp/start.txt"
for name in note chase death; do cp "tests/screens/$name.txt" "$tmp/$name.txt"; done
cp tests/screens/layout_settings.txt "$tmp/settings.txt"
cp tests/screens/layout_gameover.txt "$tmp/gameover.txt"

shoot() {  # NAME SIZE SUFFIX
  SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=4 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy \
    "$bin" --script "$tmp/$1.txt" --screenshot "docs/$1$3.png" --frames 2 --size "$2" \
           --prefs "$tmp/$1$3.prefs" --fresh-prefs --quiet
}
for name in start note chase death escape settings gameover captions; do
  shoot "$name" 1280x720 "" &
  shoot "$name" 540x1170 _portrait &
done
wait
for name in start note chase death escape settings gameover captions; do
  for suffix in "" _portrait; do [ -s "docs/$name$suffix.png" ] || { echo "no docs/$name$suffix.png" >&2; exit 1; }; done
done

# The rooms' sheet: each room's shot at 1280x720, three across at a quarter of the size, named.
rooms="hall storage study kitchen bathroom living porch bedroom basement"
for room in $rooms; do
  cp "tests/screens/room_$room.txt" "$tmp/room_$room.txt"
  SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=4 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy \
    "$bin" --script "$tmp/room_$room.txt" --screenshot "$tmp/room_$room.png" --frames 2 --size 1280x720 \
           --prefs "$tmp/room_$room.prefs" --fresh-prefs --quiet &
done
wait
set --
for room in $rooms; do
  case $room in
    hall) label="hall: the tall clock" ;; storage) label="storage room: the barrels" ;;
    study) label="study: the bookcase" ;; kitchen) label="kitchen: the stove" ;;
    bathroom) label="bathroom: the toilet" ;; living) label="living room: the piano" ;;
    porch) label="back porch: the rocking chair" ;; bedroom) label="bedroom: the rocking horse" ;;
    basement) label="basement: the boiler" ;;
  esac
  set -- "$@" -label "$label" "$tmp/room_$room.png"
done
/usr/bin/montage "$@" -tile 3x -geometry 320x180+2+2 -pointsize 12 -background '#111' -fill '#ddd' "$tmp/rooms.png"
# 256 colours without dithering of its own: the pictures' dither already is the look, and the file stays small
/usr/bin/convert "$tmp/rooms.png" +dither -colors 256 PNG8:docs/rooms.png
[ -s docs/rooms.png ] || { echo "no docs/rooms.png" >&2; exit 1; }

# The targets, from the escape's own looks: the play up to the look before the tap that uses each, which
# is the last tap before a line of the play (or, for the panel, the first after one).
tap_line() {  # LINE-TEXT before|after
  at=$(grep -n -F "$1" tests/scripts/house_escape.txt | head -n 1 | cut -d: -f1)
  if [ "$2" = before ]; then
    head -n "$at" tests/scripts/house_escape.txt | grep -n '^tap HUD/Gameplay/InteractButton' | tail -n 1 | cut -d: -f1
  else
    tail -n "+$at" tests/scripts/house_escape.txt | grep -n '^tap HUD/Gameplay/InteractButton' | head -n 1 |
      awk -F: -v at="$at" '{ print $1 + at - 1 }'
  fi
}
target() {  # NAME LINE-TEXT before|after
  t=$(tap_line "$2" "$3")
  head -n $((t - 1)) tests/scripts/house_escape.txt > "$tmp/target_$1.txt"
  SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=4 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy \
    "$bin" --script "$tmp/target_$1.txt" --screenshot "$tmp/target_$1.png" --frames 2 --size 1280x720 \
           --prefs "$tmp/target_$1.prefs" --fresh-prefs --quiet --draw-every 30
  /usr/bin/convert "$tmp/target_$1.png" -resize 640x360 +dither -colors 256 "PNG8:docs/target_$1.png"
}
target screw "expect sound House/Storage/Vent/H1/Screw1" before &
target saw "# the wall panel opens the study door" before &
target panel "# the wall panel opens the study door" after &
target hatch_key "# kitchen: the hatch key lifts the cellar hatch" before &
wait
for name in screw saw panel hatch_key; do
  [ -s "docs/target_$name.png" ] || { echo "no docs/target_$name.png" >&2; exit 1; }
done

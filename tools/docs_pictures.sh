#!/bin/sh
# Remakes the pictures in docs/ in the window, as the edition with ads shows them, each at 1280x720 and
# at 540x1170: the start view, a read note, a chase, the death, the game-over panel and the menu's settings
# from their screenshot scripts, and the escape's end cut from the player-only play in tests/scripts as the
# ending killer's kill lands.
#   tools/docs_pictures.sh [BUILD_DIR]        (build/release by default; run from anywhere)
set -eu
cd "$(dirname "$0")/.."
bin="${1:-build/release}/house-escape"
[ -x "$bin" ] || { echo "no $bin: build it first" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A play cut after its first N lines, then WAIT more seconds. Line 612 of the escape is its last tap, on
# the unlocked front door.
cut_play() { head -n "$2" "tests/scripts/$1.txt" > "$tmp/$3.txt"; echo "wait $4" >> "$tmp/$3.txt"; }
cut_play house_escape 612 escape 4.6
cp tests/screens/start_medium.txt "$tmp/start.txt"
for name in note chase death; do cp "tests/screens/$name.txt" "$tmp/$name.txt"; done
cp tests/screens/layout_settings.txt "$tmp/settings.txt"
cp tests/screens/layout_gameover.txt "$tmp/gameover.txt"

shoot() {  # NAME SIZE SUFFIX
  SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=4 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy \
    "$bin" --script "$tmp/$1.txt" --screenshot "docs/$1$3.png" --frames 2 --size "$2" \
           --prefs "$tmp/$1$3.prefs" --fresh-prefs --quiet
}
for name in start note chase death escape settings gameover; do
  shoot "$name" 1280x720 "" &
  shoot "$name" 540x1170 _portrait &
done
wait
for name in start note chase death escape settings gameover; do
  for suffix in "" _portrait; do [ -s "docs/$name$suffix.png" ] || { echo "no docs/$name$suffix.png" >&2; exit 1; }; done
done

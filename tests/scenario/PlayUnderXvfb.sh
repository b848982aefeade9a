#!/usr/bin/env bash
# The game as scripts/play starts it (windowed, SDL on X11), on a virtual X
# server and with no audio device: its window shows a picture (more than one
# colour) and the picture changes while the game runs, so frames keep being
# presented; the game is still running when the test stops it a few seconds
# in. The server's frame buffer is read from the file it keeps of it. Exits
# 77 (skipped) without xvfb-run.
#
#     PlayUnderXvfb.sh <built game executable>
set -euo pipefail

program=$1
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

if [ $# -eq 1 ]; then
  if ! command -v xvfb-run >/dev/null; then
    echo "xvfb-run is not installed: skipped"
    exit 77
  fi
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # A black root window (-br): where the game drew nothing the screen is one
  # colour.
  xvfb-run -a -s "-screen 0 1024x768x24 -br -fbdir $work" bash "$0" "$program" "$work"
  exit
fi

work=$2
screen=$work/Xvfb_screen0
log=$work/game.log

# SDL on the virtual server; no audio back end at all, so the sound library
# opens no device and the game must run silent.
export SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=none XDG_DATA_HOME=$work/data
unset SDL_AUDIODRIVER
QB_PLAY_PROGRAM=$program "$root/scripts/play" >"$log" 2>&1 &
game=$!

fail() {
  echo "FAILED: $*"
  echo "--- the game's output:"
  cat "$log"
  kill "$game" 2>/dev/null || true
  exit 1
}

alive() { kill -0 "$game" 2>/dev/null || fail "the game ended"; }

# The colours of the window's pixels in the frame buffer file, one per line:
# an XWD image whose pixels start after the header and the colour table.
pixels() {
  local header left top width height
  read -r left top width height <<<"$(xwininfo -name "Pale Lantern" 2>/dev/null | awk -F: '
    /Absolute upper-left X/ {x = $2} /Absolute upper-left Y/ {y = $2}
    /^ +Width/ {w = $2} /^ +Height/ {h = $2} END {print x + 0, y + 0, w + 0, h + 0}')"
  read -r -a header <<<"$(od -An -v -tu4 --endian=big -N 100 "$1" | tr -s '\n' ' ')"
  local start=$((header[0] + header[19] * 12)) line=${header[12]}
  [ "${header[11]}" -eq 32 ] || fail "the screen is not 32 bits a pixel"
  [ "$height" -gt 0 ] || return 0
  od -An -v -tx4 -w4 -j $((start + top * line)) -N $((height * line)) "$1" |
    awk -v from="$left" -v to=$((left + width)) -v per=$((line / 4)) \
      '{ x = (NR - 1) % per } x >= from && x < to { print $1 }'
}
# Copies the screen and answers the window's pixels of it into the file.
grab() {
  cp "$screen" "$work/screen"
  pixels "$work/screen" >"$1"
}
# Whether the pixels have more than one colour.
coloured() { awk 'NR == 1 {first = $1} $1 != first {found = 1; exit} END {exit !found}' "$1"; }

# Start-up takes its time on a busy machine: the window is given a minute to
# show a picture, then a second to show another.
started=$SECONDS
deadline=$((started + 60))
grab "$work/first"
until coloured "$work/first"; do
  alive
  [ $SECONDS -lt $deadline ] || fail "the window showed no picture"
  sleep 1
  grab "$work/first"
done
echo "a picture $((SECONDS - started)) s after start-up"
sleep 1
alive
grab "$work/second"
coloured "$work/second" || fail "the window went blank"
cmp -s "$work/first" "$work/second" && fail "the picture did not change in a second"

kill "$game"
wait "$game" 2>/dev/null || true
grep -q "ERROR" "$log" && fail "the game reported an error"
echo "the window presented frames; the game was running when stopped"

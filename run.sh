#!/usr/bin/env bash
# Builds the viewer (Release) and runs it on the emulated device: on PATH when one is given,
# otherwise on the sample library, which is put on the device's internal storage first.
# With a display it opens in a window; without one the headless front end runs a short demo
# and prints its screenshots.
set -euo pipefail
cd "$(dirname "$0")"
top=$(pwd)

scripts/install-deps.sh build

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLMQ_TESTS=OFF >/dev/null
ninja -C "$build" lumaquire inkview bookstate sample_library >/dev/null

export LMQ_ROOT=${LMQ_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}/lumaquire/device}
library="$LMQ_ROOT/mnt/ext1/Comics"
mkdir -p "$LMQ_ROOT/mnt/ext1" "$LMQ_ROOT/mnt/ext2" "$LMQ_ROOT/tmp"
if [ ! -d "$library" ]; then
  cp -R "$build/samples/library" "$library"
  rm -f "$library/.complete"
fi

if [ $# -gt 0 ]; then
  target=$1
else
  target="$library/Gutter Tales/page01.jpg"
fi

# With a display the viewer opens in a window; F1 there shows the keys and the mouse.
if [ -z "${LMQ_SCRIPT:-}" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  echo "Opening the viewer in a window (F1: keys and mouse; hold Escape to leave)."
  exec "$build/lumaquire" "$target"
fi

shots="$top/$build/demo"
mkdir -p "$shots"
script="$shots/demo.script"
cat > "$script" <<SCRIPT
shot $shots/01-first-page.png
press Next
shot $shots/02-next-page.png
hold Up
shot $shots/03-zoomed-in.png
press Down
shot $shots/04-step-down.png
press OK
shot $shots/05-main-menu.png
menu cancel
quit
SCRIPT
# With the log folder unset the viewer writes its diagnostic lines to standard error.
LMQ_SCRIPT="$script" LMQ_TRANSCRIPT="$shots/transcript.txt" "$build/lumaquire" "$target" \
  2>"$shots/diagnostics.txt"
echo "The headless demo wrote:"
ls -1 "$shots"/*.png
echo "$shots/transcript.txt"
echo "$shots/diagnostics.txt"

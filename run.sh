#!/usr/bin/env bash
# Builds the viewer (Release) and runs it on the emulated device: on PATH when one is given,
# otherwise on the sample library, which is put on the device's internal storage first.
# With a display it opens in a window; without one the headless front end runs a short demo
# (scripts/demo.script) and prints its screenshots and a sentence of what happened.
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
  # The viewer runs in the demo's folder below: a relative path must not change its meaning.
  target=$(realpath -m -- "$1")
else
  target="$library/Gutter Tales/page01.jpg"
fi

# With a display the viewer opens in a window; F1 there shows the keys and the mouse.
if [ -z "${LMQ_SCRIPT:-}" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  echo "Opening the viewer in a window (F1: keys and mouse; hold Escape to leave)."
  exec "$build/lumaquire" "$target"
fi

# The demo starts from an empty folder, so that nothing of an earlier run is listed as its own.
shots="$top/$build/demo"
rm -rf "$shots"
mkdir -p "$shots"
# With the log folder unset the viewer writes its diagnostic lines to standard error; the
# headless front end ends the demo with a sentence of what happened, on standard output.
status=0
(cd "$shots" && LMQ_SCRIPT="$top/scripts/demo.script" LMQ_TRANSCRIPT="$shots/transcript.txt" \
  "$top/$build/lumaquire" "$target" >"$shots/what-happened.txt" 2>"$shots/diagnostics.txt") || status=$?
echo "The headless demo wrote:"
ls -1 "$shots"/*.png 2>/dev/null || true
echo "$shots/transcript.txt"
echo "$shots/diagnostics.txt"
cat "$shots/what-happened.txt"
if [ "$status" -ne 0 ]; then
  echo "The demo failed (exit status $status):"
  grep "script error" "$shots/diagnostics.txt" || tail -n 3 "$shots/diagnostics.txt"
fi
exit "$status"

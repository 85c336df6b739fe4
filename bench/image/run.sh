#!/usr/bin/env bash
# Builds the image benchmark without sanitizers and runs it.
# Usage: bench/image/run.sh [build-folder]   (default: build/bench in the source tree)
# The ModifyImage log line of every page goes to standard error; it is hidden here.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$src/build/bench}
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLMQ_TESTS=OFF >/dev/null
ninja -C "$build" image_bench >/dev/null
"$build/image_bench" 2>/dev/null

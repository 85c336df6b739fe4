#!/usr/bin/env bash
# Builds the viewer, the desktop platform and every test with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang, so that the libFuzzer targets build too), then runs every
# test through ctest, the fuzz targets over their corpora included. Installs what is missing.
set -euo pipefail
cd "$(dirname "$0")"

# ./test.sh --arm: the same tests built for the reader's 32-bit ARM processor, run under qemu.
if [ "${1-}" = "--arm" ]; then
  exec scripts/arm/test.sh
fi
# ./test.sh --device [--sdk DIR]: the package for the reader, built and checked against the
# vendor's kit (its ABI, both firmwares' platform libraries and headers).
if [ "${1-}" = "--device" ]; then
  shift
  exec scripts/device/build.sh "$@"
fi

scripts/install-deps.sh test

build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLMQ_SANITIZE=ON \
      -DLMQ_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
# LMQ_JOBS limits the parallel compile and test jobs (default: every processor).
jobs=${LMQ_JOBS:-$(nproc)}
ninja -C "$build" -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j "$jobs"

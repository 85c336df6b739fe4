#!/usr/bin/env bash
# ./test.sh --arm: builds the viewer, the desktop platform and every test for 32-bit ARM
# hard-float (armhf) in build/armhf, without sanitizers or fuzz targets, and runs every test
# under qemu-user, the end-to-end tests of the real viewer binary included. Installs what is
# missing (the cross compiler, qemu-user, the host tools the tests call) and fills the armhf
# sysroot build/armhf/sysroot from Debian's armhf packages.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"

scripts/install-deps.sh arm

build=build/armhf
sysroot="$top/$build/sysroot"
scripts/arm/sysroot.sh "$sysroot"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE="$top/cmake/armhf-toolchain.cmake" -DLMQ_ARM_SYSROOT="$sysroot" \
      -DLMQ_SANITIZE=OFF -DLMQ_FUZZ=OFF -DLMQ_TESTS=ON >/dev/null
# LMQ_JOBS limits the parallel compile and test jobs (default: every processor), as in test.sh.
jobs=${LMQ_JOBS:-$(nproc)}
ninja -C "$build" -j "$jobs"

# The emulator finds the armhf loader and libraries below the sysroot; the tests that start the
# viewer themselves put the emulator in front of it.
export QEMU_LD_PREFIX="$sysroot"
export LMQ_VIEWER_WRAPPER=qemu-arm

# Test files go to a RAM file system. On a 64-bit host kernel, ext4 hands 64-bit directory
# cookies to the emulated 32-bit process (a 32-bit kernel would not), and the armhf C library's
# fts then stops after the first directory block without an error: folders would look empty.
scratch=""
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch=$(mktemp -d /dev/shm/lmq-armhf-XXXXXX)
  trap 'rm -rf "$scratch"' EXIT
  export TMPDIR="$scratch"
else
  echo "test --arm: /dev/shm is not writable; tests that list folders in ${TMPDIR:-/tmp} may fail" >&2
fi

ctest --test-dir "$build" --output-on-failure -j "$jobs"

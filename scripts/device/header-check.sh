#!/usr/bin/env bash
# Compiles tests/device/header_check.cpp for the reader, against our platform/inkview.h and
# beside it the kit's inkview.h of each firmware line, and runs it under qemu-arm on the kit's
# C library: every value, field offset and size the viewer uses must agree.
# Usage: scripts/device/header-check.sh DEVICE_BUILD_DIR   (build/device of build.sh)
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
out=$(cd "$1" && pwd)
cxx=$out/toolchain/bin/lmq-device-c++
dir=$out/header-check
mkdir -p "$dir"
flags=(-std=gnu++20 -O1 -Wall -Wextra -Werror -I"$repo")
for fw in 5.19 6.5; do
  kit=$out/kit/$fw
  major=${fw%%.*}
  # The kit's header is included as the kit's own code: its warnings are not ours.
  "$cxx" "${flags[@]}" -isystem "$kit/usr/local/include" -isystem "$kit/usr/include/freetype2" \
    -DLMQ_FIRMWARE_FACTS="LMQ_INKVIEW_FACTS_FIRMWARE$major" -DLMQ_KIT_TABLE="kit_facts_$major" \
    -c "$repo/tests/device/kit_facts.cpp" -o "$dir/kit_facts_$major.o"
done
"$cxx" "${flags[@]}" -c "$repo/tests/device/header_check.cpp" -o "$dir/header_check.o"
"$cxx" "$dir/header_check.o" "$dir/kit_facts_5.o" "$dir/kit_facts_6.o" -o "$dir/header_check"
QEMU_LD_PREFIX=$out/kit/5.19 qemu-arm "$dir/header_check"

#!/usr/bin/env bash
# The cost of paging on the reader's instruction stream: the armhf viewer of build/armhf runs
# headless under qemu-user over generated pages (100 JPEG pages of 1600 x 2400; 20 detailed
# JPEG pages of 2000 x 3000; 20 WebP and 20 AVIF pages of 1600 x 2400), once opening the book
# only and once turning every page forward; a TCG plug-in (insn_count.c) counts the ARM
# instructions each run executes. The difference divided by the turns is the cost of one page
# turn (decoding the next neighbour, adjusting, fitting, drawing), start-up and exit excluded.
# The JPEG books run with libjpeg-turbo's plain C code (what it picks under the emulator, which
# shows no NEON in /proc/cpuinfo) and with its NEON code forced, as on a NEON core; the 1600 x
# 2400 book also without the smooth scaling and dithering, and the screen picture alone is
# counted against one decode.
#
# Usage: bench/arm/run.sh [BUILD]     (BUILD defaults to build/armhf; build it with
#                                      ./test.sh --arm first)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build/armhf}" && pwd)
# The sysroot the build was configured with.
sysroot=$(sed -n 's/^LMQ_ARM_SYSROOT:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
sysroot=${sysroot:-$build/sysroot}
for f in "$build/lumaquire" "$build/generate_samples" "$build/quality_bench" "$build/lib/libinkview.so"; do
  [ -e "$f" ] || { echo "bench/arm: $f is missing: run ./test.sh --arm first" >&2; exit 1; }
done
command -v qemu-arm >/dev/null || { echo "bench/arm: qemu-arm is missing (qemu-user)" >&2; exit 1; }

# A RAM file system: under qemu-user on a 64-bit kernel the armhf fts cannot list ext4 folders.
work=$(mktemp -d "${LMQ_BENCH_TMP:-/dev/shm}/lmq-arm-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cc -O2 -Wall -Wextra -shared -fPIC -o "$work/libinsn_count.so" "$top/bench/arm/insn_count.c"
export QEMU_LD_PREFIX="$sysroot"

# run NAME BOOK SCRIPT [VAR=VALUE...]: instruction count to $work/NAME.count, seconds to stdout.
# $config, when set, is written as the viewer's global configuration first.
config=""
run() {
  local name=$1 book=$2 script=$3
  shift 3
  mkdir -p "$work/root-$name/mnt/ext1/system/config"
  [ -n "$config" ] && printf '%s\n' "$config" >"$work/root-$name/mnt/ext1/system/config/lumaquire.cfg"
  local start end
  start=$(date +%s%N)
  env "$@" LMQ_ROOT="$work/root-$name" LMQ_SCRIPT="$work/$script" \
      LMQ_TRANSCRIPT="$work/$name.transcript" \
      qemu-arm -plugin "$work/libinsn_count.so,out=$work/$name.count" \
      "$build/lumaquire" "$book" >"$work/$name.out" 2>&1
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}

printf 'quit\n' > "$work/open.script"

# measure LABEL PAGES W H FORMAT VARIANTS [--detailed]: draws PAGES pages, then for each variant
# (plain, neon: libjpeg-turbo's C or NEON code; default: as the libraries choose; a -stretch
# suffix: without the viewer's smooth scaling and dithering, the platform's stretch draws the
# page, so the difference is what making the screen picture costs) counts a run that opens the
# book and one that also turns every page, and prints the cost of one turn.
measure() {
  local label=$1 pages=$2 w=$3 h=$4 format=$5 variants=$6 detail=${7-}
  local dir="$work/pages-$label"
  qemu-arm "$build/generate_samples" --pages "$dir" "$pages" "$w" "$h" "$format" $detail >/dev/null
  local first; first=$(cd "$dir" && ls | sort | head -n 1)
  { for _ in $(seq 2 "$pages"); do echo "press Next"; done; echo quit; } > "$work/turns-$label.script"
  local variant
  for variant in $variants; do
    local extra=()
    case $variant in plain*) extra=(JSIMD_FORCENEON=0) ;; neon*) extra=(JSIMD_FORCENEON=1) ;; esac
    config=""
    case $variant in *-stretch) config=$'smooth_scaling=0\ndithering=0' ;; esac
    local t0 t1
    t0=$(run "$label-$variant-open" "$dir/$first" open.script "${extra[@]}")
    t1=$(run "$label-$variant-turns" "$dir/$first" "turns-$label.script" "${extra[@]}")
    # Every page must have been shown: the status bar of the last one names the last page.
    if ! grep -q "\"$pages/$pages" "$work/$label-$variant-turns.transcript"; then
      echo "bench/arm: the viewer did not reach page $pages ($label, $variant); its output:" >&2
      tail -n 20 "$work/$label-$variant-turns.out" >&2
      exit 1
    fi
    local c0 c1
    c0=$(cat "$work/$label-$variant-open.count")
    c1=$(cat "$work/$label-$variant-turns.count")
    printf '%-40s %-13s %14s %16s %16s %14s\n' "$label ($pages pages of $w x $h)" "$variant" "$c0" "$c1" \
           "$(( (c1 - c0) / (pages - 1) ))" "$(( (t1 - t0) / (pages - 1) ))"
  done
}

echo "ARM (armhf) instructions per page turn, screen ${LMQ_SCREEN:-758x1024x8}" \
     "(default of the desktop platform)"
printf '%-40s %-13s %14s %16s %16s %14s\n' "book" "code" "open only" "open + turns" "per page turn" \
       "qemu ms/turn"
measure jpg 100 1600 2400 jpg "plain neon plain-stretch neon-stretch"
measure jpg-detailed 20 2000 3000 jpg "plain neon" --detailed
measure webp 20 1600 2400 webp default
measure avif 20 1600 2400 avif default
echo "(code: libjpeg-turbo's plain C or NEON code, forced; default: as the libraries choose under"
echo " the emulator. qemu ms/turn is emulation time on this host, not the reader's time.)"

# The screen picture alone: the area reduction of one of these pages to its fit on the screen
# (682 x 1024) and the dither, against the page's JPEG decode, each 10 times in one process,
# less one decode (both runs decode the page once first).
count_work() { # what n: instructions to stdout
  qemu-arm -plugin "$work/libinsn_count.so,out=$work/work.count" \
    "$build/quality_bench" work "$1" "$work/pages-jpg/$(cd "$work/pages-jpg" && ls | sort | head -n 1)" "$2" 682 1024 >/dev/null 2>&1
  cat "$work/work.count"
}
for variant in plain neon; do
  neon=0; [ $variant = neon ] && neon=1
  once=$(JSIMD_FORCENEON=$neon count_work scale 0)
  d=$(JSIMD_FORCENEON=$neon count_work decode 10)
  s=$(JSIMD_FORCENEON=$neon count_work scale 10)
  decode=$(( (d - once) / 10 ))
  picture=$(( (s - once) / 10 ))
  printf 'libjpeg-turbo %-6s JPEG decode %12s   area reduction + dither to 682 x 1024 %12s   ratio %s\n' \
    "$variant" "$decode" "$picture" "$(awk -v a=$picture -v b=$decode 'BEGIN { printf "%.2f", a / b }')"
done

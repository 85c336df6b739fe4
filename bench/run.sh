#!/usr/bin/env bash
# The benchmark suite: the viewer against its references, every row measured in the same run.
# Installs what it needs, builds Release (no sanitizers) in build/bench, generates the books
# once (kept in build/bench/books), runs every case several times and prints one table.
# What the rows mean: bench/README.md.
#
# Usage: bench/run.sh [--runs N] [--no-callgrind]
#   --runs N          runs per case (default 5); the table shows medians
#   --no-callgrind    skip the instruction counts (the slowest part)
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
build="$src/build/bench"
books="$build/books"
runs=5
callgrind=1
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=${2:?--runs needs a number}; shift 2 ;;
    --no-callgrind) callgrind=0; shift ;;
    *) echo "usage: bench/run.sh [--runs N] [--no-callgrind]" >&2; exit 2 ;;
  esac
done

# ---- tools and build
"$src/scripts/install-deps.sh" bench
for tool in rar zip unzip; do
  command -v "$tool" >/dev/null || { "$src/scripts/install-deps.sh" test; break; }
done
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLMQ_TESTS=OFF -DLMQ_FUZZ=OFF \
  -DLMQ_SANITIZE=OFF >/dev/null
# LMQ_JOBS limits the build's parallel jobs, as in test.sh.
ninja -C "$build" -j "${LMQ_JOBS:-$(nproc)}" lumaquire bookstate generate_samples turn_bench hotpath_bench png_decode \
  quality_bench >/dev/null
viewer="$build/lumaquire"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---- books (generated once; delete build/bench/books to draw them again)
W=1600 H=2400 N=100
# Real sizes: 2000 x 3000 pages with grain and fine hatching (about 1 MB a JPEG page).
LW=2000 LH=3000
# Formats of the books: the bench's own pages, WebP and AVIF pages, and the real-size pages.
formats=(jpg png mixed webp avif jpg-large png-large)
make_books() {
  mkdir -p "$books"
  for f in "${formats[@]}"; do
    if [ ! -d "$books/$f" ]; then
      case $f in
        *-large) "$build/generate_samples" --pages "$books/$f.tmp" $N $LW $LH "${f%-large}" --detailed ;;
        *) "$build/generate_samples" --pages "$books/$f.tmp" $N $W $H $f ;;
      esac
      mv "$books/$f.tmp" "$books/$f"
    fi
    (cd "$books/$f"
     [ -f "../$f-stored.cbz" ] || zip -q -0 "../$f-stored.cbz" page*
     [ -f "../$f-deflated.cbz" ] || zip -q -6 "../$f-deflated.cbz" page*
     [ -f "../$f.cbr" ] || rar a -idq -ep "../$f.cbr" page* >/dev/null
     [ -f "../$f.cb7" ] || 7z a -bd -bso0 -bsp0 "../$f.cb7" page* >/dev/null)
  done
  # 1000 pages: the 100 JPEG pages ten times under their own names.
  if [ ! -f "$books/thousand.cbz" ]; then
    rm -rf "$books/thousand"
    mkdir -p "$books/thousand"
    for i in $(seq 1 1000); do
      ln "$books/jpg/$(printf 'page%03d.jpg' $(( (i - 1) % N + 1 )))" \
         "$books/thousand/$(printf 'page%04d.jpg' "$i")"
    done
    (cd "$books/thousand" && zip -q -1 ../thousand.cbz page*)
    rm -rf "$books/thousand"
  fi
  # Colour pages: the grey pages tinted into three-component JPEGs.
  if [ ! -d "$books/colour" ]; then
    mkdir -p "$books/colour.tmp"
    for p in "$books"/jpg/page*.jpg; do
      vips linear "$p" "$books/colour.tmp/$(basename "$p")[Q=90]" "1 0.85 0.7" "0 25 50" --uchar
    done
    mv "$books/colour.tmp" "$books/colour"
  fi
  # One large page for the detectors.
  [ -f "$books/large/page001.png" ] || "$build/generate_samples" --pages "$books/large" 1 2000 3000 png
  # The picture-quality page (screentones, line tones, 1-pixel lines, small text, a gradient).
  [ -f "$books/quality.jpg" ] || "$build/quality_bench" page "$books/quality.pgm" "$books/quality.jpg"
  # A 16 × 16 JPEG: 100 djpeg runs on it give the share of process start-up in the JPEG reference.
  if [ ! -f "$books/tiny.jpg" ]; then
    { printf 'P5\n16 16\n255\n'; head -c 256 /dev/zero; } | cjpeg -outfile "$books/tiny.jpg"
  fi
}
make_books

# ---- measuring helpers
next_script="$work/next99"
for _ in $(seq 1 $((N - 1))); do echo "press Next"; done >"$next_script"
next9_script="$work/next9"
for _ in $(seq 1 9); do echo "press Next"; done >"$next9_script"
: >"$work/empty"

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "nan" }'; }

# Cases are queued with add_case and measured together by run_cases, which runs them in turn,
# round after round (case A, B, C, then A, B, C again): a change in the machine's load then
# falls on the viewer and its references alike instead of on whichever ran during it.
# Each run gets a fresh device root, with standard output and error thrown away. Recorded per
# case: the medians of wall seconds, CPU seconds (user + system, children included) and peak
# kilobytes, read back with wall, cpu and mb.
queued=()
declare -A case_cmd
add_case() {
  local name=$1; shift
  case_cmd[$name]=$(printf '%q ' "$@")
  queued+=("$name")
}
run_cases() {
  local name
  for name in "${queued[@]}"; do : >"$work/$name.w"; : >"$work/$name.c"; : >"$work/$name.m"; done
  for _ in $(seq 1 "$runs"); do
    for name in "${queued[@]}"; do
      local root t0 t1; root=$(mktemp -d "$work/root.XXXXXX")
      t0=$(date +%s%N)
      eval "LMQ_ROOT=\"\$root\" /usr/bin/time -o \"\$work/t\" -f '%M %U %S' ${case_cmd[$name]}" \
        >/dev/null 2>&1 || { echo "bench: failed: ${case_cmd[$name]}" >&2; exit 1; }
      t1=$(date +%s%N)
      awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f\n", (b - a) / 1e9 }' >>"$work/$name.w"
      awk '{ print $1 >> "'"$work/$name.m"'"; printf "%.3f\n", $2 + $3 >> "'"$work/$name.c"'" }' "$work/t"
      rm -rf "$root"
    done
  done
  for name in "${queued[@]}"; do
    median <"$work/$name.w" >"$work/$name.wall"
    median <"$work/$name.c" >"$work/$name.cpu"
    median <"$work/$name.m" >"$work/$name.kb"
  done
  queued=()
}
wall() { cat "$work/$1.wall"; }
cpu() { cat "$work/$1.cpu"; }
mb() { awk '{ printf "%.1f", $1 / 1024 }' "$work/$1.kb"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

# instructions NAME COMMAND...: total instructions of the command and its children (callgrind)
instructions() {
  local name=$1; shift
  local root; root=$(mktemp -d "$work/root.XXXXXX")
  LMQ_ROOT="$root" valgrind --tool=callgrind --trace-children=yes \
    --callgrind-out-file="$work/cg.$name.%p" "$@" >/dev/null 2>&1 || true
  cat "$work"/cg."$name".* | awk '/^summary:/ { s += $2 } END { printf "%.0f", s / 1e6 }'
  # The diagnostic log's share (it writes to standard error while no log folder is chosen).
  callgrind_annotate --inclusive=yes --threshold=100 "$work"/cg."$name".* 2>/dev/null |
    awk '/log_printf/ { gsub(",", "", $1); s += $1 } END { printf " %.1f", s / 1e6 }' >"$work/log.$name"
  rm -f "$work"/cg."$name".*; rm -rf "$root"
}

grey_screen=(env LMQ_SCREEN=1072x1448x8)
first_page() { local d=$1; ls "$d" | head -1; }

rows=()
# row CASE MEDIAN RATIO CPU-RATIO MUTOOL-RATIO MB MINSTR; row_d also gives the ratio to decode
# alone (after CPU-RATIO), which differs from RATIO in the archive rows.
row() { rows+=("$(printf '%s|' "$1" "$2" "$3" "$4" "" "${@:5}")"); }
row_d() { rows+=("$(printf '%s|' "$@")"); }

# The decoding tools write to /dev/null in the form that costs them least: djpeg its grey
# output, dwebp the raw YUV planes (-pgm, no colour conversion), avifdec Y4M (raw planes) on one
# thread as the viewer decodes; one process per page, and PNG pages through png_decode.
ln -sf /dev/null "$work/null.y4m"
# decode_script FORMAT FOLDER: writes $work/decode-FORMAT.sh, decoding every page of FOLDER.
decode_script() {
  cat >"$work/decode-$1.sh" <<EOS
#!/bin/sh
cd "$2"
for p in page*.jpg; do [ -f "\$p" ] && djpeg -grayscale -outfile /dev/null "\$p"; done
for p in page*.webp; do [ -f "\$p" ] && dwebp -quiet -pgm "\$p" -o /dev/null; done
for p in page*.avif; do [ -f "\$p" ] && avifdec -j 1 "\$p" "$work/null.y4m" >/dev/null; done
ls page*.png >/dev/null 2>&1 && exec "$build/png_decode" page*.png
exit 0
EOS
  chmod +x "$work/decode-$1.sh"
}
# book_of FORMAT KIND: the book the viewer opens.
book_of() {
  case $2 in
    folder) echo "$books/$1/$(first_page "$books/$1")" ;;
    stored|deflated) echo "$books/$1-$2.cbz" ;;
    cbr) echo "$books/$1.cbr" ;;
    cb7) echo "$books/$1.cb7" ;;
  esac
}
# An archive book's reference is its own tool extracting every page in one pass (to /dev/null)
# and then the decode alone: what the viewer has to do, done by the tools in sequence.
extract_cmd() {
  case $2 in
    stored|deflated) echo "unzip -p '$(book_of "$1" "$2")' >/dev/null" ;;
    cbr) echo "unrar p -inul '$(book_of "$1" "$2")' >/dev/null" ;;
    cb7) echo "7z x -so '$(book_of "$1" "$2")' >/dev/null" ;;
  esac
}

# ---- row 1: paging forward through 100 pages
echo "bench: row 1, paging through $N pages (runs per case: $runs)" >&2
for f in "${formats[@]}"; do
  dir="$books/$f"
  count() { ls "$dir" | grep -c "\.$1\$" || true; }
  what=$(for e in jpg png webp avif; do n=$(count $e); [ "$n" = 0 ] || printf '%s %s, ' "$n" "$e"; done)
  what=${what%, }
  decode_script "$f" "$dir"
  add_case "decode-$f" "$work/decode-$f.sh"
  # mutool reads no WebP or AVIF pages.
  mutool=0
  case $f in webp|avif) ;; *) mutool=1 ;; esac
  if [ $mutool = 1 ]; then
    add_case "mutool-$f" mutool draw -q -c gray -w 1072 -h 1448 -F pgm -o /dev/null "$books/$f-stored.cbz"
  fi
  if [ $f = jpg ]; then
    add_case djpeg-starts sh -c "for i in \$(seq 1 $N); do djpeg -grayscale -outfile /dev/null '$books/tiny.jpg'; done"
  fi
  kinds=(folder stored deflated cbr cb7)
  for kind in "${kinds[@]}"; do
    add_case "view-$f-$kind" "${grey_screen[@]}" LMQ_SCRIPT="$next_script" "$viewer" "$(book_of "$f" "$kind")"
    [ $kind = folder ] || add_case "extract-$f-$kind" sh -c "$(extract_cmd "$f" "$kind") && exec '$work/decode-$f.sh'"
  done
  if [ $f = jpg ]; then
    # The diagnostic log writes to standard error: into a file instead of /dev/null.
    add_case view-jpg-logfile env LOG="$work/stderr.txt" sh -c 'exec "$@" 2>"$LOG"' sh \
      "${grey_screen[@]}" LMQ_SCRIPT="$next_script" "$viewer" "$dir/$(first_page "$dir")"
    kinds+=(logfile)
  fi
  run_cases
  for kind in "${kinds[@]}"; do
    label="1 page $f $kind"
    [ "$kind" = logfile ] && label="1 page jpg folder, standard error into a file"
    ref="decode-$f"
    case $kind in folder|logfile) ;; *) ref="extract-$f-$kind" ;; esac
    v=$(wall "view-$f-$kind")
    to_mutool=""
    [ $mutool = 1 ] && to_mutool=$(ratio "$v" "$(wall "mutool-$f")")
    row_d "$label" "$v" "$(ratio "$v" "$(wall "$ref")")" "$(ratio "$(cpu "view-$f-$kind")" "$(cpu "$ref")")" \
        "$(ratio "$v" "$(wall "decode-$f")")" "$to_mutool" "$(mb "view-$f-$kind")" ""
  done
  row_d "1 ref decode alone $f ($what)" "$(wall "decode-$f")" "1.00" "1.00" "1.00" "" "$(mb "decode-$f")" ""
  for kind in stored deflated cbr cb7; do
    row_d "1 ref   $kind: $(extract_cmd "$f" "$kind" | cut -d' ' -f1-2) + decode" "$(wall "extract-$f-$kind")" "1.00" "1.00" \
        "$(ratio "$(wall "extract-$f-$kind")" "$(wall "decode-$f")")" "" "$(mb "extract-$f-$kind")" ""
  done
  if [ $mutool = 1 ]; then
    row_d "1 ref mutool draw $f cbz" "$(wall "mutool-$f")" "" "" "" "1.00" "$(mb "mutool-$f")" ""
  fi
  if [ $f = jpg ]; then
    row "1 ref   of which $N djpeg process starts (16x16 page)" "$(wall djpeg-starts)" \
        "$(ratio "$(wall djpeg-starts)" "$(wall decode-jpg)")" "$(ratio "$(cpu djpeg-starts)" "$(cpu decode-jpg)")" "" "" ""
  fi
done

# ---- row 2: open and first page of a 1000-page CBZ
echo "bench: row 2, a 1000-page CBZ" >&2
big="$books/thousand.cbz"
cat >"$work/unzip-decode.sh" <<EOF
#!/bin/sh
unzip -l "$big" >/dev/null && unzip -p "$big" page0001.jpg | djpeg -grayscale -outfile /dev/null
EOF
chmod +x "$work/unzip-decode.sh"
add_case open-1000 "${grey_screen[@]}" LMQ_SCRIPT="$work/empty" "$viewer" "$big"
add_case unzip-1000 "$work/unzip-decode.sh"
add_case mutool-1000 mutool draw -q -c gray -w 1072 -h 1448 -F pgm -o /dev/null "$big" 1
run_cases
v=$(wall open-1000)
row "2 open 1000-page cbz, first page" "$v" "$(ratio "$v" "$(wall unzip-1000)")" \
    "$(ratio "$(cpu open-1000)" "$(cpu unzip-1000)")" \
    "$(ratio "$v" "$(wall mutool-1000)")" "$(mb open-1000)" ""
row "2 ref unzip -l + one djpeg" "$(wall unzip-1000)" "1.00" "1.00" "" "$(mb unzip-1000)" ""
row "2 ref mutool draw page 1" "$(wall mutool-1000)" "" "" "1.00" "$(mb mutool-1000)" ""

# ---- row 3: a turn to a prefetched page, inside one process
echo "bench: row 3, turns to prefetched pages" >&2
for case in "jpg folder:$books/jpg/page001.jpg" "png folder:$books/png/page001.png" \
            "jpg deflated cbz:$books/jpg-deflated.cbz" \
            "jpg-large folder:$books/jpg-large/page001.jpg" "png-large folder:$books/png-large/page001.png" \
            "webp folder:$books/webp/page001.webp" "avif folder:$books/avif/page001.avif"; do
  label=${case%%:*}; book=${case#*:}
  root=$(mktemp -d "$work/root.XXXXXX")
  # First line: turn and page load; second: the turn split into the viewer's own work and the
  # platform calls it makes (the stretch, clearing the screen, the status bar, the update).
  { read -r turn load; read -r own platform; } < <(LMQ_ROOT="$root" "${grey_screen[@]}" \
    "$build/turn_bench" "$book" 30 2>/dev/null)
  rm -rf "$root"
  row "3 turn to prefetched page, $label (ms)" "$turn" "$(ratio "$turn" "$load")" "" "" "" ""
  row "3   of which the viewer's own work / platform calls (ms)" "$own / $platform" \
      "$(awk -v a="$own" -v b="$load" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "-" }')" "" "" "" ""
  row "3 ref one page load, $label (ms)" "$load" "1.00" "" "" "" ""
done

# ---- row 8: key-to-screen latency while leafing quickly
# Presses kept in time by the script's "pace" lines; the transcript's time stamps give, for each
# press, the time from the moment it was due to the FullUpdate of its page. Leafing: 20 presses
# at 50 ms; the reference: 10 presses at 250 ms, each to a page prefetched long before.
echo "bench: row 8, leafing latency" >&2
paced_script() { # COUNT INTERVAL-MS
  for _ in $(seq 1 "$1"); do echo "pace $2"; echo "press Next"; done
}
paced_script 20 50 >"$work/leaf"
paced_script 10 250 >"$work/steady"
# latencies TRANSCRIPT: one latency (ms) a line, press due to its page's FullUpdate.
latencies() {
  awk '$2 == "pace" { due = substr($1, 2); next }
       $2 == "event" && $3 == 25 && due != "" { pending = due; due = ""; next }
       $2 == "FullUpdate" && pending != "" { printf "%.3f\n", substr($1, 2) - pending; pending = "" }' "$1"
}
maximum() { sort -g | tail -n 1; }
for f in jpg-large png-large; do
  for kind in folder stored deflated cbr cb7; do
    for how in leaf steady; do : >"$work/lat-$f-$kind-$how.med"; : >"$work/lat-$f-$kind-$how.all"; done
  done
done
for _ in $(seq 1 "$runs"); do
  for f in jpg-large png-large; do
    for kind in folder stored deflated cbr cb7; do
      for how in leaf steady; do
        root=$(mktemp -d "$work/root.XXXXXX")
        LMQ_ROOT="$root" LMQ_SCRIPT="$work/$how" LMQ_TRANSCRIPT="$work/lat.transcript" LMQ_TRANSCRIPT_TIMES=1 \
          "${grey_screen[@]}" "$viewer" "$(book_of "$f" "$kind")" >/dev/null 2>&1 ||
          { echo "bench: failed: leafing $f $kind" >&2; exit 1; }
        rm -rf "$root"
        latencies "$work/lat.transcript" >"$work/lat.one"
        [ -s "$work/lat.one" ] || { echo "bench: no latencies for $f $kind" >&2; exit 1; }
        median <"$work/lat.one" >>"$work/lat-$f-$kind-$how.med"
        cat "$work/lat.one" >>"$work/lat-$f-$kind-$how.all"
      done
    done
  done
done
for f in jpg-large png-large; do
  for kind in folder stored deflated cbr cb7; do
    leaf=$(median <"$work/lat-$f-$kind-leaf.med"); steady=$(median <"$work/lat-$f-$kind-steady.med")
    row "8 leafing $f $kind, press to FullUpdate, median / worst (ms)" \
        "$leaf / $(maximum <"$work/lat-$f-$kind-leaf.all")" "$(ratio "$leaf" "$steady")" "" "" "" ""
    row "8 ref   turn to a prefetched page, median / worst (ms)" \
        "$steady / $(maximum <"$work/lat-$f-$kind-steady.all")" "1.00" "" "" "" ""
  done
done

# ---- rows 4 and 5: detectors, adjustment and stretching
echo "bench: rows 4 and 5, hot paths" >&2
for depth in 8 24; do
  root=$(mktemp -d "$work/root.XXXXXX")
  LMQ_ROOT="$root" LMQ_SCREEN=1072x1448x$depth "$build/hotpath_bench" "$books/large/page001.png" 31 \
    2>/dev/null >"$work/hot$depth"
  rm -rf "$root"
done
hot() { awk -v k="$1" '$1 == k { print $2 }' "$work/hot$2"; }
row "4 panel detection 2000x3000 (Mpixel/s)" "$(hot panels 8)" "" "" "" "" ""
row "4 margins, content near edges (Mpixel/s)" "$(hot margins_content 8)" "" "" "" "" ""
row "4 margins, blank page (Mpixel/s)" "$(hot margins_blank 8)" "" "" "" "" ""
row "5 ModifyImage 8-bit 1600x2400 (Mpixel/s)" "$(hot modify_8 8)" "" "" "" "" ""
row "5 ModifyImage 24-bit 1600x2400 (Mpixel/s)" "$(hot modify_24 8)" "" "" "" "" ""
row "5 StretchBitmap 1600x2400 to 1072x1448, 8-bit (ms)" "$(hot stretch_8 8)" "" "" "" "" ""
row "5 StretchBitmap 1600x2400 to 1072x1448, 24-bit (ms)" "$(hot stretch_24 24)" "" "" "" "" ""

# ---- row 6: peak memory paging 100 colour pages at depth 8 and 24
echo "bench: row 6, peak memory" >&2
colour="$books/colour/$(first_page "$books/colour")"
add_case mem8 "${grey_screen[@]}" LMQ_SCRIPT="$next_script" "$viewer" "$colour"
add_case mem24 env LMQ_SCREEN=1072x1448x24 LMQ_SOFTWARE_VERSION=U801.2.1.1 \
  LMQ_SCRIPT="$next_script" "$viewer" "$colour"
run_cases
budget() { # three cached pages of depth $1, their three screen pictures, the screen and 16 MB, in MB
  awk -v d="$1" -v w=$W -v h=$H 'BEGIN { printf "%.1f", (3 * w * h * d / 8 + 4 * 1072 * 1448 * d / 8) / 1048576 + 16 }'
}
row "6 peak memory, colour pages at depth 8 (MB; budget $(budget 8))" "$(wall mem8)" "" "" "" "$(mb mem8)" ""
row "6 peak memory, colour pages at depth 24 (MB; budget $(budget 24))" "$(wall mem24)" "" "" "" "$(mb mem24)" ""

# ---- row 7: picture quality of the fit to 1072 x 1448, and what the filters cost
echo "bench: row 7, picture quality" >&2
# The reference: libvips' Lanczos 3 reduction to the same 965 x 1448, made in this run.
vips resize "$books/quality.pgm" "$work/quality-ref.pgm" 0.603125 --vscale 0.603333333 \
  --kernel lanczos3
root=$(mktemp -d "$work/root.XXXXXX")
LMQ_ROOT="$root" "${grey_screen[@]}" "$build/quality_bench" measure "$books/quality.pgm" \
  "$books/quality.jpg" "$work/quality-ref.pgm" $((runs * 3)) 2>/dev/null >"$work/quality"
rm -rf "$root"
q() { awk -v k="$1" '$1 == k { print $2 }' "$work/quality"; }
row "7 SSIM to vips lanczos3: stretch / area / lanczos2 / lanczos3" \
    "$(q stretch_ssim) / $(q area_ssim) / $(q lanczos2_ssim) / $(q lanczos3_ssim)" "" "" "" "" ""
row "7   the same, dithered to 16 levels: area / lanczos2 / lanczos3" \
    "$(q area_dithered_ssim) / $(q lanczos2_dithered_ssim) / $(q lanczos3_dithered_ssim)" "" "" "" "" ""
row "7 4-px line-tone swing (levels): stretch / area / lanczos2 / lanczos3 / vips" \
    "$(q stretch_swing) / $(q area_swing) / $(q lanczos2_swing) / $(q lanczos3_swing) / $(q ref_swing)" "" "" "" "" ""
row "7 widest gradient band on 16 levels (px): undithered / dithered" \
    "$(q area_band) / $(q area_dithered_band)" "" "" "" "" ""
decode=$(q jpeg_decode_ms)
for f in area lanczos2 lanczos3; do
  cost=$(awk -v a="$(q ${f}_ms)" -v b="$(q dither_ms)" 'BEGIN { printf "%.3f", a + b }')
  row "7 $f scaling + dithering per page (ms)" "$cost" "$(ratio "$cost" "$decode")" "" "" "" ""
done
row "7 ref the page's JPEG decode (ms); platform stretch $(q stretch_ms) ms" "$decode" "1.00" "" "" "" ""

# ---- instruction counts (stable across machines): 10 pages
if [ "$callgrind" = 1 ] && command -v valgrind >/dev/null; then
  echo "bench: instruction counts, 10 pages" >&2
  ten="$work/ten"; mkdir -p "$ten/jpg" "$ten/png"
  for i in $(seq 1 10); do
    cp "$books/jpg/$(printf 'page%03d.jpg' "$i")" "$ten/jpg/"
    cp "$books/png/$(printf 'page%03d.png' "$i")" "$ten/png/"
  done
  for f in jpg png; do
    vi=$(instructions "v$f" "${grey_screen[@]}" LMQ_SCRIPT="$next9_script" "$viewer" "$ten/$f/page001.$f")
    if [ $f = jpg ]; then
      ri=$(instructions "r$f" sh -c "for p in '$ten/jpg'/*.jpg; do djpeg -grayscale -outfile /dev/null \"\$p\"; done")
    else
      ri=$(instructions "r$f" "$build/png_decode" "$ten"/png/*.png)
    fi
    row "1 page 10 $f pages, folder (Minstr)" "" "$(ratio "$vi" "$ri")" "" "" "" "$vi"
    row "1   of which the diagnostic log (Minstr)" "" "" "" "" "" "$(cat "$work/log.v$f")"
    row "1 ref decode alone 10 $f pages (Minstr)" "" "1.00" "" "" "" "$ri"
  done
fi

# ---- the table
echo
echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); runs per case: $runs"
{
  echo "case|median wall s (row 3: ms; rows 4-5: figure)|ratio to reference|CPU-time ratio|ratio to decode alone|ratio to mutool|peak MB|Minstr|"
  printf '%s\n' "${rows[@]}"
} | column -t -s '|'

#!/bin/sh
# Opening a 1000-page CBZ (listing by content) beside `unzip -l` of the same file, and a walk
# over every page of the same pages as a stored CBZ, a deflated CBZ, a CBR and a CB7, in one
# invocation. Usage: bench/archive/run.sh BUILD_FOLDER
set -eu
build=${1:?usage: run.sh BUILD_FOLDER}
bench="$(cd "$build" && pwd)/archive_bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
book="$work/book.cbz"
"$bench" make "$book" 1000 64
ls -l "$book"
if command -v hyperfine >/dev/null 2>&1; then
    hyperfine --warmup 2 --runs 20 "$bench open $book 1" "unzip -l $book"
else
    "$bench" open "$book" 20
    time unzip -l "$book" >/dev/null
fi
# The same 300 pages of 256 KiB, half of each repeating, so that the packers compress.
"$bench" make "$work/src.cbz" 300 128
mkdir "$work/src"
(cd "$work/src" && unzip -q ../src.cbz && for f in chapter*/*.jpg; do cat "$f" "$f" >"$f.2"; mv "$f.2" "$f"; done)
(cd "$work/src" && zip -q -0 -r ../stored.cbz . && zip -q -6 -r ../deflated.cbz . &&
 rar a -idq -m3 -r ../book.cbr . && 7z a -bd -mx=5 ../book.cb7 . >/dev/null)
"$bench" walk "$work/stored.cbz" "$work/deflated.cbz" "$work/book.cbr" "$work/book.cb7"

#!/bin/sh
# Opening a 1000-page CBZ (listing by content) beside `unzip -l` of the same file, and the
# extraction of every page once. Usage: bench/archive/run.sh BUILD_FOLDER
set -eu
build=${1:?usage: run.sh BUILD_FOLDER}
bench="$build/archive_bench"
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
"$bench" pages "$book"

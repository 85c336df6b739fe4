#!/bin/sh
# Builds the libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer) in
# build/fuzz and runs every target at the same time for SECONDS (default 60), each on a copy of
# its seed corpus, so the tree's corpus is never changed by a run. Prints, per target, the
# executions, the coverage reached and the crashes found. Crash inputs are kept in
# build/fuzz/run/<target>/crashes/; copy the ones worth keeping into fuzz/corpus/<target>/ by
# hand.
#   ./fuzz.sh [SECONDS] [TARGET...]
# Environment: FUZZ_JOBS (parallel jobs per target, default 1), FUZZ_RSS_MB (default 2048).
set -eu

top=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
build="$top/build/fuzz"
jobs=${FUZZ_JOBS:-1}
rss=${FUZZ_RSS_MB:-2048}

case $seconds in
    ''|*[!0-9]*) echo "usage: $0 [SECONDS] [TARGET...]" >&2; exit 2 ;;
esac

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLMQ_SANITIZE=ON -DLMQ_FUZZ=ON -DLMQ_TESTS=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null

if [ $# -gt 0 ]; then
    targets="$*"
else
    targets=$(cd "$top/fuzz" && find . -name '*_fuzzer.cpp' | sed 's|.*/||; s|\.cpp$||' | sort)
fi
# shellcheck disable=SC2086
ninja -C "$build" $targets

run="$build/run"
for t in $targets; do
    name=${t%_fuzzer}
    dir="$run/$name"
    rm -rf "$dir"
    mkdir -p "$dir/corpus" "$dir/crashes" "$dir/tmp"
    if [ -d "$top/fuzz/corpus/$name" ]; then
        cp -R "$top/fuzz/corpus/$name/." "$dir/corpus/"
    fi
    # Fork mode goes on after a crash, so one fault does not hide the others.
    (cd "$dir" && TMPDIR="$dir/tmp" "$build/$t" "$dir/corpus" \
        -max_total_time="$seconds" -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 \
        -ignore_ooms=1 -timeout=25 -rss_limit_mb="$rss" -artifact_prefix="$dir/crashes/" \
        >"$dir/log.txt" 2>&1 || true) &
done
wait

printf '%-18s %14s %8s %8s %8s\n' target executions cov ft crashes
status=0
for t in $targets; do
    name=${t%_fuzzer}
    dir="$run/$name"
    # The last status line of the fork-mode driver: "#N: cov: C ft: F corp: ...".
    line=$(grep -E '^#[0-9]+: cov: ' "$dir/log.txt" | tail -n 1 || true)
    execs=$(printf '%s\n' "$line" | sed -n 's/^#\([0-9]*\): .*/\1/p')
    cov=$(printf '%s\n' "$line" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
    ft=$(printf '%s\n' "$line" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
    crashes=$(find "$dir/crashes" -type f \( -name 'crash-*' -o -name 'timeout-*' \
        -o -name 'oom-*' -o -name 'leak-*' \) | wc -l)
    [ "$crashes" -eq 0 ] || status=1
    printf '%-18s %14s %8s %8s %8s\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$crashes"
done
[ $status -eq 0 ] || echo "crash inputs: $run/<target>/crashes/"
exit $status

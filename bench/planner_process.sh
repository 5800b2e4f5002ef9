#!/usr/bin/env bash
# The planner's whole process beside a C++ hello built with the same flags:
# wall time and peak resident memory of each, from GNU time's -v report, in
# alternating runs so a busy machine slows both alike.
#
#   bench/planner_process.sh [RUNS] [BUILD_DIR]     (defaults: 21 runs, build)
#
# Prints the median wall time and peak memory of each program and the
# planner's ratios to the hello; with valgrind present also the instructions
# each executes, start-up and dynamic linking included, which a loaded
# machine does not blur.
set -euo pipefail
cd "$(dirname "$0")/.."

RUNS=${1:-21}
BUILD=${2:-build}
PLAN=$BUILD/planner/vantrel-plan
HELLO=$BUILD/bench/process_hello
ARGS=(--target 1 --video 2:00:00 --audio 192)

for exe in "$PLAN" "$HELLO"; do
    [[ -x $exe ]] || { echo "planner_process.sh: $exe is missing; build first" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Appends "wall_ms rss_kb" of one run of the command to the file $1. GNU
# time gives the peak memory; its wall clock counts in hundredths of a
# second, too coarse here, so the wall time is taken around it in
# nanoseconds (the same small cost of time itself in both programs).
one_run() {
    local file=$1 t0 t1
    shift
    t0=$(date +%s%N)
    /usr/bin/time -v -o "$work/time" "$@" >/dev/null
    t1=$(date +%s%N)
    awk -v ns=$((t1 - t0)) '/Maximum resident set size/ { rss = $NF }
         END { printf "%.2f %d\n", ns / 1e6, rss }' "$work/time" >>"$file"
}

# Warm the file cache once for each, unmeasured.
one_run /dev/null "$PLAN" "${ARGS[@]}"
one_run /dev/null "$HELLO"
for ((i = 0; i < RUNS; i++)); do
    one_run "$work/plan" "$PLAN" "${ARGS[@]}"
    one_run "$work/hello" "$HELLO"
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
plan_ms=$(cut -d' ' -f1 "$work/plan" | median)
plan_kb=$(cut -d' ' -f2 "$work/plan" | median)
hello_ms=$(cut -d' ' -f1 "$work/hello" | median)
hello_kb=$(cut -d' ' -f2 "$work/hello" | median)

echo "vantrel-plan ${ARGS[*]}   ($RUNS alternating runs, medians)"
printf '%-14s %10s %12s\n' program "wall ms" "peak KiB"
printf '%-14s %10s %12s\n' vantrel-plan "$plan_ms" "$plan_kb"
printf '%-14s %10s %12s\n' hello "$hello_ms" "$hello_kb"
awk -v pm="$plan_ms" -v hm="$hello_ms" -v pk="$plan_kb" -v hk="$hello_kb" 'BEGIN {
    printf "%-14s %9.2fx %11.2fx\n", "ratio", (hm > 0 ? pm / hm : 0), (hk > 0 ? pk / hk : 0) }'

if command -v valgrind >/dev/null; then
    instructions() {
        valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
            awk '/Collected :/ { print $NF }'
    }
    plan_ir=$(instructions "$PLAN" "${ARGS[@]}")
    hello_ir=$(instructions "$HELLO")
    awk -v p="$plan_ir" -v h="$hello_ir" 'BEGIN {
        printf "instructions   vantrel-plan %d, hello %d, ratio %.2fx\n", p, h, (h > 0 ? p / h : 0) }'
fi

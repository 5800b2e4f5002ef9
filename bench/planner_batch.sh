#!/usr/bin/env bash
# Projects a second through vantrel-plan --batch: N projects (a mix of
# targets, times, audio, menus, subtitles and fine-tune requests, every
# one plannable) piped through one process, timed with GNU time -v.
#
#   bench/planner_batch.sh [PROJECTS] [RUNS] [BUILD_DIR]   (defaults: 50000, 5, build)
#
# Prints, as medians over the runs, the wall time, the CPU time (user and
# system) and the projects a second each gives; with valgrind present also
# the instructions a project takes (over 2000 of the projects).
set -euo pipefail
cd "$(dirname "$0")/.."

PROJECTS=${1:-50000}
RUNS=${2:-5}
BUILD=${3:-build}
PLAN=$BUILD/planner/vantrel-plan
[[ -x $PLAN ]] || { echo "planner_batch.sh: $PLAN is missing; build first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The same projects every time: the line number picks each value.
projects() {
    awk -v n="$1" 'BEGIN {
        split("\"DVD-5\"|\"DVD-9\"|1|2|\"CD-R (700\"|\"4 VOBs\"|17", target, "|")
        split("192|\"224\"|\"Dolby 5.1\"|448|0|\"384\"", audio, "|")
        for (i = 0; i < n; i++) {
            line = sprintf("{\"target\": %s, \"video\": \"%d:%02d:%02d\", \"audio\": %s",
                           target[i % 7 + 1], i % 4, (i * 7) % 60, (i * 13) % 60, audio[i % 6 + 1])
            if (i % 3 == 0) line = line sprintf(", \"menus\": %d", i % 6)
            if (i % 5 == 0) line = line sprintf(", \"subtitles\": %d", i % 500)
            if (i % 11 == 0) line = line ", \"tune-rate\": 4000"
            print line "}"
        }
    }'
}
projects "$PROJECTS" >"$work/in.jsonl"

# Appends "wall_s cpu_s" of one run to the file $1.
one_run() {
    # Exit status 3 says that some plans fit nothing: they are planned all the same.
    local rc=0
    /usr/bin/time -v -o "$work/time" "$PLAN" --batch <"$work/in.jsonl" >"$work/out.jsonl" 2>/dev/null || rc=$?
    if ((rc != 0 && rc != 3)); then
        echo "planner_batch.sh: a project was not planned:" >&2
        grep -m 3 '"error"' "$work/out.jsonl" >&2
        exit 1
    fi
    awk '/Elapsed \(wall clock\)/ { n = split($NF, p, ":"); wall = p[n] + (n > 1 ? 60 * p[n - 1] : 0) }
         /User time/ { user = $NF } /System time/ { sys = $NF }
         END { printf "%.3f %.3f\n", wall, user + sys }' "$work/time" >>"$1"
}

for ((i = 0; i < RUNS; i++)); do
    one_run "$work/runs"
done
lines=$(wc -l <"$work/out.jsonl")
[[ $lines -eq $PROJECTS ]] || { echo "planner_batch.sh: $lines plans for $PROJECTS projects" >&2; exit 1; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
wall=$(cut -d' ' -f1 "$work/runs" | median)
cpu=$(cut -d' ' -f2 "$work/runs" | median)
echo "vantrel-plan --batch, $PROJECTS projects, median of $RUNS runs"
awk -v n="$PROJECTS" -v w="$wall" -v c="$cpu" 'BEGIN {
    printf "wall  %8.2f s  %9.0f projects/s\n", w, (w > 0 ? n / w : 0)
    printf "cpu   %8.2f s  %9.0f projects/s (user + system)\n", c, (c > 0 ? n / c : 0) }'

if command -v valgrind >/dev/null; then
    projects 2000 >"$work/ir.jsonl"
    # As above, status 3 only says that some projects fit nothing.
    { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$PLAN" --batch <"$work/ir.jsonl" 2>&1 >/dev/null || (($? == 3)); } |
        awk '/Collected :/ { printf "instructions  %.0f a project (callgrind, 2000 projects, start-up included)\n", $NF / 2000 }'
fi

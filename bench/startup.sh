#!/usr/bin/env bash
# Start-up of the desktop program beside a bare Qt window with three widgets,
# in alternating runs on one X server (Xvfb), so a busy machine slows both
# alike and the ratios hold.
#
#   bench/startup.sh [RUNS] [BUILD_DIR]     (defaults: 21 runs, build)
#
# For each program it prints the median and the worst of:
#   mapped  time from launch to the first paint of the main window
#   faded   time from launch until the window is fully opaque, its fade-in
#           (16 repaints after the first frame) done
#   rss     peak resident memory of the process (GNU time's maximum RSS)
#   fade-in from the first frame to fully opaque (the bare window has no
#           fade: its figure is one turn of the event loop)
#   17 repaints  seventeen synchronous repaints of the window after start-up:
#           what the fade's repaints (16 steps and the final opacity) need
#   cpu     user and system time of the whole run, which a busy machine
#           disturbs less than the wall-clock marks
#   faults  minor page faults of the whole run: every page of memory touched
#           for the first time costs one, and on this machine a fault costs
#           about as much as 50,000 instructions
# and, where valgrind is installed, the instructions each runs up to its first
# frame (VANTREL_STARTUP_MARKS=mapped ends the process there), which the load
# does not move at all.
# Launch is taken just before the process is started; the marks are printed
# by the program itself when VANTREL_STARTUP_MARKS is set.
set -euo pipefail
cd "$(dirname "$0")/.."

RUNS=${1:-21}
BUILD=${2:-build}
APP=$BUILD/app/vantrel
BARE=$BUILD/bench/bare_window

if [[ -z "${STARTUP_INNER:-}" ]]; then
    for exe in "$APP" "$BARE"; do
        [[ -x $exe ]] || { echo "startup.sh: $exe is missing; build first" >&2; exit 1; }
    done
    # A fresh server per measurement set, big enough for both windows.
    exec env STARTUP_INNER=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Writes "mapped_ms faded_ms rss_kb fade_ms repaints_ms cpu_ms faults" for one
# launch of $1.
one_run() {
    local exe=$1 t0 out
    t0=$(date +%s%N)
    if ! VANTREL_STARTUP_MARKS=quit timeout 20 /usr/bin/time -v -o "$work/time" "$exe" \
        2>"$work/err" >/dev/null; then
        echo "startup.sh: $exe did not start and quit cleanly" >&2
        cat "$work/err" >&2
        exit 1
    fi
    awk -v t0="$t0" -v timefile="$work/time" '
        $1 == "startup-mark" { mark[$2] = ($3 - t0) / 1e6 }
        END {
            while ((getline line < timefile) > 0) {
                n = split(line, f, " ")
                if (line ~ /Maximum resident set size/) rss = f[n]
                if (line ~ /User time \(seconds\)|System time \(seconds\)/) cpu += f[n] * 1000
                if (line ~ /Minor \(reclaiming a frame\) page faults/) faults = f[n]
            }
            printf "%.2f %.2f %d %.2f %.2f %.1f %d\n", mark["mapped"], mark["faded"], rss,
                mark["faded"] - mark["mapped"], mark["repainted"] - mark["faded"], cpu, faults
        }' "$work/err"
}

# Warm the file cache once for each, unmeasured.
one_run "$APP" >/dev/null
one_run "$BARE" >/dev/null

for ((i = 0; i < RUNS; i++)); do
    if ((i % 2 == 0)); then
        one_run "$APP" >>"$work/app"
        one_run "$BARE" >>"$work/bare"
    else
        one_run "$BARE" >>"$work/bare"
        one_run "$APP" >>"$work/app"
    fi
done

# median and worst of column $2 in file $1
summary() { sort -n -k"$2","$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%s %s\n", m, v[NR] }'; }

read -r am aw < <(summary "$work/app" 1)
read -r af afw < <(summary "$work/app" 2)
read -r ar arw < <(summary "$work/app" 3)
read -r bm bw < <(summary "$work/bare" 1)
read -r bf bfw < <(summary "$work/bare" 2)
read -r br brw < <(summary "$work/bare" 3)
read -r afade afadew < <(summary "$work/app" 4)
read -r arep arepw < <(summary "$work/app" 5)
read -r bfade bfadew < <(summary "$work/bare" 4)
read -r brep brepw < <(summary "$work/bare" 5)
read -r acpu acpuw < <(summary "$work/app" 6)
read -r bcpu bcpuw < <(summary "$work/bare" 6)
read -r aflt afltw < <(summary "$work/app" 7)
read -r bflt bfltw < <(summary "$work/bare" 7)

echo "Start-up under Xvfb, $RUNS alternating runs each (median / worst)"
printf "%-12s %22s %22s %22s\n" "" "vantrel" "bare Qt window" "ratio of medians"
awk -v am="$am" -v aw="$aw" -v bm="$bm" -v bw="$bw" -v af="$af" -v afw="$afw" -v bf="$bf" \
    -v bfw="$bfw" -v ar="$ar" -v arw="$arw" -v br="$br" -v brw="$brw" \
    -v afade="$afade" -v afadew="$afadew" -v arep="$arep" -v arepw="$arepw" \
    -v bfade="$bfade" -v bfadew="$bfadew" -v brep="$brep" -v brepw="$brepw" \
    -v acpu="$acpu" -v acpuw="$acpuw" -v bcpu="$bcpu" -v bcpuw="$bcpuw" \
    -v aflt="$aflt" -v afltw="$afltw" -v bflt="$bflt" -v bfltw="$bfltw" 'BEGIN {
    printf "%-12s %10.1f / %6.1f ms %10.1f / %6.1f ms %22.2f\n", "mapped", am, aw, bm, bw, am / bm
    printf "%-12s %10.1f / %6.1f ms %10.1f / %6.1f ms %22.2f\n", "faded", af, afw, bf, bfw, af / bf
    printf "%-12s %10.1f / %6.1f MB %10.1f / %6.1f MB %22.2f\n", "peak rss", ar / 1024, arw / 1024,
        br / 1024, brw / 1024, ar / br
    printf "%-12s %10.1f / %6.1f ms %10.1f / %6.1f ms\n", "fade-in", afade, afadew, bfade, bfadew
    printf "%-12s %10.1f / %6.1f ms %10.1f / %6.1f ms\n", "17 repaints", arep, arepw, brep, brepw
    printf "%-12s %10.1f / %6.1f ms %10.1f / %6.1f ms %22.2f\n", "cpu", acpu, acpuw, bcpu, bcpuw,
        acpu / bcpu
    printf "%-12s %13d / %6d %13d / %6d %22.2f\n", "faults", aflt, afltw, bflt, bfltw, aflt / bflt
}'

# Instructions up to the first frame, once each: they do not depend on the load.
if command -v valgrind >/dev/null; then
    count() {
        VANTREL_STARTUP_MARKS=mapped valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" \
            2>&1 >/dev/null | awk '/Collected :/ { n = $NF } END { print n }'
    }
    ai=$(count "$APP")
    bi=$(count "$BARE")
    awk -v a="$ai" -v b="$bi" 'BEGIN {
        printf "%-12s %20.1f M %20.1f M %22.2f\n", "to 1st frame", a / 1e6, b / 1e6, a / b }'
fi

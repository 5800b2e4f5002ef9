#!/usr/bin/env bash
# The first build of a newcomer: a fresh clone, an empty compiler cache, then
# ./run test (every build, every test, the fuzz targets) or ./run (what the
# desktop program needs to start). Prints the phases ./run test reports, the
# whole run's wall and CPU time (GNU time) and the load average around it, so
# a figure taken on a busy machine can be read for what it is.
#
#   bench/cold_build.sh [test|start] [COMMIT]     (defaults: test, HEAD)
#
# The clone and the cache are made under ${TMPDIR:-/tmp} and removed at the
# end; set VANTREL_COLD_KEEP=1 to keep them (the logs and .ninja_log files).
# ./run start ends after the build here: no display is passed on, so it stops
# where it would start the program.
set -euo pipefail
cd "$(dirname "$0")/.."

what=${1:-test}
commit=$(git rev-parse "${2:-HEAD}")
case "$what" in
test) args=(test) ;;
start) args=() ;;
*)
    echo "usage: bench/cold_build.sh [test|start] [COMMIT]" >&2
    exit 2
    ;;
esac

work=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-cold-XXXXXX")
[[ -n "${VANTREL_COLD_KEEP:-}" ]] || trap 'rm -rf "$work"' EXIT
git clone -q "$PWD" "$work/src"
git -C "$work/src" checkout -q "$commit"
mkdir "$work/ccache"

echo "Cold ./run ${args[*]} of ${commit:0:7} in $work/src"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
rc=0
(
    cd "$work/src"
    # No inherited cache settings: the cache is empty and this clone's own.
    env -u DISPLAY -u WAYLAND_DISPLAY -u CCACHE_BASEDIR -u CCACHE_SLOPPINESS CCACHE_DIR="$work/ccache" \
        /usr/bin/time -v -o "$work/time" ./run "${args[@]}" >"$work/log" 2>&1
) || rc=$?
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"

grep -E '^-- ' "$work/log" | sed 's/^-- /  /' || true
awk -F': ' '
    /Elapsed \(wall clock\)/ { wall = $2 }
    /User time/ { user = $2 }
    /System time/ { sys = $2 }
    /Maximum resident/ { rss = $2 }
    END { printf "  whole run: %s wall, %.1f s CPU (user %.1f + system %.1f), peak %d MiB\n",
          wall, user + sys, user, sys, rss / 1024 }' "$work/time"
echo "  compiler cache after the run:"
CCACHE_DIR="$work/ccache" ccache -s | sed 's/^/    /'

if [[ $what == start ]]; then
    # Without a display ./run stops with status 1 once the program is built.
    [[ -x $work/src/build/app/vantrel ]] || { tail -20 "$work/log"; exit 1; }
    echo "  build steps: $(($(wc -l <"$work/src/build/.ninja_log") - 1))"
elif ((rc)); then
    tail -40 "$work/log"
    exit $rc
else
    grep -E 'tests passed|tests failed' "$work/log" | sed 's/^/  /'
fi

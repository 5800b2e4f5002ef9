#!/usr/bin/env bash
# Pictures of the windows, the disc window's three projects included, at 1x
# and 2x, under a light and a dark palette, each on a virtual X display of
# its own with openbox managing the windows: FOLDER/1x-light/, 2x-dark/, ...
#   tools/disc_shots.sh [BUILD_DIR] [FOLDER]     (default build, shots)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=$(realpath -m "${2:-shots}")
cmake --build "$build" --target window_shots >/dev/null
shots=$(realpath "$build/tools/window_shots")
status=0
for scale in 1 2; do
    for theme in light dark; do
        dir="$out/${scale}x-$theme"
        mkdir -p "$dir"
        dark=()
        [[ $theme == dark ]] && dark=(--dark)
        # openbox runs the tool once it manages the display, and leaves when
        # it is done; the tool's status is kept in a file.
        run="QT_SCALE_FACTOR=$scale '$shots' ${dark[*]} '$dir' >/dev/null; echo \$? >'$dir/status'; openbox --exit"
        LC_ALL=C.UTF-8 LANG=C.UTF-8 xvfb-run -a -s "-screen 0 1920x1200x24" \
            openbox --startup "sh -c \"$run\"" >/dev/null 2>&1 || true
        rc=$(cat "$dir/status" 2>/dev/null || echo 1)
        rm -f "$dir/status"
        echo "$dir: status $rc"
        [[ $rc == 0 ]] || status=1
    done
done
exit $status

#!/usr/bin/env bash
# Remakes the README's pictures of the main window with a project, of the
# fine-tune window and of the disc window planned again after an encode:
# builds window_shots, runs it on a virtual X display and copies the three
# pictures into docs/.
#   tools/readme_shots.sh [BUILD_DIR]     (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target window_shots >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Fixed locale: the figures read the same on every machine.
LC_ALL=C.UTF-8 LANG=C.UTF-8 xvfb-run -a -s "-screen 0 1920x1200x24" "$build/tools/window_shots" "$out" >/dev/null
mkdir -p docs
cp "$out/project.png" docs/main-window.png
cp "$out/fine_tune.png" docs/fine-tune.png
cp "$out/disc_replanned.png" docs/disc-window.png
echo "docs/main-window.png docs/fine-tune.png docs/disc-window.png"

#!/usr/bin/env bash
# The shared libraries the programs link (ldd) and the ones a plain plan
# actually loads (the dynamic loader's own list), and whether either program
# links the media reader, which only the probe module may load.
#
#   bench/shared_libraries.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${1:-build}
PLAN=$BUILD/planner/vantrel-plan
APP=$BUILD/app/vantrel
for exe in "$PLAN" "$APP"; do
    [[ -x $exe ]] || { echo "shared_libraries.sh: $exe is missing; build first" >&2; exit 1; }
done

linked() { ldd "$1" | grep -c '=>\|ld-linux' || true; }
media() { ldd "$1" | grep -c 'libav\(format\|codec\|util\)' || true; }
# Each object the loader maps once: the program's libraries, its own entry
# and the vdso are not counted.
loaded() {
    LD_DEBUG=files "$@" 2>&1 >/dev/null | grep -c 'calling init:' || true
}

printf '%-44s %s\n' "what" "libraries"
printf '%-44s %s\n' "vantrel-plan, linked (ldd)" "$(linked "$PLAN")"
printf '%-44s %s\n' "vantrel-plan, loaded by a plain plan" \
    "$(loaded "$PLAN" --target 1 --video 2:00:00 --audio 192)"
printf '%-44s %s\n' "vantrel, linked (ldd)" "$(linked "$APP")"
printf '%-44s %s\n' "media reader (libav*) linked by vantrel-plan" "$(media "$PLAN")"
printf '%-44s %s\n' "media reader (libav*) linked by vantrel" "$(media "$APP")"

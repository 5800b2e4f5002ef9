#!/usr/bin/env bash
# Writes the planner's man page, data/vantrel-plan.1, from its --help and
# --version; run it after a change to what --help prints and commit the page.
#   tools/man_page.sh [BUILD_DIR]            write data/vantrel-plan.1
#   tools/man_page.sh --check [BUILD_DIR]    exit 1 when the committed page is stale
# The page is a file in the repository so that installing needs no build step
# of its own. The desktop program's page, data/vantrel.1, is written by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
if [[ ${1:-} == --check ]]; then
    check=1
    shift
fi
build=${1:-build}
plan="$build/planner/vantrel-plan"
page=data/vantrel-plan.1
[[ -x $plan ]] || { echo "$plan is missing: build it first" >&2; exit 2; }

# help2man fills every indented block into one paragraph; the examples and
# the preset list are one entry a line, so their blocks are left unfilled.
fresh=$(help2man --no-info --section=1 \
        --name "plan the video bitrate of a DVD or CD project" \
        --include data/vantrel-plan.h2m "$plan" |
    awk '
        /^\.IP$/ { print; getline; if ($0 !~ /^\./) { print ".nf"; open = 1 } }
        open && /^\./ { print ".fi"; open = 0 }
        { print }
        END { if (open) print ".fi" }')

if ((check)); then
    # The date line and the generator's version are not part of the text.
    if ! diff <(grep -v -e '^\.TH ' -e '^\.\\"' "$page") <(grep -v -e '^\.TH ' -e '^\.\\"' <<<"$fresh") >/dev/null; then
        echo "$page does not match what vantrel-plan --help prints now; run tools/man_page.sh and commit it" >&2
        diff <(grep -v -e '^\.TH ' -e '^\.\\"' "$page") <(grep -v -e '^\.TH ' -e '^\.\\"' <<<"$fresh") | head -n 20 >&2 || true
        exit 1
    fi
    echo "$page matches vantrel-plan --help"
else
    printf '%s\n' "$fresh" >"$page"
    echo "wrote $page"
fi

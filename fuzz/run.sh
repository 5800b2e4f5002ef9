#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for a
# given time, starting from the committed corpus.
#   fuzz/run.sh [--keep] [--jobs N] [SECONDS] [TARGET...]   default 30 s each, every target
# Targets: ini value_text number_text planner spin_edit help_file batch media_time
# authored_disc disc_file. Each run's
# corpus grows in build-fuzz/corpus/TARGET. With --keep, the inputs of a run
# that reach code the committed corpus fuzz/corpus/TARGET does not are merged
# into it (libFuzzer's -merge=1), so that the next run, and the short runs of
# ./run test, start where this one ended; commit what it adds. Without
# --keep the committed corpus stays as it is. With --jobs N each target runs N
# fuzzing processes at once (libFuzzer's -fork=N), for long runs.
# A failing input is kept as build-fuzz/artifacts/TARGET-crash-*. Re-run one
# with: build-fuzz/fuzz/fuzz_TARGET FILE
# With VANTREL_MONKEY_EVENTS=N and the plain build in build/, the monkey
# test of the windows also runs for N events.
# Exits non-zero when a target finds a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

keep=0
jobs=()
while [[ ${1:-} == --* ]]; do
    case $1 in
    --keep) keep=1 ;;
    --jobs) jobs=(-fork="$2") && shift ;;
    *) echo "unknown option $1" >&2 && exit 2 ;;
    esac
    shift
done
seconds=${1:-30}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(ini value_text number_text planner spin_edit help_file batch media_time authored_disc disc_file lpcm_packets)

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANTREL_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build build-fuzz -j "$(nproc 2>/dev/null || echo 2)" \
    --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
mkdir -p build-fuzz/artifacts
status=0
for t in "${targets[@]}"; do
    corpus=build-fuzz/corpus/$t
    mkdir -p "$corpus"
    cp -n fuzz/corpus/"$t"/* "$corpus"/ 2>/dev/null || true
    dict=()
    [[ -f fuzz/$t.dict ]] && dict=(-dict="fuzz/$t.dict")
    # The help file's seed is the whole shipped file: longer inputs only
    # repeat its shapes, at a few ms a run.
    [[ $t == help_file ]] && dict+=(-max_len=4096)
    log=build-fuzz/artifacts/$t.log
    if build-fuzz/fuzz/fuzz_"$t" "$corpus" "${dict[@]}" "${jobs[@]}" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/"$t"- \
        >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        # A forked run prints its progress lines only.
        [[ -n $runs ]] || runs=$(grep -oE '^#[0-9]+' "$log" | tail -n 1 | tr -d '#')
        cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -n 1)
        echo "fuzz_$t: ${runs:-?} runs in ${seconds} s${cov:+, $cov}, no failure"
    else
        echo "fuzz_$t: FAILED (log: $log)"
        grep -E -A2 "property failed|ERROR:|SUMMARY" "$log" | head -20
        status=1
    fi
    if ((keep)); then
        # A failing input is not kept: it becomes a test of its own.
        mkdir -p fuzz/corpus/"$t"
        before=$(find fuzz/corpus/"$t" -type f | wc -l)
        build-fuzz/fuzz/fuzz_"$t" -merge=1 -timeout=10 -rss_limit_mb=2048 \
            -artifact_prefix=build-fuzz/artifacts/"$t"-merge- \
            fuzz/corpus/"$t" "$corpus" >build-fuzz/artifacts/"$t".merge.log 2>&1 || status=1
        after=$(find fuzz/corpus/"$t" -type f | wc -l)
        echo "fuzz_$t: $((after - before)) inputs kept in fuzz/corpus/$t ($after in all)"
    fi
done

if [[ -n "${VANTREL_MONKEY_EVENTS:-}" && -x build/tests/ui/monkey_test/monkey_test ]]; then
    echo "monkey_test: ${VANTREL_MONKEY_EVENTS} events"
    QTEST_FUNCTION_TIMEOUT=${QTEST_FUNCTION_TIMEOUT:-86400000} \
        build/tests/ui/monkey_test/monkey_test || status=1
fi
exit $status

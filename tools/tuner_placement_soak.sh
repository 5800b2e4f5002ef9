#!/usr/bin/env bash
# Drives the desktop program under openbox on a virtual X display, many times
# over, and checks after every step that the fine-tune window still sits on
# the main window's right edge (a window manager that places it anew puts it
# beside the main window instead). Each run: plan a DVD-5 of two hours, open
# the fine-tune window, close and open it again, open and close the settings
# window and the capacity calculator over it.
#   tools/tuner_placement_soak.sh PROGRAM RUNS [comp] [nofocus] [keep=DIR]
# Prints one line per run and a total; exit status 1 when any run misplaced it.
set -u
prog=$(readlink -f "$1")
runs=$2
shift 2
comp=0 nofocus=0 keep=
for a in "$@"; do
    case $a in
    comp) comp=1 ;;
    nofocus) nofocus=1 ;;
    keep=*) keep=${a#keep=} ;;
    esac
done

client_geo() { # id -> "x y w h" of the inner area
    [[ -n $1 ]] || { echo "0 0 0 0"; return; }
    timeout 5 xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/{x=$4}/Absolute upper-left Y/{y=$4}
        /Width:/{w=$2}/Height:/{h=$2}END{print x, y, w, h}'
}
tuner_id() {
    local w
    for w in $(xdotool search --onlyvisible --class vantrel 2>/dev/null); do
        [[ $(xdotool getwindowname "$w") == *"%"* || $(xdotool getwindowname "$w") == Fine-Tune* ]] &&
            { echo "$w"; return; }
    done
}

one_run() { # run number -> 0 when the window stayed in place
    local n=$1 bad=0
    local work
    work=$(mktemp -d)
    local disp=:$((200 + n % 50 + RANDOM % 400))
    Xvfb "$disp" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    local xpid=$!
    export DISPLAY=$disp
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    cp /etc/xdg/openbox/rc.xml "$work/rc.xml"
    ((nofocus)) && sed -i 's#<focusNew>yes</focusNew>#<focusNew>no</focusNew>#' "$work/rc.xml"
    # Ready once it manages the display: it runs its start-up command then.
    openbox --config-file "$work/rc.xml" --startup "touch $work/ready" >/dev/null 2>&1 &
    local opid=$! cpid=
    for _ in $(seq 200); do [[ -e $work/ready ]] && break; sleep 0.05; done
    if ((comp)); then
        xcompmgr -c >/dev/null 2>&1 &
        cpid=$!
    fi
    sleep 0.3
    mkdir -p "$work/home" "$work/app"
    cp "$prog" "$work/app/vantrel"
    cp "$(dirname "$prog")"/*.hlp* "$work/app/" 2>/dev/null
    HOME=$work/home QT_QPA_PLATFORM=xcb "$work/app/vantrel" >"$work/prog.log" 2>&1 &
    local ppid=$!
    local main=
    for _ in $(seq 300); do
        main=$(xdotool search --onlyvisible --name "Vantrel - Version" 2>/dev/null | head -1)
        [[ -n $main ]] && break
        sleep 0.1
    done
    if [[ -z $main ]]; then
        echo "  the main window did not show"
        kill "$ppid" $cpid "$opid" "$xpid" 2>/dev/null
        wait 2>/dev/null
        rm -rf "$work"
        return 2
    fi
    sleep 0.8
    local mx my mw mh
    read -r mx my mw mh <<<"$(client_geo "$main")"
    click() {
        xdotool mousemove "$1" "$2" click 1
        sleep "${3:-0.8}"
    }
    check() { # step name
        local t x y w h
        t=$(tuner_id)
        if [[ -z $t ]]; then
            echo "  $1: no fine-tune window"
            bad=1
            return
        fi
        read -r x y w h <<<"$(client_geo "$t")"
        read -r mx my mw mh <<<"$(client_geo "$main")"
        local want=$((mx + mw - w)) wanty=$((my + 163))
        if ((x != want || y != wanty)); then
            echo "  $1: fine-tune inner at $x,$y (${w}x$h), want $want,$wanty (main $mx,$my ${mw}x$mh)"
            bad=1
            # What the window manager was told and what it put around it.
            echo "    $(xprop -id "$t" WM_NORMAL_HINTS _NET_FRAME_EXTENTS _NET_WM_STATE | tr '\n' ' ')"
            [[ -n $keep ]] && import -window root "$keep/run$n-$1.png"
        fi
    }
    # The settings window, twice, before anything else.
    local s sx sy
    for _ in 1 2; do
        click $((mx + 40)) $((my + 332)) 1.2
        s=$(xdotool search --onlyvisible --name "Default Settings" 2>/dev/null | head -1)
        [[ -n $s ]] || continue
        read -r sx sy _ _ <<<"$(client_geo "$s")"
        click $((sx + 633)) $((sy + 332)) 0.8
    done
    # A DVD-5 of two hours of video.
    click $((mx + 200)) $((my + 22)) 0.5
    xdotool key Down Return
    sleep 0.5
    click $((mx + 420)) $((my + 102)) 0.3
    xdotool key ctrl+a 2 Tab
    sleep 0.5
    click $((mx + 336)) $((my + 332)) 1.2
    check first
    click $((mx + 336)) $((my + 332)) 0.6
    click $((mx + 336)) $((my + 332)) 1.2
    check second
    # The settings window over it, closed by its OK.
    click $((mx + 40)) $((my + 332)) 1.2
    check with-settings
    s=$(xdotool search --onlyvisible --name "Default Settings" 2>/dev/null | head -1)
    if [[ -n $s ]]; then
        read -r sx sy _ _ <<<"$(client_geo "$s")"
        click $((sx + 633)) $((sy + 332)) 1.2
    fi
    check after-settings
    # The capacity calculator over it, closed by Escape.
    click $((mx + 200)) $((my + 22)) 0.5
    xdotool key End Return
    sleep 1.2
    check with-calculator
    xdotool key Escape
    sleep 1.2
    check after-calculator
    kill "$ppid" $cpid "$opid" 2>/dev/null
    wait "$ppid" 2>/dev/null
    sleep 0.2
    kill "$xpid" 2>/dev/null
    wait "$xpid" 2>/dev/null
    rm -rf "$work"
    return $bad
}

failed=0
for n in $(seq "$runs"); do
    out=$(one_run "$n")
    case $? in
    0) echo "run $n: in place" ;;
    2) echo "run $n: not counted" ;;
    *)
        echo "run $n: MISPLACED"
        failed=$((failed + 1))
        ;;
    esac
    [[ -n $out ]] && echo "$out"
done
echo "misplaced in $failed of $runs runs"
((failed == 0))

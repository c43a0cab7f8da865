#!/usr/bin/env bash
# The demonstration: the simulated board with one radar target at 300 m, and the application started in a
# demonstration folder, where its startup settings connect it to the board and run "LFM Mode" continuously
# with all nine windows shown. It builds nothing; give it a build folder. When the application ends, the
# board is stopped. Without a display it runs on a virtual screen and photographs it every few seconds; on a
# display of the user's, the startup settings' main window is fitted to its screen and the windows to that
# main window.
#
#   scripts/demo.sh [--port N] [--folder DIR] BUILD_DIR
#
# The folder (BUILD_DIR/demo unless given) receives the chirp file, the "Baseband" folder with the filter
# files of every AD9361 rate configuration, the "Chirps" folder with the chirp at each of those rates (the
# transmit waveform's rate must match the rate chosen in "AD936x Control", so choose the chirp of that rate
# as the input file too), the application's user directory (through XDG_CONFIG_HOME, so that a user's own
# settings are never touched), the board's log "simboard.log" and, without a display, the screenshot
# "screen.png".
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
template="$root/resources/demo/Ambrel Vexo Startup Settings.config"
shot_seconds=5
# The start of the board and of the virtual screen is waited for by looking for what they write; the bound
# only ends a start that hangs, however slow or loaded the machine.
start_limit_seconds=300

usage() {
    echo "usage: scripts/demo.sh [--port N] [--folder DIR] BUILD_DIR"
}

# Looks at the condition (a command) every tenth of a second until it holds, the process given has ended, or
# start_limit_seconds have passed; true when the condition holds.
wait_for() {
    local pid=$1
    shift
    local end=$((SECONDS + start_limit_seconds))
    until "$@"; do
        if ! kill -0 "$pid" 2>/dev/null || [ "$SECONDS" -ge "$end" ]; then
            "$@"
            return
        fi
        sleep 0.1
    done
}

port=30431
folder=""
build=""
while [ $# -gt 0 ]; do
    case "$1" in
    --port)
        port=${2:?}
        shift 2
        ;;
    --folder)
        folder=${2:?}
        shift 2
        ;;
    -h | --help)
        usage
        exit 0
        ;;
    -*)
        echo "demo.sh: unknown option $1" >&2
        usage >&2
        exit 2
        ;;
    *)
        build=$1
        shift
        ;;
    esac
done
if [ -z "$build" ]; then
    usage >&2
    exit 2
fi
build=$(cd "$build" && pwd)
folder=${folder:-$build/demo}
board_bin=$build/tools/simboard/simboard
input_bin=$build/tools/demoinput/vexo-demo-input
screen_bin=$build/tools/demoscreen/vexo-demo-screen
app_bin=$build/app/ambrel-vexo
for program in "$board_bin" "$input_bin" "$screen_bin" "$app_bin"; do
    if [ ! -x "$program" ]; then
        echo "demo.sh: $program is missing; build the project first (bash scripts/setup.sh run)." >&2
        exit 1
    fi
done

mkdir -p "$folder"
folder=$(cd "$folder" && pwd)

# The chirp at the sample rate of the settings' rate configuration (12: 30.72 Msps), and the filter file and
# chirp of every rate that the "AD936x Control" dialog offers, so that the user may choose any of them.
"$input_bin" --rate-config 12 --bandwidth 20e6 --pulse 10e-6 "$folder" >/dev/null

# The startup settings are written from the template only when there are none yet, so that settings the
# user saves as startup settings in the demonstration are kept for its next start.
export XDG_CONFIG_HOME="$folder/config"
user_dir="$XDG_CONFIG_HOME/Ambrel Systems/Ambrel Vexo"
startup="$user_dir/Ambrel Vexo Startup Settings.config"
mkdir -p "$user_dir"
written=0
if [ ! -e "$startup" ]; then
    address=127.0.0.1
    [ "$port" = 30431 ] || address=127.0.0.1:$port
    sed "s|^Instr:MultiXcvr:IP address = .*|Instr:MultiXcvr:IP address = \"$address\"|" "$template" >"$startup"
    written=1
    echo "Startup settings of the demonstration: $startup"
else
    echo "Startup settings kept from an earlier start: $startup (delete it for the demonstration's own)"
fi

board_pid=""
screen_pid=""
shooter_pid=""
runtime=$(mktemp -d)
# shellcheck disable=SC2317  # run by the EXIT trap
cleanup() {
    for pid in "$shooter_pid" "$board_pid" "$screen_pid"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill -TERM "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$runtime"
}
trap cleanup EXIT

# The board in a session of its own, so that Ctrl-C reaches only the application; this script stops it.
log="$folder/simboard.log"
rm -f "$log"
setsid "$board_bin" --port "$port" --model fmcomms3 --target 300:-20 --noise -60 --log "$log" \
    >"$folder/simboard.out" 2>&1 &
board_pid=$!
# shellcheck disable=SC2317  # run by wait_for
board_serves() {
    grep -q "serving" "$log" 2>/dev/null
}
if ! wait_for "$board_pid" board_serves; then
    if kill -0 "$board_pid" 2>/dev/null; then
        echo "demo.sh: the simulated board did not start serving within $start_limit_seconds s:" >&2
    else
        wait "$board_pid" || true
        board_pid=""
        echo "demo.sh: the simulated board did not start (is port $port in use?):" >&2
    fi
    cat "$folder/simboard.out" >&2
    exit 1
fi
echo "Simulated board: ip:127.0.0.1:$port, a target at 300 m; its log: $log"

# Qt wants a private runtime directory; a desktop session has one already.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=$runtime
fi

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    # A virtual screen in a session of its own, like the board: Ctrl-C must reach the application, not the
    # screen it draws on. Only clients with its cookie may connect.
    cookie=$(mcookie)
    export XAUTHORITY="$runtime/Xauthority"
    touch "$XAUTHORITY"
    xauth -q -f "$XAUTHORITY" add :0 . "$cookie"
    setsid Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -screen 0 1600x1000x24 \
        3>"$runtime/display" 2>"$runtime/Xvfb.log" &
    screen_pid=$!
    # shellcheck disable=SC2317  # run by wait_for
    screen_named() {
        grep -q '^[0-9][0-9]*$' "$runtime/display" 2>/dev/null
    }
    if ! wait_for "$screen_pid" screen_named; then
        echo "demo.sh: the virtual screen (Xvfb) did not start:" >&2
        cat "$runtime/Xvfb.log" >&2
        exit 1
    fi
    DISPLAY=":$(cat "$runtime/display")"
    export DISPLAY
    xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
    shot="$folder/screen.png"
    # A screenshot that cannot be taken or put in place is reported with the reason, and the next one is
    # tried at its time.
    (
        while sleep "$shot_seconds"; do
            if ! why=$(import -silent -window root "$shot.new.png" 2>&1); then
                echo "demo.sh: no screenshot at $(date +%T): import failed: ${why:-no reason given}" >&2
            elif ! why=$(mv -f "$shot.new.png" "$shot" 2>&1); then
                echo "demo.sh: no screenshot at $(date +%T): $why" >&2
            fi
        done
    ) &
    shooter_pid=$!
    echo "No display found: the demonstration runs on a virtual screen (Xvfb $DISPLAY, 1600 x 1000)."
    echo "A screenshot of it is written every $shot_seconds seconds to: $shot"
elif [ "$written" = 1 ]; then
    # The template is made for the virtual screen above, without a window manager; the application applies
    # a stored rectangle as it is, so on the user's screen the main window could reach past its edges and
    # the windows under the status bar.
    if ! "$screen_bin" "$startup"; then
        echo "demo.sh: the startup settings keep the template's window rectangles (1600 x 1000)." >&2
    fi
fi
echo "Ctrl-C ends the demonstration."

# The application in the demonstration folder: the main window takes "Baseband" from its current
# directory. A signal to this script ends the application as File > "Exit" does.
(cd "$folder" && exec "$app_bin") &
app_pid=$!
interrupted=0
trap 'interrupted=1; kill -TERM "$app_pid" 2>/dev/null || true' INT TERM HUP
while :; do
    interrupted=0
    status=0
    wait "$app_pid" || status=$?
    if [ "$interrupted" = 0 ] || [ "$status" -le 128 ]; then
        break
    fi
done
echo "The application ended (status $status); stopping the simulated board."
exit "$status"

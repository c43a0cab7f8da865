#!/bin/sh
# Measures the CPU time an idle application uses: starts it without a screen (under Xvfb when
# xvfb-run is installed, else on Qt's offscreen platform), lets it settle, then reads its user and
# system time from /proc over a span and prints the share of one core. Fails when it is 1 % or more.
# Usage: scripts/idle_cpu.sh [path/to/ambrel-vexo] [seconds]
binary=${1:-build/app/ambrel-vexo}
span=${2:-10}
if [ ! -x "$binary" ]; then
    echo "no executable at $binary" >&2
    exit 2
fi
home=$(mktemp -d)
runtime=$(mktemp -d)
chmod 700 "$runtime"
if command -v xvfb-run >/dev/null 2>&1 && [ -z "$QT_QPA_PLATFORM" ]; then
    HOME=$home XDG_RUNTIME_DIR=$runtime xvfb-run -a "$binary" >/dev/null 2>&1 &
    launcher=$!
    # xvfb-run starts the application as its child once the server runs: find it.
    pid=
    tries=0
    while [ -z "$pid" ] && [ $tries -lt 20 ]; do
        sleep 0.5
        pid=$(pgrep -n -P "$launcher" -f "$binary")
        tries=$((tries + 1))
    done
else
    HOME=$home XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$binary" >/dev/null 2>&1 &
    launcher=$!
    pid=$launcher
fi
if [ -z "$pid" ] || [ ! -r "/proc/$pid/stat" ]; then
    echo "the application did not start" >&2
    kill "$launcher" 2>/dev/null
    exit 2
fi
sleep 3  # start-up work is not idle time
ticks() {
    # Fields 14 and 15 of /proc/PID/stat, counted after the command name's closing parenthesis.
    sed 's/.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}'
}
threads=$(ls "/proc/$pid/task" | wc -l)
before=$(ticks)
sleep "$span"
after=$(ticks)
hz=$(getconf CLK_TCK)
# Ending the application lets xvfb-run stop its X server.
kill "$pid" 2>/dev/null
wait "$launcher" 2>/dev/null
rm -rf "$home" "$runtime"
percent=$(awk -v a="$after" -v b="$before" -v hz="$hz" -v s="$span" 'BEGIN { printf "%.2f", (a - b) * 100 / (hz * s) }')
echo "idle CPU over ${span} s: ${percent} % of one core ($threads threads)"
awk -v p="$percent" 'BEGIN { exit !(p < 1) }'

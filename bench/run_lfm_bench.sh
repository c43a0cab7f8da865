#!/bin/sh
# The LFM range processing benchmark: builds LFMBench and runs it against the numpy/scipy peer.
# Usage: bench/run_lfm_bench.sh [BUILD_DIR] [--against BASE_DIR] [--sets ABCDEFG] [--rounds N] [--threads N]
#                               [--wisdom FILE]
#   Without BUILD_DIR it configures and builds a Release build of its own in $TMPDIR/vexo-bench-release
#   (or /tmp/vexo-bench-release). A BUILD_DIR given is used as it is configured: only the LFMBench target
#   is built there, the folder is never reconfigured (it must have been configured with -DVEXO_BENCH=ON).
#   --threads N runs the project as on a machine of N cores (default: every core it may use).
#   Measured transform plans are kept in FILE (default BUILD_DIR/lfm-bench-wisdom.txt) as the application
#   keeps them in its user directory: the first run measures them, later runs start with them.
#   --against BASE_DIR measures a second build (say the one before a change) in the same run, a round of
#   each in turn; BASE_DIR is used as a BUILD_DIR is (configured with -DVEXO_BENCH=ON, only built) and keeps
#   its own transform plans. Each set then reports both and the ratio of their times (bench/lfm_peer.py).
# Needs Debian's python3-numpy and python3-scipy. Exits non-zero when the project's range at peak differs
# from the peer's by more than one range-grid step.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build="${TMPDIR:-/tmp}/vexo-bench-release"
own=1
case "${1:-}" in
    "" | -*) ;;
    *) build=$1; own=0; shift ;;
esac
# --against BASE_DIR is taken out of the arguments; the rest go to lfm_peer.py as they are.
against=""
left=$#
while [ "$left" -gt 0 ]; do
    arg=$1
    shift
    left=$((left - 1))
    if [ "$arg" = "--against" ]; then
        if [ "$left" -eq 0 ]; then
            echo "run_lfm_bench.sh: --against needs a build folder" >&2
            exit 2
        fi
        against=$1
        shift
        left=$((left - 1))
    elif [ "${arg#--against=}" != "$arg" ]; then
        against=${arg#--against=}
    else
        set -- "$@" "$arg"
    fi
done
if ! /usr/bin/python3 -c 'import numpy, scipy.signal' 2>/dev/null; then
    echo "run_lfm_bench.sh: needs python3-numpy and python3-scipy (apt-get install -y python3-numpy python3-scipy)" >&2
    exit 2
fi
if [ "$own" = 1 ]; then
    # Warnings of an optimised build are not this command's business: they are checked by the normal builds.
    if ! log=$(cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXO_BENCH=ON -DVEXO_WERROR=OFF 2>&1); then
        printf '%s\n' "$log" >&2
        echo "run_lfm_bench.sh: could not configure $build" >&2
        exit 2
    fi
fi
# Builds LFMBench in a folder given on the command line, which must be configured already.
build_given() {
    if [ ! -f "$1/CMakeCache.txt" ]; then
        echo "run_lfm_bench.sh: $1 is not a configured build folder (no CMakeCache.txt); configure it with" >&2
        echo "  -DVEXO_BENCH=ON first, or give no folder to let this command build a Release build of its own" >&2
        exit 2
    fi
    build_bench "$1"
}
build_bench() {
    if ! log=$(cmake --build "$1" --target LFMBench 2>&1); then
        printf '%s\n' "$log" | tail -n 30 >&2
        echo "run_lfm_bench.sh: could not build LFMBench in $1 (is it configured with -DVEXO_BENCH=ON and Qt?)" >&2
        exit 2
    fi
}
if [ "$own" = 1 ]; then
    build_bench "$build"
else
    build_given "$build"
fi
if [ -n "$against" ]; then
    build_given "$against"
    exec /usr/bin/python3 "$here/lfm_peer.py" "$build/bench/LFMBench" --wisdom "$build/lfm-bench-wisdom.txt" \
        --against "$against/bench/LFMBench" --against-wisdom "$against/lfm-bench-wisdom.txt" "$@"
fi
exec /usr/bin/python3 "$here/lfm_peer.py" "$build/bench/LFMBench" --wisdom "$build/lfm-bench-wisdom.txt" "$@"

#!/bin/sh
# The LFM range processing benchmark: builds LFMBench and runs it against the numpy/scipy peer.
# Usage: bench/run_lfm_bench.sh [BUILD_DIR] [--sets ABCDEFG] [--rounds N] [--threads N] [--wisdom FILE]
#   Without BUILD_DIR it configures and builds a Release build of its own in $TMPDIR/vexo-bench-release
#   (or /tmp/vexo-bench-release). A BUILD_DIR given is used as it is configured: only the LFMBench target
#   is built there, the folder is never reconfigured (it must have been configured with -DVEXO_BENCH=ON).
#   --threads N runs the project as on a machine of N cores (default: every core it may use).
#   Measured transform plans are kept in FILE (default BUILD_DIR/lfm-bench-wisdom.txt) as the application
#   keeps them in its user directory: the first run measures them, later runs start with them.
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
elif [ ! -f "$build/CMakeCache.txt" ]; then
    echo "run_lfm_bench.sh: $build is not a configured build folder (no CMakeCache.txt); configure it with" >&2
    echo "  -DVEXO_BENCH=ON first, or give no folder to let this command build a Release build of its own" >&2
    exit 2
fi
if ! log=$(cmake --build "$build" --target LFMBench 2>&1); then
    printf '%s\n' "$log" | tail -n 30 >&2
    echo "run_lfm_bench.sh: could not build LFMBench in $build (is it configured with -DVEXO_BENCH=ON and Qt?)" >&2
    exit 2
fi
exec /usr/bin/python3 "$here/lfm_peer.py" "$build/bench/LFMBench" --wisdom "$build/lfm-bench-wisdom.txt" "$@"

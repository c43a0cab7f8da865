#!/bin/sh
# The LFM range processing benchmark: builds LFMBench (Release) and runs it against the numpy/scipy peer.
# Usage: bench/run_lfm_bench.sh [BUILD_DIR] [--sets ABCDEFG] [--rounds N] [--threads N] [--wisdom FILE]
#   BUILD_DIR defaults to $TMPDIR/vexo-bench-release (or /tmp/vexo-bench-release).
#   --threads N runs the project as on a machine of N cores (default: every core it may use).
#   Measured transform plans are kept in FILE (default BUILD_DIR/lfm-bench-wisdom.txt) as the application
#   keeps them in its user directory: the first run measures them, later runs start with them.
# Needs Debian's python3-numpy and python3-scipy. Exits non-zero when the project's range at peak differs
# from the peer's by more than one range-grid step.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build="${TMPDIR:-/tmp}/vexo-bench-release"
case "${1:-}" in
    "" | -*) ;;
    *) build=$1; shift ;;
esac
if ! /usr/bin/python3 -c 'import numpy, scipy.signal' 2>/dev/null; then
    echo "run_lfm_bench.sh: needs python3-numpy and python3-scipy (apt-get install -y python3-numpy python3-scipy)" >&2
    exit 2
fi
# Warnings of an optimised build are not this command's business: they are checked by the normal builds.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXO_WERROR=OFF >/dev/null
cmake --build "$build" --target LFMBench >/dev/null
exec /usr/bin/python3 "$here/lfm_peer.py" "$build/bench/LFMBench" --wisdom "$build/lfm-bench-wisdom.txt" "$@"

#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing), builds the project and then
#   run  - builds in build-run/ (no tests) and starts the demonstration, scripts/demo.sh: the simulated
#          board and the application connected to it (on a virtual screen when there is no display);
#   test - runs every test, the demonstration's acceptance test among them: a normal build in build/, an
#          AddressSanitizer and UndefinedBehaviorSanitizer build, the Qt-free thread tests under
#          ThreadSanitizer, and the IQ file readers' fuzz harnesses (clang) on their corpora.
# Each mode has build folders of its own, so that neither reconfigures the other's.
set -euo pipefail
mode=${1:-run}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# Each phase says how long it took as it ends.
phase_start=$SECONDS
phase_done() {  # name
    echo "== $1: $((SECONDS - phase_start)) s (total $SECONDS s)"
    phase_start=$SECONDS
}

packages=(cmake ninja-build g++ pkg-config python3 qt6-base-dev qt6-qpa-plugins libfftw3-dev libiio-dev
          libiio-utils libgif-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth fonts-dejavu-core
          clang libclang-rt-14-dev locales poppler-utils xclip libxtst6 imagemagick mold)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
phase_done "package check"

jobs=$(nproc)
werror=OFF
[ -n "${CI:-}" ] && werror=ON

configure_and_build() {  # dir, extra cmake arguments...
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXO_WERROR=$werror "$@"
    phase_done "configure $dir"
    cmake --build "$dir" -j "$jobs"
    phase_done "build $dir"
}

case "$mode" in
run)
    configure_and_build build-run -DVEXO_TESTS=OFF -DVEXO_BENCH=OFF
    exec scripts/demo.sh build-run
    ;;
test)
    runtime=$(mktemp -d)
    export XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=offscreen
    # No session bus on the test displays. Without an address, every xcb client's D-Bus thread forks to
    # autolaunch one; a child forked from a sanitized process whose other threads hold the sanitizer's
    # allocator lock hangs in its first free(), and its parent waits for it for ever.
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$runtime/no-session-bus
    status=0
    scripts/check_gui_never_waits.sh || status=1
    phase_done "GUI check"
    # A test that hangs fails on its own after this many seconds (the slowest take well under a minute).
    timeout=600
    # What the test builds share, for build time: line tables as debug information and the mold linker;
    # the tests' own files are compiled at -O1 unless a build says less (the product as the build type says),
    # with GoogleTest's header compiled once for all of them, in batches, into an executable per test folder.
    lean=(-DVEXO_LINE_TABLES=ON -DVEXO_LINKER=mold)
    lean_tests=(-DVEXO_TESTS=ON -DVEXO_TEST_PCH=ON -DVEXO_TEST_OPTIMIZE=-O1 -DVEXO_TEST_UNITY=ON)
    # The sanitizer builds compile the product at -O1, the level the sanitizers' own documents advise: their
    # stacks stay closer to the source, and it compiles faster than at the build type's -O2.
    sanitized=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG")
    # The normal build also compiles each file of a batch alone, syntax only, which the other builds leave
    # to it; it compiles the tests' own code unoptimised, which saves about the time that check takes.
    configure_and_build build -DVEXO_BENCH=ON "${lean_tests[@]}" -DVEXO_TEST_OPTIMIZE=-O0 \
        -DVEXO_TEST_ALONE_CHECK=ON "${lean[@]}"
    (cd build && xvfb-run -a ctest --output-on-failure -j "$jobs" --timeout $timeout) || status=1
    phase_done "ctest build"

    # GCC 12's __tls_get_addr interceptor can take a block of dynamic TLS for one laid out by glibc
    # before 2.25 and hand the leak checker a bad range to scan at a process's exit, where its tracer
    # crashes ("Tracer caught signal 11"). Without the interceptor the checker still scans stacks and
    # static TLS.
    # The sanitizers' instrumentation makes optimising the tests' own code the larger part of this build;
    # unoptimised, they take a third less time to compile; the product is still checked optimised.
    configure_and_build build-asan -DVEXO_SANITIZE=address,undefined -DVEXO_BENCH=OFF "${sanitized[@]}" \
        "${lean_tests[@]}" -DVEXO_TEST_OPTIMIZE=-O0 -DVEXO_TEST_ALONE_CHECK=OFF "${lean[@]}"
    (cd build-asan && ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1:intercept_tls_get_addr=0 \
        LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        xvfb-run -a ctest --output-on-failure -j "$jobs" --timeout $timeout) || status=1
    phase_done "ctest build-asan"

    # Under ThreadSanitizer, the tests of the threads and of what runs on several: only their files are built.
    tsan_tests='Thread|Sync|MultiCore|CorrInterpMC|HelperThreads|LFMRcvrMgr|CKFFT|CKAvgSpectrum|CKAltTDSpgm'
    configure_and_build build-tsan -DVEXO_SANITIZE=thread -DVEXO_WITH_QT=OFF -DVEXO_BENCH=OFF "${sanitized[@]}" \
        -DVEXO_TEST_FILTER="$tsan_tests" "${lean_tests[@]}" -DVEXO_TEST_ALONE_CHECK=OFF "${lean[@]}"
    (cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
        ctest --output-on-failure -j "$jobs" --timeout $timeout -L "$tsan_tests") || status=1
    phase_done "ctest build-tsan"

    # The fuzz build as the README configures it (clang; only the harnesses and the libraries they link),
    # each harness replaying its committed corpus once rather than fuzzing.
    CXX=clang++ cmake -S . -B build-fuzz -DVEXO_FUZZ=ON -DVEXO_WERROR=$werror "${lean[@]}"
    phase_done "configure build-fuzz"
    cmake --build build-fuzz -j "$jobs"
    phase_done "build build-fuzz"
    (cd build-fuzz && ctest --output-on-failure -j "$jobs" --timeout $timeout -L fuzz-corpus) || status=1
    phase_done "ctest build-fuzz"
    rm -rf "$runtime"
    exit $status
    ;;
*)
    echo "usage: scripts/setup.sh run|test" >&2
    exit 2
    ;;
esac

#!/usr/bin/env python3
"""The simulated board's delivery rate, run by hand (never by the tests: it takes about a minute and its
figures depend on the machine's load).

Usage: bench/run_simboard_bench.py [BUILD_DIR] [--simboard PATH] [--repeat N]
  Builds the board (Release) in BUILD_DIR ($TMPDIR/vexo-simboard-bench by default) unless --simboard names one.
  Needs iio_readdev and iio_attr (Debian's libiio-utils).

Prints, from one run:
  - the rate of a plain TCP socket pair through 127.0.0.1 on this machine;
  - unpaced (--no-pace): MS/s and MB/s of four channels through iio_readdev, and their share of the socket rate;
  - paced: delivered / set for a table of sample rates, and the board's share of a core at 30.72 MS/s.
Unpaced rates come from the difference of a short and a long capture, so that starting the client counts for
nothing; paced ones from the arrival of the fourth buffer to that of the last. Each figure is the median of --repeat runs (3 by default).
"""
import os
import shutil
import socket
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
DEVICE = "cf-ad9361-lpc"
BYTES_PER_SAMPLE = 8  # four 16-bit channels: I and Q of both receivers
PACED_RATES = [1e6, 2.5e6, 5e6, 10e6, 20e6, 30.72e6, 40e6, 61.44e6]
TICKS = os.sysconf("SC_CLK_TCK")
SKIPPED = 4  # paced captures are timed from the arrival of this many buffers


def fail(message):
    print("run_simboard_bench.py: " + message, file=sys.stderr)
    sys.exit(2)


def build_board(build):
    subprocess.run(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DVEXO_WERROR=OFF", "-DVEXO_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "--target", "simboard_server"], check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(build, "tools", "simboard", "simboard")


def socket_rate(seconds=1.5, chunk=1 << 20):
    """Bytes per second from one TCP socket to another through 127.0.0.1, the reader in another process."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    child = os.fork()
    if child == 0:
        peer, _ = listener.accept()
        view = memoryview(bytearray(chunk))
        while peer.recv_into(view):
            pass
        os._exit(0)
    sender = socket.create_connection(listener.getsockname())
    data = bytes(chunk)
    sent = 0
    start = time.perf_counter()
    while time.perf_counter() - start < seconds:
        sender.sendall(data)
        sent += len(data)
    sender.close()
    os.waitpid(child, 0)
    elapsed = time.perf_counter() - start
    listener.close()
    return sent / elapsed


class Board:
    def __init__(self, simboard, paced):
        arguments = [simboard, "--port", "0", "--target", "150:-20", "--noise", "-60"]
        if not paced:
            arguments.append("--no-pace")
        self.process = subprocess.Popen(arguments, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.uri = self.process.stdout.readline().strip()
        if not self.uri.startswith("ip:"):
            fail("the board did not start")

    def cpu_seconds(self):
        with open("/proc/%d/stat" % self.process.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICKS  # utime and stime

    def set_rate(self, rate):
        subprocess.run(["iio_attr", "-u", self.uri, "-c", "ad9361-phy", "voltage0", "sampling_frequency",
                        str(int(rate))], check=True, stdout=subprocess.DEVNULL)

    def capture(self, samples, buffer):
        """Wall time and the board's CPU time of one iio_readdev capture into /dev/null."""
        cpu = self.cpu_seconds()
        start = time.perf_counter()
        subprocess.run(["iio_readdev", "-u", self.uri, "-b", str(buffer), "-s", str(samples), DEVICE],
                       check=True, stdout=subprocess.DEVNULL)
        return time.perf_counter() - start, self.cpu_seconds() - cpu

    def unpaced_rate(self, short, long, buffer):
        """Samples per second over the difference of two captures, and the board's share of a core."""
        t1, _ = self.capture(short, buffer)
        t2, cpu = self.capture(long, buffer)
        return (long - short) / (t2 - t1), cpu / t2

    def paced_rate(self, samples, buffer):
        """Samples per second as they arrive after the first buffers, and the board's share of a core then."""
        reader = subprocess.Popen(["iio_readdev", "-u", self.uri, "-b", str(buffer), "-s", str(samples), DEVICE],
                                  stdout=subprocess.PIPE, bufsize=0)
        view = memoryview(bytearray(1 << 22))
        # iio_readdev writes each buffer when it is full, all but the tail of its stdio buffer: a buffer is
        # there once all but that tail has come. Timed from the fourth, past the client's start.
        first = SKIPPED * buffer * BYTES_PER_SAMPLE - 65536
        total = 0
        mark = None  # time and the board's CPU time when the first SKIPPED buffers have come
        while True:
            n = reader.stdout.readinto(view)
            if not n:
                break
            total += n
            if mark is None and total >= first:
                mark = (time.perf_counter(), self.cpu_seconds())
        end = time.perf_counter()
        cpu = self.cpu_seconds()
        if reader.wait() != 0 or mark is None or total != samples * BYTES_PER_SAMPLE:
            fail("iio_readdev failed")
        elapsed = end - mark[0]
        return (samples - SKIPPED * buffer) / elapsed, (cpu - mark[1]) / elapsed

    def close(self):
        self.process.terminate()
        self.process.wait()


def median_of(repeat, measure):
    runs = [measure() for _ in range(repeat)]
    return tuple(statistics.median(r[i] for r in runs) for i in range(len(runs[0]))), runs


def main():
    arguments = sys.argv[1:]
    build = os.path.join(os.environ.get("TMPDIR", "/tmp"), "vexo-simboard-bench")
    simboard = None
    repeat = 3
    while arguments:
        word = arguments.pop(0)
        if word == "--simboard" and arguments:
            simboard = arguments.pop(0)
        elif word == "--repeat" and arguments:
            repeat = max(1, int(arguments.pop(0)))
        elif not word.startswith("-"):
            build = word
        else:
            fail("unknown argument " + word + "\n" + __doc__)
    for tool in ("iio_readdev", "iio_attr"):
        if shutil.which(tool) is None:
            fail("needs %s (apt-get install -y libiio-utils)" % tool)
    if simboard is None:
        simboard = build_board(build)

    print("simulated board: %s; %d runs each, medians (other work on this machine makes them noisy)"
          % (simboard, repeat))
    (loopback,), _ = median_of(repeat, lambda: (socket_rate(),))
    print("TCP socket pair through 127.0.0.1: %.2f GB/s" % (loopback / 1e9))

    board = Board(simboard, paced=False)
    try:
        (rate, cpu), runs = median_of(repeat, lambda: board.unpaced_rate(1 << 24, 1 << 28, 1 << 20))
    finally:
        board.close()
    low = min(r[0] for r in runs)
    high = max(r[0] for r in runs)
    print("unpaced, four channels through iio_readdev: %.1f MS/s (runs %.1f to %.1f), %.2f GB/s, %.2f of the "
          "socket rate; board %.2f of a core; target 150 MS/s: %s"
          % (rate / 1e6, low / 1e6, high / 1e6, rate * BYTES_PER_SAMPLE / 1e9,
             rate * BYTES_PER_SAMPLE / loopback, cpu, "met" if rate >= 150e6 else "missed"))

    board = Board(simboard, paced=True)
    print("paced, four channels through iio_readdev (buffers of 50 ms, captures of 3 s, timed from the fourth "
          "buffer's arrival to the last):")
    print("  %10s  %12s  %14s  %10s  %s" % ("set MS/s", "delivered", "delivered/set", "board CPU", "within 2 %"))
    share = None
    try:
        for set_rate in PACED_RATES:
            board.set_rate(set_rate)
            buffer = int(set_rate * 0.05)
            (rate, cpu), _ = median_of(repeat, lambda: board.paced_rate(int(set_rate * 3.0), buffer))
            ratio = rate / set_rate
            if set_rate == 30.72e6:
                share = cpu
            print("  %10.2f  %12.3f  %14.4f  %10.2f  %s"
                  % (set_rate / 1e6, rate / 1e6, ratio, cpu, "yes" if abs(ratio - 1) <= 0.02 else "NO"))
    finally:
        board.close()
    print("board's share of a core at 30.72 MS/s: %.2f; target at most 0.3: %s"
          % (share, "met" if share <= 0.3 else "missed"))


if __name__ == "__main__":
    main()

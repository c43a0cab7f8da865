#!/usr/bin/python3
"""Compares the LFM range processing iteration of the project (LFMBench, served over a pipe) with a
numpy/scipy peer that computes the same result on the same data, alternating the two.

For each set it prints one line
    set=E project_ms=... peer_ms=... floor_ms=... floor1_ms=... peer_ratio=... floor_ratio=...
    floor1_ratio=... air_ms=... air_ratio=... threads=...
(project_ms and peer_ms are medians over the rounds; floor_ms is the least work of the iteration on at
most the threads the project used, floor1_ms on one core per correlation, each the median of nine
readings after the rounds; peer_ratio = project / peer; the floor ratios are the medians over the rounds
of the project's time over the floor read just before it, so that both meet the same load of the
machine: floor_ratio compares like with like and must be at least 1 (a floor the project beats is no
floor), floor1_ratio below 1 is what the further cores gave; air_ms is the capture's duration,
air_ratio = project / air: at most 1 keeps pace with the board; threads is the number the project used),
notes on stderr (first iterations, steady_ms: the median of iterations run back to back as a
"Continuous" run does, the medians of the floors read in the rounds, ranges, peak memory, the
processor's instructions the floor used), and exits with 1 when the project's range at peak differs
from the peer's by more than one range-grid step. Each set runs in a project process of its own.

With --against, a second LFMBench (a base build, say the one before a change) is measured in the same
run: every round runs the base, the peer, this one and the peer again, so that the machine's load and
the state the peer leaves meet both builds alike. Each set then prints the line above for each build, tagged build=base and build=new (the
peer's figures shared), and one more line
    set=E new_over_base=... range_m=same
(the ratio of the two project_ms; range_m says whether the two builds' ranges at peak are the same).
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

import numpy as np
import scipy.signal

# name: sample rate, capture length, chirp duration, bandwidth, pulse interval, oversample rate
SETS = {
    "A": (2.5e6, 2**14, 200e-6, 1.8e6, 2e-3, 4),
    "B": (7.68e6, 2**16, 100e-6, 5e6, 1e-3, 5),
    "C": (30.72e6, 2**16, 20e-6, 20e6, 100e-6, 4),
    "D": (30.72e6, 2**18, 100e-6, 20e6, 1e-3, 10),
    "E": (61.44e6, 2**20, 500e-6, 40e6, 2e-3, 4),
    "F": (61.44e6, 2**20, 10e-6, 40e6, 100e-6, 10),
    "G": (2.5e6, 2**20, 1e-3, 1.8e6, 10e-3, 8),
}
SPEED_OF_LIGHT = 299792458.0


def fields(line, expected):
    words = line.split()
    if not words or words[0] != expected:
        raise RuntimeError(f"LFMBench answered: {line.strip()}")
    return dict(w.split("=", 1) for w in words[1:] if "=" in w), words[1:]


class Project:
    def __init__(self, path):
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def ask(self, command, answers=1):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()
        return [self.proc.stdout.readline() for _ in range(answers)]

    def close(self):
        self.ask("quit", 0)
        self.proc.wait()


class Side:
    """One build's project process in a set, and what its rounds measured."""

    def __init__(self, label, project):
        self.label, self.project = label, project
        self.ready = {}
        self.project_ms, self.floor_round_ms, self.floor1_round_ms = [], [], []
        self.floor_ratios, self.floor1_ratios = [], []
        self.project_range = float("nan")
        self.steady_ms = self.floor_ms = self.floor1_ms = float("nan")
        self.floor_fields = {}

    def round(self):
        """The floor, then one project iteration: each ratio is of two readings next to each other."""
        (line,) = self.project.ask("floor 3")
        floor_fields = fields(line, "floor")[0]
        self.floor_round_ms.append(float(floor_fields["floor_ms"]))
        self.floor1_round_ms.append(float(floor_fields["floor1_ms"]))
        (line,) = self.project.ask("run 1")
        _, words = fields(line, "times")
        self.project_ms.append(float(words[0]))
        self.floor_ratios.append(self.project_ms[-1] / self.floor_round_ms[-1])
        self.floor1_ratios.append(self.project_ms[-1] / self.floor1_round_ms[-1])
        self.project_range = float(words[-1].split("=", 1)[1])

    def finish(self):
        # Back to back, as a run's iterations follow each other when the processing keeps pace; the
        # first ten, which the processors take to come up to speed after the pause, do not count.
        (line,) = self.project.ask("run 30")
        _, words = fields(line, "times")
        self.steady_ms = float(np.median([float(w) for w in words[10:-1]]))
        (line,) = self.project.ask("floor 9")
        self.floor_fields = fields(line, "floor")[0]
        self.floor_ms = float(self.floor_fields["floor_ms"])
        self.floor1_ms = float(self.floor_fields["floor1_ms"])


def stage_factors(rate):
    """The project's stages: every factor 2 first, then 3, 5 and 7."""
    stages = []
    for f in (2, 3, 5, 7):
        while rate % f == 0:
            stages.append(f)
            rate //= f
    if rate != 1:
        raise ValueError("rate not made of 2, 3, 5 and 7")
    return stages


class Peer:
    def __init__(self, taps, chirp, monitor, ret, fs, interval, rate, path_factor, rmin, step, npts):
        self.taps, self.chirp, self.monitor, self.ret = taps, chirp, monitor, ret
        self.fs, self.interval, self.rate, self.path_factor = fs, interval, rate, path_factor
        self.grid = (rmin + np.arange(npts) * step).astype(np.float32)
        self.energy = np.float32(np.sum(np.abs(chirp) ** 2))

    def correlate(self, signal):
        corr = scipy.signal.correlate(signal, self.chirp, mode="valid", method="fft") / self.energy
        for f in stage_factors(self.rate):
            corr = scipy.signal.resample_poly(corr, f, 1, window=self.taps[f])
        return corr

    def iterate(self):
        xc = self.correlate(self.monitor)
        rc = self.correlate(self.ret)
        corr_rate = self.fs * self.rate
        n = min(int(np.floor(corr_rate * self.interval + 0.5)), len(xc))
        mags = np.abs(xc[:n])
        peak_index = int(np.argmax(mags))
        scale = np.float32(1.0) / mags[peak_index]
        raw = np.abs(rc[peak_index:]) * scale
        raw_step = np.float32(SPEED_OF_LIGHT / (self.path_factor * corr_rate))
        axis = np.arange(len(raw), dtype=np.float32) * raw_step
        profile = np.interp(self.grid, axis, raw)
        profile_db = 20.0 * np.log10(np.maximum(profile, 1e-10))
        return float(self.grid[int(np.argmax(profile_db))])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bench", help="path of the LFMBench executable")
    parser.add_argument("--sets", default="ABCDEFG")
    parser.add_argument("--rounds", type=int, default=5, help="alternations per set")
    parser.add_argument("--threads", type=int, default=0, help="threads in all for the project (0: every core)")
    parser.add_argument("--wisdom", default="", help="file of measured transform plans, kept between runs")
    parser.add_argument("--against", default="",
                        help="LFMBench of a base build, measured in turns with the first in the same run")
    parser.add_argument("--against-wisdom", default="", help="the base build's file of transform plans")
    args = parser.parse_args()

    def start_project(path, wisdom):
        project = Project(path)
        if wisdom:
            fields(project.ask(f"wisdom {wisdom}")[0], "wisdom")
        fields(project.ask(f"threads {args.threads}")[0], "threads")
        return project

    project = start_project(args.bench, args.wisdom)
    taps = {}
    for line in project.ask("taps", 4):
        values, words = fields(line, "taps")
        taps[int(values["factor"])] = np.array([float(w) for w in words[1:]], dtype=np.float32)
    project.close()

    # The builds measured in turns, the base (if any) first in every round.
    builds = [("base", args.against, args.against_wisdom), ("new", args.bench, args.wisdom)] if args.against \
        else [("", args.bench, args.wisdom)]
    failed = False
    with tempfile.TemporaryDirectory(prefix="lfm_bench_") as work:
        for name in args.sets:
            fs, n, duration, bandwidth, interval, rate = SETS[name]
            # A process per set and build: its peak memory holds nothing that an earlier set's allocations
            # left.
            sides = []
            for label, path, wisdom in builds:
                side = Side(label, start_project(path, wisdom))
                folder = f"{work}/{label}" if label else work
                os.makedirs(folder, exist_ok=True)
                (line,) = side.project.ask(
                    f"set {name} {fs!r} {n} {duration!r} {bandwidth!r} {interval!r} {rate} {folder}")
                side.ready, _ = fields(line, "ready")
                sides.append(side)
            # The scene is made alike by every build; the peer reads the last one's.
            ready = sides[-1].ready
            folder = f"{work}/{sides[-1].label}" if sides[-1].label else work
            load = lambda part: np.fromfile(f"{folder}/{name}_{part}.c64", dtype=np.complex64)
            peer = Peer(taps, load("chirp"), load("monitor"), load("return"), fs, interval, rate,
                        float(ready["pathfactor"]), float(ready["rmin"]), float(ready["step"]), int(ready["npts"]))
            start = time.perf_counter()
            peer_range = peer.iterate()  # the peer's first call: its plans and caches
            peer_first_ms = (time.perf_counter() - start) * 1000.0

            peer_ms = []
            for _ in range(args.rounds):
                # Floor, project, peer, floor, project, peer ...: each ratio is of two readings next to
                # each other. With two builds, a round of each in turn, each after a peer's iteration (which
                # leaves the caches to neither): run after the other build, a build would find the caches
                # as the other left them, and be some 5 to 10 % quicker on the small sets for it alone.
                for side in sides:
                    side.round()
                    start = time.perf_counter()
                    peer_range = peer.iterate()
                    peer_ms.append((time.perf_counter() - start) * 1000.0)
            for side in sides:
                side.finish()

            q = float(np.median(peer_ms))
            air_ms = n / fs * 1000.0
            step = float(ready["step"])
            for side in sides:
                p = float(np.median(side.project_ms))
                tag = f" build={side.label}" if side.label else ""
                print(f"set={name}{tag} project_ms={p:.3f} peer_ms={q:.3f} floor_ms={side.floor_ms:.3f} "
                      f"floor1_ms={side.floor1_ms:.3f} "
                      f"peer_ratio={p / q:.4f} floor_ratio={np.median(side.floor_ratios):.3f} "
                      f"floor1_ratio={np.median(side.floor1_ratios):.3f} air_ms={air_ms:.3f} "
                      f"air_ratio={p / air_ms:.3f} threads={side.ready['threads']}", flush=True)
                agree = abs(side.project_range - peer_range) <= step * (1.0 + 1e-6)
                print(f"# set={name}{tag} first_ms={float(side.ready['first_ms']):.1f} "
                      f"seen_first_ms={float(side.ready['seen_first_ms']):.1f} peer_first_ms={peer_first_ms:.1f} "
                      f"steady_ms={side.steady_ms:.2f} steady_air_ratio={side.steady_ms / air_ms:.3f} "
                      f"round_floor_ms={np.median(side.floor_round_ms):.3f} "
                      f"round_floor1_ms={np.median(side.floor1_round_ms):.3f} "
                      f"floor_kernels={side.floor_fields['kernels']} "
                      f"rss_mb={float(side.floor_fields['rss_mb']):.0f} "
                      f"target_m={float(side.ready['target']):.3f} project_range_m={side.project_range:.3f} "
                      f"peer_range_m={peer_range:.3f} step_m={step:.3f} {'agree' if agree else 'DIFFER'}",
                      file=sys.stderr, flush=True)
                failed = failed or not agree
                side.project.close()
            if len(sides) == 2:
                base, new = sides
                ratio = float(np.median(new.project_ms)) / float(np.median(base.project_ms))
                same = base.project_range == new.project_range
                print(f"set={name} new_over_base={ratio:.4f} "
                      f"range_m={'same' if same else 'DIFFERENT'}", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

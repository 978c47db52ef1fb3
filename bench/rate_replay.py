#!/usr/bin/env python3
"""Replays recorded passes through the program's rate learner: how far off the learned rate is
after so many minutes, on the very passes a link gave. The records are those the measuring
tools keep with --records (bench/clock_steadiness.py, bench/clock_write_error.py): each folder
holding a passes.jsonl from bench/delay_relay.py, whose times are the true time. They are
stamped as a machine whose crystal runs DRIFT ppm off would have stamped them, and fed to
rate_replay (the native build's bench/rate_replay), so one recorded link serves any drift and
any change of the learner can be weighed on the same passes.

For each record and drift: the learned rate minus the true one, and the standard error the
learner gives, in ppm, at each of the minutes; then, per minute, the RMS and worst of the
errors over all records and drifts, and the RMS of error / standard error.

usage: bench/rate_replay.py [--drifts PPM,...] [--minutes M,...] [--replay PATH] FOLDER...
A measuring tool, not a test; it reaches no clock."""
import argparse
import math
import os
import subprocess
import sys

from clock_write_error import ROOT, read_passes


def record_folders(roots):
    for root in roots:
        for folder, _, files in sorted(os.walk(root, followlinks=True)):
            if "passes.jsonl" in files:
                yield folder


def pass_lines(folder):
    """The record's passes as rate_replay reads them."""
    return "".join(f"{sent:.9f} {answered:.9f} {int(second)}\n"
                   for sent, answered, second in sorted(read_passes(folder)))


def replay(program, lines, drift, minutes):
    out = subprocess.run([program, str(drift)] + [str(m) for m in minutes], input=lines,
                         capture_output=True, text=True, check=True).stdout
    results = {}
    for line in out.splitlines():
        fields = line.split()
        results[float(fields[0])] = (float(fields[1]), float(fields[2])) if len(fields) == 3 \
            else None
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folders", nargs="+", help="records, searched for passes.jsonl")
    parser.add_argument("--drifts", default="-200,-50,50,200", help="ppm, comma-separated")
    parser.add_argument("--minutes", default="5,9.9", help="comma-separated (a 10-minute run's "
                        "passes span a little under 10 minutes)")
    parser.add_argument("--replay", default=os.path.join(ROOT, "build/native/bench/rate_replay"))
    args = parser.parse_args()
    drifts = [float(d) for d in args.drifts.split(",")]
    minutes = [float(m) for m in args.minutes.split(",")]

    errors = {m: [] for m in minutes}
    print("drift  " + " ".join(f"{m:>7g} min (se)" for m in minutes) + "  record")
    for folder in record_folders(args.folders):
        lines = pass_lines(folder)
        for drift in drifts:
            results = replay(args.replay, lines, drift, minutes)
            cells = []
            for m in minutes:
                r = results.get(m)
                if r:
                    errors[m].append(r)
                cells.append(f"{r[0]:+8.2f} ({r[1]:5.2f})" if r else f"{'-':>8} {'':7}")
            print(f"{drift:+5g}  " + " ".join(cells) + f"  {folder}")
    print()
    for m in minutes:
        e = errors[m]
        if not e:
            print(f"{m:g} min: no rate")
            continue
        rms = math.sqrt(sum(x * x for x, _ in e) / len(e))
        z = math.sqrt(sum((x / s) ** 2 for x, s in e) / len(e))
        worst = max(abs(x) for x, _ in e)
        print(f"{m:g} min: {len(e)} replays, rate off {rms:.2f} ppm RMS, worst {worst:.2f}; "
              f"error / standard error {z:.2f} RMS")


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Measures how steadily the program keeps a clock that drifts. The shipped Linux program runs
as a user would (answered Yes) with the virtual clock of tests/support/virtual_clock.c
preloaded: a machine whose crystal runs DRIFT ppm off the true time and whose clock starts
--offset seconds off it, which the program may step, slew and re-rate. The true time is this
machine's clock, which bench/time_server.py serves (its clock right) in a network namespace
whose hosts file points the default time URL at loopback, behind bench/delay_relay.py for the
link (the links of bench/clock_write_error.py). The program never reaches the real clock: it
runs without the right to set it (capsh), the virtual clock answering that it has it, and
under tests/support/guarded, every clock call that reaches the kernel made to fail.

For each drift and link, from the virtual clock's record: the steps (how many went back), the
single-shot slews, the rate reads and changes, the last rate set beside -drift (what would
cancel the drift), and the clock's error against the true time (virtual clock minus this
machine's, sampled as the program reads its clock, at most every 100 ms) after the settling
time: median, p99 and worst of its size, in ms. Beside it the limit, at the same moments:
the middle of where the relay's passes of the last 30 s put the true time, minus it (what the
passes themselves allow, as bench/clock_write_error.py takes it).

--wine: the shipped .exe under 32-bit Wine without the right to set the clock, one run a
link. Wine's clock is this machine's, so the server's clock is set --offset the other way to
stand for a clock that far off; Wine refuses any write more than 0.5 s off (err:sync) and
takes nearer ones without moving its clock. From Wine's relay trace: the program's calls of
SetSystemTime, SetSystemTimeAdjustment and GetSystemTimeAdjustment, and whether it still
steps (SetSystemTime) after the first minute.

usage: bench/clock_steadiness.py [--drifts PPM,...] [--links L,...] [--minutes N]
           [--offset S] [--settle S] [--program PATH] [--vclock LIB] [--records DIR] [--wine]
Runs as root (namespaces), MINUTES a drift and link (default 10: 80 minutes for the default
4 drifts and 2 links). A measuring tool, not a test. After a run, /work/shared/tools/clock-check
(where there is one) should find the machine's clock where it was."""
import argparse
import os
import re
import signal
import sys
import time

import clock_write_error as cwe
from clock_write_error import (ROOT, BenchPath, answer_on_terminal, limit_errors, parse_link,
                               print_table, read_passes, shipped_program, spread)
from safety import CLOCK_CALL, clock_writes, guarded, trace_lines

DRIFTS = [-200.0, -50.0, 50.0, 200.0]
LINKS = ["loopback", "20/20+-5"]
WINE_CALLS = ("SetSystemTime", "SetSystemTimeAdjustment", "GetSystemTimeAdjustment")
WINE_CALL = re.compile(r"Call (KERNEL32|KERNELBASE)\.(" + "|".join(WINE_CALLS) + r")\(",
                       re.IGNORECASE)
WINE_REFUSED = re.compile(r"err:sync:")
FIRST_MINUTE = 60.0


def read_record(path):
    """The virtual clock's record: {tag: [(host time in s, the other fields)...]}."""
    lines = {}
    try:
        with open(path) as f:
            for line in f:
                fields = line.split()
                if line.endswith("\n") and len(fields) >= 2:
                    lines.setdefault(fields[0], []).append(
                        (int(fields[1]) / 1e9, fields[2:]))
    except FileNotFoundError:
        pass
    return lines


def run_virtual(netns, program, vclock, work, seconds, drift, offset):
    """The Linux program on the virtual clock; returns its record and the clock calls that
    reached the kernel (none, unless the program went round the virtual clock)."""
    record, trace = os.path.join(work, "vclock.log"), os.path.join(work, "trace")
    answer_on_terminal(netns.command(
        ["capsh", "--drop=cap_sys_time", "--", "-c", 'exec "$@"', "--"]
        + guarded(["env", f"LD_PRELOAD={vclock}", f"KESTRIVAL_VCLOCK_DRIFT_PPM={drift}",
                   f"KESTRIVAL_VCLOCK_OFFSET={offset}", f"KESTRIVAL_VCLOCK_LOG={record}",
                   program], trace)), seconds)
    if not clock_writes(trace)[1]:
        raise SystemExit("a clock call was not made to fail: check the clock now")
    calls = sum(1 for _, _, text in trace_lines(trace) if CLOCK_CALL.match(text))
    return read_record(record), calls


def measure(link, offset, run, records, name):
    """Runs run(netns, work) on a path of link to a server offset seconds ahead, keeping the
    records under name; returns what run returned and the passes made."""
    path = BenchPath(link, offset)
    try:
        result = run(path.netns, path.work)
        path.stop()
        return result, read_passes(path.work)
    finally:
        path.close(records, name)


def summary(drift, link, record, calls, made, settle):
    start = record.get("start", [(None, [])])[0][0]
    steps = [int(f[1]) / 1e9 for _, f in record.get("step", [])]
    freqs = [float(f[0]) for _, f in record.get("freq", [])]
    counted = [(at, f) for at, f in record.get("clock", [])
               if start is not None and at >= start + settle]
    errors = [int(f[0]) / 1e9 - at for at, f in counted]
    limits = [e for e in limit_errors(made, [at for at, _ in counted], 0.0) if e is not None]
    return [f"{drift:+g}", link, str(len(made)),
            f"{len(steps)} ({sum(1 for s in steps if s < 0)})",
            str(len(record.get("slew", []))), str(len(record.get("read", []))), str(len(freqs)),
            f"{freqs[-1]:+.3f}" if freqs else "-", f"{-drift:+g}", str(len(errors)),
            *spread(errors, 0.99, 2), *spread(limits, 0.99, 2),
            str(len(record.get("refused", [])) + calls)]


def wine_summary(link, lines, start, made):
    """The program's calls from Wine's relay trace. kernel32 may pass a call on to kernelbase
    (both traced) or forward it (kernelbase's alone): each is counted once."""
    counts = {(dll.upper(), name.lower()): 0 for dll in ("KERNEL32", "KERNELBASE")
              for name in WINE_CALLS}
    late_steps = 0
    for at, text in lines:
        m = WINE_CALL.search(text)
        if m:
            counts[m[1].upper(), m[2].lower()] += 1
            if m[2].lower() == "setsystemtime" and m[1].upper() == "KERNEL32" \
                    and at - start > FIRST_MINUTE:
                late_steps += 1
    calls = [max(counts["KERNEL32", n.lower()], counts["KERNELBASE", n.lower()])
             for n in WINE_CALLS]
    refused = sum(1 for _, text in lines if WINE_REFUSED.search(text))
    return [link, str(len(made)), *map(str, calls), str(refused),
            f"yes ({late_steps})" if late_steps else "no"]


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--drifts", help="comma-separated crystal drifts in ppm (default "
                        "-200,-50,50,200; not with --wine)")
    parser.add_argument("--links", help="comma-separated links, as clock_write_error.py's "
                        "(default loopback,20/20+-5)")
    parser.add_argument("--minutes", type=float, default=10, help="per drift and link")
    parser.add_argument("--offset", type=float, default=-3.0,
                        help="the clock's start offset from the true time, s (default -3)")
    parser.add_argument("--settle", type=float, help="seconds from the start before the "
                        "error is counted (default 120, or half a shorter run)")
    parser.add_argument("--program", help="the program (default: the native build's, else the "
                        "program preset's; with --wine the windows preset's .exe)")
    parser.add_argument("--vclock", default=os.path.join(ROOT, "build/native/tests/"
                                                         "libvirtual_clock.so"),
                        help="the virtual clock library (default: the native build's)")
    parser.add_argument("--records", help="keep each run's records in a folder of this one: "
                        "the virtual clock's record, the relay's passes, the server's answers "
                        "and the trace (Wine's log with --wine)")
    parser.add_argument("--wine", action="store_true",
                        help="the Windows program, build/windows/app/kestrival.exe")
    args = parser.parse_args()
    if os.geteuid() != 0:
        raise SystemExit("needs root for the network namespaces")
    links = args.links.split(",") if args.links else LINKS
    for link in links:
        parse_link(link)
    drifts = [float(d) for d in args.drifts.split(",")] if args.drifts else DRIFTS
    seconds = args.minutes * 60
    settle = args.settle if args.settle is not None else min(120.0, seconds / 2)
    program = shipped_program(args.program, args.wine)
    if not args.wine and not os.path.exists(args.vclock):
        raise SystemExit(f"no virtual clock at {args.vclock}: build the native preset's "
                         "virtual_clock target")
    print(f"{'Windows under Wine' if args.wine else 'Linux'}: {program}")
    print(f"clock {args.offset:+g} s off at start; {args.minutes:g} min a run"
          + ("" if args.wine else f"; error counted after {settle:g} s"), flush=True)
    # Ended by a signal, the tool still stops what it started.
    signal.signal(signal.SIGTERM, lambda *unused: sys.exit(1))
    rows = []
    if args.wine:
        wine = cwe.WineProgram(program, WINE_CALLS)
        try:
            for link in links:
                def run(netns, work):
                    start = time.time()
                    return wine.run_lines(netns, work, seconds), start
                (lines, start), made = measure(link, -args.offset, run, args.records, link)
                rows.append(wine_summary(link, lines, start, made))
                print(f"  {link}: {len(made)} passes", flush=True)
        finally:
            wine.close()
        print()
        print_table(["link", "passes", *WINE_CALLS, "refused", "steps after 1 min"], rows)
        print("\nrefused: Wine's err:sync reports (a write more than 0.5 s off); the calls are "
              "the program's own, from Wine's relay trace")
        return
    for drift in drifts:
        for link in links:
            def run(netns, work):
                return run_virtual(netns, program, os.path.abspath(args.vclock), work,
                                   seconds, drift, args.offset)
            (record, calls), made = measure(link, 0.0, run, args.records,
                                            f"{drift:+g}ppm_{link}")
            rows.append(summary(drift, link, record, calls, made, settle))
            print(f"  {drift:+g} ppm, {link}: {rows[-1][3]} steps (back), {rows[-1][4]} slews",
                  flush=True)
    print()
    print_table(["drift", "link", "passes", "steps (back)", "slews", "rate reads",
                 "rate sets", "last rate", "-drift", "samples", "|err| med", "p99", "worst",
                 "limit med", "p99", "worst", "refused"], rows, left=2)
    print("\nrates in ppm; err: the virtual clock minus the true time, after the first "
          f"{settle:g} s, ms; limit: at the same moments, the middle of the bounds the last "
          f"{cwe.SPAN:g} s of passes put the true time in, minus it, ms (what the passes allow); "
          "refused: adjtimex modes the virtual clock does not emulate, and "
          "clock calls that went round it to the kernel (each made to fail)")


if __name__ == "__main__":
    main()

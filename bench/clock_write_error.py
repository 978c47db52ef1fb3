#!/usr/bin/env python3
"""Measures where the Linux program's clock writes land. Runs the shipped program as a user
would (on a pseudo-terminal, answering Yes) inside a network namespace whose hosts file
points the default time URL at bench/time_server.py, with every clock call made to fail and
recorded with its time by strace. Prints the error of each write: the second written minus
the server's true time at the call.

  offset:  the server's clock 3600.37 s ahead (0.37 s into its second), so writes are due
  lagging: the server's clock right but its date text 0.27 s late (up to 1.27 s behind its
           clock, like lighttpd's), against a right clock: how many writes

usage: bench/clock_write_error.py [--program build/native/app/kestrival] [--seconds 60]
                                  [--scenario offset|lagging|both]
A measuring tool, not a test: it runs as root (namespaces) and takes a minute a scenario."""
import argparse
import os
import pty
import re
import select
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
from netns import Netns  # noqa: E402
from safety import clock_writes, guarded, stop_group, trace_lines  # noqa: E402

SCENARIOS = {"offset": (3600.37, 0.0), "lagging": (0.0, 0.27)}  # server offset, date late
WRITE = re.compile(r"^(?:clock_settime\(CLOCK_REALTIME, |settimeofday\()"
                   r"\{tv_sec=(\d+), tv_(n|u)sec=(\d+)\}")


def start_server(netns, offset, late, count):
    server = subprocess.Popen(netns.command(
        [sys.executable, os.path.join(ROOT, "bench", "time_server.py"), "--port", "80",
         "--offset", str(offset), "--late", str(late), "--count", count]))
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        if subprocess.run(netns.command(["ss", "-Hltn", "sport = :80"]),
                          capture_output=True, text=True).stdout.strip():
            return server
        time.sleep(0.05)
    server.kill()
    raise SystemExit("the time server did not start")


def run_program(netns, program, trace, seconds):
    """The program guarded, on a terminal of its own, answered Yes, for seconds."""
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update({"LC_ALL": "C.UTF-8", "TZ": "UTC0"})
        argv = netns.command(guarded([program], trace))
        os.execvp(argv[0], argv)
    screen = b""
    try:
        deadline = time.monotonic() + 10
        while b" > " not in screen and time.monotonic() < deadline:
            if select.select([fd], [], [], 0.1)[0]:
                screen += os.read(fd, 4096)
        if b" > " not in screen:
            raise SystemExit("no prompt: " + screen.decode(errors="replace"))
        os.write(fd, b"y")
        end = time.monotonic() + seconds
        while time.monotonic() < end:  # keep the terminal drained
            if select.select([fd], [], [], 0.2)[0]:
                try:
                    os.read(fd, 4096)
                except OSError:
                    break
    finally:
        # strace and what it traces at once, so that no clock call goes through untraced.
        stop_group(pid)
        try:
            os.waitpid(pid, 0)
        except ChildProcessError:
            pass
        os.close(fd)


def measure(program, scenario, seconds):
    offset, late = SCENARIOS[scenario]
    netns = Netns()
    work = tempfile.TemporaryDirectory(prefix="kestrival-bench-")
    trace, count = os.path.join(work.name, "trace"), os.path.join(work.name, "count")
    try:
        server = start_server(netns, offset, late, count)
        try:
            run_program(netns, program, trace, seconds)
        finally:
            server.terminate()
            server.wait(10)
        lines = trace_lines(trace)
        blocked = clock_writes(trace)[1]
        with open(count) as f:
            passes = int(f.read())
    finally:
        netns.close()
        work.cleanup()
    if not blocked:
        raise SystemExit("a clock call was not made to fail: check the clock")
    errors = []
    for _, at, text in lines:
        m = WRITE.match(text)
        if m:
            written = int(m[1]) + int(m[3]) / (1e9 if m[2] == "n" else 1e6)
            errors.append(written - (at + offset))
    print(f"{scenario}: server clock {offset:+} s, date {late} s late; {seconds} s, "
          f"{passes} passes ({seconds / max(passes, 1) * 1000:.2f} ms each), "
          f"{len(errors)} writes")
    if errors:
        sizes = sorted(abs(e) for e in errors)
        print(f"  error of each write (written minus the server's time at the call): "
              f"median |error| {statistics.median(sizes) * 1000:.1f} ms, "
              f"worst {sizes[-1] * 1000:.1f} ms, "
              f"mean {statistics.mean(errors) * 1000:+.1f} ms")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", default=os.path.join(ROOT, "build/native/app/kestrival"))
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--scenario", choices=["offset", "lagging", "both"], default="both")
    args = parser.parse_args()
    for scenario in ["offset", "lagging"] if args.scenario == "both" else [args.scenario]:
        measure(os.path.abspath(args.program), scenario, args.seconds)


if __name__ == "__main__":
    main()

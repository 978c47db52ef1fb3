#!/usr/bin/env python3
"""Measures where the program's clock writes land, over links of given delay. Each link runs
the shipped program as a user would (answered Yes) in a network namespace of its own whose
hosts file points the default time URL at loopback, where bench/delay_relay.py stands for the
network path in front of bench/time_server.py. The program never reaches the real clock: the
Linux program runs with every clock call made to fail and recorded with its time by strace;
the Windows program runs under 32-bit Wine without the right to set the clock, and Wine,
which refuses any write more than 0.5 s off, reports each refused one with its difference.

  --server offset  (default) the server's clock 3600.37 s ahead, 0.37 s into its second: each
                   write is refused and its error is what was written minus the server's
                   time at the call. Beside it, "the limit": what the passes themselves allow.
                   Each pass (sent t_s, answered t_r, as the relay sees them, date S) puts the
                   server's offset from the machine in [S - t_r, S + 1 - t_s); the middle of
                   the intersection over the last 30 s of passes before a write, minus the
                   true offset, is the limit's error for that write.
  --server right   the server's clock right: the clock needs no write; how many come
  --server lagging the server's clock right but its date from a text renewed late, 0 to 1.4 s
                   behind it, as lighttpd serves it; how many writes come
                   (Under Wine a write within 0.5 s is silent: --wine counts only the others.)

Links (ms): "loopback" (the relay adds nothing), UP/DOWN (toward the server / toward the
program), with +-J for uniform jitter and +expM for an exponential tail of mean M, e.g.
20/20, 30/10, 100/100+-20, 20/20+exp5. Every chunk is delayed apart; order is kept.

usage: bench/clock_write_error.py [--links L,L,...] [--seconds N] [--server offset|right|lagging]
                                  [--wine] [--program PATH] [--records DIR]
Runs as root (namespaces), some seconds a link (default 60, 300 with --server right or
lagging). A measuring tool, not a test. After a run, /work/shared/tools/clock-check (where
there is one) should find the machine's clock where it was."""
import argparse
import bisect
import email.utils
import json
import math
import os
import pty
import re
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BENCH = os.path.join(ROOT, "bench")
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
from desktop import Desktop  # noqa: E402
from netns import Netns  # noqa: E402
from program_texts import TITLE  # noqa: E402
from safety import CLOCK_CALL, guarded, stop_group, trace_lines  # noqa: E402

SERVERS = {"offset": 3600.37, "right": 0.0, "lagging": 0.0}  # the server's clock, s ahead
LINUX_LINKS = ["loopback", "20/20", "20/20+-5", "30/10", "100/100", "100/100+-20", "300/300",
               "20/20+exp5"]
WINE_LINKS = ["loopback", "20/20+-5"]
LINK = re.compile(r"^(\d+(?:\.\d+)?)/(\d+(?:\.\d+)?)(?:(?:\+-|±)(\d+(?:\.\d+)?))?"
                  r"(?:\+exp(\d+(?:\.\d+)?))?$")
SPAN = 30.0  # seconds of passes the limit takes before each write
UPSTREAM = 8080  # the time server's port behind the relay
WRITE = re.compile(r"^(?:clock_settime\(CLOCK_REALTIME, |settimeofday\()"
                   r"\{tv_sec=(\d+), tv_(n|u)sec=(\d+)\}")
WINE_REFUSED = re.compile(r"err:sync:NtSetSystemTime not allowed: difference (-?\d+) ms")
WINE_CALL = re.compile(r"Call KERNEL32\.SetSystemTime\(", re.IGNORECASE)  # the program's own call
WAIT = 60


def parse_link(name):
    """(up, down, jitter, tail) in ms."""
    if name == "loopback":
        return 0.0, 0.0, 0.0, 0.0
    m = LINK.match(name)
    if not m:
        raise SystemExit(f"unknown link {name!r}: loopback, or UP/DOWN[+-J][+expM] in ms")
    return tuple(float(g) if g else 0.0 for g in m.groups())


def wait_listening(netns, port, process, what):
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise SystemExit(f"the {what} ended at start")
        if subprocess.run(netns.command(["ss", "-Hltn", f"sport = :{port}"]),
                          capture_output=True, text=True).stdout.strip():
            return
        time.sleep(0.05)
    raise SystemExit(f"the {what} did not start")


class BenchPath:
    """A network namespace of its own with the time server (its clock offset seconds ahead,
    its dates lagging if asked) behind the relay for link on port 80, and a work folder for
    their records and the program's."""

    def __init__(self, link, offset, lagging=False):
        up, down, jitter, tail = parse_link(link)
        self.netns = Netns()
        self.work = tempfile.mkdtemp(prefix="kestrival-bench-")
        self.clock_before = time.time() - time.monotonic()
        self.processes = []
        try:
            self.processes.append(subprocess.Popen(self.netns.command(
                [sys.executable, os.path.join(BENCH, "time_server.py"), "--port",
                 str(UPSTREAM), "--offset", str(offset), "--log",
                 os.path.join(self.work, "server.jsonl")] + (["--lagging"] if lagging else []))))
            wait_listening(self.netns, UPSTREAM, self.processes[-1], "time server")
            self.processes.append(subprocess.Popen(self.netns.command(
                [sys.executable, os.path.join(BENCH, "delay_relay.py"), "--port", "80",
                 "--to", str(UPSTREAM), "--up", str(up), "--down", str(down), "--jitter",
                 str(jitter), "--tail", str(tail), "--log",
                 os.path.join(self.work, "passes.jsonl")])))
            wait_listening(self.netns, 80, self.processes[-1], "relay")
        except BaseException:
            self.close()
            raise

    def stop(self):
        """Stops the server and the relay, so that their records are whole."""
        for p in self.processes:
            p.kill()
            p.wait()
        self.processes = []

    def close(self, records=None, name=None):
        """Ends everything in the namespace, and keeps the work folder in records/name if
        asked; warns if the machine's clock moved meanwhile."""
        self.stop()
        self.netns.close()
        if records:
            kept = os.path.join(records, re.sub(r"[^\w.+-]", "_", name))
            shutil.rmtree(kept, ignore_errors=True)
            shutil.copytree(self.work, kept)
        shutil.rmtree(self.work, ignore_errors=True)
        if abs(time.time() - time.monotonic() - self.clock_before) > 0.2:
            print("WARNING: the machine's clock moved against the monotonic clock during the "
                  "run", file=sys.stderr)


def answer_on_terminal(argv, seconds):
    """Runs argv (the Linux program, guarded) on a terminal of its own, answers its prompt
    Yes and keeps the terminal drained for seconds; then kills its whole process group."""
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update({"LC_ALL": "C.UTF-8", "TZ": "UTC0"})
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
                    screen += os.read(fd, 4096)
                except OSError:  # the terminal's other end closed: the program ended
                    raise SystemExit("the program ended: " + screen.decode(errors="replace"))
    finally:
        # strace and what it traces at once, so that no clock call goes through untraced.
        stop_group(pid)
        try:
            os.waitpid(pid, 0)
        except ChildProcessError:
            pass
        os.close(fd)


def run_linux(netns, program, work, seconds):
    """The program guarded, on a terminal of its own, answered Yes, for seconds; returns
    its writes as (moment, value written) and whether every clock call was made to fail."""
    trace = os.path.join(work, "trace")
    answer_on_terminal(netns.command(guarded([program], trace)), seconds)
    writes, calls = [], []
    for _, at, text in trace_lines(trace):
        if CLOCK_CALL.match(text):
            calls.append(text)
        m = WRITE.match(text)
        if m:
            writes.append((at, int(m[1]) + int(m[3]) / (1e9 if m[2] == "n" else 1e6)))
    return writes, all(text.endswith(("(INJECTED)", " = ?")) for text in calls)


class WineProgram:
    """The Windows program under 32-bit Wine on the prefix's virtual display, one
    namespace at a time, Wine's SetSystemTime calls and refusals read from its debug output
    and timed as they arrive."""

    def __init__(self, exe, relay=("SetSystemTime",)):
        self.exe = exe
        prefix = os.path.join(os.path.dirname(os.path.dirname(exe)), "wineprefix-bench")
        self.desktop = Desktop(os.path.join(ROOT, "scripts", "wine-run"), "win32", prefix)
        # Wine's relay trace shows only the calls named in relay: by default SetSystemTime,
        # the calibration's write. kernel32's SetSystemTime passes the call on to
        # kernelbase's, and Wine by default traces no call made from kernel32: so that one is
        # traced here too.
        for name, value in (("RelayInclude", ";".join(relay)), ("RelayFromExclude", "")):
            subprocess.run(self.desktop.command("reg", [
                "add", r"HKCU\Software\Wine\Debug", "/v", name, "/t", "REG_SZ", "/d", value,
                "/f"]), env=self.desktop.env(), check=True, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.desktop.env(), check=False)

    def close(self):
        self.desktop.close()

    def run(self, netns, work, seconds, offset):
        """Returns the writes as (moment, error in s, or None where Wine took the write
        silently), the error against a server offset seconds ahead."""
        writes = []
        for at, text in self.run_lines(netns, work, seconds):
            if WINE_CALL.search(text):
                writes.append([at, None])
            m = WINE_REFUSED.search(text)
            if m:
                # Wine's difference is the written time minus its clock at the call, cut
                # to whole ms toward zero: 0.5 ms further out is the middle of what it
                # stands for.
                ms = int(m[1])
                error = (ms + (0.5 if ms >= 0 else -0.5)) / 1e3 - offset
                if writes and writes[-1][1] is None:
                    writes[-1][1] = error
                else:  # a refusal whose call the trace did not show
                    writes.append([at, error])
        return [tuple(w) for w in writes]

    def run_lines(self, netns, work, seconds):
        """Runs the program answered Yes for seconds; returns Wine's debug output (the relay
        trace and the clock's refusals among it) as (moment, line), also kept in work."""
        env = self.desktop.env({"WINEDEBUG": "-all,err+sync,+relay"})
        # Wine's sockets are made by its server, so the server runs in the namespace too.
        subprocess.run(["wineserver", "-k"], env=env, check=False, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        with open(os.path.join(work, "wineserver.log"), "w") as out:
            subprocess.run(netns.command(["wineserver", "-p"]), env=env, check=True,
                           stdout=out, stderr=out)
        lines = []
        p = subprocess.Popen(
            netns.command(["capsh", "--drop=cap_sys_time", "--", "-c", 'exec "$@"', "--"]
                          + self.desktop.command(self.exe, [])),
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE, start_new_session=True)

        def read():
            for line in p.stderr:
                lines.append((time.time(), line.decode(errors="replace")))

        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        try:
            self.answer_yes(p)
            end = time.monotonic() + seconds
            while time.monotonic() < end:
                if p.poll() is not None:
                    raise SystemExit("the Windows program ended")
                time.sleep(0.2)
        finally:
            stop_group(p.pid)
            p.wait()
            subprocess.run(["wineserver", "-k"], env=env, check=False,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            reader.join(10)
        with open(os.path.join(work, "wine.log"), "w") as f:
            f.writelines(f"{at:.6f} {text}" for at, text in lines)
        return lines

    def answer_yes(self, p):
        deadline = time.monotonic() + WAIT
        while not self.desktop.windows(f"^{TITLE}$"):
            if p.poll() is not None or time.monotonic() > deadline:
                raise SystemExit("the Windows program showed no prompt")
            time.sleep(0.2)
        window = self.desktop.windows(f"^{TITLE}$")[0]
        # Pressed until the box closes: a key sent while the box takes the focus can be lost.
        while self.desktop.windows(f"^{TITLE}$"):
            if time.monotonic() > deadline:
                raise SystemExit("the Windows program's prompt took no answer")
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=self.desktop.env(),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
            subprocess.run(["xdotool", "key", "y"], env=self.desktop.env(), check=False)
            time.sleep(0.5)


def read_jsonl(path):
    try:
        with open(path) as f:
            return [json.loads(line) for line in f if line.endswith("\n")]
    except FileNotFoundError:
        return []


def read_passes(work):
    """The relay's passes that brought a date: (sent, answered, the date's second)."""
    return [(p["sent"], p["answered"], email.utils.parsedate_to_datetime(p["date"]).timestamp())
            for p in read_jsonl(os.path.join(work, "passes.jsonl"))
            if p["sent"] is not None and p["date"]]


def limit_errors(passes, moments, offset):
    """For each write moment, the middle of the intersected bounds of the passes answered in
    the SPAN before it, minus the true offset; None where the bounds do not meet."""
    passes = sorted(passes, key=lambda p: p[1])
    answered = [r for _, r, _ in passes]
    lows = [s - r for _, r, s in passes]
    highs = [s + 1 - t for t, _, s in passes]
    errors = []
    for moment in moments:
        i, j = bisect.bisect_left(answered, moment - SPAN), bisect.bisect_right(answered, moment)
        if i == j:
            errors.append(None)
            continue
        low, high = max(lows[i:j]), min(highs[i:j])
        errors.append((low + high) / 2 - offset if low < high else None)
    return errors


def path_delays(passes, served):
    """The median delay toward the server and back, from the relay's and the server's
    records of the same exchanges (one at a time, so taken in order)."""
    ups, downs = [], []
    for (sent, answered, _), s in zip(sorted(passes), sorted(served, key=lambda s: s["at"])):
        if sent <= s["at"] <= answered:
            ups.append(s["at"] - sent)
            downs.append(answered - s["out"])
    if not ups:
        return None
    return statistics.median(ups), statistics.median(downs)


def measure(link, server, seconds, program, records=None, wine=None):
    offset = SERVERS[server]
    path = BenchPath(link, offset, server == "lagging")
    netns, work = path.netns, path.work
    try:
        if wine:
            writes = wine.run(netns, work, seconds, offset)
            blocked = True  # Wine refuses far writes, and takes near ones silently
        else:
            writes, blocked = run_linux(netns, program, work, seconds)
            writes = [(at, value - (at + offset)) for at, value in writes]
        path.stop()
        passes = read_passes(work)
        served = [r for r in read_jsonl(os.path.join(work, "server.jsonl")) if "date" in r]
        connections = len({p["connection"] for p in read_jsonl(
            os.path.join(work, "passes.jsonl"))})
    finally:
        path.close(records, link)
    if not blocked:
        raise SystemExit("a clock call was not made to fail: check the clock now")
    return {"link": link, "seconds": seconds, "passes": len(passes),
            "connections": connections, "delays": path_delays(passes, served),
            "writes": writes,
            "limit": limit_errors(passes, [at for at, _ in writes], offset)}


def spread(values, rank=0.9, digits=1):
    """median, the rank's percentile (p90 by default) and worst of the sizes of values, in
    ms."""
    sizes = sorted(abs(v) * 1e3 for v in values)
    if not sizes:
        return "-", "-", "-"
    high = sizes[math.ceil(rank * len(sizes)) - 1]  # the nearest rank
    return tuple(f"{v:.{digits}f}" for v in (statistics.median(sizes), high, sizes[-1]))


def print_table(head, rows, left=1):
    """rows under head, the first left columns to the left, the others to the right."""
    widths = [max(len(row[i]) for row in [head] + rows) for i in range(len(head))]
    for row in [head] + rows:
        print("  ".join(cell.rjust(w) if i >= left else cell.ljust(w)
                        for i, (cell, w) in enumerate(zip(row, widths))).rstrip())


def table(results):
    head = ["link", "passes", "ms/pass", "conns", "up/down ms", "writes", "mean err",
            "|err| med", "p90", "worst", "limit med", "p90", "worst"]
    rows = []
    for r in results:
        errors = [e for _, e in r["writes"] if e is not None]
        limits = [e for e in r["limit"] if e is not None]
        unknown = len(r["writes"]) - len(errors)
        delays = r["delays"]
        rows.append([
            r["link"], str(r["passes"]),
            f"{r['seconds'] / r['passes'] * 1e3:.2f}" if r["passes"] else "-",
            str(r["connections"]),
            "/".join(f"{round(d * 1e3, 1) + 0.0:.1f}" for d in delays) if delays else "-",
            str(len(r["writes"])) + (f" ({unknown} silent)" if unknown else ""),
            f"{statistics.mean(errors) * 1e3:+.1f}" if errors else "-", *spread(errors),
            *spread(limits)])
        missing = len(r["writes"]) - len(limits)
        if r["writes"] and missing:
            rows[-1][-1] += f" ({missing} with no bounds)"
    print_table(head, rows)


def shipped_program(given, wine):
    """The program to run: the one given, else the native build's or the program preset's,
    or with wine the windows preset's .exe."""
    if wine:
        program = given or os.path.join(ROOT, "build/windows/app/kestrival.exe")
    else:
        program = given or next(
            (p for p in (os.path.join(ROOT, f"build/{b}/app/kestrival")
                         for b in ("native", "program")) if os.path.exists(p)), None)
    if not program or not os.path.exists(program):
        raise SystemExit(f"no program at {program}: build it first")
    return os.path.abspath(program)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--links", help="comma-separated links (default: all; loopback and "
                        "20/20+-5 with --wine)")
    parser.add_argument("--seconds", type=float, help="per link (default 60, or 300 with "
                        "--server right or lagging)")
    parser.add_argument("--server", choices=list(SERVERS), default="offset",
                        help="the time server's clock (see above)")
    parser.add_argument("--wine", action="store_true",
                        help="the Windows program, build/windows/app/kestrival.exe")
    parser.add_argument("--program", help="the program to run (default: the native build's, "
                        "else the program preset's; with --wine the windows preset's .exe)")
    parser.add_argument("--records", help="keep each link's records in a folder of this "
                        "one: the relay's passes, the server's answers (with the moment each "
                        "date was formed) and the program's trace")
    args = parser.parse_args()
    if os.geteuid() != 0:
        raise SystemExit("needs root for the network namespaces")
    links = args.links.split(",") if args.links else (WINE_LINKS if args.wine else LINUX_LINKS)
    for link in links:
        parse_link(link)
    seconds = args.seconds or (60 if args.server == "offset" else 300)
    program = shipped_program(args.program, args.wine)
    print(f"{'Windows under Wine' if args.wine else 'Linux'}: {program}")
    print(f"server: {args.server}, clock {SERVERS[args.server]:+} s; {seconds:g} s a link")
    wine = WineProgram(program) if args.wine else None
    # Ended by a signal, the tool still stops what it started.
    signal.signal(signal.SIGTERM, lambda *unused: sys.exit(1))
    results = []
    try:
        for link in links:
            results.append(measure(link, args.server, seconds, program, args.records, wine))
            print(f"  {link}: {len(results[-1]['writes'])} writes", flush=True)
    finally:
        if wine:
            wine.close()
    print()
    table(results)
    print("\nerr: written minus the server's true time at the call; limit: the middle of "
          f"what the passes of the last {SPAN:g} s bound, minus the same; ms")


if __name__ == "__main__":
    main()

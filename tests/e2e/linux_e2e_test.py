"""The Linux program as a user runs it: on a pseudo-terminal, inside a network namespace
whose hosts file points the default time URL at the fake time server, with the clock calls
made to fail and recorded by strace; stopped with SIGKILL to its whole process group.

usage: linux_e2e_test.py KESTRIVAL [TEST-NAMES...]"""

import json
import os
import pty
import re
import select
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from netns import Netns  # noqa: E402
from program_texts import CUSTOMARY, PROMPT, REFUSAL, RUNNING, TIME_HOST, TITLE  # noqa: E402
from safety import clock_writes, guarded, stop_group, trace_lines  # noqa: E402

KESTRIVAL = sys.argv[1]
BOX_TITLE = f"[{TITLE}]\r\n"  # how the terminal dialog heads a box
HOUR = 3600
WAIT = 60  # seconds to wait for what must come
# The environment that chooses the terminal's code set.
LOCALE_VARIABLES = ("LANG", "LC_ALL", "LC_CTYPE")


class Terminal:
    """A program on a pseudo-terminal of its own, in its own session and process group; a
    UTF-8 terminal, or one whose locale is not set at all (locale None)."""

    def __init__(self, argv, zone="UTC0", locale="C.UTF-8"):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            for name in LOCALE_VARIABLES:
                os.environ.pop(name, None)
            if locale:
                os.environ["LC_ALL"] = locale
            os.environ["TZ"] = zone
            os.execvp(argv[0], argv)
        self.screen = b""
        self.status = None

    def text(self):
        return self.screen.decode(errors="replace")

    def read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if ready:
            try:
                chunk = os.read(self.fd, 4096)
            except OSError:  # the terminal's other end closed
                chunk = b""
            self.screen += chunk
            return bool(chunk)
        return True

    def wait_for(self, text, timeout=WAIT):
        deadline = time.monotonic() + timeout
        while text not in self.text() and time.monotonic() < deadline:
            if not self.read(0.1):
                break
        return text in self.text()

    def type(self, keys):
        os.write(self.fd, keys.encode())

    def wait(self, timeout=WAIT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)
                self.read(0)
                return self.status
            self.read(0.1)
        return None

    def stop(self):
        """Ends a program that still runs: its whole process group, strace and the program
        at once."""
        if self.status is None:
            stop_group(self.pid)
            self.wait(WAIT)
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None


class LinuxProgram(unittest.TestCase):
    def setUp(self):
        self.netns = Netns()
        self.addCleanup(self.netns.close)
        self.dir = tempfile.TemporaryDirectory(prefix="kestrival-e2e-")
        self.addCleanup(self.dir.cleanup)
        self.log = os.path.join(self.dir.name, "requests.jsonl")

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def start(self, trace, zone="UTC0", also="", locale="C.UTF-8"):
        t = Terminal(self.netns.command(guarded([KESTRIVAL], trace, also)), zone, locale)
        self.addCleanup(t.stop)
        return t

    def requests(self):
        # Only whole lines: the server may be writing the last one as it is read.
        with open(self.log) as f:
            return [json.loads(line) for line in f if line.endswith("\n")]

    def wait_until(self, condition, what):
        deadline = time.monotonic() + WAIT
        while not condition():
            self.assertLess(time.monotonic(), deadline, what)
            time.sleep(0.1)

    def answer_prompt(self, t, key):
        self.assertTrue(t.wait_for(" > "), t.text())
        self.assertIn(BOX_TITLE + PROMPT + "\r\n", t.text())
        t.type(key)

    def test_refuses_without_the_right_to_set_the_clock(self):
        t = Terminal(self.netns.command(
            ["capsh", "--drop=cap_sys_time", "--", "-c", 'exec "$0"', KESTRIVAL]))
        self.addCleanup(t.stop)
        self.assertEqual(t.wait(), 1)
        self.assertEqual(t.text(), REFUSAL + "\r\n")

    def test_no_ends_without_a_request(self):
        self.netns.start_server(self.log, HOUR)
        trace = self.path("trace")
        t = self.start(trace)
        self.answer_prompt(t, "n")
        self.assertEqual(t.wait(), 0, t.text())
        time.sleep(0.5)
        self.assertEqual(self.requests(), [])
        self.assertEqual(clock_writes(trace), ([], True))

    def test_prompt_reads_right_without_a_locale(self):
        # No LANG, LC_ALL or LC_CTYPE, as in a fresh root shell: the terminal's code set is
        # then plain ASCII, and the texts come as UTF-8.
        trace = self.path("trace")
        t = self.start(trace, locale=None)
        self.assertTrue(t.wait_for(" > "), t.text())
        self.assertIn((BOX_TITLE + PROMPT + "\r\n").encode(), t.screen)
        t.type("n")
        self.assertEqual(t.wait(), 0, t.text())
        self.assertEqual(clock_writes(trace), ([], True))

    def test_yes_sets_the_clock_to_the_servers_date_in_every_zone(self):
        for zone in ("UTC0", "EST5EDT", "Asia/Shanghai"):
            with self.subTest(zone=zone):
                self.netns.start_server(self.log, HOUR)
                trace = self.path("trace-" + zone.replace("/", "-"))
                t = self.start(trace, zone)
                try:
                    self.answer_prompt(t, "y")
                    self.wait_until(lambda: len(self.requests()) > 5 and clock_writes(trace)[0],
                                    "no passes or no clock write")
                finally:
                    # A zone that fails leaves neither its program nor its server to the next.
                    t.stop()
                    self.netns.stop_server()
                requests = self.requests()
                for r in requests:
                    self.assertEqual((r["method"], r["path"]), ("HEAD", "/"))
                    self.assertEqual([h for h in r["headers"] if h[0] != "Host"], CUSTOMARY)
                    self.assertEqual(dict(r["headers"])["Host"], TIME_HOST)
                times = [r["time"] for r in requests]
                # Each write holds the Date of a response, whatever the zone: the server's
                # clock is an hour ahead and the machine's is left where it was.
                writes, injected = clock_writes(trace)
                self.assertTrue(injected)
                self.assertGreater(len(writes), 0)
                dates = {int(t + HOUR) for t in times} | {int(t + HOUR) + 1 for t in times}
                self.assertTrue(set(writes) <= dates, (writes, sorted(dates)))

    def test_the_clock_takes_the_servers_instant_in_folds_and_gaps(self):
        # The server's clock inside a repeated hour, where the local time names two instants,
        # or running across a spring gap, where local times are missing: what reaches
        # clock_settime is the server's own UTC second.
        cases = [
            ("America/New_York", 1951367400, "2031-11-02 06:30 UTC, the second 01:30"),
            ("America/New_York", 1930805996, "2031-03-09 06:59:56 UTC, 4 s before the gap"),
            ("Europe/Berlin", 1950744600, "2031-10-26 01:30 UTC, the second 02:30"),
            ("Europe/Berlin", 1932598796, "2031-03-30 00:59:56 UTC, 4 s before the gap"),
        ]
        for zone, start, what in cases:
            with self.subTest(zone=zone, server=what):
                offset = start - time.time()
                self.netns.start_server(self.log, offset)
                trace = self.path(f"trace-{start}")
                t = self.start(trace, zone)
                self.answer_prompt(t, "y")
                # The clock stays years behind (every write fails), so each second is
                # written as it begins; past the gap when the server crossed it.
                self.wait_until(lambda: max(clock_writes(trace)[0], default=0) >= start + 5,
                                "no clock write five seconds on")
                t.stop()
                self.netns.stop_server()
                writes, injected = clock_writes(trace)
                self.assertTrue(injected)
                times = [r["time"] for r in self.requests()]
                served = {int(s + offset) for s in times} | {int(s + offset) + 1 for s in times}
                self.assertTrue(set(writes) <= served, (writes, sorted(served)))
                self.assertGreaterEqual(min(writes), start)

    def test_second_copy_says_so_and_ends(self):
        self.netns.start_server(self.log, HOUR)
        first = self.start(self.path("trace-first"))
        self.answer_prompt(first, "y")
        self.wait_until(self.requests, "the first copy sent nothing")
        second = self.start(self.path("trace-second"))
        self.assertTrue(second.wait_for(" > "), second.text())
        self.assertIn(BOX_TITLE + RUNNING + "\r\n(O)K > ", second.text())
        second.type("\r")
        self.assertEqual(second.wait(), 0)
        self.assertNotIn(PROMPT, second.text())
        self.assertIsNone(first.status)
        self.assertEqual(clock_writes(self.path("trace-second")), ([], True))

    def test_without_a_server_it_keeps_trying_without_spinning(self):
        trace = self.path("trace")
        t = self.start(trace, also="connect")

        def attempts():
            return [seconds for _, seconds, text in trace_lines(trace)
                    if re.match(r"connect\(.*sin_port=htons\(80\)", text)]

        self.answer_prompt(t, "y")
        self.wait_until(lambda: len(attempts()) >= 3, "it stopped trying")
        t.stop()
        # The program waits a second after each pass that got no response, so its passes
        # (a connection or two each) are at least a second apart in its own record,
        # however slowly this test looked.
        times = attempts()
        self.assertLessEqual(len(times), 2 * (int(times[-1] - times[0]) + 1), times)
        self.assertEqual(clock_writes(trace), ([], True))


def tracees(strace_pid):
    """The processes strace runs (its children)."""
    found = []
    for task in os.listdir(f"/proc/{strace_pid}/task"):
        try:
            with open(f"/proc/{strace_pid}/task/{task}/children") as f:
                found += [int(p) for p in f.read().split()]
        except OSError:
            pass
    return found


def process_figures(pid):
    """Resident memory in kB, open descriptors and CPU seconds of a process."""
    with open(f"/proc/{pid}/status") as f:
        rss = int(re.search(r"VmRSS:\s+(\d+)", f.read())[1])
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    cpu = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    return rss, len(os.listdir(f"/proc/{pid}/fd")), cpu


class Soak(unittest.TestCase):
    """Ten thousand passes against the loopback fake server, whose date is an hour ahead, so
    that the program keeps writing the clock (and failing to): memory and descriptors stay
    flat. A leak shows as growth with the number of passes."""

    PASSES = 10000

    def test_ten_thousand_passes_stay_flat(self):
        netns = Netns()
        self.addCleanup(netns.close)
        work = tempfile.TemporaryDirectory(prefix="kestrival-soak-")
        self.addCleanup(work.cleanup)
        log = os.path.join(work.name, "requests.jsonl")
        netns.start_server(log, HOUR)
        t = Terminal(netns.command(guarded([KESTRIVAL])))
        self.addCleanup(t.stop)
        self.assertTrue(t.wait_for(" > "), t.text())
        t.type("y")
        program = None
        figures = {}
        deadline = time.monotonic() + 600
        while len(figures) < 2 and time.monotonic() < deadline:
            with open(log, "rb") as f:
                passes = f.read().count(b"\n")
            program = program or tracees(t.pid)[0]
            for mark in (100, self.PASSES):
                if passes >= mark and mark not in figures:
                    # Over a few dozen passes: the most memory, and the descriptors at rest
                    # (the least seen), since a pass holds a connection while it runs.
                    samples = []
                    for _ in range(30):
                        samples.append(process_figures(program))
                        time.sleep(0.01)
                    figures[mark] = (max(s[0] for s in samples), min(s[1] for s in samples),
                                     samples[0][2])
            time.sleep(0.01)
        self.assertEqual(len(figures), 2, "the passes did not come")
        (rss100, fds100, cpu100), (rss, fds, cpu) = figures[100], figures[self.PASSES]
        print(f"\nVmRSS {rss100} kB at pass 100, {rss} kB at pass {self.PASSES}; "
              f"descriptors at rest {fds100}, {fds}; "
              f"CPU {1e6 * (cpu - cpu100) / (self.PASSES - 100):.0f} us per pass",
              file=sys.stderr)
        # Every sample may still fall inside a pass, which holds the connection it uses, may
        # still hold the one the server closed last, and every minute has the resolver's
        # thread; a leak grows with the passes: one descriptor in a hundred passes would add
        # about a hundred here.
        self.assertLessEqual(fds, fds100 + 4)
        self.assertLess(rss - rss100, 512)


if __name__ == "__main__":
    if os.geteuid() != 0:
        print("needs root for the network namespace")
        sys.exit(77)
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)

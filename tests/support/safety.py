"""How every test harness keeps this machine safe while it runs the programs. Root here can
set the real clock: a program that could set it runs under `guarded` (the clock calls traced
and made to fail) or without the right to set it, and is stopped with SIGKILL to its whole
process group, never with a SIGTERM to strace, which would detach and let it run on
untraced. A test that needs no network runs in a namespace with none (`isolated`). A test
that runs the Linux program or its instance markers gives them a /run of its own
(`own_markers`), never the machine's."""

import os
import re
import signal
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GUARDED = os.path.join(HERE, "guarded")
ISOLATED = os.path.join(HERE, "isolated")
OWN_MARKERS = os.path.join(HERE, "own_markers")
CLOCK_CALL = re.compile(r"\b(clock_settime|settimeofday|clock_adjtime|adjtimex)\(")


def guarded(argv, trace=None, also=""):
    """argv with the clock calls made to fail, recorded (with the calls also) in trace."""
    options = (["-o", trace] if trace else []) + (["--also", also] if also else [])
    return [GUARDED] + options + list(argv)


def isolate(no_clock_right=False, own_markers=False):
    """Runs this test script again in a network namespace with loopback alone (and without
    the right to set the clock, and with a /run of its own for the Linux program's instance
    markers), unless it already runs so."""
    if os.environ.get("KESTRIVAL_ISOLATED"):
        return
    argv = [ISOLATED] + (["--no-clock-right"] if no_clock_right else [])
    argv += [sys.executable] + sys.argv
    if own_markers:
        argv = [OWN_MARKERS] + argv
    os.execv(argv[0], argv)


def stop_group(pid):
    """SIGKILL to every process of pid's process group: strace and what it traces at once."""
    try:
        os.killpg(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def trace_lines(trace):
    """The lines of a record taken by `guarded`, a call split by another process's call
    joined again, each as (pid, seconds, call text)."""
    pending, lines = {}, []
    with open(trace) as f:
        for line in f:
            # strace writes a call's start when the program enters it, and the rest when it
            # returns: a line not yet ended (or cut short by the stop) is left for later.
            if not line.endswith("\n"):
                break
            m = re.match(r"(\d+) +([\d.]+) (.*)", line.rstrip("\n"))
            if not m:
                continue
            pid, seconds, text = m[1], float(m[2]), m[3]
            if text.endswith(" <unfinished ...>"):
                pending[pid] = text[:-len(" <unfinished ...>")]
                continue
            resumed = re.match(r"<\.\.\. \w+ resumed>(.*)", text)
            if resumed:
                text = pending.pop(pid, "") + resumed[1]
            lines.append((pid, seconds, text))
    return lines


def clock_writes(trace):
    """The seconds each clock write of a record asked for, and whether every clock call in
    it was one of the injected failures (or one the program was killed in, " = ?", which a
    killed program never makes)."""
    calls = [text for _, _, text in trace_lines(trace) if CLOCK_CALL.match(text)]
    writes = [int(s) for text in calls
              for s in re.findall(r"^(?:clock_settime\(CLOCK_REALTIME, |settimeofday\()"
                                  r"\{tv_sec=(\d+)", text)]
    return writes, all(text.endswith(("(INJECTED)", " = ?")) for text in calls)

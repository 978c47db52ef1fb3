#!/usr/bin/env python3
"""Measures the network cost of the shipped Windows program's passes. Runs the .exe as a user
would, under Wine on a virtual display, its prompt answered Yes, inside a network namespace
of its own where a dnsmasq answers for the default time URL's host with 127.0.0.1 and
bench/time_server.py serves the right time on port 80, keeping its connections. Wine runs
without the right to set the clock (and the server's time is right, so the loop has nothing
to write). Prints, over the measured span: TCP connections per pass, DNS lookups per pass,
passes per second, CPU per pass of the program and of the wineserver, the program's memory
10 s in and at the end, and the client side's TIME-WAIT sockets at the end.

usage: bench/wine_passes.py [--program build/windows/app/kestrival.exe] [--seconds 60]
                            [--arch win32] [--prefix build/windows/wineprefix-bench]
A measuring tool, not a test: it runs as root (namespaces) and takes a minute or so."""
import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import uuid

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
from desktop import Desktop  # noqa: E402
from program_texts import TIME_HOST, TITLE  # noqa: E402

WINE_RUN = os.path.join(ROOT, "scripts", "wine-run")
TICKS = os.sysconf("SC_CLK_TCK")


class Namespace:
    """A network namespace with loopback alone, whose resolver is a dnsmasq of its own that
    answers for TIME_HOST (and logs each query); the hosts file names only localhost."""

    def __init__(self, work):
        self.name = "kestrival-bench-" + uuid.uuid4().hex[:8]
        self.etc = "/etc/netns/" + self.name
        self.log = os.path.join(work, "dnsmasq.log")
        self.dnsmasq = None
        subprocess.run(["ip", "netns", "add", self.name], check=True)
        subprocess.run(["ip", "-n", self.name, "link", "set", "lo", "up"], check=True)
        os.makedirs(self.etc)
        with open(os.path.join(self.etc, "hosts"), "w") as f:
            f.write("127.0.0.1 localhost\n::1 localhost\n")
        with open(os.path.join(self.etc, "resolv.conf"), "w") as f:
            f.write("nameserver 127.0.0.1\n")
        self.dnsmasq = subprocess.Popen(self.command(
            ["dnsmasq", "--keep-in-foreground", "--conf-file=/dev/null", "--no-resolv",
             "--no-hosts", "--listen-address=127.0.0.1", "--bind-interfaces", "--port=53",
             f"--address=/{TIME_HOST}/127.0.0.1", f"--local=/{TIME_HOST}/", "--log-queries",
             f"--log-facility={self.log}", "--user=root", "--pid-file"]))
        self.wait_listening("-Hlun", "sport = :53")

    def command(self, argv):
        return ["ip", "netns", "exec", self.name] + list(argv)

    def wait_listening(self, kind, what):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if subprocess.run(self.command(["ss", kind, what]), capture_output=True,
                              text=True).stdout.strip():
                return
            time.sleep(0.05)
        raise SystemExit(f"nothing listens at {what} in the namespace")

    def queries(self):
        """The queries dnsmasq logged; it writes them all out once ended."""
        if self.dnsmasq:
            self.dnsmasq.terminate()
            self.dnsmasq.wait()
            self.dnsmasq = None
        with open(self.log) as f:
            return sum(1 for line in f if "query[" in line)

    def close(self):
        if self.dnsmasq:
            self.dnsmasq.kill()
            self.dnsmasq.wait()
        for pid in subprocess.run(["ip", "netns", "pids", self.name], capture_output=True,
                                  text=True).stdout.split():
            try:
                os.kill(int(pid), signal.SIGKILL)
            except ProcessLookupError:
                pass
        subprocess.run(["ip", "netns", "del", self.name], check=False)
        shutil.rmtree(self.etc, ignore_errors=True)


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def memory(pid):
    """Resident and private (anonymous) memory in MiB."""
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "RssAnon"):
                values[key] = int(rest.split()[0]) / 1024
    return values["VmRSS"], values["RssAnon"]


def wineserver_pid(ns):
    for pid in subprocess.run(["ip", "netns", "pids", ns.name], capture_output=True,
                              text=True).stdout.split():
        try:
            with open(f"/proc/{pid}/comm") as f:
                if f.read().startswith("wineserver"):
                    return int(pid)
        except FileNotFoundError:
            pass
    raise SystemExit("no wineserver in the namespace")


def client_time_waits(ns):
    """TIME-WAIT sockets of the client side: those whose peer is the server's port 80."""
    out = subprocess.run(ns.command(["ss", "-Htan", "state", "time-wait", "dport = :80"]),
                         capture_output=True, text=True).stdout
    return len(out.splitlines())


def measure(args, work):
    ns = Namespace(work)
    desktop = program = server = None
    try:
        log = os.path.join(work, "server.log")
        server = subprocess.Popen(ns.command(
            [sys.executable, os.path.join(ROOT, "bench", "time_server.py"), "--port", "80",
             "--log", log]))
        ns.wait_listening("-Hltn", "sport = :80")
        desktop = Desktop(WINE_RUN, args.arch, os.path.abspath(args.prefix))
        # Wine's sockets are made by its server, so the server runs in the namespace too: one
        # left running elsewhere (by the prefix's creation) is ended first.
        subprocess.run(["wineserver", "-k"], env=desktop.env(), check=False)
        subprocess.run(ns.command(["wineserver", "-p"]), env=desktop.env(), check=True)
        program = subprocess.Popen(
            ns.command(["capsh", "--drop=cap_sys_time", "--", "-c", 'exec "$@"', "--"] +
                       desktop.command(os.path.abspath(args.program), [])),
            env=desktop.env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True)
        box = desktop.wait_window(f"^{TITLE}$", 60)
        deadline = time.monotonic() + 60
        while desktop.windows(f"^{TITLE}$") and time.monotonic() < deadline:
            subprocess.run(["xdotool", "windowfocus", "--sync", box], env=desktop.env(),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
            subprocess.run(["xdotool", "key", "y"], env=desktop.env(), check=False)
            time.sleep(0.5)
        if program.poll() is not None:
            raise SystemExit("the program ended at its prompt")
        wineserver = wineserver_pid(ns)
        start = time.monotonic()
        cpu = cpu_seconds(program.pid), cpu_seconds(wineserver)
        time.sleep(max(0.0, start + 10 - time.monotonic()))
        memory10 = memory(program.pid)
        time.sleep(max(0.0, start + args.seconds - time.monotonic()))
        memory_end = memory(program.pid)
        cpu = cpu_seconds(program.pid) - cpu[0], cpu_seconds(wineserver) - cpu[1]
        elapsed = time.monotonic() - start
        os.killpg(program.pid, signal.SIGKILL)
        program.wait()
        program = None
        time_waits = client_time_waits(ns)
        server.terminate()
        server.wait()
        server = None
        with open(log) as f:
            records = [json.loads(line) for line in f if line.strip()]
        passes = sum("date" in r for r in records)
        accepted = sum("connection" in r for r in records)
        lookups = ns.queries()
    finally:
        if program:
            os.killpg(program.pid, signal.SIGKILL)
            program.wait()
        if server:
            server.kill()
            server.wait()
        if desktop:
            subprocess.run(["wineserver", "-k"], env=desktop.env(), check=False)
            desktop.close()
        ns.close()
    per = max(passes, 1)
    print(f"program: {args.program} ({args.arch}), measured {elapsed:.0f} s")
    print(f"passes answered: {passes}, passes per second: {passes / elapsed:.1f}")
    print(f"TCP connections: {accepted}, per pass: {accepted / per:.3f}")
    print(f"DNS lookups: {lookups}, per pass: {lookups / per:.3f}  (Wine has no resolver "
          "cache; Windows' DNS Client service answers repeats from its own)")
    print(f"CPU per pass: program {cpu[0] / per * 1e3:.2f} ms, wineserver "
          f"{cpu[1] / per * 1e3:.2f} ms")
    print(f"program memory, resident / private: at 10 s {memory10[0]:.1f} / "
          f"{memory10[1]:.1f} MiB, at {args.seconds} s {memory_end[0]:.1f} / "
          f"{memory_end[1]:.1f} MiB")
    print(f"client-side TIME-WAIT sockets at the end: {time_waits}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", default=os.path.join(ROOT, "build", "windows", "app",
                                                          "kestrival.exe"))
    parser.add_argument("--seconds", type=int, default=60)
    parser.add_argument("--arch", default="win32")
    parser.add_argument("--prefix", default=os.path.join(ROOT, "build", "windows",
                                                         "wineprefix-bench"))
    args = parser.parse_args()
    if os.geteuid() != 0:
        raise SystemExit("needs root for the network namespace")
    work = tempfile.mkdtemp(prefix="kestrival-bench-")
    try:
        measure(args, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

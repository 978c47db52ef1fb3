"""A network namespace of its own for an end-to-end test, where the default time URL's host
is this namespace's loopback, with the fake time server on port 80 inside it. Whatever
still runs in the namespace when it closes is killed (SIGKILL) first."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import uuid

from program_texts import TIME_HOST

HERE = os.path.dirname(os.path.abspath(__file__))
OWN_MARKERS = os.path.join(HERE, "..", "support", "own_markers")


class Netns:
    def __init__(self):
        self.name = "kestrival-" + uuid.uuid4().hex[:12]
        self.hosts_dir = "/etc/netns/" + self.name
        # The program's instance markers live in /run/kestrival, one directory for the whole
        # machine; in the namespace a directory of the test's own stands in for /run, shared
        # by every command run there, so that a copy running elsewhere on the machine
        # (another test run, a real one) is not seen and the machine's /run is left alone.
        self.run_dir = tempfile.mkdtemp(prefix="kestrival-run-")
        os.chmod(self.run_dir, 0o755)
        self.server = None
        subprocess.run(["ip", "netns", "add", self.name], check=True)
        try:
            subprocess.run(["ip", "-n", self.name, "link", "set", "lo", "up"], check=True)
            os.makedirs(self.hosts_dir)
            with open(os.path.join(self.hosts_dir, "hosts"), "w") as f:
                f.write(f"127.0.0.1 localhost {TIME_HOST}\n::1 localhost\n")
        except BaseException:
            self.close()
            raise

    def close(self):
        self.stop_server()
        pids = subprocess.run(["ip", "netns", "pids", self.name], capture_output=True,
                              text=True).stdout.split()
        for pid in pids:
            try:
                os.kill(int(pid), signal.SIGKILL)
            except ProcessLookupError:
                pass
        subprocess.run(["ip", "netns", "del", self.name], check=False)
        shutil.rmtree(self.hosts_dir, ignore_errors=True)
        shutil.rmtree(self.run_dir, ignore_errors=True)

    def command(self, argv):
        return ["ip", "netns", "exec", self.name, OWN_MARKERS, "--in", self.run_dir] + list(argv)

    def start_server(self, log, offset):
        """The fake time server on port 80, its Date header offset seconds off the clock;
        returns once it listens."""
        open(log, "w").close()
        self.server = subprocess.Popen(self.command(
            [sys.executable, os.path.join(HERE, "fake_time_server.py"), "--port", "80",
             "--offset", str(offset), "--log", log]))
        deadline = time.monotonic() + 60  # a cold, loaded machine starts Python slowly
        while time.monotonic() < deadline:
            out = subprocess.run(self.command(["ss", "-Hltn", "sport = :80"]),
                                 capture_output=True, text=True).stdout
            if out.strip():
                return
            time.sleep(0.05)
        raise AssertionError("the fake time server did not start")

    def stop_server(self):
        if self.server:
            self.server.kill()
            self.server.wait()
            self.server = None

"""The Windows message box under Wine: a real box on a virtual display, answered with
xdotool through each button of each layout.

usage: message_box_win_test.py WINE-RUN ARCH PREFIX PROBE.exe"""

import os
import sys
import time
import unittest

TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests")
sys.path.insert(0, os.path.join(TESTS, "support"))
sys.path.insert(0, os.path.join(TESTS, "e2e"))
from desktop import DesktopTestCase, gbk_hex  # noqa: E402
from program_texts import int_constants  # noqa: E402
from safety import isolate  # noqa: E402

WINE_RUN, ARCH, PREFIX, PROBE = sys.argv[1:5]
TITLE = "Kestrival 测试"
TEXT = "是否启动Kestrival？"

# (style, key, answer): a button's underlined letter presses it; Return takes the default,
# the first button, and Escape the Cancel button.
# The style bits and answer codes, as base/message_box.h names them.
B = int_constants("base/message_box.h")
CASES = [
    (B["kBoxOk"], "Return", B["kAnswerNone"]),
    (B["kBoxOkCancel"], "Return", B["kAnswerNone"]),
    (B["kBoxOkCancel"], "Escape", B["kAnswerCancel"]),
    (B["kBoxAbortRetryIgnore"], "a", B["kAnswerAbort"]),
    (B["kBoxAbortRetryIgnore"], "r", B["kAnswerRetry"]),
    (B["kBoxAbortRetryIgnore"], "i", B["kAnswerIgnore"]),
    (B["kBoxYesNoCancel"], "y", B["kAnswerYes"]),
    (B["kBoxYesNoCancel"], "n", B["kAnswerNo"]),
    (B["kBoxYesNoCancel"], "Escape", B["kAnswerCancel"]),
    (B["kBoxYesNo"], "y", B["kAnswerYes"]),
    (B["kBoxYesNo"], "n", B["kAnswerNo"]),
    (B["kBoxRetryCancel"], "r", B["kAnswerRetry"]),
    (B["kBoxRetryCancel"], "Escape", B["kAnswerCancel"]),
    (B["kBoxQuestionIcon"] | B["kBoxYesNo"], "Return", B["kAnswerYes"]),
    (B["kBoxSystemModal"] | B["kBoxYesNo"], "n", B["kAnswerNo"]),
]


def wait_for_file(path, timeout=30):
    deadline = time.monotonic() + timeout
    while not os.path.exists(path) and time.monotonic() < deadline:
        time.sleep(0.1)


class WindowsMessageBox(DesktopTestCase):
    wine_run, arch, prefix = WINE_RUN, ARCH, PREFIX

    def test_each_button_of_each_layout(self):
        for n, (style, key, answer) in enumerate(CASES):
            with self.subTest(style=style, key=key):
                report = os.path.join(self.dir, f"box{n}.txt")
                probe = self.desktop.start(
                    PROBE, [str(style), gbk_hex(TITLE), gbk_hex(TEXT), "Z:" + report])
                try:
                    window = self.desktop.wait_window(TITLE)
                    self.assertEqual(self.desktop.title(window), TITLE)
                    wait_for_file(report)
                    self.assertEqual(self.desktop.answer(window, key, probe), answer)
                finally:
                    probe.kill()
                    probe.wait()
                # What the box itself showed, read from its window by the probe.
                with open(report, encoding="utf-8") as f:
                    self.assertEqual(f.read(), f"title {TITLE}\ntext {TEXT}\n")


if __name__ == "__main__":
    isolate(no_clock_right=True)  # it needs neither a network nor the clock
    unittest.main(argv=sys.argv[:1])

"""What the program shows and sends, as the end-to-end tests expect to see it, read from the
one place each is defined in the sources: the program's name from base/, the texts (GBK bytes
in C escapes) and the default URL from app/, the customary request headers from the web
request routine's table."""

import os
import re
from urllib.parse import urlsplit

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
LITERAL = r'"(?:[^"\\\n]|\\.)*"'
ESCAPES = {"n": b"\n", "t": b"\t", "r": b"\r", "a": b"\a", "b": b"\b", "f": b"\f", "v": b"\v",
           "\\": b"\\", '"': b'"', "'": b"'", "?": b"?"}


def literal_bytes(literal):
    """The bytes of one C string literal, quotes included in literal."""
    out = bytearray()
    for m in re.finditer(r"\\x([0-9A-Fa-f]+)|\\([0-7]{1,3})|\\(.)|([^\\])", literal[1:-1]):
        if m[1]:
            out.append(int(m[1], 16))
        elif m[2]:
            out.append(int(m[2], 8))
        elif m[3]:
            out += ESCAPES[m[3]]
        else:
            out += m[4].encode()
    return bytes(out)


def sources(folder):
    """The product sources of a folder (not its tests or testing/)."""
    for directory, subdirs, files in os.walk(os.path.join(ROOT, folder)):
        subdirs[:] = [d for d in subdirs if d != "testing"]
        for name in sorted(files):
            if name.endswith((".h", ".cpp")) and not name.endswith("_test.cpp"):
                yield os.path.join(directory, name)


def defined_text(name, folder="app"):
    """The text of the character array constant name, defined once in folder's sources as
    adjacent string literals, decoded from GBK."""
    pattern = re.compile(rf"\bconstexpr\s+char\s+{name}\[\]\s*=\s*((?:\s*{LITERAL})+)\s*;")
    found = []
    for path in sources(folder):
        with open(path, encoding="utf-8") as f:
            found += [m[1] for m in pattern.finditer(f.read())]
    if len(found) != 1:
        raise LookupError(f"{name}: defined {len(found)} times in {folder}/, wanted once")
    return b"".join(literal_bytes(lit) for lit in re.findall(LITERAL, found[0])).decode("gbk")


def int_constants(header):
    """The integer constants (constexpr int NAME = VALUE;) that header, a path below the
    repository's root, defines, by name."""
    with open(os.path.join(ROOT, header), encoding="utf-8") as f:
        text = f.read()
    return {name: int(value, 0)
            for name, value in re.findall(r"\bconstexpr\s+int\s+(\w+)\s*=\s*(\w+)\s*;", text)}


def customary_headers(url):
    """The headers the web request routine adds to every request, in order, for url: the
    rows {"Name:", "\\r\\nName: value"} of its table (the Referer row adds the URL)."""
    with open(os.path.join(ROOT, "web", "web_request.cpp"), encoding="utf-8") as f:
        text = f.read()
    rows = re.findall(rf'\{{"([\w-]+):",\s*(?:Text\()?({LITERAL})\)?\s*(\+\s*url)?\s*\}}', text)
    headers = []
    for search, addition, adds_url in rows:
        name, value = literal_bytes(addition).decode().removeprefix("\r\n").split(": ", 1)
        if name != search:
            raise LookupError(f"web_request.cpp: row {search!r} adds {name!r}")
        headers.append([name, value + (url if adds_url else "")])
    if not headers:
        raise LookupError("web_request.cpp: no customary header rows found")
    return headers


TITLE = defined_text("kProgramName", "base")  # the program's title is its name
PROMPT = defined_text("kStartPromptText")
RUNNING = defined_text("kAlreadyRunningText")
GUARD_DEFAULT = defined_text("kGuardDefaultText")
REFUSAL = defined_text("kNoClockRightText")
DEFAULT_URL = defined_text("kDefaultTimeUrl")
TIME_HOST = urlsplit(DEFAULT_URL).hostname
# The four headers every request carries, in order, for the default URL.
CUSTOMARY = customary_headers(DEFAULT_URL)

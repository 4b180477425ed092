#!/usr/bin/python3
"""How soon the real screen reader speaks: Orca 43 (no debug log, which slows it down) reading
the program and a plain-Qt window with the same controls (velkora_speech_reference), one
after the other round by round, in one session: Xvfb, openbox, private session and AT-SPI
buses, speech-dispatcher behind a small proxy that stamps each text Orca sends to be spoken.
A key's time is taken just before xdotool sends it.

Needs what the Orca test needs (tests/orca), run on a session bus with the AT-SPI bus:

    tests/support/with-accessibility-bus bench/speech_latency.py \\
        build/release/window/velkora build/release/bench/velkora_speech_reference [rounds]

Prints, per key, the median ms to the first words and (for the program) to its announcement,
and the ratio of first words to the reference window's.
"""

import html
import os
import re
import socket
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "orca"))
from orca_reads_the_window import ORCA_LAUNCHER, Session, wait_for  # noqa: E402

# (keys, what the step is, measured)
STEPS = [
    ("Tab", "Tab to the group", False),
    ("Down", "Down on the options, focus only", True),
    ("space", "Space picks a continent", True),
    ("Down", "Down picks the next continent", True),
    ("Tab", "Tab into the list", True),
    ("Down", "Down in the list picks a snake", True),
]
REPORT = "Избран континент"


class SpeechProxy:
    """Between Orca and speech-dispatcher: passes SSIP through, stamps each SPEAK's text."""

    def __init__(self, listen, target):
        self.target = target
        self.heard = []  # (monotonic time of the text's first bytes, text)
        self.lock = threading.Lock()
        self.server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.server.bind(listen)
        self.server.listen(8)
        threading.Thread(target=self.accept, daemon=True).start()

    def accept(self):
        while True:
            client, _ = self.server.accept()
            upstream = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            upstream.connect(self.target)
            threading.Thread(target=self.pipe, args=(upstream, client, False), daemon=True).start()
            threading.Thread(target=self.pipe, args=(client, upstream, True), daemon=True).start()

    def pipe(self, source, sink, from_orca):
        pending = b""
        speaking = None  # [time, lines] while a SPEAK's text comes
        while True:
            data = source.recv(65536)
            if not data:
                sink.close()
                return
            now = time.monotonic()
            sink.sendall(data)
            if not from_orca:
                continue
            pending += data
            while b"\r\n" in pending:
                line, pending = pending.split(b"\r\n", 1)
                if speaking is not None:
                    if line == b".":
                        with self.lock:
                            # Orca sends SSML, with a mark before each word.
                            text = html.unescape(re.sub(r"<[^>]*>", "", b" ".join(
                                speaking[1]).decode("utf-8", "replace")))
                            self.heard.append((speaking[0], text))
                        speaking = None
                    else:
                        if speaking[0] is None:
                            speaking[0] = now
                        speaking[1].append(line)
                elif line.upper() == b"SPEAK":
                    speaking = [None, []]

    def since(self, moment):
        with self.lock:
            return [(t, text) for t, text in self.heard if t >= moment]


class QuietSession(Session):
    def start_orca(self):
        runtime = self.env["XDG_RUNTIME_DIR"]
        self.proxy = SpeechProxy(os.path.join(runtime, "proxy.sock"),
                                 self.env["SPEECHD_ADDRESS"].split(":", 1)[1])
        self.env["SPEECHD_ADDRESS"] = "unix_socket:" + os.path.join(runtime, "proxy.sock")
        prefs = os.path.join(self.root, "orca-prefs")
        os.makedirs(prefs)
        self.start("/usr/bin/python3", "-c", ORCA_LAUNCHER, "", prefs)
        wait_for(lambda: any("Screen reader on" in text for _, text in self.proxy.heard),
                 "Orca to start")


def settle(proxy, since, quiet=1.0, limit=6.0):
    """Waits until Orca has said something and then been quiet for a while."""
    start = time.monotonic()
    while time.monotonic() - start < limit:
        heard = proxy.since(since)
        if heard and time.monotonic() - heard[-1][0] > quiet:
            return
        time.sleep(0.05)


def run_window(session, program, caption):
    window = session.start(program)
    wait_for(lambda: subprocess.run(["xdotool", "search", "--name", caption], env=session.env,
                                    stdout=subprocess.DEVNULL).returncode == 0, "the window")
    subprocess.run(["xdotool", "search", "--sync", "--name", caption, "windowactivate",
                    "--sync"], env=session.env, check=True, stdout=subprocess.DEVNULL)
    settle(session.proxy, time.monotonic() - 5)
    results = {}
    for keys, name, measured in STEPS:
        moment = time.monotonic()
        subprocess.run(["xdotool", "key", keys], env=session.env, check=True)
        settle(session.proxy, moment)
        # Orca's echo of the key's own name is not an answer to it.
        heard = [(t, text) for t, text in session.proxy.since(moment)
                 if text.strip().lower() != keys.lower()]
        if os.environ.get("VELKORA_BENCH_VERBOSE"):
            print("%s / %s: %s" % (caption, name, " | ".join(
                "%.0f %s" % ((t - moment) * 1000, text) for t, text in heard)))
        if measured and heard:
            first = (heard[0][0] - moment) * 1000
            report = [t for t, text in heard if REPORT in text]
            results[name] = (first, (report[0] - moment) * 1000 if report else None)
    window.terminate()
    window.wait()
    time.sleep(1)
    return results


def main(program, reference, rounds):
    session = QuietSession()
    times = {"program": {}, "reference": {}}
    try:
        session.start_desktop()
        session.start_orca()
        for _ in range(rounds):
            for who, path, caption in (("program", program, "velkora.example.org"),
                                       ("reference", reference, "Reference")):
                for name, value in run_window(session, path, caption).items():
                    times[who].setdefault(name, []).append(value)
    finally:
        session.stop()
    print("%-34s %10s %12s %10s %6s" % ("key", "program", "announcement", "reference", "ratio"))
    for _, name, measured in STEPS:
        if not measured:
            continue
        ours = [first for first, _ in times["program"].get(name, [])]
        announced = [a for _, a in times["program"].get(name, []) if a is not None]
        theirs = [first for first, _ in times["reference"].get(name, [])]
        if not ours or not theirs:
            print("%-34s (no speech heard)" % name)
            continue
        first, ref = statistics.median(ours), statistics.median(theirs)
        print("%-34s %7.0f ms %12s %7.0f ms %6.2f" % (
            name, first, ("%.0f ms" % statistics.median(announced)) if announced else "-",
            ref, first / ref))


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) == 4 else 5)

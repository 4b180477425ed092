#!/usr/bin/python3
"""How soon the real screen reader speaks: Orca (43 on Debian 12, 48 on Debian 13), with no
debug log, which slows it down, reading the program and a plain-Qt window with the same
controls (velkora_speech_reference), one after the other round by round, in one session:
Xvfb, openbox, private session and AT-SPI buses, speech-dispatcher behind a small proxy that
stamps each text Orca sends to be spoken.
A key's time is taken just before xdotool sends it.

Needs what the Orca test needs (tests/orca), whose session it starts:

    bench/speech_latency.py [--cores N] [--no-calls] \\
        build/release/app/velkora build/release/bench/velkora_speech_reference [rounds]

Prints, per key, the median ms to the first words and (for the program) to its announcement,
the ratio of first words to the reference window's, and the calls Orca made back to each window
before the first words (median over the rounds; dbus-monitor on the AT-SPI bus counts them,
which slows the bus a little, the same for both windows; --no-calls leaves it out).
--cores N runs the whole session (X server, buses, Orca, the windows) on N of the processors
this process may use (taskset), as on a school computer with few cores. The reference may also be another
build of the program, an earlier commit's say, to compare the two in one run.

Each key comes once Orca has sent nothing for a pause: 1.5 s, when it may still be reading the
last report aloud, as a pupil goes on, and 7 s, which lets it finish. The run measures both
paces, each with its own table; VELKORA_BENCH_PAUSE=1.5 (or any list, "1.5,7") chooses.
With VELKORA_BENCH_VERBOSE=1 it also prints what was said. With VELKORA_BENCH_BUS=1 it counts,
per key, the AT-SPI events each window sent and the calls Orca made back to it before the
first words (dbus-monitor on the AT-SPI bus, which slows the bus a little: the times of such
a run are not the figures); with VELKORA_BENCH_BUS=sequence it lists those events in order
instead, each with the calls that followed it.
"""

import argparse
import collections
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


class BusCount:
    """dbus-monitor on the AT-SPI bus; counts the traffic of one client between two moments.
    Its log is read as it grows, each part once."""

    HEADER = re.compile(r"^(signal|method call|method return|error) time=([0-9.]+) "
                        r"sender=(\S+) -> destination=(\S+) .*?(?:interface=(\S+); "
                        r"member=(\S+))?$")

    def __init__(self, session):
        self.env = session.env
        reply = subprocess.run(["dbus-send", "--session", "--print-reply=literal",
                                "--dest=org.a11y.Bus", "/org/a11y/bus",
                                "org.a11y.Bus.GetAddress"], env=self.env, check=True,
                               capture_output=True, text=True).stdout
        self.address = reply.strip()
        self.path = os.path.join(session.root, "bus.log")
        self.read = 0  # bytes of the log parsed into found
        self.found = []
        self.current = None  # the message whose arguments come next
        with open(self.path, "w") as log:
            session.start("dbus-monitor", "--address", self.address, stdout=log)
        time.sleep(0.5)

    def name_of(self, pid):
        """The unique bus name of the process."""
        def call(*args):
            return subprocess.run(["dbus-send", "--bus=" + self.address, "--print-reply",
                                   "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus"] +
                                  list(args), env=self.env, capture_output=True, text=True).stdout
        for name in re.findall(r'string "(:[0-9.]+)"', call("org.freedesktop.DBus.ListNames")):
            answer = call("org.freedesktop.DBus.GetConnectionUnixProcessID", "string:" + name)
            if re.search(r"uint32 %d$" % pid, answer.strip()):
                return name
        return None

    def messages(self):
        """(wall time, kind, sender, destination, what) of every message logged so far."""
        with open(self.path, "rb") as log:
            log.seek(self.read)
            new = log.read()
        new = new[:new.rfind(b"\n") + 1]  # dbus-monitor may be amid a line
        self.read += len(new)
        for line in new.decode("utf-8", "replace").splitlines():
            match = self.HEADER.match(line)
            if match:
                kind, stamp, sender, destination, interface, member = match.groups()
                self.current = [float(stamp), kind, sender, destination,
                                "%s.%s" % ((interface or "").rsplit(".", 1)[-1], member)]
                self.found.append(self.current)
            elif self.current is not None and line.startswith("   string ") and \
                    self.current[1] in ("signal", "method call") and \
                    self.current[4].count(" ") < 1 and \
                    self.current[4].split(".")[-1] in ("StateChanged", "PropertyChange", "Get",
                                                       "ChildrenChanged", "TextChanged"):
                argument = line.strip()[len("string "):].strip('"')
                if not argument.startswith("org.a11y.atspi."):
                    self.current[4] += " " + argument
        return self.found

    def sequence(self, name, start, end):
        """Each event the client sent, with the number of calls made to it until the next."""
        lines = []
        calls = 0
        for stamp, kind, sender, destination, what in self.messages():
            if not start <= stamp < end:
                continue
            if kind == "signal" and sender == name:
                if lines:
                    lines[-1] += " -> %d calls" % calls
                lines.append("%6.1f ms %s" % ((stamp - start) * 1000, what))
                calls = 0
            elif kind == "method call" and destination == name:
                calls += 1
        if lines:
            lines[-1] += " -> %d calls" % calls
        return lines

    def count(self, name, start, end):
        """Signals the client sent and calls it was sent, by what they were."""
        sent = collections.Counter()
        asked = collections.Counter()
        for stamp, kind, sender, destination, what in self.messages():
            if not start <= stamp < end:
                continue
            if kind == "signal" and sender == name:
                sent[what] += 1
            elif kind == "method call" and destination == name:
                asked[what] += 1
        return sent, asked


def paces():
    return [float(p) for p in os.environ.get("VELKORA_BENCH_PAUSE", "1.5,7").split(",")]


def settle(proxy, since, quiet, limit=None):
    """Waits until Orca has said something and then been quiet for a while."""
    limit = limit or quiet + 5
    start = time.monotonic()
    while time.monotonic() - start < limit:
        heard = proxy.since(since)
        if heard and time.monotonic() - heard[-1][0] > quiet:
            return
        time.sleep(0.05)


def run_window(session, program, caption, pace, bus=None):
    window = session.start(program)
    wait_for(lambda: subprocess.run(["xdotool", "search", "--name", caption], env=session.env,
                                    stdout=subprocess.DEVNULL).returncode == 0, "the window")
    subprocess.run(["xdotool", "search", "--sync", "--name", caption, "windowactivate",
                    "--sync"], env=session.env, check=True, stdout=subprocess.DEVNULL)
    settle(session.proxy, time.monotonic() - 5, pace)
    results = {}
    bus_name = bus.name_of(window.pid) if bus else None
    for keys, name, measured in STEPS:
        calls = None
        moment = time.monotonic()
        wall = time.time()
        subprocess.run(["xdotool", "key", keys], env=session.env, check=True)
        settle(session.proxy, moment, pace)
        if bus_name:
            said = [t for t, text in session.proxy.since(moment)
                    if text.strip().lower() != keys.lower()]
            first_words = wall + (said[0] - moment) if said else time.time()
            sent, asked = bus.count(bus_name, wall, first_words)
            calls = sum(asked.values())
            verbose = os.environ.get("VELKORA_BENCH_BUS")
            if verbose:
                print("%s / %s: before the first words %d events, %d calls back" % (
                    caption, name, sum(sent.values()), calls))
            if verbose == "sequence":
                for line in bus.sequence(bus_name, wall, first_words):
                    print("    " + line)
            elif verbose:
                for what, count in sent.most_common():
                    print("    event %3d %s" % (count, what))
                for what, count in asked.most_common():
                    print("    call  %3d %s" % (count, what))
        # Orca's echo of the key's own name is not an answer to it.
        heard = [(t, text) for t, text in session.proxy.since(moment)
                 if text.strip().lower() != keys.lower()]
        if os.environ.get("VELKORA_BENCH_VERBOSE"):
            print("%s / %s: %s" % (caption, name, " | ".join(
                "%.0f %s" % ((t - moment) * 1000, text) for t, text in heard)))
        if measured and heard:
            first = (heard[0][0] - moment) * 1000
            report = [t for t, text in heard if REPORT in text]
            results[name] = (first, (report[0] - moment) * 1000 if report else None,
                             calls if bus_name else None)
    window.terminate()
    window.wait()
    time.sleep(1)
    return results


def main(program, reference, rounds, count_calls):
    session = QuietSession()
    times = {pace: {"program": {}, "reference": {}} for pace in paces()}
    try:
        session.start_desktop()
        session.start_orca()
        bus = BusCount(session) if count_calls or os.environ.get("VELKORA_BENCH_BUS") else None
        for _ in range(rounds):
            for pace in times:
                for who, path in (("program", program), ("reference", reference)):
                    # Another build of the program may stand as the reference, to compare two.
                    caption = "Reference" if os.path.basename(path) == \
                        "velkora_speech_reference" else "velkora.example.org"
                    for name, value in run_window(session, path, caption, pace, bus).items():
                        times[pace][who].setdefault(name, []).append(value)
    finally:
        session.stop()
    for pace, measured_times in times.items():
        print("\nkeys %.1f s after Orca's last words, %d rounds" % (pace, rounds))
        report(measured_times)


def report(times):
    print("%-34s %10s %12s %10s %12s %6s %14s" % ("key", "program", "announcement", "reference",
                                                  "announcement", "ratio", "calls, ratio"))

    def announced(who, name):
        found = [a for _, a, _ in times[who].get(name, []) if a is not None]
        return ("%.0f ms" % statistics.median(found)) if found else "-"

    def calls(name):
        ours = [c for _, _, c in times["program"].get(name, []) if c is not None]
        theirs = [c for _, _, c in times["reference"].get(name, []) if c is not None]
        if not ours or not theirs:
            return "-"
        ours, theirs = statistics.median(ours), statistics.median(theirs)
        return "%.0f / %.0f %.2f" % (ours, theirs, ours / theirs if theirs else float("inf"))

    for _, name, measured in STEPS:
        if not measured:
            continue
        ours = [first for first, _, _ in times["program"].get(name, [])]
        theirs = [first for first, _, _ in times["reference"].get(name, [])]
        if not ours or not theirs:
            print("%-34s (no speech heard)" % name)
            continue
        first, ref = statistics.median(ours), statistics.median(theirs)
        print("%-34s %7.0f ms %12s %7.0f ms %12s %6.2f %14s" % (
            name, first, announced("program", name), ref, announced("reference", name),
            first / ref, calls(name)))


def confine_to(cores):
    """Runs this process, and so all it starts, on the first `cores` of its processors."""
    allowed = sorted(os.sched_getaffinity(0))
    if not 1 <= cores <= len(allowed):
        sys.exit("--cores: between 1 and %d here" % len(allowed))
    os.sched_setaffinity(0, allowed[:cores])
    print("on %d cores (%s); load %s" % (cores, ",".join(map(str, allowed[:cores])),
                                         " ".join(open("/proc/loadavg").read().split()[:3])))


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n", 1)[0])
    parser.add_argument("--cores", type=int, help="processors to run the whole session on")
    parser.add_argument("--no-calls", action="store_true",
                        help="leave out the count of Orca's calls back (no bus monitor)")
    parser.add_argument("program")
    parser.add_argument("reference")
    parser.add_argument("rounds", type=int, nargs="?", default=5)
    arguments = parser.parse_args()
    if arguments.cores:
        confine_to(arguments.cores)
    main(arguments.program, arguments.reference, arguments.rounds, not arguments.no_calls)

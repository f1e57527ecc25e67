#!/usr/bin/env python3
"""Seeded random input on the running program: clicks, drags, wheel turns and
keys over its window, and now and then Escape on any extra window (dialogs,
choosers, call-outs) to close it. Meant for a sanitizer build under a virtual
display: the run fails when the program ends by itself with a status other
than 0, when a sanitizer wrote a report, or when the program does not end
with status 0 after the final quit.

The same seed gives the same list of actions (the program's answers may still
differ with timing); every action is written to actions.log in the output
folder, so a failing stretch can be replayed by hand.

Usage (inside xvfb-run or with DISPLAY set):
  random_input.py --program build-asan/src/app/lyrane8 --seed 1 --minutes 10 --out /tmp/run
"""

import argparse
import os
import random
import signal
import subprocess
import sys
import time

TITLE = "Lyrane 8"
KEYS = ["a", "s", "d", "f", "g", "h", "j", "k", "l", "w", "e", "t", "y", "u", "z", "x", "c", "v",
        "space", "Return", "Escape", "Tab", "BackSpace", "Delete", "Left", "Right", "Up", "Down",
        "1", "2", "3", "ctrl+z", "ctrl+c", "ctrl+v", "shift+Tab"]
# Relative weights of the kinds of action.
ACTIONS = [("click", 40), ("right_click", 8), ("double_click", 5), ("drag", 20), ("wheel", 10), ("key", 12),
           ("close_extra", 5)]


def xdotool(*args):
    result = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True)
    return result.stdout.strip()


def visible_windows(name):
    found = xdotool("search", "--onlyvisible", "--name", name)
    return [w for w in found.split() if w]


def geometry(window):
    # "Position: 0,0 (screen: 0)" and "Geometry: 917x640"
    text = xdotool("getwindowgeometry", window)
    x = y = w = h = 0
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("Position:"):
            x, y = (int(v) for v in line.split()[1].split(","))
        elif line.startswith("Geometry:"):
            w, h = (int(v) for v in line.split()[1].split("x"))
    return x, y, w, h


class Run:
    def __init__(self, options):
        self.options = options
        self.rng = random.Random(options.seed)
        self.out = os.path.abspath(options.out)
        os.makedirs(self.out, exist_ok=True)
        self.log = open(os.path.join(self.out, "actions.log"), "w")
        self.program = None
        self.main_window = None
        self.starts = 0
        self.problems = []

    def note(self, text):
        self.log.write(f"{time.monotonic():.3f} {text}\n")
        self.log.flush()

    def start(self):
        self.starts += 1
        home = os.path.join(self.out, "home")
        os.makedirs(home, exist_ok=True)
        env = dict(os.environ, HOME=home, TMPDIR=home)
        env.update(item.split("=", 1) for item in self.options.program_env)
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            env[name] = env.get(name, "") + f":log_path={os.path.join(self.out, 'sanitizer')}"
        storage = os.path.join(home, "s.json")
        self.program = subprocess.Popen(
            [os.path.abspath(self.options.program), "--storage", storage, "--null-audio"], cwd=home, env=env,
            stdout=open(os.path.join(self.out, f"stdout{self.starts}.txt"), "w"), stderr=subprocess.STDOUT)
        self.note(f"start pid {self.program.pid}")
        until = time.monotonic() + 120
        while time.monotonic() < until and self.program.poll() is None:
            windows = visible_windows("^" + TITLE)
            if windows:
                self.main_window = windows[0]
                return True
            time.sleep(0.2)
        self.problems.append(f"run {self.starts}: no window ({self.program.poll()})")
        return False

    def point(self):
        x, y, w, h = geometry(self.main_window)
        if w == 0:
            return self.rng.randrange(0, 1920), self.rng.randrange(0, 1080)
        return x + self.rng.randrange(0, max(1, w)), y + self.rng.randrange(0, max(1, h))

    def act(self):
        kind = self.rng.choices([a for a, _ in ACTIONS], weights=[w for _, w in ACTIONS])[0]
        if kind in ("click", "right_click", "double_click"):
            x, y = self.point()
            button = 3 if kind == "right_click" else 1
            repeat = 2 if kind == "double_click" else 1
            self.note(f"{kind} {x},{y}")
            xdotool("mousemove", x, y, "click", "--repeat", repeat, button)
        elif kind == "drag":
            (x0, y0), steps = self.point(), self.rng.randrange(2, 8)
            dx, dy = self.rng.randrange(-200, 201), self.rng.randrange(-200, 201)
            self.note(f"drag {x0},{y0} by {dx},{dy}")
            xdotool("mousemove", x0, y0, "mousedown", 1)
            for i in range(1, steps + 1):
                xdotool("mousemove", x0 + dx * i // steps, y0 + dy * i // steps)
                time.sleep(0.02)
            xdotool("mouseup", 1)
        elif kind == "wheel":
            x, y = self.point()
            button, turns = self.rng.choice([4, 5]), self.rng.randrange(1, 6)
            self.note(f"wheel {x},{y} button {button} x{turns}")
            xdotool("mousemove", x, y, "click", "--repeat", turns, button)
        elif kind == "key":
            key = self.rng.choice(KEYS)
            self.note(f"key {key}")
            xdotool("key", key)
        else:
            self.close_extra()

    def close_extra(self):
        # Every titled window but the main one: focus it and press Escape, as
        # a user closes a dialog without a window manager's close button.
        for window in visible_windows("."):
            if window == self.main_window:
                continue
            self.note(f"escape on window {window} ({xdotool('getwindowname', window)})")
            xdotool("windowfocus", window)
            xdotool("key", "Escape")

    def check_ended(self):
        status = self.program.poll()
        if status is None:
            return False
        self.note(f"program ended by itself with {status}")
        if status != 0:
            self.problems.append(f"run {self.starts}: ended by itself with status {status}")
        return True

    def quit(self):
        if self.program.poll() is None:
            self.note("quit (SIGTERM)")
            self.program.send_signal(signal.SIGTERM)
            try:
                status = self.program.wait(timeout=120)
            except subprocess.TimeoutExpired:
                self.program.kill()
                self.problems.append(f"run {self.starts}: hangs on quit")
                return
            if status != 0:
                self.problems.append(f"run {self.starts}: quit with status {status}")

    def run(self):
        end = time.monotonic() + self.options.minutes * 60
        actions = 0
        while time.monotonic() < end:
            if not self.start():
                break
            while time.monotonic() < end:
                self.act()
                actions += 1
                time.sleep(self.rng.uniform(0.02, 0.25))
                if self.check_ended():
                    break
            self.quit()
        reports = [f for f in os.listdir(self.out) if f.startswith("sanitizer")]
        for name in reports:
            self.problems.append(f"sanitizer report {name}")
        print(f"{actions} actions over {self.starts} start(s), seed {self.options.seed}")
        for problem in self.problems:
            print("PROBLEM", problem)
        return 1 if self.problems else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--minutes", type=float, default=10.0)
    parser.add_argument("--out", required=True)
    parser.add_argument("--program-env", action="append", default=[], metavar="NAME=VALUE",
                        help="set for the program only, e.g. LD_PRELOAD of a leak checker")
    return Run(parser.parse_args()).run()


if __name__ == "__main__":
    sys.exit(main())

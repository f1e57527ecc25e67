#!/usr/bin/env python3
"""The page soak: the whole program under Xvfb, unpinned, playing a style on
all four slots and the drums while nobody touches it (--idle) or while a user
presses TWIST IT, UNDO, EVOLVE and switches sounds every few seconds. It
passes when timing.log shows no overrun and no GUI lock hold over 10 ms.

Run from the checkout, after building the program:

    tools/soak/page_soak.py                      # 10 minutes, pressing, block 480
    tools/soak/page_soak.py --idle               # 10 minutes, hands off
    tools/soak/page_soak.py --minutes 1 --screenshots --out /tmp/look
    tools/soak/page_soak.py --null-audio-block 128 --seed 7 --display :75
    tools/soak/page_soak.py --session full --idle --minutes 0.5 --limit-ms 3

(or `make page-soak`, PAGE_SOAK_ARGS="--idle" for the options; `make
page-soak-bound` plays both sessions hands off for 30 s each, side by side).

--session full starts the program on a storage file that
build/tools/lyrane8_full_session writes: slot 1's sixteen ORIGINAL patterns
at the safety bound of 1,024 notes, CAPTURED made from them and shown, P1 in
the roll. Its set-up is PLAY alone. --limit-ms sets the bound on both the GUI's
lock hold and the clock's lock wait in every second (the hold alone is held to
10 ms otherwise).

It starts Xvfb at 1920x1080x24 on a free display unless --display names one,
starts the program with --null-audio and a storage file in a fresh temporary
folder, and waits for the window. Then, as a musician would: FILE > Styles >
the first style (sounds, tempo, kit and beat on all slots and the drums), PLAY,
and on each of the four slots REC with a few computer keys, so every slot has
notes; then the TWIST IT bar opens its fold-out, whose AGAIN and SURPRISE ME
are the TWIST IT presses and whose UNDO takes one back. A sound switch picks a
slot's pill and a row of the sound browser. Every press goes to a point
of the page as the program lays it out (the page's constants are quoted
below), scaled by the window's geometry. actions.log in the output folder
says what was pressed and when; timing.log is copied there at the end.
Exit status 0 only when the program quit with 0, no callback overran and no
GUI lock hold went over 10 ms.
"""

import argparse
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True   # no __pycache__ in the checkout
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x_screenshot  # noqa: E402

# The page's own width (src/gui/page/page_layout.h kNarrowWidth); the window
# shows it scaled by window width / this, from the page's top.
PAGE_WIDTH = 917
HOLD_LIMIT_MS = 10.0

# Points on the page, in page pixels. The column starts at x 20 (columnX), the
# top section at (29, 9).
FILE_BUTTON = (418, 18)            # top section: FILE picture button
# Slot pills: top section kSlotColumns (2x picture pixels) halved, plus the
# section's x; kPillY 54 + half of kPillHeight 32, plus the section's y.
SLOT_PILLS = [(240, 79), (354, 79), (467, 79), (580, 79)]
# Sound browser rows (panels/sound_browser at (36, 138)): six visible rows,
# 22 apart, the first centred at y 210.
SOUND_ROWS = [(150, 210 + 22 * k) for k in range(6)]
# Sets host at (40, 410) (layoutSections); SetsHostLayout play {12,156,81,38},
# rec {229,156,39,39}; the EVOLVE picture button's face.
PLAY_BUTTON = (92, 585)
REC_BUTTON = (288, 585)
EVOLVE_BUTTON = (826, 604)
# The TWIST IT bar: twist host at y 674 (VOICE & DELAY and CHIP MODE folded),
# 20 high, 877 wide from x 20. Its body's buttons (twist_fold_out.cpp):
# kSurprise {12,40,70,30}, AGAIN the first keeping button {291,50,57,20},
# kUndo {481,30,59,20}, in the host's coordinates.
TWIST_HOST = (20, 674)
TWIST_BAR = (458, 684)
SURPRISE_ME = (TWIST_HOST[0] + 47, TWIST_HOST[1] + 55)
AGAIN = (TWIST_HOST[0] + 319, TWIST_HOST[1] + 60)
UNDO = (TWIST_HOST[0] + 510, TWIST_HOST[1] + 40)
# A FILE menu item is about 17 high; Styles is the main menu's last item.
MENU_ROW = 17

# Computer keys (page/computer_keys.cpp): the lower row for the bass, the
# upper row for the others, each slot its own little figure.
SLOT_KEYS = [list("zcvbzcvb"), list("qwertyui"), list("eti3ert5"), list("qerqerqe")]

ACTIONS = ["twist", "undo", "evolve", "sound"]

TIMING_FIELDS = {
    "callback": re.compile(r"callback max ([\d.]+) / ([\d.]+) ms"),
    "overruns": re.compile(r"overruns (\d+)"),
    "gap": re.compile(r"sequencer gap ([\d.]+) ms"),
    "wait": re.compile(r"lock wait ([\d.]+) ms"),
    "hold": re.compile(r"GUI holds lock ([\d.]+) ms"),
    "helper_waits": re.compile(r"waits on helpers (\d+) over 1 ms"),
    "stalls": re.compile(r"device stalls (\d+), longest ([\d.]+) ms"),
}


def log(message):
    print(time.strftime("%H:%M:%S ") + message, flush=True)


def wait_for(what, condition, limit_s, step_s=0.25):
    """Polls `condition` until it returns something true, or fails after limit_s."""
    end = time.monotonic() + limit_s
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(step_s)
    raise RuntimeError("gave up waiting for " + what)


def end_program(program, limit_s=60):
    """Asks a program still running to quit as a signal from the user does
    (SIGTERM) and waits for it; one still running after limit_s is killed."""
    if program.poll() is None:
        program.send_signal(signal.SIGTERM)
    try:
        program.wait(timeout=limit_s)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()


class Desktop:
    """The X display: Xvfb when we start one, xdotool for the user's hands."""

    def __init__(self, display):
        self.display = display
        self.env = dict(os.environ, DISPLAY=display)
        self.xvfb = None

    @staticmethod
    def free_display():
        for n in range(90, 400):
            if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
                return ":%d" % n
        raise RuntimeError("no free X display number")

    def running(self):
        return os.path.exists("/tmp/.X11-unix/X" + self.display.lstrip(":"))

    def start_xvfb(self, out_dir):
        self.xvfb = subprocess.Popen(
            ["Xvfb", self.display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
            stdout=open(os.path.join(out_dir, "xvfb.log"), "w"), stderr=subprocess.STDOUT)
        wait_for("Xvfb on " + self.display, lambda: self.running() or self.xvfb.poll() is not None, 30)
        if self.xvfb.poll() is not None:
            raise RuntimeError("Xvfb did not start on " + self.display)

    def stop_xvfb(self):
        if self.xvfb and self.xvfb.poll() is None:
            self.xvfb.terminate()
            self.xvfb.wait(timeout=30)

    def xdotool(self, *args):
        done = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=30)
        return done.stdout.strip()

    def windows(self, name):
        return [w for w in self.xdotool("search", "--onlyvisible", "--name", name).split() if w]

    def settled_geometry(self, window):
        """The geometry once two reads a moment apart agree (a popup is
        mapped first and placed after)."""
        def settled():
            first = self.geometry(window)
            time.sleep(0.2)
            return first if first and first == self.geometry(window) else None
        return wait_for("window %s to settle" % window, settled, 30)

    def geometry(self, window):
        text = self.xdotool("getwindowgeometry", window)
        pos = re.search(r"Position: (-?\d+),(-?\d+)", text)
        size = re.search(r"Geometry: (\d+)x(\d+)", text)
        if not pos or not size:
            return None
        return tuple(int(v) for v in pos.groups() + size.groups())

    def focus_program_window(self, program):
        """Waits for the started program's window and puts the pointer on it:
        with no window manager the keys go to the window under the pointer,
        where the page holds the keyboard focus from its start. Raises when
        the program exits first."""
        window = wait_for("the program's window", lambda: program.poll() is not None or self.windows("^Lyrane 8"),
                          120)
        if program.poll() is not None:
            raise RuntimeError("the program exited early with %s" % program.returncode)
        x, y, w, h = self.settled_geometry(window[0])
        self.xdotool("mousemove", str(x + w // 2), str(y + h // 2))
        self.xdotool("windowfocus", window[0])
        return window[0]

    def click(self, x, y):
        self.xdotool("mousemove", str(int(round(x))), str(int(round(y))))
        time.sleep(0.05)
        self.xdotool("click", "1")

    def key(self, name):
        self.xdotool("key", "--delay", "80", name)


class Page:
    """Page points to screen points through the window's geometry."""

    def __init__(self, desktop, window):
        self.desktop = desktop
        self.window = window
        self.update()

    def update(self):
        geo = wait_for("the window's geometry", lambda: self.desktop.geometry(self.window), 30)
        self.x, self.y, self.w, self.h = geo
        self.scale = self.w / PAGE_WIDTH

    def click(self, point):
        self.desktop.click(self.x + point[0] * self.scale, self.y + point[1] * self.scale)

    def title(self):
        return self.desktop.xdotool("getwindowname", self.window)

    def screenshot(self, path):
        x_screenshot.save(self.desktop.display, self.x, self.y, self.w, self.h, path)


def seconds_of_day(stamp):
    h, m, s = (int(v) for v in stamp.split(":"))
    return h * 3600 + m * 60 + s


class ActionLog:
    def __init__(self, path):
        self.file = open(path, "w")
        self.start = time.monotonic()
        self.entries = []   # (seconds of the day, text)

    def write(self, text):
        stamp = time.strftime("%H:%M:%S")
        self.entries.append((seconds_of_day(stamp), text))
        line = "%s +%7.1fs  %s" % (stamp, time.monotonic() - self.start, text)
        self.file.write(line + "\n")
        self.file.flush()

    def just_before(self, stamp, window_s=2):
        """The presses in the seconds before a timing line's stamp (a line
        sums up the second that ends at its stamp)."""
        t = seconds_of_day(stamp)
        return [text for when, text in self.entries if t - window_s <= when <= t]


def menu_windows(desktop):
    return [w for w in desktop.windows("^menu$")]


def choose_first_style(desktop, page, actions, tries=3):
    """FILE > Styles > the first style, by clicks on the popup menus; a try
    whose menus stay open (a click that came before the popup was placed) is
    closed with Escape and made again."""
    for attempt in range(1, tries + 1):
        page.click(FILE_BUTTON)
        main = wait_for("the FILE menu", lambda: menu_windows(desktop), 30)[0]
        x, y, w, h = desktop.settled_geometry(main)
        desktop.click(x + w * 0.3, y + h - MENU_ROW * 0.7)   # Styles, the last item
        sub = wait_for("the Styles menu", lambda: [m for m in menu_windows(desktop) if m != main], 30)[0]
        x, y, w, h = desktop.settled_geometry(sub)
        desktop.click(x + w * 0.3, y + MENU_ROW * 0.6)       # the first style
        try:
            wait_for("the menus to close", lambda: not menu_windows(desktop), 10)
            actions.write("FILE > Styles > first style; title now: " + page.title())
            return
        except RuntimeError:
            actions.write("FILE > Styles: the menus stayed open (try %d), Escape" % attempt)
            for _ in range(3):
                desktop.key("Escape")
            wait_for("the menus to close after Escape", lambda: not menu_windows(desktop), 30)
    raise RuntimeError("could not choose a style through the FILE menu")


def record_slots(desktop, page, actions):
    """On each slot: its pill, REC, a few computer keys over two bars, REC."""
    for slot, keys in enumerate(SLOT_KEYS):
        page.click(SLOT_PILLS[slot])
        time.sleep(0.3)
        page.click(REC_BUTTON)
        time.sleep(0.2)
        for key in keys:
            desktop.key(key)
            time.sleep(0.35)
        page.click(REC_BUTTON)
        actions.write("slot %d: REC, keys %s, REC" % (slot + 1, "".join(keys)))
        time.sleep(0.3)


def set_up_full(page, actions):
    page.click(PLAY_BUTTON)
    actions.write("PLAY (the full session)")
    time.sleep(0.5)


def set_up(desktop, page, actions):
    choose_first_style(desktop, page, actions)
    time.sleep(0.5)
    page.click(PLAY_BUTTON)
    actions.write("PLAY")
    time.sleep(0.5)
    record_slots(desktop, page, actions)
    page.click(TWIST_BAR)
    actions.write("TWIST IT bar: fold-out opened")
    time.sleep(0.5)


def press(kind, rng, page, actions):
    if kind == "twist":
        name, point = rng.choice([("TWIST IT: AGAIN", AGAIN), ("TWIST IT: SURPRISE ME", SURPRISE_ME)])
        page.click(point)
        actions.write(name)
    elif kind == "undo":
        page.click(UNDO)
        actions.write("TWIST IT: UNDO")
    elif kind == "evolve":
        page.click(EVOLVE_BUTTON)
        actions.write("EVOLVE")
    else:
        slot = rng.randrange(len(SLOT_PILLS))
        row = rng.randrange(len(SOUND_ROWS))
        page.click(SLOT_PILLS[slot])
        time.sleep(0.2)
        page.click(SOUND_ROWS[row])
        actions.write("sound: slot %d, browser row %d" % (slot + 1, row + 1))


def summarise(timing_path, since="", hold_limit=HOLD_LIMIT_MS, wait_limit=None):
    """The figures of timing.log's lines stamped at or after `since` (HH:MM:SS):
    a line over `hold_limit` in its GUI hold, or over `wait_limit` (when
    given) in the clock's lock wait, counts as one over."""
    s = {"lines": 0, "play": 0, "overruns": 0, "callback": 0.0, "budget": 0.0, "gap": 0.0, "wait": 0.0,
         "hold": 0.0, "holds_over": 0, "hold_lines": [], "overrun_lines": [], "helper_waits": 0,
         "stalls": 0, "longest_stall": 0.0, "limit": hold_limit}
    if not os.path.exists(timing_path):
        return s
    for line in open(timing_path, errors="replace"):
        line = line.rstrip("\n")
        if not line.strip() or line[:8] < since:
            continue
        s["lines"] += 1
        s["play"] += " PLAY " in line
        found = {k: r.search(line) for k, r in TIMING_FIELDS.items()}
        if found["callback"]:
            s["callback"] = max(s["callback"], float(found["callback"].group(1)))
            s["budget"] = float(found["callback"].group(2))
        if found["overruns"] and int(found["overruns"].group(1)) > 0:
            s["overruns"] += int(found["overruns"].group(1))
            s["overrun_lines"].append(line)
        if found["helper_waits"]:
            s["helper_waits"] += int(found["helper_waits"].group(1))
        if found["stalls"]:
            s["stalls"] += int(found["stalls"].group(1))
            s["longest_stall"] = max(s["longest_stall"], float(found["stalls"].group(2)))
        for k in ("gap", "wait", "hold"):
            if found[k]:
                s[k] = max(s[k], float(found[k].group(1)))
        over_hold = found["hold"] and float(found["hold"].group(1)) > hold_limit
        over_wait = wait_limit is not None and found["wait"] and float(found["wait"].group(1)) > wait_limit
        if over_hold or over_wait:
            s["holds_over"] += 1
            s["hold_lines"].append(line)
    return s


def print_summary(title, s, actions):
    print("  %s: timing.log lines %d (PLAY %d), overruns %d, worst callback %.2f / %.2f ms" % (
        title, s["lines"], s["play"], s["overruns"], s["callback"], s["budget"]))
    print("    largest GUI holds lock %.1f ms, sequencer gap %.1f ms, lock wait %.1f ms" % (
        s["hold"], s["gap"], s["wait"]))
    print("    lines over %g ms: %d; the callback's waits over 1 ms on helpers: %d" % (
        s["limit"], s["holds_over"], s["helper_waits"]))
    print("    device stalls (no callback for several blocks): %d, longest %.1f ms" % (
        s["stalls"], s["longest_stall"]))
    print_lines("over %g ms" % s["limit"], s["hold_lines"], actions)
    print_lines("with an overrun", s["overrun_lines"], actions)


def print_lines(what, lines, actions, most=20):
    """The first lines of a kind, each with the presses just before it."""
    if lines:
        print("    the lines %s%s:" % (what, "" if len(lines) <= most else " (first %d)" % most))
    for line in lines[:most]:
        print("      " + line)
        before = actions.just_before(line[:8])
        if before:
            print("        after: " + "; ".join(before))


def quit_program(program, page, actions):
    """SIGTERM is the program's own quit request (the same as closing the
    window, final save included); a hang past the limit is killed."""
    actions.write("quit (SIGTERM)")
    program.send_signal(signal.SIGTERM)
    try:
        return program.wait(timeout=120)
    except subprocess.TimeoutExpired:
        actions.write("no exit within 120 s: killed")
        program.kill()
        program.wait()
        return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--program", default="build/src/app/lyrane8")
    ap.add_argument("--display", help="an X display (started as Xvfb when none runs there; default: a free one)")
    ap.add_argument("--null-audio-block", type=int, default=480)
    ap.add_argument("--device", choices=["null", "ordinary", "alsa-null"], default="null",
                    help="the null output (its thread real-time), the null output on an ordinary thread as "
                         "a sound card's may start, or JUCE's ALSA type on an ALSA null PCM (its default "
                         "block; it calls back as fast as it can)")
    ap.add_argument("--minutes", type=float, default=10.0)
    ap.add_argument("--idle", action="store_true", help="touch nothing once the style plays")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--interval", type=float, default=3.0, help="mean seconds between presses")
    ap.add_argument("--out", help="output folder (default: a new temporary folder)")
    ap.add_argument("--screenshots", action="store_true", help="a PNG of the window after each kind of press")
    ap.add_argument("--session", choices=["style", "full"], default="style",
                    help="the first style with a few recorded keys on each slot, or slot 1 full to the bound")
    ap.add_argument("--full-session-tool", default="build/tools/lyrane8_full_session",
                    help="the program that writes the full session's storage file")
    ap.add_argument("--limit-ms", type=float,
                    help="the bound on the GUI's lock hold and the clock's lock wait in a second "
                         "(default: the hold alone, %g ms)" % HOLD_LIMIT_MS)
    args = ap.parse_args()
    limits = {"hold_limit": args.limit_ms or HOLD_LIMIT_MS, "wait_limit": args.limit_ms}

    out_dir = os.path.abspath(args.out or tempfile.mkdtemp(prefix="lyrane8-page-soak-"))
    os.makedirs(out_dir, exist_ok=True)
    storage_dir = tempfile.mkdtemp(prefix="lyrane8-page-soak-storage-")
    storage = os.path.join(storage_dir, "storage.json")
    if args.session == "full":
        subprocess.run([os.path.abspath(args.full_session_tool), storage], check=True)
    actions = ActionLog(os.path.join(out_dir, "actions.log"))
    rng = random.Random(args.seed)

    desktop = Desktop(args.display or Desktop.free_display())
    if not desktop.running():
        desktop.start_xvfb(out_dir)
    log("display %s, output %s, storage %s" % (desktop.display, out_dir, storage))

    command = [os.path.abspath(args.program), "--storage", storage]
    env = dict(desktop.env)
    if args.device == "alsa-null":
        # An ALSA configuration of this run whose default device is a null PCM.
        alsa_config = os.path.join(storage_dir, "alsa-null.conf")
        with open(alsa_config, "w") as config:
            config.write("</usr/share/alsa/alsa.conf>\npcm.!default { type null }\n")
        env["ALSA_CONFIG_PATH"] = alsa_config
    else:
        command += ["--null-audio", "--null-audio-block", str(args.null_audio_block)]
        if args.device == "ordinary":
            command.append("--null-audio-ordinary-thread")
    # A runtime folder of its own: the program allows one copy per user
    # through a lock there, and this run must neither stop nor be stopped by
    # another copy (a developer's, a second soak).
    runtime_dir = os.path.join(storage_dir, "runtime")
    os.makedirs(runtime_dir, mode=0o700)
    program = subprocess.Popen(command, env=dict(env, XDG_RUNTIME_DIR=runtime_dir), stdout=open(os.path.join(out_dir, "program.log"), "w"),
                               stderr=subprocess.STDOUT)
    exit_code = None
    soak_from = ""
    timing = os.path.join(storage_dir, "timing.log")
    try:
        window = wait_for("the program's window",
                          lambda: program.poll() is None and desktop.windows("^Lyrane 8") or program.poll() is not None,
                          120)
        if program.poll() is not None:
            raise RuntimeError("the program exited early with %s" % program.returncode)
        page = Page(desktop, window[0])
        time.sleep(1.0)   # the first paint
        page.update()
        actions.write("window %s at %d,%d size %dx%d, scale %.3f" % (page.window, page.x, page.y, page.w, page.h,
                                                                        page.scale))
        if args.session == "full":
            set_up_full(page, actions)
        else:
            set_up(desktop, page, actions)
        wait_for("timing.log saying PLAY", lambda: os.path.exists(timing) and " PLAY " in open(timing).read(), 60)
        if args.session == "style" and "*" not in page.title():
            actions.write("the title has no changed mark: the set-up presses did not land")
        if args.screenshots:
            page.screenshot(os.path.join(out_dir, "shot-setup.png"))
        soak_from = time.strftime("%H:%M:%S")
        log("playing; %s for %.1f minutes" % ("hands off" if args.idle else "pressing", args.minutes))

        shot_taken = set()
        end = time.monotonic() + args.minutes * 60
        while time.monotonic() < end:
            if program.poll() is not None:
                actions.write("the program exited with %s" % program.returncode)
                break
            if args.idle:
                time.sleep(min(1.0, max(0.0, end - time.monotonic())))
                continue
            time.sleep(min(rng.uniform(0.5, 1.5) * args.interval, max(0.0, end - time.monotonic())))
            if time.monotonic() >= end:
                break
            kind = rng.choice(ACTIONS)
            press(kind, rng, page, actions)
            if args.screenshots and kind not in shot_taken:
                shot_taken.add(kind)
                time.sleep(0.7)
                page.screenshot(os.path.join(out_dir, "shot-%s.png" % kind))
                actions.write("screenshot shot-%s.png, title: %s" % (kind, page.title()))
        if program.poll() is None:
            exit_code = quit_program(program, page, actions)
        else:
            exit_code = program.returncode
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
        desktop.stop_xvfb()

    if os.path.exists(timing):
        shutil.copy(timing, os.path.join(out_dir, "timing.log"))
    s = summarise(timing, **limits)
    ok = exit_code == 0 and s["overruns"] == 0 and s["holds_over"] == 0
    print("page soak: %s session, %s, block %d, %.1f min, seed %d, output %s" % (
        args.session, "idle" if args.idle else "pressing", args.null_audio_block, args.minutes, args.seed, out_dir))
    print_summary("whole run", s, actions)
    if soak_from:
        print_summary("from %s (set-up done)" % soak_from, summarise(timing, soak_from, **limits), actions)
    print("  program exit status %s -> %s" % (exit_code, "PASS" if ok else "FAIL"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Computer key presses on the whole program under Xvfb (X auto-repeat on, as
a desktop has it), each followed from the key to the sound: the key press run.

Every press is a note key of the keyboard block, set to its top octave, held
10 to 200 ms (random, seeded; two in five 10 to 30 ms, the first 200 ms) with
a pause of 40 to 250 ms before the next. The program runs with
--null-audio-wav and --note-probe, so at the end each press is found

  - as a note reaching the engine: the program's note probe stamps every
    stage of a live note on the system's monotonic clock (the key handler,
    the note-on, the slot's event ring, the quantum that applies it and the
    device callback that renders that quantum);
  - as an onset in the output WAV, at the engine time the quantum gave.

It prints the stages' times from the key handler (median, 90th percentile,
largest) and how many presses were lost and where, and exits 0 only when none
was lost. The moment each key is sent is stamped on the same clock: with
--sender xtest the tool hands the event to the X server itself (so that row is
the key event's arrival); with the default --sender xdotool each press is one
`xdotool keydown K sleep S keyup K`, and that row includes xdotool's start.

    tools/key_presses/key_presses.py --presses 500             # the loss run
    tools/key_presses/key_presses.py --presses 200 --sender xtest --short-only
    tools/key_presses/key_presses.py --display :81 --block 128 --out /tmp/keys

(or `make key-presses`, KEY_PRESSES_ARGS="..." for the options).
"""

import argparse
import ctypes
import itertools
import json
import os
import random
import statistics
import struct
import subprocess
import sys
import tempfile
import time
from array import array

sys.dont_write_bytecode = True   # no __pycache__ in the checkout
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "soak"))
from page_soak import Desktop, end_program, log  # noqa: E402

# The key table of the keyboard block (src/gui/page/computer_keys.cpp) at
# keyboard octave 0; xdotool's key names.
KEYS = {"z": 24, "s": 25, "x": 26, "d": 27, "c": 28, "v": 29, "g": 30, "b": 31, "h": 32, "n": 33, "j": 34, "m": 35,
        "comma": 36, "l": 37, "period": 38, "semicolon": 39, "slash": 40, "q": 36, "2": 37, "w": 38, "3": 39,
        "e": 40, "r": 41, "5": 42, "t": 43, "6": 44, "y": 45, "7": 46, "u": 47, "i": 48}
# The stages the note probe writes, in order (synths/slot/note_stage_probe.h).
STAGES = ["key handler", "note-on", "event ring", "quantum", "device block"]
KEY_HANDLER, NOTE_ON, RING, QUANTUM, BLOCK = range(5)
# A press is heard when its note makes the output rise this much (a second
# note as loud as one still sounding makes it 1.41).
RISE = 1.2
# The run plays the top keyboard octave (C4 to C6): its notes' periods are
# short beside the windows the output is measured in.
OCTAVE = 3
OCTAVE_SETTING = "v3-bench:lyrane.v1.kbOctave"


class XTest:
    """Key events straight through the X test extension, each one synced with
    the server before the next."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError("cannot open display " + display)

    def send(self, key, down):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(key.encode()))
        self.xtst.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        self.x11.XSync(self.display, 0)


def auto_repeat_on(display):
    """Whether the X server repeats held keys (XGetKeyboardControl)."""
    class KeyboardState(ctypes.Structure):
        _fields_ = [("key_click_percent", ctypes.c_int), ("bell_percent", ctypes.c_int),
                    ("bell_pitch", ctypes.c_uint), ("bell_duration", ctypes.c_uint), ("led_mask", ctypes.c_ulong),
                    ("global_auto_repeat", ctypes.c_int), ("auto_repeats", ctypes.c_char * 32)]
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XGetKeyboardControl.argtypes = [ctypes.c_void_p, ctypes.POINTER(KeyboardState)]
    handle = x11.XOpenDisplay(display.encode())
    state = KeyboardState()
    x11.XGetKeyboardControl(handle, ctypes.byref(state))
    return state.global_auto_repeat != 0


def plan_presses(rng, count, short_only):
    """(key, held seconds, pause seconds before it) for every press."""
    presses = []
    for i in range(count):
        key = rng.choice(sorted(KEYS))
        held_ms = rng.uniform(10, 30) if short_only or rng.random() < 0.4 else rng.uniform(10, 200)
        # The first press makes the first sound, which lines the output up
        # with the engine's frames (Energy.lead): it is held for sure.
        presses.append((key, 0.2 if i == 0 else held_ms / 1000.0, rng.uniform(0.040, 0.250)))
    return presses


def read_probe(path):
    """The probe's stamps, stage by stage: lists of (note, ns, engine time)."""
    lanes = [[] for _ in STAGES]
    for line in open(path):
        stage, note, ns, engine_time = line.split()
        lanes[int(stage)].append((int(note), int(ns), float(engine_time)))
    return lanes


def read_wav(path):
    """(sample rate, left channel as floats) of the null output's 32-bit float WAV."""
    data = open(path, "rb").read()
    position, rate, channels, samples = 12, 0, 0, None
    while position + 8 <= len(data):
        chunk, size = data[position:position + 4], struct.unpack_from("<I", data, position + 4)[0]
        body = position + 8
        if chunk == b"fmt ":
            channels, rate = struct.unpack_from("<HI", data, body + 2)
        elif chunk == b"data":
            size = min(size, len(data) - body)
            samples = array("f")
            samples.frombytes(data[body:body + size - size % 4])
        position = body + size + (size & 1)
    if samples is None or channels < 1:
        raise RuntimeError("no audio in " + path)
    return rate, samples[0::channels]


class Energy:
    """Sums of squares of the output from its start, so that the RMS of any
    stretch costs two look-ups."""

    def __init__(self, samples, rate):
        self.rate = rate
        self.sums = [0.0]
        self.sums.extend(itertools.accumulate(x * x for x in samples))

    def rms(self, start, end):
        start, end = max(0, start), min(len(self.sums) - 1, end)
        return ((self.sums[end] - self.sums[start]) / (end - start)) ** 0.5 if end > start else 0.0

    def frames(self, ms):
        return int(ms * self.rate / 1000.0)

    def rise(self, frame):
        """(loudest 5 ms within the 30 ms from `frame`, RMS of the 10 ms before)."""
        window = self.frames(5)
        after = max(self.rms(frame + k, frame + k + window) for k in range(0, self.frames(30), window // 4))
        return after, self.rms(frame - self.frames(10), frame)

    def heard(self, frame):
        after, before = self.rise(frame)
        return after > 1e-3 and after > RISE * before, after, before

    def lead(self, first_note_frame):
        """How many frames the WAV runs behind the engine's frame numbers: the
        device may be opened again after the engine's first quanta, which
        starts the file anew. The first press makes the first sound."""
        first_sound = next((i for i in range(1, len(self.sums)) if self.sums[i] > 1e-8), None)
        return 0 if first_sound is None else first_sound - 1 - first_note_frame


def follow_presses(sent, lanes):
    """For each press the stamps of its stages (None where it never got
    there). Every stage sees the presses in order, so each lane is walked
    once, taking its next stamp when the note matches."""
    at = [0] * len(STAGES)
    found = []
    for key, sent_ns in sent:
        note = KEYS[key] + 12 * OCTAVE
        stamps = []
        for stage, lane in enumerate(lanes):
            earlier = stamps[-1][1] if stamps and stamps[-1] else sent_ns - 10**9
            # Stale stamps (a press stamped twice, a repeat) are skipped.
            while at[stage] < len(lane) and lane[at[stage]][0] != note and lane[at[stage]][1] < earlier:
                at[stage] += 1
            if at[stage] < len(lane) and lane[at[stage]][0] == note and (
                    stage == BLOCK or lane[at[stage]][1] >= earlier):
                stamps.append(lane[at[stage]])
                at[stage] += 1
            else:
                stamps.append(None)
                break
        found.append(stamps + [None] * (len(STAGES) - len(stamps)))
    return found


def describe(values_ms):
    if not values_ms:
        return "   -       -       -"
    ordered = sorted(values_ms)
    p90 = ordered[min(len(ordered) - 1, int(0.9 * len(ordered)))]
    return "%7.2f %7.2f %7.2f" % (statistics.median(ordered), p90, ordered[-1])


def report(presses, sent, found, energy, xtest):
    lost_engine, lost_sound = [], []
    frames = [int(round(s[QUANTUM][2] * energy.rate)) for s in found if s[QUANTUM] is not None]
    lead = energy.lead(frames[0]) if frames else 0
    rises = []
    for i, ((key, held, _), stamps) in enumerate(zip(presses, found)):
        if stamps[QUANTUM] is None:
            stage = STAGES[next(s for s, v in enumerate(stamps) if v is None)]
            lost_engine.append("press %d %s (%.0f ms) never reached the %s" % (i, key, held * 1000, stage))
            continue
        ok, after, before = energy.heard(int(round(stamps[QUANTUM][2] * energy.rate)) + lead)
        rises.append(after / max(before, 1e-4))
        if not ok:
            lost_sound.append("press %d %s (%.0f ms): no onset (after %.5f, before %.5f)" % (
                i, key, held * 1000, after, before))
    complete = [s for s in found if s[BLOCK] is not None]
    print("\nstage times of %d presses in ms (median, 90th percentile, largest); the key handler's from the"
          " sending, the others from the key handler" % len(complete))
    print("  %-38s %s" % ("key handler, after the key was sent" if xtest else "key handler, after xdotool started",
                            describe([(s[KEY_HANDLER][1] - t) / 1e6 for (k, t), s in zip(sent, found)
                                      if s[KEY_HANDLER] is not None])))
    for stage in range(NOTE_ON, len(STAGES)):
        print("  %-38s %s" % (STAGES[stage], describe([(s[stage][1] - s[KEY_HANDLER][1]) / 1e6 for s in complete])))
    ordered = sorted(rises)
    print("\noutput %d frames behind the engine; rise at each note: least %s" % (
        lead, " ".join("%.2f" % r for r in ordered[:8])))
    print("lost: %d of %d (not reaching the engine %d, no onset %d)" % (
        len(lost_engine) + len(lost_sound), len(presses), len(lost_engine), len(lost_sound)))
    for line in lost_engine + lost_sound:
        print("  " + line)
    return len(lost_engine) + len(lost_sound)


def press_keys(desktop, presses, sender):
    sent = []
    for key, held, pause in presses:
        time.sleep(pause)
        if sender:
            down_ns = time.monotonic_ns()
            sender.send(key, True)
            time.sleep(held)
            sender.send(key, False)
        else:
            down_ns = time.monotonic_ns()
            desktop.xdotool("keydown", key, "sleep", "%.3f" % held, "keyup", key)
        sent.append((key, down_ns))
    return sent


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", default="build/src/app/lyrane8")
    ap.add_argument("--display", help="an X display (Xvfb is started there when none runs; default: a free one)")
    ap.add_argument("--presses", type=int, default=500)
    ap.add_argument("--block", type=int, default=480, help="the null output's block in frames")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--sender", choices=["xdotool", "xtest"], default="xdotool")
    ap.add_argument("--short-only", action="store_true", help="every press 10 to 30 ms")
    ap.add_argument("--out", help="output folder (default: a new temporary one)")
    ap.add_argument("--again", action="store_true", help="only report on the run already in --out")
    args = ap.parse_args()
    if args.again:
        return analyse(args.out, args.sender == "xtest")

    out_dir = os.path.abspath(args.out or tempfile.mkdtemp(prefix="key-presses-"))
    os.makedirs(out_dir, exist_ok=True)
    desktop = Desktop(args.display or Desktop.free_display())
    if not desktop.running():
        desktop.start_xvfb(out_dir)
    storage_dir = tempfile.mkdtemp(prefix="storage-", dir=out_dir)
    runtime_dir = os.path.join(storage_dir, "runtime")
    os.makedirs(runtime_dir, mode=0o700)
    wav, probe = os.path.join(out_dir, "output.wav"), os.path.join(out_dir, "note-probe.txt")
    storage = os.path.join(storage_dir, "storage.json")
    json.dump({OCTAVE_SETTING: str(OCTAVE)}, open(storage, "w"))
    command = [os.path.abspath(args.program), "--null-audio-wav", wav, "--null-audio-block", str(args.block),
               "--note-probe", probe, "--storage", storage]
    log("display %s (auto-repeat %s), output %s" % (desktop.display, "on" if auto_repeat_on(desktop.display)
                                                   else "OFF", out_dir))
    program = subprocess.Popen(command, env=dict(desktop.env, XDG_RUNTIME_DIR=runtime_dir),
                               stdout=open(os.path.join(out_dir, "program.log"), "w"), stderr=subprocess.STDOUT)
    try:
        desktop.focus_program_window(program)
        time.sleep(1.0)
        presses = plan_presses(random.Random(args.seed), args.presses, args.short_only)
        log("%d presses (%s)" % (len(presses), args.sender))
        sent = press_keys(desktop, presses, XTest(desktop.display) if args.sender == "xtest" else None)
        time.sleep(1.0)
    finally:
        end_program(program)
        desktop.stop_xvfb()
    json.dump({"presses": presses, "sent": sent}, open(os.path.join(out_dir, "presses.json"), "w"))
    if program.returncode != 0:
        log("the program ended with %s" % program.returncode)
        return 1
    return analyse(out_dir, args.sender == "xtest")


def analyse(out_dir, xtest):
    run = json.load(open(os.path.join(out_dir, "presses.json")))
    rate, samples = read_wav(os.path.join(out_dir, "output.wav"))
    found = follow_presses(run["sent"], read_probe(os.path.join(out_dir, "note-probe.txt")))
    lost = report(run["presses"], run["sent"], found, Energy(samples, rate), xtest)
    return 0 if lost == 0 else 1


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""A slot note and a kick on one step, played by the whole program, read back
from its output: how far apart the two are heard.

The program runs under Xvfb with --null-audio-wav on the session that
build/tools/lyrane8_onset_session writes (60 BPM, a step lasts 0.25 s; slot
1's pattern 1 has a note on steps 1 and 5 and the kick on steps 1 and 9, no
other drum), Space starts it, and after a few passes it quits. On step 1 both
sound at once, so neither onset can be read there apart from the other; each
one alone is read where it plays alone, and the clock's times are exact, so

    the note of step 1 is heard at (its onset on step 5) - 1 s,
    the kick of step 1 is heard at (its onset on step 9) - 2 s.

An onset is the first frame above --threshold after at least 50 ms below it. It prints, pass by pass, both onsets of step 1 and the kick's
lateness in ms; exit status 0 when every pass has both within --limit-ms.

    tools/drum_onsets/drum_onsets.py
    tools/drum_onsets/drum_onsets.py --program /tmp/old/lyrane8 --out /tmp/onsets-old
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True   # no __pycache__ in the checkout
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "soak"))
sys.path.insert(0, os.path.join(HERE, "..", "key_presses"))
from page_soak import Desktop, end_program, log, wait_for  # noqa: E402
from key_presses import read_wav  # noqa: E402

STEP_S = 0.25
NOTE_ALONE_STEPS = 4   # step 5 is four steps after step 1
KICK_ALONE_STEPS = 8   # step 9
LOOP_S = 16 * STEP_S
QUIET_S = 0.05


def onsets(samples, rate, threshold):
    """Frames where the output first rises above threshold after a quiet stretch."""
    quiet_frames = int(QUIET_S * rate)
    found, last_loud = [], -quiet_frames
    for i, x in enumerate(samples):
        if abs(x) > threshold:
            if i - last_loud > quiet_frames:
                found.append(i)
            last_loud = i
    return found


def near(candidates, frame, rate):
    """The candidate within 20 ms of frame, if any."""
    close = [c for c in candidates if abs(c - frame) < 0.02 * rate]
    return close[0] if close else None


def passes(samples, rate, threshold):
    """(both, note, kick) onsets of step 1 for every whole pass heard."""
    found = onsets(samples, rate, threshold)
    loop, note_gap, kick_gap = (round(s * rate) for s in (LOOP_S, NOTE_ALONE_STEPS * STEP_S, KICK_ALONE_STEPS * STEP_S))
    results = []
    for first in found:
        note_alone = near(found, first + note_gap, rate)
        kick_alone = near(found, first + kick_gap, rate)
        if note_alone is None or kick_alone is None:
            continue
        if results and first - results[-1][0] < loop // 2:
            continue
        results.append((first, note_alone - note_gap, kick_alone - kick_gap))
    return results


def run_program(args, out_dir):
    storage_dir = tempfile.mkdtemp(prefix="storage-", dir=out_dir)
    runtime_dir = os.path.join(storage_dir, "runtime")
    os.makedirs(runtime_dir, mode=0o700)
    storage = os.path.join(storage_dir, "storage.json")
    subprocess.run([os.path.abspath(args.session_tool), storage], check=True, stdout=subprocess.DEVNULL)
    wav = os.path.join(out_dir, "output.wav")
    desktop = Desktop(args.display or Desktop.free_display())
    if not desktop.running():
        desktop.start_xvfb(out_dir)
    command = [os.path.abspath(args.program), "--null-audio-wav", wav, "--null-audio-block", str(args.block),
               "--null-audio-rate", str(args.rate), "--storage", storage]
    program = subprocess.Popen(command, env=dict(desktop.env, XDG_RUNTIME_DIR=runtime_dir),
                               stdout=open(os.path.join(out_dir, "program.log"), "w"), stderr=subprocess.STDOUT)
    try:
        desktop.focus_program_window(program)
        time.sleep(1.0)
        desktop.key("space")
        timing = os.path.join(storage_dir, "timing.log")
        wait_for("timing.log saying PLAY", lambda: os.path.exists(timing) and " PLAY " in open(timing).read(), 60)
        time.sleep(args.passes * LOOP_S + 1.0)
    finally:
        end_program(program)
        desktop.stop_xvfb()
    if program.returncode != 0:
        raise RuntimeError("the program ended with %s" % program.returncode)
    return wav


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--program", default="build/src/app/lyrane8")
    ap.add_argument("--session-tool", default="build/tools/lyrane8_onset_session")
    ap.add_argument("--display", help="an X display (started as Xvfb when none runs there; default: a free one)")
    ap.add_argument("--block", type=int, default=480, help="the null output's block size")
    ap.add_argument("--rate", type=int, default=48000, help="the null output's sample rate")
    ap.add_argument("--passes", type=int, default=4)
    ap.add_argument("--threshold", type=float, default=0.002)
    ap.add_argument("--limit-ms", type=float, default=1.0)
    ap.add_argument("--out", help="output folder (default: a new temporary folder)")
    ap.add_argument("--wav", help="read this WAV instead of running the program")
    args = ap.parse_args()

    out_dir = os.path.abspath(args.out or tempfile.mkdtemp(prefix="lyrane8-drum-onsets-"))
    os.makedirs(out_dir, exist_ok=True)
    wav = args.wav or run_program(args, out_dir)
    rate, samples = read_wav(wav)
    found = passes(samples, rate, args.threshold)
    log("%s: %d Hz, %d passes" % (wav, rate, len(found)))
    worst = 0.0
    for first, note, kick in found:
        late_ms = (kick - note) * 1000.0 / rate
        worst = max(worst, abs(late_ms))
        log("step 1 heard from frame %d: note %d, kick %d, kick %+.2f ms after the note" % (first, note, kick, late_ms))
    if not found:
        log("no pass found")
        return 1
    return 0 if worst <= args.limit_ms else 1


if __name__ == "__main__":
    sys.exit(main())

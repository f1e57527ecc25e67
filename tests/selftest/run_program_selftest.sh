#!/bin/sh
# Runs the program's own GUI self-test on a virtual 1920 x 1080 display with a
# temporary folder of its own, waits for the program to quit by itself and
# judges its report: every step accounted for (one judged line for each step
# the RESULT line counts; the script's table alone says how many there are),
# no FAIL line, a RESULT line, and no DEFR line either, since every step is
# built.
# Usage: run_program_selftest.sh <lyrane8> <output folder>
set -u
program=$1
out=$2
# The pictures the steps take, one file each (".png" left off).
pictures='start_alone slot_pills drums_fm delay_lamp_on start_window start_page keyboard_oct_up
    about midi_setup lyrane lyrane_page random_params develop_energy develop_groove doit_open
    roll_density50 roll_div2 vel_open form_row colours_build twist_preset presets_keep_pads
    presets_clear_sure loop cauldron lane_value lanes_range lane_folded automation_armed roll_key
    key_params roll_key_fitted drag_to_build drag_landed clear_menu clear_menu_sure slot_chip
    all_open window drums automation_only after_buttons'

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
rm -f "$out/selftest.txt" "$out/style_chip.json" "$out/style_test.json"
for picture in $pictures; do rm -f "$out/$picture.png"; done

TMPDIR=$scratch timeout 540 "$(dirname "$0")/../on_virtual_display.sh" \
    "$program" --selftest "$out" >"$scratch/stdout.txt" 2>"$scratch/stderr.txt"
status=$?
cat "$scratch/stdout.txt"
# What the program says on standard error (what plays, ...) is not part of the report.
cat "$scratch/stderr.txt" >&2

fail() {
    echo "self-test run: $1" >&2
    exit 1
}
[ "$status" -eq 0 ] || fail "the program ended with status $status"
# The run names its own folder first, a fresh one inside the temporary
# folder, and keeps there all it writes; the session line follows.
own=$(head -n 1 "$scratch/stdout.txt" | sed -n 's/^INFO  scratch folder: //p')
case "$own" in
"$scratch"/lr8_selftest_??????) ;;
*) fail "stdout does not start with the run's own folder inside $scratch" ;;
esac
[ "$(ls -A "$scratch" | grep -v '^std\(out\|err\).txt$')" = "$(basename "$own")" ] ||
    fail "the run wrote beside its own folder: $(ls -A "$scratch" | tr '\n' ' ')"
sed -n 2p "$scratch/stdout.txt" | grep -q '^INFO  session at start: slot 1, 120 BPM, [0-9]* notes$' ||
    fail "the session line does not follow"
[ -f "$out/selftest.txt" ] || fail "no selftest.txt"
grep -q '^RESULT  [0-9]* passed, [0-9]* failed, [0-9]* deferred' "$out/selftest.txt" || fail "no RESULT line"
if grep '^FAIL' "$out/selftest.txt"; then fail "failed steps"; fi
if grep '^DEFR' "$out/selftest.txt"; then fail "deferred steps"; fi
judged=$(grep -c '^\(PASS\|DEFR\|FAIL\)  ' "$out/selftest.txt")
steps=$(sed -n 's/^RESULT  \([0-9]*\) passed, \([0-9]*\) failed, \([0-9]*\) deferred.*/\1 + \2 + \3/p' "$out/selftest.txt")
[ "$judged" -eq "$(($steps))" ] || fail "$judged step lines, not $(($steps))"

# What the file steps leave in the run's own folder: the saved test project,
# the broken one as written, the MIDI export (format 1, four slots, the drums
# and the tempo track), the keyboard octave the OCT steps end at and the
# recovery copy beside the storage file.
grep -q '"tempo":133' "$own/lr8_selftest_project.lyrane" || fail "no test project with tempo 133"
printf '%s' '{"format":"lyrane8-project","version":1,"music":{"slots":[]}}' |
    cmp -s - "$own/lr8_selftest_broken.lyrane" || fail "the broken project is not as written"
[ "$(head -c 12 "$own/lr8_selftest.mid" | od -An -tx1 | tr -d ' \n')" = 4d5468640000000600010006 ] ||
    fail "lr8_selftest.mid is no format 1 file of six tracks"
grep -q '"v3-bench:lyrane.v1.kbOctave": *"0"' "$own/lr8_selftest_storage.json" ||
    fail "the keyboard octave is not stored as 0"
for kept in current.lyrane state.json; do
    [ -f "$own/lr8_selftest_storage.recovery/$kept" ] || fail "no $kept in the recovery folder"
done
# The style the CHIP MODE step saved into the self-test folder and read back.
grep -q '"name": "Retro"' "$out/style_chip.json" || fail "no style_chip.json named Retro in the self-test folder"
[ -f "$out/style_test.json" ] || fail "no style_test.json in the self-test folder"
for picture in $pictures; do
    [ -s "$out/$picture.png" ] || fail "no $picture.png"
done
echo "self-test run: $judged steps, no failure"

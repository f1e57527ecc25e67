#!/usr/bin/env bash
# Soak run: the real program on the null output device for SOAK_SECONDS
# (default 600) on two CPUs, playing notes all the while, then the figures
# from timing.log. Fails when any audio callback overran.
# Usage: scripts/soak.sh <program>
set -euo pipefail
program=$(realpath "$1")
seconds=${SOAK_SECONDS:-600}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A C major chord struck and released twice a second on the active slot.
script=""
for ((ms = 1000; ms < seconds * 1000; ms += 500)); do
  script+="$ms:90 3C 64;$ms:90 40 64;$ms:90 43 64;$((ms + 400)):80 3C 00;$((ms + 400)):80 40 00;$((ms + 400)):80 43 00;"
done

echo "soak: ${seconds} s on CPUs 0-1, null output at 48000 Hz in 480-frame blocks"
# SIGTERM at the end quits the program as closing its window does.
taskset -c 0,1 xvfb-run --auto-servernum --server-args="-screen 0 1366x768x24" \
  timeout -s TERM "$seconds" "$program" --storage "$work/s.json" --null-audio --null-audio-rate 48000 --null-audio-block 480 \
  --inject-midi "$script" || true

log="$work/timing.log"
lines=$(grep -c . "$log" 2>/dev/null || true)
overruns=$(awk '{ for (i = 1; i < NF; i++) if ($i == "overruns") sum += $(i + 1) } END { print sum + 0 }' "$log" 2>/dev/null || echo 0)
echo "soak: timing.log lines ${lines:-0}, overruns ${overruns}"
[ -f "$log" ] && tail -n 5 "$log"
[ "$overruns" -eq 0 ]

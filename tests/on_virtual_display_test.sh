#!/bin/bash
# An interrupted on_virtual_display.sh leaves no X server and no file behind:
# interrupted while its server starts (a stand-in server that never gets
# ready) and while its command runs on a real one, by the terminal's
# interrupt to the whole run, a termination of the script or its command,
# and a hang-up to the whole run.
set -u
set -m  # each run in a process group of its own, as a terminal starts it
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $1" >&2
    failures=$((failures + 1))
}
# Waits up to 60 s (a loaded machine) for a condition to hold.
wait_for() {
    for _ in $(seq 600); do
        eval "$1" && return 0
        sleep 0.1
    done
    return 1
}

# A server that starts and never says it is ready, as a starved one.
mkdir -p "$scratch/slow_bin"
cat >"$scratch/slow_bin/Xvfb" <<STANDIN
#!/bin/sh
echo \$\$ >"$scratch/standin.pid"
exec sleep 600
STANDIN
chmod +x "$scratch/slow_bin/Xvfb"

# <signal> <to: group|script>: interrupted while the server starts.
while_starting() {
    local signal=$1 to=$2 files="$scratch/files_$1_$2"
    mkdir -p "$files"
    rm -f "$scratch/standin.pid"
    PATH="$scratch/slow_bin:$PATH" TMPDIR=$files "$here/on_virtual_display.sh" true &
    local run=$!
    wait_for '[ -s "$scratch/standin.pid" ]' || { fail "starting, $signal: no stand-in server"; kill -9 -- -"$run"; return; }
    local standin
    standin=$(cat "$scratch/standin.pid")
    if [ "$to" = group ]; then kill -"$signal" -- -"$run"; else kill -"$signal" "$run"; fi
    wait "$run"
    wait_for '! kill -0 "$standin" 2>/dev/null' || { fail "starting, $signal to the $to: the server is left"; kill -9 "$standin"; }
    [ -z "$(ls -A "$files")" ] || fail "starting, $signal to the $to: left $(ls -A "$files")"
}

# <signal> <to: group|command>: interrupted while the command runs.
while_running() {
    local signal=$1 to=$2 files="$scratch/files_run_$1_$2" shown="$scratch/display_$1_$2"
    mkdir -p "$files"
    TMPDIR=$files "$here/on_virtual_display.sh" sh -c 'echo "$DISPLAY" >"$0"; exec sleep 600' "$shown" &
    local run=$!
    wait_for '[ -s "$shown" ]' || { fail "running, $signal: the command never started"; kill -9 -- -"$run"; return; }
    local display
    display=$(cat "$shown")
    xdpyinfo -display "$display" >/dev/null 2>&1 || fail "running, $signal: no server on $display"
    if [ "$to" = group ]; then kill -"$signal" -- -"$run"; else kill -"$signal" "$run"; fi
    wait "$run"
    wait_for '! xdpyinfo -display "$display" >/dev/null 2>&1' || fail "running, $signal to the $to: $display is left"
    [ -z "$(ls -A "$files")" ] || fail "running, $signal to the $to: left $(ls -A "$files")"
}

while_starting INT group
while_starting TERM script
while_starting HUP group
while_running INT group
while_running TERM command
while_running HUP group
[ "$failures" -eq 0 ] || exit 1
echo "on_virtual_display: no server and no file left after any interruption"

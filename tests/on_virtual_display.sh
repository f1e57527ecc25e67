#!/bin/sh
# Runs a command on a virtual 1920 x 1080 display of its own and ends the
# display with it: on_virtual_display.sh <command> [argument...].
# A display number is taken by the X server that starts on it, at once and for
# itself, so runs that start at the same moment never share one (xvfb-run's
# own choice races). The numbers start at 100: the framework connects a
# program with no DISPLAY to :0, where a headless test must not find a
# window test's display.
set -u
ready=$(mktemp)
server=
# An interrupted run ends its server and removes its file as a finished one
# does: the server, started in the background, ignores the terminal's
# interrupt and would outlive the script.
end_server() {
    [ -z "$server" ] || kill "$server" 2>/dev/null
    rm -f "$ready"
}
trap end_server EXIT
trap 'end_server; trap - EXIT; exit 129' HUP
trap 'end_server; trap - EXIT; exit 130' INT
trap 'end_server; trap - EXIT; exit 143' TERM
display=100
while :; do
    : >"$ready"
    Xvfb ":$display" -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$ready" 2>/dev/null &
    server=$!
    # The server writes its number once it takes connections, or ends when
    # the number is taken; a loaded machine may take seconds to start it.
    tries=0
    while [ ! -s "$ready" ] && kill -0 "$server" 2>/dev/null && [ "$tries" -lt 600 ]; do
        tries=$((tries + 1))
        sleep 0.1
    done
    [ -s "$ready" ] && break
    kill "$server" 2>/dev/null
    server=
    display=$((display + 1))
    if [ "$display" -ge 200 ] || [ "$tries" -ge 600 ]; then
        echo "on_virtual_display: no X server started" >&2
        exit 1
    fi
done
export DISPLAY=":$display"
# The command takes this process's place, so that it gets signals (a timeout's
# kill) as it would unwrapped, and the shell's own background rules (SIGINT
# ignored) never reach it; a watcher ends the server once it has gone, or
# when a hang-up or termination meant for the whole run reaches the watcher
# itself (a hang-up only resets an X server). The watcher is one tail, which
# looks for the command once a second without starting a process each time.
command=$$
(
    watching=
    trap 'kill "$server" $watching 2>/dev/null; exit' HUP INT TERM
    tail --pid="$command" -f /dev/null &
    watching=$!
    wait "$watching"
    kill "$server"
) &
rm -f "$ready"
trap - EXIT HUP INT TERM
exec "$@"

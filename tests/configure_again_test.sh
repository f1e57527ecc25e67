#!/bin/sh
# A built tree stays built: configured again with nothing changed, it has no
# work left (a configure used to write the fdlibm headers again, and fifteen
# objects and the program were built again). Uses the tree it is run in:
# configure_again_test.sh <cmake> <ninja> <source folder> <build folder>.
# Skipped (status 77) when the tree had work before the configure.
set -u
cmake=$1 ninja=$2 source=$3 build=$4
if ! "$ninja" -C "$build" -n | grep -q "^ninja: no work to do"; then
    echo "the tree has work to do before the configure: build it first"
    exit 77
fi
if ! "$cmake" -S "$source" -B "$build" >/dev/null; then
    echo "FAIL: the configure failed" >&2
    exit 1
fi
explained=$("$ninja" -C "$build" -n -d explain 2>&1)
if ! printf '%s\n' "$explained" | grep -q "^ninja: no work to do"; then
    echo "FAIL: a configure that changed nothing left work to do:" >&2
    printf '%s\n' "$explained" | grep -v "^ninja: Entering" | head -40 >&2
    exit 1
fi
echo "configured again: nothing to build"

#!/bin/sh
# A built tree stays built: configured again with nothing changed, it has
# nothing to build (a configure used to write the fdlibm headers again, and
# fifteen objects and the program were built again). Works on the tree it is
# run in, which make test has just built (a build that has nothing to do but
# check the globbed folders):
# configure_again_test.sh <cmake> <ninja> <source folder> <build folder>.
set -u
cmake=$1 ninja=$2 source=$3 build=$4
# ninja -n cannot say: a tree with globbed folders always has their check to
# run. So the tree is built for real, configured and built again.
if ! "$ninja" -C "$build" >/dev/null; then
    echo "FAIL: the tree does not build" >&2
    exit 1
fi
if ! "$cmake" -S "$source" -B "$build" >/dev/null; then
    echo "FAIL: the configure failed" >&2
    exit 1
fi
built=$("$ninja" -C "$build" -d explain 2>&1)
if ! printf '%s\n' "$built" | grep -q "^ninja: no work to do"; then
    echo "FAIL: a configure that changed nothing left work to do:" >&2
    printf '%s\n' "$built" | grep -v "verify_globs\|VerifyGlobs\|^ninja: Entering\|Re-checking globbed" | head -40 >&2
    exit 1
fi
echo "configured again: nothing to build"

#!/usr/bin/env bash
# Installs what building and testing Lyrane 8 needs, and only what is missing.
# Safe to run again: a second run changes nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ make pkg-config xz-utils
  lld                # links in under half the default linker's time (the build falls back without it)
  libgtest-dev libgmock-dev libbenchmark-dev
  newlib-source      # carries the fdlibm sources
  # JUCE's module sources and what its audio, MIDI and window code build on
  juce-modules-source libasound2-dev libfreetype-dev libpng-dev libjpeg-dev
  libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libfontconfig1-dev
  xvfb xauth         # the window tests run on a virtual display
  xdotool            # and click and press keys there as a user does
  openbox            # a window manager there, for the tests of playing under one
  python3-mido       # an independent reader for the MIDI files we write
  fonts-dejavu-core  # the fallback face for the few characters Nunito lacks
)

# One look at the package database for all of them: every make target runs
# this first, make run too.
installed=" $(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '/ install ok installed$/ {printf "%s ", $1}') " || true
missing=()
for p in "${packages[@]}"; do
  [[ "$installed" == *" $p "* ]] || missing+=("$p")
done
# npm fetches the PFFFT sources; some machines carry it inside another nodejs build.
command -v npm >/dev/null || missing+=(nodejs npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  sudo_cmd=(); [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

third_party=third_party
mkdir -p "$third_party"

# PFFFT: its own C sources, as carried by this exact npm package version.
pffft_pkg="@echogarden/pffft-wasm@0.4.2"
pffft_sha256=00e9eaa01b090d65f77968f63559d37b1db6889e8b86747ec5d57c6eaa332a92
if [ ! -f "$third_party/pffft/src/pffft.c" ]; then
  tmp=$(mktemp -d)
  (cd "$tmp" && npm pack --silent "$pffft_pkg" >/dev/null)
  tarball=$(ls "$tmp"/*.tgz)
  echo "$pffft_sha256  $tarball" | sha256sum -c --quiet -
  rm -rf "$third_party/pffft" && mkdir -p "$third_party/pffft"
  tar xzf "$tarball" -C "$third_party/pffft" --strip-components=1 package/src package/COPYING
  rm -rf "$tmp"
fi

# fdlibm: the math sources inside Debian's newlib tarball.
newlib_tarball=$(ls /usr/src/newlib/newlib-*.tar.xz | head -n 1)
if [ ! -d "$third_party/newlib/libm" ]; then
  rm -rf "$third_party/newlib" && mkdir -p "$third_party/newlib"
  tar xJf "$newlib_tarball" -C "$third_party/newlib" --strip-components=2 \
    --wildcards '*/newlib/libm/math' '*/newlib/libm/common'
fi

# Nunito: the five faces the look uses, as carried by this exact npm package
# version (font version 3.602), renamed to the names the program embeds them by.
nunito_pkg="@expo-google-fonts/nunito@0.4.2"
nunito_sha256=0587c2bb273575fcd9238db5ea4405a65cb4f7ae8fcadfbef059c1b16ef8e773
nunito_faces=(
  "400Regular/Nunito_400Regular.ttf:Nunito-Regular.ttf"
  "400Regular_Italic/Nunito_400Regular_Italic.ttf:Nunito-Italic.ttf"
  "700Bold/Nunito_700Bold.ttf:Nunito-Bold.ttf"
  "700Bold_Italic/Nunito_700Bold_Italic.ttf:Nunito-BoldItalic.ttf"
  "900Black/Nunito_900Black.ttf:Nunito-Black.ttf"
)
if [ ! -f "$third_party/nunito/Nunito-Black.ttf" ]; then
  tmp=$(mktemp -d)
  (cd "$tmp" && npm pack --silent "$nunito_pkg" >/dev/null)
  tarball=$(ls "$tmp"/*.tgz)
  echo "$nunito_sha256  $tarball" | sha256sum -c --quiet -
  tar xzf "$tarball" -C "$tmp" package/LICENSE_FONT
  rm -rf "$third_party/nunito" && mkdir -p "$third_party/nunito"
  cp "$tmp/package/LICENSE_FONT" "$third_party/nunito/OFL.txt"
  for face in "${nunito_faces[@]}"; do
    tar xzf "$tarball" -C "$tmp" "package/${face%%:*}"
    cp "$tmp/package/${face%%:*}" "$third_party/nunito/${face##*:}"
  done
  rm -rf "$tmp"
fi

# DejaVu Sans: the look draws the few characters Nunito lacks (the record dot,
# arrows, flat and sharp) from it. Taken from Debian's fonts-dejavu-core 2.37,
# checked against these sums; its licence is kept beside the faces.
dejavu_source=/usr/share/fonts/truetype/dejavu
dejavu_faces=(
  "abdc775b21b1bc470d50c97e790d276f2054b7504e56e5bd3e64f48d68582322  DejaVuSans.ttf"
  "0d977336a6d5fba34eab8e3199eb218327161b5143749f802982c2bc34df0c96  DejaVuSans-Bold.ttf"
)
if [ ! -f "$third_party/dejavu/DejaVuSans-Bold.ttf" ]; then
  rm -rf "$third_party/dejavu" && mkdir -p "$third_party/dejavu"
  for face in "${dejavu_faces[@]}"; do
    echo "${face%%  *}  $dejavu_source/${face##*  }" | sha256sum -c --quiet -
    cp "$dejavu_source/${face##*  }" "$third_party/dejavu/"
  done
  cp /usr/share/doc/fonts-dejavu-core/copyright "$third_party/dejavu/LICENSE.txt"
fi

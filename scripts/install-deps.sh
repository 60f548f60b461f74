#!/usr/bin/env bash
# Installs the Debian packages that are missing for building (and, with --test, for testing).
# Idempotent: when everything is present it only checks and returns.
# Usage: scripts/install-deps.sh [--test]
set -euo pipefail
source "$(dirname "$0")/script-args.sh"
answer_help "$@"
with_tests=0
case $# in
0) ;;
1) [[ $1 == --test ]] && with_tests=1 || refuse_argument "$1" ;;
*) refuse_argument "$2" "one argument at most" ;;
esac

build_packages=(
  build-essential cmake ninja-build pkg-config
  libjpeg62-turbo-dev libpng-dev zlib1g-dev libtiff-dev libopenjp2-7-dev libgif-dev libisal-dev
  libdeflate-dev liblcms2-dev
  libwxgtk3.2-dev libgtk-3-dev libxi-dev libx11-dev
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth clang libclang-rt-14-dev clang-format
  imagemagick libjpeg-turbo-progs libopenjp2-tools giflib-tools libtiff-tools gifsicle netpbm
  # Whole programs driven through their accessibility tree: a private D-Bus session, the AT-SPI
  # registry, the Python bindings that read the tree, and a window manager for placement and raise.
  at-spi2-core dbus-x11 python3-pyatspi gir1.2-atspi-2.0 openbox
  # GTK itself for the drives, to measure a control's text as the theme draws it.
  gir1.2-gtk-3.0
  # The display's windows and their stacking (xwininfo, xprop), and a window of another program.
  x11-utils
)

wanted=("${build_packages[@]}")
if ((with_tests)); then
  wanted+=("${test_packages[@]}")
fi

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

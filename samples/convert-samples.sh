#!/usr/bin/env bash
# Converts every bundled sample with QvConsole of the given build folder to every target (JPEG,
# JPEG 2000, PNG with 8 and with 24 bits, GIF) into a fresh output folder, and shows the sizes.
# Usage: samples/convert-samples.sh BUILD_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../scripts/script-args.sh"
folder_argument build "" "$@"
build="$(cd "$build" && pwd)"
qv="$build/bin/QvConsole"
if [[ ! -x "$qv" ]]; then
  echo "convert-samples.sh: $qv is missing; build the project first" >&2
  exit 1
fi
out="$build/sample-output"
rm -rf "$out"
mkdir -p "$out"

runs=0
failed=0
convert() { # input, output file, extra options...
  local input="$1" output="$2"
  shift 2
  runs=$((runs + 1))
  # The conversion lines only; the banner and the echo repeat for every run.
  "$qv" "/i:$input" "/o:$output" "$@" | grep -E '^(Lese|Schreibe|FEHLER)' | sed "s|$here/images/||; s|$out/||"
  local rc=${PIPESTATUS[0]}
  if [[ $rc -ne 0 ]]; then failed=$((failed + 1)); fi
}

for input in "$here"/images/*; do
  base="$(basename "$input")"
  stem="${base%.*}-${base##*.}" # landscape.jpg -> landscape-jpg, so same-named samples stay apart
  convert "$input" "$out/$stem.jpg" /q:60
  convert "$input" "$out/$stem.j2k" /q:60
  convert "$input" "$out/$stem-8.png" /bits:8
  convert "$input" "$out/$stem-24.png" /bits:24
  convert "$input" "$out/$stem.gif"
done

echo
echo "Samples:"
ls -l "$here"/images/
echo
echo "Converted into $out:"
ls -l "$out"
echo
echo "$((runs - failed)) of $runs conversions done, $failed failed."
[[ $failed -eq 0 ]] || exit 2

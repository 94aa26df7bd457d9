#!/usr/bin/env bash
# The animated pictures and sprite sheets ombrelia-cli writes open in another
# program: a WZL of conformance pictures (with and without alpha) at offsets
# of their own is written as WebP, GIF and APNG, and ImageMagick's identify
# must read each: every frame of the WebP and the GIF on a canvas of one size,
# and the APNG's default picture (the first frame) at that size too. The
# sprite sheet must be read at the size its atlas gives.
#
# usage: AnimationReadByImageMagick.sh OMBRELIA_CLI CORPORA_DIR
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/ImageMagickSetup.sh"

# Five frames of 32 x 32, each at an offset of its own from the standing point.
frames="$work/frames"
mkdir -p "$frames/Placements"
offsets=("-16 -32" "-10 -30" "-20 -28" "0 0" "-40 -8")
i=0
for picture in basn6a08 basn2c08 basn3p08 basn4a08 basn0g08; do
  cp "$corpora/pngsuite/$picture.png" "$frames/f$i.png"
  read -r x y <<<"${offsets[$i]}"
  printf '%s\n%s\n' "$x" "$y" >"$frames/Placements/f$i.txt"
  i=$((i + 1))
done
"$cli" new "$work/walk.wzl" --kind wzl >/dev/null
"$cli" import "$work/walk.wzl" "$frames" >/dev/null

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The canvas covers x from -40 to 32 and y from -32 to 32: 72 x 64, twice
# that at --scale 2.
for format in webp gif png; do
  out="$work/walk.$format"
  "$cli" animate "$work/walk.wzl" 0-4 "$out" --fps 12 --scale 2 >/dev/null
  sizes=$(identify -format '%W %H\n' "$out") || { fail "identify cannot read walk.$format"; continue; }
  count=$(grep -c . <<<"$sizes")
  expected=5
  [ "$format" = png ] && expected=1  # without ffmpeg identify reads an APNG's default picture only
  [ "$count" -eq "$expected" ] || fail "walk.$format: $count frames, not $expected"
  if [ "$(sort -u <<<"$sizes")" != "144 128" ]; then
    fail "walk.$format: canvas $(sort -u <<<"$sizes" | tr '\n' ' '), not 144 128"
  fi
done

"$cli" sheet "$work/walk.wzl" 0-4 "$work/sheet.png" --padding 1 >/dev/null
size=$(identify -format '%w %h' "$work/sheet.png") || fail "identify cannot read the sheet"
atlas=$(tr -d ' \n' <"$work/sheet.json")
grep -q "\"size\":{\"w\":${size% *},\"h\":${size#* }}" <<<"$atlas" || fail "the sheet is $size, not the atlas's size"

if [ "$failures" -gt 0 ]; then
  echo "$failures checks failed" >&2
  exit 1
fi
echo "animations and the sheet read by ImageMagick"

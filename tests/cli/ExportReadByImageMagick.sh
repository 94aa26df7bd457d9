#!/usr/bin/env bash
# The pictures ombrelia-cli exports open in another program: libraries of
# every depth (WIL of 8, 16, 24 and 32 bits, and a WZL and a package holding
# pictures of every depth and one with an alpha channel, which they keep as an
# alpha plane) are exported as PNG, BMP and TGA, and ImageMagick's identify
# must read every file at the size the library gives for the image; the PNG
# and TGA files of an image with an alpha plane must carry an alpha channel.
#
# usage: ExportReadByImageMagick.sh OMBRELIA_CLI CORPORA_DIR
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/ImageMagickSetup.sh"

# Pictures to import, from the public conformance sets: 1, 4 and 8 bits with
# a palette, 16, 24 and 32 bits, a single pixel, and red, green, blue and
# alpha.
sources="$work/pictures"
mkdir -p "$sources"
cp "$corpora/bmpsuite/g/pal8.bmp" "$corpora/bmpsuite/g/pal4.bmp" "$corpora/bmpsuite/g/rgb16-565.bmp" \
  "$corpora/bmpsuite/g/rgb24.bmp" "$corpora/bmpsuite/g/rgb32.bmp" \
  "$corpora/pngsuite/s01n3p01.png" "$corpora/pngsuite/s07n3p02.png" "$corpora/pngsuite/basn6a08.png" "$sources/"

libraries=()
for depth in 8 16 24 32; do
  libraries+=("$work/w$depth.wil")
  "$cli" new "$work/w$depth.wil" --kind wil --depth "$depth" >/dev/null
done
libraries+=("$work/all.wzl" "$work/all.Pak")
"$cli" new "$work/all.wzl" --kind wzl >/dev/null
"$cli" new "$work/all.Pak" --kind pak >/dev/null
for library in "${libraries[@]}"; do
  "$cli" import "$library" "$sources" >/dev/null
done

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

alphaPlanes=0
for library in "${libraries[@]}"; do
  name=$(basename "$library")
  # number, width, height and alpha (yes or no) of every image
  rows=$("$cli" list "$library" | awk 'NR > 1 { print $1, $2, $3, $8 }')
  [ -n "$rows" ] || fail "$name: no images"
  for format in png bmp tga; do
    out="$work/out/$name-$format"
    "$cli" export "$library" "$out" --format "$format" >/dev/null
    extension=${format^^}
    while read -r index width height alpha; do
      file=$(printf '%s/%05d.%s' "$out" "$index" "$extension")
      if [ ! -f "$file" ]; then
        fail "$name: $file was not written"
        continue
      fi
      # %A makes identify decode the whole file, not only its header; a
      # warning counts as an error.
      if ! seen=$(identify -regard-warnings -format '%w %h %A' "$file" 2>"$work/identify.err"); then
        fail "$name: identify cannot read $file (it ends with an error)$(sed 's/^/: /' "$work/identify.err")"
        continue
      fi
      read -r seen_width seen_height seen_alpha <<<"$seen"
      if [ -s "$work/identify.err" ]; then
        fail "$name: identify complains about $file: $(cat "$work/identify.err")"
      fi
      if [ "$seen_width x $seen_height" != "$width x $height" ]; then
        fail "$name: $file is ${seen_width}x$seen_height, the image ${width}x$height"
      fi
      if [ "$alpha" = yes ] && [ "$format" != bmp ]; then
        [ "$format" = png ] && alphaPlanes=$((alphaPlanes + 1))
        case "$seen_alpha" in
          True | Blend | Activate | On | Set) ;;
          *) fail "$name: $file has no alpha channel (identify: $seen_alpha), the image has an alpha plane" ;;
        esac
      fi
    done <<<"$rows"
  done
done

# The WZL and the package each keep the picture with alpha as an alpha plane.
if [ "$alphaPlanes" -lt 2 ]; then
  fail "only $alphaPlanes images with an alpha plane were exported as PNG"
fi
if [ "$failures" -gt 0 ]; then
  echo "$failures files were not read as written" >&2
  exit 1
fi
echo "every exported picture read by identify at its size"

#!/usr/bin/env bash
# Redraws the product logo and the icons made from it:
#   logo.png     180x180, the in-app logo at the largest size the screens
#                show it, and logo@2x.png at 360x360 for screens at a scale
#                of 2 (Qt picks it by the name): read without being scaled
#                on the UI thread
#   hicolor/NxN/apps/halvane.png  the Linux desktop icon in the icon theme's
#                sizes (16 to 256), installed under share/icons/hicolor
#   halvane.ico  16..256, the Windows executable icon
# Needs ImageMagick (6 or 7) and the DejaVu fonts.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"

if command -v magick >/dev/null 2>&1; then
  im=(magick)
else
  im=(convert)
fi
if ! "${im[@]}" -version 2>/dev/null | grep -q ImageMagick; then
  echo "make-logo.sh: ImageMagick is needed (apt-get install imagemagick)" >&2
  exit 1
fi

# Drawn at twice the largest size and scaled down, so edges stay smooth.
size=1024
radius=$((size * 22 / 100))
letter_height=$((size * 46 / 100))
from='#6011EE'
to='#7C3AED'

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
master="$work/master.png"

# The letter is trimmed to its ink before placing it, so it sits in the optical
# centre rather than the centre of the font's line box.
"${im[@]}" -background none -fill white -font DejaVu-Sans-Bold -pointsize $((size * 2)) \
  label:H -trim +repage -resize "x${letter_height}" "$work/letter.png"

"${im[@]}" -size "${size}x${size}" -define gradient:direction=SouthEast "gradient:${from}-${to}" \
  \( -size "${size}x${size}" xc:none -fill white \
     -draw "roundrectangle 0,0,$((size - 1)),$((size - 1)),${radius},${radius}" \) \
  -alpha set -compose DstIn -composite \
  "$work/letter.png" -gravity center -compose Over -composite \
  "$master"

# No timestamps or tool comments, so an unchanged drawing gives unchanged files.
png_out=(-depth 8 -strip -define 'png:exclude-chunks=date,time' -define png:color-type=6)

"${im[@]}" "$master" -filter Lanczos -resize 180x180 "${png_out[@]}" logo.png
"${im[@]}" "$master" -filter Lanczos -resize 360x360 "${png_out[@]}" logo@2x.png
for s in 16 32 48 64 128 256; do
  mkdir -p "hicolor/${s}x${s}/apps"
  "${im[@]}" "$master" -filter Lanczos -resize "${s}x${s}" "${png_out[@]}" "hicolor/${s}x${s}/apps/halvane.png"
done

ico_sizes=(16 24 32 48 64 128 256)
ico_args=()
for s in "${ico_sizes[@]}"; do
  ico_args+=(\( -clone 0 -filter Lanczos -resize "${s}x${s}" \))
done
"${im[@]}" "$master" "${ico_args[@]}" -delete 0 -depth 8 -strip halvane.ico

echo "wrote logo.png, logo@2x.png, hicolor/*/apps/halvane.png and halvane.ico in $here"

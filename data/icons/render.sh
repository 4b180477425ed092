#!/bin/sh
# Renders the PNG icons from velkora.svg (needs librsvg2-bin and imagemagick). The PNGs are
# committed, so building never needs these tools.
set -eu
cd "$(dirname "$0")"
for size in 32 48 128; do
    rsvg-convert -w "$size" -h "$size" velkora.svg -o "/tmp/velkora-$size.png"
    convert "/tmp/velkora-$size.png" -colors 256 "PNG8:velkora-$size.png"
done
# Windows' icon: the three PNGs as they are, in one .ico (PNG entries, Windows Vista on).
convert velkora-32.png velkora-48.png velkora-128.png velkora.ico

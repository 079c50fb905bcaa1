#!/bin/sh
# Renders the PNG sizes of Pelterra's icon from data/icons/org.pelterra.pelterra.svg, through
# GdkPixbuf's SVG loader (Debian's own Python has its bindings). Run it after changing the SVG
# and commit the PNGs with it.
set -eu
cd "$(dirname "$0")/../data/icons"
for size in 16 24 32 48 64 128 256; do
  /usr/bin/python3 - org.pelterra.pelterra.svg "org.pelterra.pelterra-$size.png" "$size" <<'PY'
import sys

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402

svg, png, size = sys.argv[1], sys.argv[2], int(sys.argv[3])
GdkPixbuf.Pixbuf.new_from_file_at_size(svg, size, size).savev(png, "png", [], [])
PY
done

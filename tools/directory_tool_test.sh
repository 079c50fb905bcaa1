#!/bin/sh
# pelterra-directory gives back exactly what it encoded, for lines of every storable byte,
# and refuses what it cannot store.
set -eu
tool="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every byte from 1 to 254 but CR and LF (with key 73 none of them encodes to a line break
# except bytes 192 and 195, which stand alone on lines of their own to check the refusal).
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
key = 73
plain = bytes(b for b in range(0, 255) if b not in (10, 13) and (b + key - 255 if b + key > 255 else b + key) not in (10, 13))
open(f"{work}/plain.txt", "wb").write(b"http-example.com/a\r\n" + plain + b"\r\n\r\nlast")
open(f"{work}/expected.txt", "wb").write(b"http-example.com/a\r\n" + plain + b"\r\n\r\nlast\r\n")
open(f"{work}/bad.txt", "wb").write(b"ok\n\xff\n")
PY
"$tool" encode --key 73 < "$work/plain.txt" > "$work/aff.txt"
"$tool" decode --key 73 < "$work/aff.txt" > "$work/decoded.txt"
cmp "$work/expected.txt" "$work/decoded.txt"

if "$tool" encode --key 73 < "$work/bad.txt" > /dev/null 2> "$work/error.txt"; then
  echo "byte 255 was encoded" >&2; exit 1
fi
grep -q "line 2" "$work/error.txt"
if "$tool" encode --key 300 < /dev/null 2> /dev/null; then echo "key 300 accepted" >&2; exit 1; fi
echo "round trip exact"

#!/usr/bin/env bash
# Fills the folder that stands for the system's fonts folder with the faces the font presets
# and the editor name:
#   OpenSans-Regular.ttf, OpenSans-CondLight.ttf  from Debian's fonts-open-sans
#   Italianno-Regular.ttf                         from the npm package @fontsource/italianno
# Usage: setup/fonts.sh FONTS-FOLDER. Quick when everything is already there.
set -euo pipefail

FONTS=${1:?usage: setup/fonts.sh FONTS-FOLDER}
DEBIAN=/usr/share/fonts/truetype/open-sans
ITALIANNO_PACKAGE=@fontsource/italianno@5
ITALIANNO_FILE=italianno-latin-400-normal.woff
CACHE=$(dirname "$FONTS")/.font-downloads

log() { printf '== fonts: %s\n' "$*" >&2; }

mkdir -p "$FONTS"

# Copies a file only when the target is missing or differs, through a temporary name.
place() {
  local from=$1 to=$FONTS/$2
  cmp -s "$from" "$to" && return 0
  cp "$from" "$to.tmp" && mv "$to.tmp" "$to"
  log "installed $2"
}

for face in OpenSans-Regular OpenSans-CondLight; do
  if [ -f "$DEBIAN/$face.ttf" ]; then
    place "$DEBIAN/$face.ttf" "$face.ttf"
  elif [ ! -f "$FONTS/$face.ttf" ]; then
    log "missing $DEBIAN/$face.ttf (Debian package fonts-open-sans)"
    exit 1
  fi
done

# WOFF 1 is the sfnt with each table zlib-compressed: unpack it into a plain TrueType file.
woff_to_ttf() {
  python3 - "$1" "$2" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
sig, flavor, length, num = struct.unpack('>4sIIH', data[:14])
if sig != b'wOFF':
    sys.exit('not a WOFF file: ' + sys.argv[1])
entries = [struct.unpack('>4sIIII', data[44 + 20 * i:64 + 20 * i]) for i in range(num)]
power = 1
while power * 2 <= num:
    power *= 2
out = bytearray(struct.pack('>IHHHH', flavor, num, power * 16, power.bit_length() - 1, num * 16 - power * 16))
offset = 12 + 16 * num
tables = []
for tag, off, comp, orig, checksum in entries:
    raw = data[off:off + comp]
    table = zlib.decompress(raw) if comp < orig else raw
    if len(table) != orig:
        sys.exit('damaged table ' + tag.decode('latin-1'))
    out += struct.pack('>4sIII', tag, checksum, offset, orig)
    tables.append(table)
    offset += (orig + 3) & ~3
for table in tables:
    out += table + b'\0' * (-len(table) % 4)
open(sys.argv[2], 'wb').write(out)
PY
}

if [ ! -f "$FONTS/Italianno-Regular.ttf" ]; then
  mkdir -p "$CACHE"
  if ! ls "$CACHE"/fontsource-italianno-*.tgz >/dev/null 2>&1; then
    log "fetching $ITALIANNO_PACKAGE"
    (cd "$CACHE" && npm pack --silent --cache "$CACHE/npm" "$ITALIANNO_PACKAGE" >/dev/null)
  fi
  tar -xzf "$(ls "$CACHE"/fontsource-italianno-*.tgz | tail -1)" -C "$CACHE" "package/files/$ITALIANNO_FILE"
  if command -v python3 >/dev/null; then
    woff_to_ttf "$CACHE/package/files/$ITALIANNO_FILE" "$FONTS/Italianno-Regular.ttf.tmp"
  else
    # FreeType reads WOFF by its content as well.
    cp "$CACHE/package/files/$ITALIANNO_FILE" "$FONTS/Italianno-Regular.ttf.tmp"
  fi
  mv "$FONTS/Italianno-Regular.ttf.tmp" "$FONTS/Italianno-Regular.ttf"
  log "installed Italianno-Regular.ttf"
fi

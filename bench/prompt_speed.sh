#!/usr/bin/env bash
# Times start-up + Q on freedoom2.wad, and B (a new main WAD built from the
# master directory) compared with cp of the same file, in the same run.
# Usage: bench/prompt_speed.sh [build-dir] [runs]   (default: build, 20)
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$src/build}" && pwd)"
runs="${2:-20}"
vek2="$build/vek2"
wad="${FREEDOOM2:-/usr/share/games/doom/freedoom2.wad}"
[ -x "$vek2" ] || { echo "no $vek2: build first (cmake --build build)"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
export VEK2_VIDEO=headless

now() { date +%s%N; }
# Median of the run times, in milliseconds with one decimal.
median() { sort -n | awk '{a[NR]=$1} END {m=a[int((NR+1)/2)]; printf "%.1f", m/1e6}'; }

# The commands come from files, so that no pipeline's extra process is timed.
printf 'Q\n' >quit.txt
printf 'B NEW.WAD\nQ\n' >build.txt
startup=() build=() copy=()
# Each timed run starts after the last output is removed and the disk is
# synced, so that no run pays for the one before it.
for _ in $(seq "$runs"); do
  t0=$(now); "$vek2" +reminder1 -w "$wad" <quit.txt >/dev/null; t1=$(now)
  startup+=($((t1 - t0)))
  sync
  t0=$(now); "$vek2" +reminder1 -w "$wad" <build.txt >/dev/null; t1=$(now)
  build+=($((t1 - t0)))
  rm -f NEW.WAD
  sync
  t0=$(now); cp "$wad" COPY.WAD; t1=$(now)
  copy+=($((t1 - t0)))
  rm -f COPY.WAD
  sync
done
s=$(printf '%s\n' "${startup[@]}" | median)
b=$(printf '%s\n' "${build[@]}" | median)
c=$(printf '%s\n' "${copy[@]}" | median)
echo "freedoom2.wad, median of $runs runs"
echo "  start-up + Q:           $s ms"
echo "  B (start-up + build):   $b ms"
echo "  B less start-up:        $(awk -v b="$b" -v s="$s" 'BEGIN {printf "%.1f", b - s}') ms"
echo "  cp of the same file:    $c ms"
echo "  ratio B / cp:           $(awk -v b="$b" -v c="$c" 'BEGIN {printf "%.2f", b / c}')"

# B over a patch WAD that replaces every sixth lump of the file (546 of them):
# the copy then goes in a thousand short runs between the patch's lumps.
if command -v python3 >/dev/null; then
  python3 - "$wad" <<'PY'
import struct, sys
from collections import Counter
d = open(sys.argv[1], 'rb').read()
n, off = struct.unpack('<ii', d[4:12])
entries = [struct.unpack('<ii8s', d[off + 16 * i:off + 16 * i + 16]) for i in range(n)]
counts = Counter(e[2] for e in entries)
levelish = (b'MAP', b'THINGS', b'LINEDEFS', b'SIDEDEFS', b'VERTEXES', b'SEGS', b'SSECTORS',
            b'NODES', b'SECTORS', b'REJECT', b'BLOCKMAP')
picked = [(name, d[pos:pos + size]) for i, (pos, size, name) in enumerate(entries)
          if i % 6 == 0 and size > 0 and counts[name] == 1
          and not name.rstrip(b'\0').startswith(levelish)]
out, directory = bytearray(b'PWAD' + bytes(8)), b''
for name, data in picked:
    directory += struct.pack('<ii8s', len(out), len(data), name)
    out += data
struct.pack_into('<ii', out, 4, len(picked), len(out))
open('SCATTER.WAD', 'wb').write(out + directory)
PY
  patched=()
  for _ in $(seq "$runs"); do
    sync
    t0=$(now); "$vek2" +reminder1 -w "$wad" -pw SCATTER.WAD <build.txt >/dev/null; t1=$(now)
    patched+=($((t1 - t0)))
    rm -f NEW.WAD
  done
  echo "  B with a scattered patch: $(printf '%s\n' "${patched[@]}" | median) ms"
fi

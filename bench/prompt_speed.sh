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

#!/usr/bin/env bash
# Installs what is missing, builds vek2 and starts it in the current directory.
# Without a -w/-main option and without a DOOM2.WAD here (any case), the main
# WAD is Debian's freedoom2.wad. Further arguments pass through.
set -euo pipefail
src="$(cd "$(dirname "$0")" && pwd)"
"$src/scripts/deps.sh" run
cmake -S "$src" -B "$src/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$src/build" --target vek2
args=("$@")
have_main=0
for a in "${args[@]}"; do
  case "${a,,}" in -w|+w|-main|+main) have_main=1 ;; esac
done
if [ $have_main -eq 0 ] && ! ls | grep -qix 'doom2.wad'; then
  args=(-w /usr/share/games/doom/freedoom2.wad "${args[@]}")
fi
exec "$src/build/vek2" "${args[@]}"

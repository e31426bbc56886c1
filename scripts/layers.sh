#!/usr/bin/env bash
# Checks the layer rule: no module includes a header of a module above it,
# and no module's library needs a symbol that only a module above it defines.
# Usage: scripts/layers.sh [build directory]   (the symbol check needs one)
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(platform memory wad gfx ui level vocab editor shell)
build=${1:-}
bad=0
rank() { local i; for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && echo "$i" && return; done; echo -1; }

# Includes: "module/header.h" of a module ranked above the including file's.
for i in "${!layers[@]}"; do
  m=${layers[$i]}
  for f in "$m"/*.cpp "$m"/*.h; do
    [ -e "$f" ] || continue
    while IFS= read -r inc; do
      r=$(rank "${inc%%/*}")
      if [ "$r" -gt "$i" ]; then
        echo "$f includes $inc, a module above $m"
        bad=1
      fi
    done < <(sed -n 's|^#include "\([a-z]*/[^"]*\)".*|\1|p' "$f")
  done
done

# Symbols: what each module's archive needs against what the ones above define.
if [ -n "$build" ]; then
  defined() { nm -C --defined-only "$build/libvek2_$1.a" 2>/dev/null | awk '$2 ~ /^[TDBR]$/ { $1 = ""; $2 = ""; sub(/^  /, ""); print }' | sort -u; }
  for i in "${!layers[@]}"; do
    m=${layers[$i]}
    needed=$(nm -C --undefined-only "$build/libvek2_$m.a" 2>/dev/null | awk '$1 == "U" { $1 = ""; sub(/^ /, ""); print }' | sort -u)
    [ -n "$needed" ] || continue
    for ((j = i + 1; j < ${#layers[@]}; j++)); do
      up=${layers[$j]}
      while IFS= read -r sym; do
        [ -n "$sym" ] || continue
        echo "$m uses $sym, defined in $up above it"
        bad=1
      done < <(comm -12 <(echo "$needed") <(defined "$up"))
    done
  done
fi
if [ "$bad" -ne 0 ]; then
  echo "The layers, from the bottom: ${layers[*]}. See HACKING.md."
  exit 1
fi
echo "Layers hold."

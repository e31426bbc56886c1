#!/usr/bin/env bash
# Runs the libFuzzer targets of fuzz/ (built in build-fuzz with clang) on
# their corpora, as many at a time as there are processors, and reports the
# executions and the coverage. The corpora grow in build-fuzz/corpus and the
# executions of every part are added up in build-fuzz/campaign.tsv, so that a
# campaign can run in several parts.
#
# Usage: scripts/fuzz/campaign.sh [-t SECONDS] [-j JOBS] [--ci] [TARGET...]
#   -t SECONDS  time of each target in this part (default 600)
#   -j JOBS     targets running at once (default: the number of processors)
#   --ci        the short pass of CI: 5 seconds a target, the regression
#               inputs of fuzz/regressions replayed first, nothing recorded
#   TARGET      fuzz_wad, fuzz_level, ... (default: all of them)
# Findings (crash-*, leak-*, timeout-*, oom-*) land in build-fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/../.."
secs=600 jobs=$(nproc) ci=0 targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    -t) secs=$2; shift 2 ;;
    -j) jobs=$2; shift 2 ;;
    --ci) ci=1; secs=5; shift ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

out=build-fuzz
if [ ! -f $out/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B $out -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEK2_FUZZ=ON
fi
cmake --build $out -j "$jobs" --target "${targets[@]}"
python3 scripts/fuzz/make_corpora.py $out/corpus >/dev/null
mkdir -p $out/findings $out/logs
export VEK2_FUZZ_FINDINGS=$out/findings

# Leak checks stay on: the targets give back the program's heap after each
# input, so what remains is a real leak.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

dict_of() {
  case "$1" in
    fuzz_config) echo fuzz/dict/config.dict ;;
    fuzz_script) echo fuzz/dict/script.dict ;;
    *) echo fuzz/dict/wad.dict ;;
  esac
}
maxlen_of() {
  case "$1" in
    fuzz_config|fuzz_script) echo 4096 ;;
    *) echo 65536 ;;
  esac
}

run_one() {
  local t=$1 log=$out/logs/$1.log
  # The short pass keeps its own logs, so that it may run beside a campaign.
  [ $ci = 1 ] && log=$out/logs/$1.ci.log
  if [ $ci = 1 ] && [ -d fuzz/regressions/$t ] && ls fuzz/regressions/$t/* >/dev/null 2>&1; then
    $out/$t -runs=1 fuzz/regressions/$t/* >"$log.regress" 2>&1 ||
      { echo "$t: a regression input fails"; tail -40 "$log.regress"; return 1; }
  fi
  local status=0
  $out/$t -max_total_time="$secs" -timeout=20 -rss_limit_mb=2560 -max_len="$(maxlen_of "$t")" \
    -dict="$(dict_of "$t")" -print_final_stats=1 -artifact_prefix=$out/findings/$t- \
    $out/corpus/$t >"$log" 2>&1 || status=$?
  local execs cov
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -ao 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  if [ $ci = 0 ]; then
    printf '%s\t%s\t%s\t%s\t%s\n' "$(date -u +%FT%TZ)" "$t" "${execs:-0}" "${cov:-0}" "$status" \
      >>$out/campaign.tsv
  fi
  if [ $status -ne 0 ]; then
    echo "$t: FINDING (exit $status), see $log"
    grep -aE 'ERROR|SUMMARY|runtime error|saved level|Test unit written' "$log" | head -20
    return 1
  fi
  echo "$t: ${execs:-0} executions, coverage ${cov:-0} edges"
}
export -f run_one dict_of maxlen_of
export out secs ci

failed=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}' || failed=1

if [ $ci = 0 ] && [ -f $out/campaign.tsv ]; then
  echo
  echo "All parts so far (build-fuzz/campaign.tsv):"
  awk -F'\t' '{ e[$2] += $3; c[$2] = $4; p[$2]++ } END {
    for (t in e) printf "  %-14s %12d executions in %d parts, last coverage %d edges\n", t, e[t], p[t], c[t] }' \
    $out/campaign.tsv | sort
fi
exit $failed

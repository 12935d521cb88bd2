#!/usr/bin/env bash
# Runs the libFuzzer targets of a clang build (the asan preset builds them):
#   tests/fuzz/run.sh BUILD_DIR SECONDS [TARGET...]     TARGET: scene settings scenario flags
# Each target starts from its seed corpus: the shipped content and the tests' files of its
# kind, plus tests/fuzz/corpus/TARGET (hand-written seeds and every input that ever crashed).
# New inputs and crash files go to a scratch folder, printed at the end; a crash file belongs
# in tests/fuzz/corpus/TARGET once its fault is mended. Exit 1 when any target crashed.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:?usage: tests/fuzz/run.sh BUILD_DIR SECONDS [TARGET...]}
seconds=${2:?usage: tests/fuzz/run.sh BUILD_DIR SECONDS [TARGET...]}
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(scene settings scenario flags)
work=$(mktemp -d "${TMPDIR:-/tmp}/groundwork-fuzz-run-XXXXXX")

seeds() {
  case "$1" in
    scene) find content tests -name '*.json' ! -name scenes.json ! -name 'settings.json*' ;;
    settings) find tests -name 'settings.json*' ;;
    scenario) find tests/scenarios -name '*.scn' ;;
    flags) ;;
  esac
}

failed=0
for t in "${targets[@]}"; do
  bin="$build/fuzz_$t"
  [ -x "$bin" ] || { echo "fuzz: no $bin (configure with GROUNDWORK_FUZZ=ON, e.g. the asan preset)"; exit 2; }
  mkdir -p "$work/$t/seeds" "$work/$t/new" "$work/$t/crashes"
  n=0
  while IFS= read -r f; do cp "$f" "$work/$t/seeds/$n"; n=$((n + 1)); done < <(seeds "$t")
  log="$work/$t/log"
  set +e
  ASAN_OPTIONS=detect_leaks=1 "$bin" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$work/$t/crashes/" "$work/$t/new" "$work/$t/seeds" "tests/fuzz/corpus/$t" >"$log" 2>&1
  rc=$?
  set -e
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  crashes=$(find "$work/$t/crashes" -type f | wc -l)
  echo "fuzz_$t: $execs executions in ${seconds} s, $crashes crash(es)"
  if [ "$rc" -ne 0 ] || [ "$crashes" -ne 0 ]; then
    failed=1
    tail -40 "$log"
  fi
done
echo "fuzz: inputs and logs in $work"
exit $failed

#!/bin/bash
# Cold start of `groundwork play --frames 1` offscreen on Mesa's software renderer: process start
# to exit after the first drawn frame, with Mesa's shader cache off and with it warm. Runs
# alternate between the binaries given and the two cache modes; prints the median of N per pair.
#   bench/cold_start.sh [-n N] [-c CPUS] [-s SCENE] BINARY...     (default N 5, CPUS 13,14)
# Without -s it is a first launch (an empty data folder: the consent screen). With -s SCENE it is
# a returning player's start in that scene (consent given, past the first run), e.g. -s MainMenu.
set -euo pipefail
runs=5
cpus=13,14
scene=
while getopts "n:c:s:" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    c) cpus=$OPTARG ;;
    s) scene=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { echo "usage: $0 [-n N] [-c CPUS] [-s SCENE] BINARY..." >&2; exit 2; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
args=(play --frames 1 --data-dir "$data")
# A returning player's data folder afresh before each run (a run may write settings and a replay
# into it): the settings alone, consent given and the first run done.
settle() {
  [ -n "$scene" ] || return 0
  rm -rf "$data" && mkdir -p "$data"
  echo '{"ints": {"agreed": 1, "First": 1}}' > "$data/settings.json"
}
if [ -n "$scene" ]; then args+=(--scene "$scene"); fi
# One run first so that the warm runs find the cache filled.
for b in "$@"; do settle; SDL_VIDEODRIVER=offscreen "$b" "${args[@]}" >/dev/null 2>&1; done
for i in $(seq "$runs"); do
  for b in "$@"; do
    for cache in off warm; do
      disable=false
      [ $cache = off ] && disable=true
      settle
      start=$(date +%s%N)
      SDL_VIDEODRIVER=offscreen MESA_SHADER_CACHE_DISABLE=$disable LP_NUM_THREADS=2 taskset -c "$cpus" \
        "$b" "${args[@]}" >/dev/null 2>&1
      end=$(date +%s%N)
      echo "$b $cache $(((end - start) / 1000000))"
    done
  done
done | sort -k1,1 -k2,2 -k3n | awk '
  { key = $1 " cache " $2; n[key]++; v[key, n[key]] = $3; all[key] = all[key] " " $3 }
  END { for (k in n) printf "%s: median %d ms (runs:%s)\n", k, v[k, int((n[k] + 1) / 2)], all[k] }' | sort

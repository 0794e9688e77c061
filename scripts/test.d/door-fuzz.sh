#!/usr/bin/env bash
# Builds the libFuzzer targets (cmake --preset fuzz) and runs every
# reva_fuzz_* program for a bounded time, one after the other. Any crash,
# sanitizer report or failed check of a target fails the run.
#
#   REVA_FUZZ_BUDGET   seconds for all targets together (default 180); each
#                      target gets its share, at least 5 and at most 20 seconds
#   REVA_FUZZ_SECONDS  seconds per target (overrides the budget)
#
# Corpora grow under build/fuzz/corpus/<target>/ from run to run; seed inputs
# in door/fuzz/seeds/<target>/ are read when present; a crashing input is kept
# in build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! command -v clang++ >/dev/null; then
  echo "door-fuzz: clang++ is missing (the set-up installs it)" >&2
  exit 1
fi
cmake --preset fuzz >/dev/null
build=$PWD/build/fuzz
targets=$(ninja -C "$build" -t targets all | sed -n 's/^\(reva_fuzz_[A-Za-z0-9_]*\): .*/\1/p' | sort -u)
if [ -z "$targets" ]; then
  echo "door-fuzz: no fuzz targets"
  exit 0
fi
count=$(echo "$targets" | wc -l)
# shellcheck disable=SC2086
cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)" --target $targets

if [ -n "${REVA_FUZZ_SECONDS:-}" ]; then
  seconds=$REVA_FUZZ_SECONDS
else
  seconds=$(( ${REVA_FUZZ_BUDGET:-180} / count ))
  [ "$seconds" -lt 5 ] && seconds=5
  [ "$seconds" -gt 20 ] && seconds=20
fi

mkdir -p "$build/artifacts"
failed=()
for t in $targets; do
  bin=$(find "$build" -type f -name "$t" -perm -u+x | head -n 1)
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  seeds=()
  [ -d "door/fuzz/seeds/$t" ] && seeds=("$PWD/door/fuzz/seeds/$t")
  log="$build/artifacts/$t.log"
  if "$bin" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" \
       "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "door-fuzz: $t: ${seconds}s, ${runs:-?} runs, no crash"
  else
    echo "door-fuzz: $t FAILED (log: $log)" >&2
    tail -n 40 "$log" >&2
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "door-fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
echo "door-fuzz: $count targets, no crash"

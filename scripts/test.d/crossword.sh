#!/usr/bin/env bash
# written: bounded runs of the libFuzzer targets (grid files and dictionary
# lines), started from the shipped samples. Called by ./setup test.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)" --target written_fuzz_one_in written_fuzz_dict_line
for t in one_in dict_line; do
  corpus=$(mktemp -d)
  cp crossword/data/ONE.IN "$corpus/" 2>/dev/null || true
  head -c 4000 build/default/crossword/dict-small/five.dat > "$corpus/five" 2>/dev/null || true
  echo "crossword: fuzzing $t for 20 s"
  build/fuzz/crossword/written_fuzz_$t -max_total_time=20 -max_len=4096 "$corpus" 2>&1 | tail -2
  rm -rf "$corpus"
done

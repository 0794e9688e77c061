#!/usr/bin/env bash
# written: bounded runs of the libFuzzer targets (grid files, dictionary
# lines, puzzle files), started from the shipped samples. Called by ./setup test.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)" --target written_fuzz_one_in written_fuzz_dict_line \
  written_fuzz_puzzle_files
for t in one_in dict_line puzzle_files; do
  corpus=$(mktemp -d)
  cp crossword/data/ONE.IN "$corpus/" 2>/dev/null || true
  head -c 4000 build/default/crossword/dict-small/five.dat > "$corpus/five" 2>/dev/null || true
  # The puzzle files, each behind the byte that names its format.
  for f in crossword/tests/formats/data/small.ipuz:0 crossword/tests/formats/data/small.puz:1 \
           crossword/tests/formats/data/small.xd:2; do
    { printf "\\$(printf %o "${f##*:}")"; cat "${f%:*}"; } > "$corpus/$(basename "${f%:*}")" 2>/dev/null || true
  done
  echo "crossword: fuzzing $t for 20 s"
  build/fuzz/crossword/written_fuzz_$t -max_total_time=20 -max_len=4096 "$corpus" 2>&1 | tail -2
  rm -rf "$corpus"
done

#!/usr/bin/env bash
# written: builds the full dictionaries (hand-written words, WordNet, GCIDE)
# into build/default/crossword/dict and prints their coverage of crossword fill.
# Called by ./setup with its mode (run or test) as $1 after the normal build.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=build/default/crossword
out=$bin/dict
if [ ! -x "$bin/written-dict" ]; then
  echo "crossword: $bin/written-dict is not built" >&2; exit 1
fi
stamp=$out/.built-from
want="$(stat -c %Y crossword/data/words.txt $bin/written-dict /usr/share/wordnet/data.noun /usr/share/dictd/gcide.dict.dz 2>/dev/null | tr '\n' ' ')"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
  echo "crossword: full dictionaries in $out are up to date"
else
  echo "crossword: building the full dictionaries into $out"
  start=$(date +%s.%N)
  "$bin/written-dict" --seed 1 --plain crossword/data/words.txt --wordnet --gcide --output "$out"
  end=$(date +%s.%N)
  printf 'crossword: dictionary build took %.1f s\n' "$(echo "$end - $start" | bc 2>/dev/null || echo 0)"
  echo "$want" > "$stamp"
fi
"$bin/written-coverage" "$out" crossword/tests/data/grid_fill.txt
hint="crossword: run the printer with  WRITTEN_DICT_DIR=$PWD/$out $PWD/$bin/written  (in a folder holding ONE.IN)"
echo "$hint"
# ./setup shows it again when the door has ended.
[ -n "${SETUP_HINTS:-}" ] && echo "$hint" >> "$SETUP_HINTS"
exit 0

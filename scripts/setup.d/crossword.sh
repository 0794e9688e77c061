#!/usr/bin/env bash
# written: builds the full dictionaries (our own clues and words, WordNet,
# GCIDE, acronyms, chemical elements, country and state codes, short foreign
# words) into build/default/crossword/dict and prints their coverage of
# published crossword fill.
# Called by ./setup with its mode (run or test) as $1 after the normal build.
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=build/default/crossword
out=$bin/dict
if [ ! -x "$bin/written-dict" ]; then
  echo "crossword: $bin/written-dict is not built" >&2; exit 1
fi
dictd=/usr/share/dictd
sources=(crossword/data/words.txt crossword/data/clues.txt "$bin/written-dict"
  /usr/share/wordnet/data.noun "$dictd/gcide.dict.dz" "$dictd/vera.dict.dz" "$dictd/elements.dict.dz"
  /usr/share/iso-codes/json/iso_3166-1.json /usr/share/iso-codes/json/iso_3166-2.json)
for lang in fra spa deu ita lat; do sources+=("$dictd/freedict-$lang-eng.dict.dz"); done
# The stamp: every source's size and time, so that a changed or new source
# rebuilds the files.
stamp=$out/.built-from
want="$(stat -c '%n %s %Y' "${sources[@]}" 2>&1 | tr '\n' ' ')"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
  echo "crossword: full dictionaries in $out are up to date"
else
  echo "crossword: building the full dictionaries into $out"
  start=$(date +%s.%N)
  "$bin/written-dict" --seed 1 --plain crossword/data/clues.txt --plain crossword/data/words.txt \
    --wordnet --gcide --freedict --elements --iso-codes --vera --output "$out"
  end=$(date +%s.%N)
  printf 'crossword: dictionary build took %.1f s\n' "$(echo "$end - $start" | bc 2>/dev/null || echo 0)"
  echo "$want" > "$stamp"
fi
"$bin/written-coverage" "$out" crossword/tests/data/published_fill.txt
hint="crossword: run the printer with  WRITTEN_DICT_DIR=$PWD/$out $PWD/$bin/written  (in a folder holding ONE.IN)"
echo "$hint"
# ./setup shows it again when the door has ended.
[ -n "${SETUP_HINTS:-}" ] && echo "$hint" >> "$SETUP_HINTS"
exit 0

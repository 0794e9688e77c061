#!/usr/bin/env bash
# Puzzle files written by written, opened by readers of other authors from
# the npm registry: @xwordly/xword-parser (ipuz, .puz, .xd), puzjs and
# @confuzzle/puz-crossword (.puz). The readers are installed into the build
# folder on the first run; without a way to the registry the test is skipped
# (status 77), saying so.
#   readers.sh BUILD_DIR WRITTEN SMALL_DICT SOURCE_DIR
set -euo pipefail
build=$1 written=$2 dict=$3 src=$4
here=$src/tests/formats/npm
readers=$build/npm-readers

command -v node >/dev/null || { echo "node is not installed (./setup installs it)" >&2; exit 1; }
command -v npm >/dev/null || { echo "npm is not installed (./setup installs it)" >&2; exit 1; }

# Installed from the lock file, every package checked against the hash it
# holds, and again only when the wanted versions change.
if ! cmp -s "$here/package-lock.json" "$readers/package-lock.json" ||
   [ ! -f "$readers/node_modules/.package-lock.json" ]; then
  rm -rf "$readers"
  mkdir -p "$readers"
  cp "$here/package.json" "$here/package-lock.json" "$readers/"
  if ! (cd "$readers" && timeout 240 npm ci --no-audit --no-fund --loglevel=error) >"$readers/install.log" 2>&1; then
    if ! (cd "$readers" && timeout 30 npm ping) >/dev/null 2>&1; then
      echo "SKIPPED: npm cannot reach its registry, so the puzzle-file readers cannot be installed"
      cat "$readers/install.log"
      rm -rf "$readers"
      exit 77
    fi
    echo "npm install failed although the registry answers:" >&2
    cat "$readers/install.log" >&2
    rm -rf "$readers"
    exit 1
  fi
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/check.mjs" "$readers/"
export WRITTEN_DICT_DIR=$dict WRITTEN_SEED=2024 WRITTEN_PRINTER=page.prn
status=0

# 1. The hand-made grid with its own clues (one-letter words in it, and an
#    accented title and clue), written to each format.
cp "$src/tests/formats/data/small.ipuz" "$work/"
sed -n '/^\*/p' "$here/small.grid" > "$work/small.grid"
for f in ipuz puz xd; do
  (cd "$work" && "$written" small.ipuz --keep-clues --puzzle "small-out.$f" </dev/null 2>>written.log) ||
    { echo "written failed on small.ipuz -> .$f" >&2; cat "$work/written.log" >&2; exit 1; }
done
echo "hand-made grid with its clues:"
(cd "$work" && node "$readers/check.mjs" small.grid "$here/small-expect.json" small-out.ipuz small-out.puz small-out.xd) || status=1

# 2. The sample grid, clued from the dictionaries, with a title and author
#    given on the command line, in each format.
cp "$src/data/ONE.IN" "$work/"
for f in ipuz puz xd; do
  (cd "$work" && "$written" --title "Everyday words" --author "The written sample" --puzzle "one-out.$f" </dev/null 2>>written.log) ||
    { echo "written failed on ONE.IN -> .$f" >&2; cat "$work/written.log" >&2; exit 1; }
done
echo "sample grid clued from the dictionaries:"
(cd "$work" && node "$readers/check.mjs" ONE.IN "$here/one-expect.json" one-out.ipuz one-out.puz one-out.xd) || status=1

# 3. The puzzle files made from each other: a grid read from any format and
#    written to any other still opens as the same puzzle.
for from in ipuz puz xd; do
  for to in ipuz puz xd; do
    (cd "$work" && "$written" "small-out.$from" --keep-clues --puzzle "trip-$from.$to" </dev/null 2>>written.log) ||
      { echo "written failed on small-out.$from -> .$to" >&2; cat "$work/written.log" >&2; exit 1; }
  done
done
echo "round trips between the formats:"
(cd "$work" && node "$readers/check.mjs" small.grid "$here/small-expect.json" trip-*.*) || status=1
exit $status

// Opens puzzle files that written made with readers from the npm registry
// and compares what they see with what the grid and the clues must be:
// @xwordly/xword-parser reads all three formats, puzjs and
// @confuzzle/puz-crossword read .puz. Usage:
//   node check.mjs GRID EXPECT FILE...
// GRID is the grid in written's own grid-file form (border of "*",
// lower-case letters); EXPECT is a JSON file {"title", "author", "clues":
// {"A1": text, ...}}, where "page": "FILE.prn" in place of "clues" takes the
// clues from the Epson page written printed (for grids without one-letter
// words, whose page numbers are the files' numbers). The numbering is worked
// out here from the grid, by the rule the formats share, and must be the one
// each reader gives.
import fs from 'fs';
import { parse } from '@xwordly/xword-parser';
import puzjs from 'puzjs';
import confuzzle from '@confuzzle/puz-crossword';

const [gridFile, expectFile, ...files] = process.argv.slice(2);
const gridLines = fs.readFileSync(gridFile, 'latin1').split(/\r?\n/).filter((l) => l.length > 0);
const rows = gridLines.slice(1, -1).map((l) => l.slice(1, -1).toUpperCase().replace(/\*/g, '#'));
const height = rows.length;
const width = rows[0].length;
const expect = JSON.parse(fs.readFileSync(expectFile, 'utf8'));
if (expect.page) expect.clues = pageClues(expect.page);

// The clue lists of the printed page: ACROSS numbers end in column 83 with
// texts from column 86, DOWN numbers end in column 108 with texts from 111;
// a clue's further lines carry no number and were broken at a space.
function pageClues(file) {
  const lines = fs.readFileSync(file, 'latin1').slice(7).split('\n').slice(0, 60);
  const clues = {};
  for (const [dir, numberEnd, textFrom, textTo] of [['A', 83, 86, 106], ['D', 108, 111, 132]]) {
    let key = null;
    for (let row = 5; row < lines.length; row++) {
      const number = lines[row].slice(numberEnd - 2, numberEnd + 1).trim();
      const text = lines[row].slice(textFrom, textTo).trimEnd();
      if (number) {
        key = `${dir}${number}`;
        clues[key] = text;
      } else if (key && text) {
        clues[key] += ` ${text}`;
      }
    }
  }
  return clues;
}

// The shared rule: a square is numbered when it begins an across or a down
// word of two or more letters.
const black = (r, c) => r < 0 || c < 0 || r >= height || c >= width || rows[r][c] === '#';
const numbers = [];
const starts = new Set();
let next = 1;
for (let r = 0; r < height; r++) {
  numbers.push([]);
  for (let c = 0; c < width; c++) {
    const across = !black(r, c) && black(r, c - 1) && !black(r, c + 1);
    const down = !black(r, c) && black(r - 1, c) && !black(r + 1, c);
    numbers[r].push(across || down ? next : 0);
    if (across) starts.add(`A${next}`);
    if (down) starts.add(`D${next}`);
    if (across || down) next++;
  }
}

let passed = 0;
let failed = 0;
const check = (ok, what) => {
  if (ok) {
    passed++;
  } else {
    failed++;
    console.log(`not ok - ${what}`);
  }
};
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// Each reader's view: solution rows ("#" for a block), cell numbers where
// the reader gives them, clues by "A1"/"D1", title and author.
function viaXwordParser(file) {
  const data = fs.readFileSync(file);
  const p = parse(file.endsWith('.puz') ? data : data.toString('utf8'), { filename: file });
  const view = {
    rows: p.grid.cells.map((row) => row.map((cell) => (cell.isBlack ? '#' : cell.solution)).join('')),
    numbers: p.grid.cells.map((row) => row.map((cell) => (cell.isBlack ? 0 : cell.number || 0))),
    clues: {},
    title: p.title || '',
    author: p.author || '',
  };
  for (const clue of p.clues.across) view.clues[`A${clue.number}`] = clue.text;
  for (const clue of p.clues.down) view.clues[`D${clue.number}`] = clue.text;
  return view;
}

function viaPuzjs(file) {
  const quiet = console.log;
  console.log = () => {};  // the reader talks while it reads
  let q;
  try {
    q = puzjs.decode(new Uint8Array(fs.readFileSync(file)));
  } finally {
    console.log = quiet;
  }
  const view = {
    rows: q.grid.map((row) => row.map((cell) => (cell === '.' ? '#' : cell)).join('')),
    numbers: null,  // puzjs numbers the clues only
    clues: {},
    title: q.meta.title || '',
    author: q.meta.author || '',
  };
  q.clues.across.forEach((text, n) => { if (text !== null && text !== undefined) view.clues[`A${n}`] = text; });
  q.clues.down.forEach((text, n) => { if (text !== null && text !== undefined) view.clues[`D${n}`] = text; });
  return view;
}

function viaConfuzzle(file) {
  const cw = confuzzle.PuzCrossword.from(fs.readFileSync(file));
  const view = {
    rows: [],
    numbers: null,
    clues: {},
    title: cw.title || '',
    author: cw.author || '',
  };
  for (let r = 0; r < cw.height; r++) view.rows.push(cw.solution.slice(r * cw.width, (r + 1) * cw.width).replace(/\./g, '#'));
  for (const clue of cw.parsedClues) view.clues[`${clue.isAcross ? 'A' : 'D'}${clue.number}`] = clue.text;
  return view;
}

// The clues in .puz file order: by start square, across before down.
const puzOrder = (clues) => Object.keys(clues).sort((a, b) => {
  const na = Number(a.slice(1));
  const nb = Number(b.slice(1));
  return na !== nb ? na - nb : a.localeCompare(b);
});

let first = null;
for (const file of files) {
  const readers = [['xword-parser', viaXwordParser]];
  if (file.endsWith('.puz')) readers.push(['puzjs', viaPuzjs], ['@confuzzle/puz-crossword', viaConfuzzle]);
  for (const [name, read] of readers) {
    const where = `${file} read by ${name}`;
    let view;
    try {
      view = read(file);
    } catch (e) {
      check(false, `${where}: ${e.message}`);
      continue;
    }
    check(same(view.rows, rows), `${where}: solution ${JSON.stringify(view.rows)}`);
    if (view.numbers) check(same(view.numbers, numbers), `${where}: numbers ${JSON.stringify(view.numbers)}`);
    const keys = Object.keys(view.clues).sort();
    check(same(keys, [...starts].sort()), `${where}: clues numbered ${keys.join(' ')}`);
    check(same(Object.keys(expect.clues).sort(), keys), `${where}: the clues expected are ${Object.keys(expect.clues).join(' ')}`);
    if (name === 'xword-parser' && file.endsWith('.puz')) {
      // This reader hands a .puz file's clue texts to all across words first
      // and then to the down words, where the format orders them by start
      // square (across before down at a square), as puzjs and puz-crossword
      // read them. Its texts are compared in the order the file holds them.
      const order = puzOrder(view.clues);
      const got = [...order.filter((k) => k[0] === 'A'), ...order.filter((k) => k[0] === 'D')].map((k) => view.clues[k]);
      const want = puzOrder(expect.clues).map((k) => expect.clues[k]);
      check(same(got, want), `${where}: clue texts in file order ${JSON.stringify(got)}`);
      check(view.title === expect.title, `${where}: title ${JSON.stringify(view.title)}`);
      check(view.author === expect.author, `${where}: author ${JSON.stringify(view.author)}`);
      continue;
    }
    for (const key of Object.keys(expect.clues)) {
      check(view.clues[key] === expect.clues[key], `${where}: clue ${key} is ${JSON.stringify(view.clues[key])}, not ${JSON.stringify(expect.clues[key])}`);
    }
    check(view.title === expect.title, `${where}: title ${JSON.stringify(view.title)}`);
    check(view.author === expect.author, `${where}: author ${JSON.stringify(view.author)}`);
    if (!first) {
      first = view;
    } else {
      for (const key of keys) {
        check(view.clues[key] === first.clues[key], `${where}: clue ${key} differs from the first file's`);
      }
    }
  }
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);

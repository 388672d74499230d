// The screen reader's text: what is new on the screen, said once in a live
// region (the rows that changed, a new screen whole, never the echo of a
// typed key, which the reader echoes itself), and the whole screen as text in
// a box of its own, shown when the player turns the reader on.
import {rows, cursorAt} from './screen.js';

const $ = (id) => document.getElementById(id);
const readerBox = $('reader-box'), readerText = $('reader-text'), live = $('reader-live');
let on = false, timer = 0;
let heard = null;       // the rows as they were last said
let typed = new Set();  // the characters typed since (the line editor may echo them)
let fields = new Map(); // row -> the leftmost column the cursor stood at since: the line editor's field
let flip = false;

// Box drawing, blocks and shades are pictures: read as nothing.
const GRAPHICS = /[\u2500-\u259f\u25a0]+/g;
const clean = (row) => row.replace(GRAPHICS, ' ').replace(/\s+/g, ' ').trim();

// After every frame: where the cursor is.
export function followCursor() {
  const c = cursorAt();
  if (c) fields.set(c.row, Math.min(fields.get(c.row) ?? c.col, c.col));
  refreshReader();
}

// A key press handed to the game: the text it types, if any (a key's
// sequence carries it as code points after its second parameter; text from an
// input method or a paste comes as it is).
const KEY_TEXT = /^\x1b\[\d+;\d+;([\d:]+)u$/;
export function keyTyped(seq) {
  if (!seq.startsWith('\x1b')) {
    for (const ch of seq) typed.add(ch);
    return;
  }
  const m = KEY_TEXT.exec(seq);
  if (m) for (const code of m[1].split(':')) typed.add(String.fromCodePoint(Number(code)));
}

// Whether the change on a row from column `from` on is only the line editor
// at work: no character that was neither there nor typed.
function echoOnly(before, now, from) {
  const there = new Set(before.slice(from));
  for (const ch of now.slice(from)) if (ch !== ' ' && !there.has(ch) && !typed.has(ch)) return false;
  return true;
}

function say(text) {
  // The same words twice are still news.
  flip = !flip;
  live.textContent = flip ? text : `${text}\u00a0`;
}

function update() {
  const now = rows();
  readerText.textContent = now.map(clean).filter(Boolean).join('\n');
  const news = [];
  for (let r = 0; r < now.length; ++r) {
    const before = heard ? heard[r] : '';
    if (now[r] === before) continue;
    // The player's own typing at the line editor's field: the echo.
    const field = fields.get(r + 1);
    if (heard && field !== undefined) {
      let from = 0;
      while (now[r][from] === before[from]) ++from;
      if (from >= field - 1 && echoOnly(before, now[r], from)) continue;
    }
    news.push(clean(now[r]));
  }
  heard = now;
  typed = new Set();
  const c = cursorAt();
  const keep = c ? fields.get(c.row) : undefined;
  fields = new Map(keep === undefined ? [] : [[c.row, keep]]);
  const text = news.filter(Boolean).join('\n');
  if (text) say(text);
}

// Follows the screen at most five times a second.
export function refreshReader() {
  if (!on || timer) return;
  timer = setTimeout(() => {
    timer = 0;
    update();
  }, 200);
}

export function setReader(enabled) {
  on = enabled;
  readerBox.hidden = !on;
  heard = null;  // turned on: the whole screen, once
  if (!on) live.textContent = '';
  refreshReader();
}

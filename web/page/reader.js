// The screen reader's text: what is new on the screen, said once in a live
// region (the rows that changed, a new screen whole, never the echo of a
// typed key, which the reader echoes itself), and the whole screen as text in
// a box of its own, shown when the player turns the reader on.
import {rows, cursorAt} from './screen.js';

const $ = (id) => document.getElementById(id);
const readerBox = $('reader-box'), readerText = $('reader-text'), live = $('reader-live');
let on = false, timer = 0;
let heard = null;       // the rows as they were last said
let typed = false;      // keys handed to the game since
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

// A key press handed to the game; a lone modifier types nothing.
const LONE_MODIFIER = /^\x1b\[(5744[1-9]|57450|57453|5735[89]|57360);\d+u$/;
export function keyTyped(seq) {
  if (!LONE_MODIFIER.test(seq)) typed = true;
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
    if (typed && heard && field !== undefined) {
      let from = 0;
      while (now[r][from] === before[from]) ++from;
      if (from >= field - 1) continue;
    }
    news.push(clean(now[r]));
  }
  heard = now;
  typed = false;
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

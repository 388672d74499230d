// The screen reader's text: what is new on the screen, said in a live region
// that is always there for assistive technology (a new screen whole, a
// changed line alone, never the echo of a typed key, which the reader echoes
// itself); the game's text field described by the current prompt; and, with
// the player's switch on, the whole screen and the last things said as text
// in a box of their own.
import {rows, cursorAt} from './screen.js';

const $ = (id) => document.getElementById(id);
const readerBox = $('reader-box'), readerText = $('reader-text'), history = $('reader-history');
const live = $('reader-live'), about = $('keys-about');
const HISTORY = 8;            // things said kept in the box
const F6_LINE = 'F6 vie sivun painikkeisiin ja takaisin peliin.';
// Pictures the reader names rather than skips, by a row of theirs: the
// title's big block letters.
const NAMED = new Map([['█     █   █████   ██████', 'VORSKALA']]);

let on = false, timer = 0;
let heard = null;       // the rows as they were last said
let typed = new Set();  // the characters typed since (the line editor may echo them)
let fields = new Map(); // row -> the leftmost column the cursor stood at since: the line editor's field
let line = '';          // what was typed since the last Enter: typed ahead, it may stand in a new screen's prompt
let cleared = false;    // the screen was cleared since the last update: said whole
let keyed = false;      // a key was pressed since the last update
let entered = false;    // an Enter was handed to the game...
let answered = false;   // ...and a frame came after it
let lastSaid = '';
let flip = false;

// Box drawing, blocks and shades are pictures: read as nothing; and a line of
// symbols only (a gravestone's dots and stars) is read as nothing too.
const GRAPHICS = /[\u2500-\u259f\u25a0]+/g;
const clean = (row) => row.replace(GRAPHICS, ' ').replace(/\s+/g, ' ').trim();
const WORDS = /[\p{L}\p{N}]/u;
const spoken = (text) => (WORDS.test(text) ? text : '');

// What a row says: a named picture's name, else its text; on the cursor's
// row, without what the player typed ahead into the prompt.
function lineOf(row, number, cursor) {
  const named = NAMED.get(row.trimEnd());
  if (named) return named;
  if (cursor && cursor.row === number && line) {
    const before = row.slice(0, cursor.col - 1).trimEnd();
    if (before.endsWith(line)) row = before.slice(0, before.length - line.length) + row.slice(cursor.col - 1);
  }
  return spoken(clean(row));
}

// After every frame: where the cursor is.
export function followCursor() {
  const c = cursorAt();
  if (c) fields.set(c.row, Math.min(fields.get(c.row) ?? c.col, c.col));
  if (entered) answered = true;
  refreshReader();
}

// The game cleared its screen before the frame that comes next.
export function screenCleared() {
  cleared = true;
}

// A key press handed to the game: the text it types, if any (a key's
// sequence carries it as code points after its second parameter; text from an
// input method or a paste comes as it is).
const KEY_TEXT = /^\x1b\[\d+;\d+;([\d:]+)u$/;
const ENTER = /^\x1b\[13;\d+u$/, BACKSPACE = /^\x1b\[127;\d+u$/;
export function keyTyped(seq) {
  keyed = true;
  if (ENTER.test(seq)) {
    line = '';
    entered = true;
    answered = false;
    return;
  }
  if (BACKSPACE.test(seq)) {
    line = [...line].slice(0, -1).join('');
    return;
  }
  let text = '';
  if (!seq.startsWith('\x1b')) text = seq;
  else {
    const m = KEY_TEXT.exec(seq);
    if (m) text = m[1].split(':').map((code) => String.fromCodePoint(Number(code))).join('');
  }
  for (const ch of text) typed.add(ch);
  line += text;
}

// Whether the change on a row from column `from` on is only the line editor
// at work: no character that was neither there nor typed.
function echoOnly(before, now, from) {
  const there = new Set(before.slice(from));
  for (const ch of now.slice(from)) if (ch !== ' ' && !there.has(ch) && !typed.has(ch)) return false;
  return true;
}

function say(text) {
  lastSaid = text;
  // The same words twice are still news.
  flip = !flip;
  live.textContent = flip ? text : `${text}\u00a0`;
  const item = document.createElement('li');
  item.textContent = text;
  history.append(item);
  while (history.childElementCount > HISTORY) history.firstElementChild.remove();
}

function update() {
  const now = rows(), c = cursorAt();
  readerText.textContent = now.map(clean).filter(Boolean).join('\n');
  const news = [];
  const whole = heard === null || cleared;
  for (let r = 0; r < now.length; ++r) {
    const before = heard ? heard[r] : '';
    if (!whole && now[r] === before) continue;
    // The player's own typing at the line editor's field: the echo.
    const field = fields.get(r + 1);
    if (!whole && field !== undefined) {
      let from = 0;
      while (now[r][from] === before[from]) ++from;
      if (from >= field - 1 && echoOnly(before, now[r], from)) continue;
    }
    news.push(lineOf(now[r], r + 1, c));
  }
  let text = news.filter(Boolean).join('\n');
  // A picture drawn again and again with no key pressed (an animation) is
  // said once; a screen drawn anew after a key is said even if it is the
  // same, and an Enter the game answered always gets its prompt said.
  if (cleared && !keyed && text === lastSaid) text = '';
  if (!text && answered && c) text = lineOf(now[c.row - 1], c.row, c);
  const description = c ? `${lineOf(now[c.row - 1], c.row, c)} ${F6_LINE}`.trim() : F6_LINE;
  if (about.textContent !== description) about.textContent = description;
  heard = now;
  typed = new Set();
  cleared = keyed = false;
  if (answered) entered = answered = false;
  const keep = c ? fields.get(c.row) : undefined;
  fields = new Map(keep === undefined ? [] : [[c.row, keep]]);
  if (text) say(text);
}

// Follows the screen at most five times a second.
export function refreshReader() {
  if (timer) return;
  timer = setTimeout(() => {
    timer = 0;
    update();
  }, 200);
}

// Says now what is waiting to be said (the program has ended: the last screen
// comes before the end line).
export function flushReader() {
  if (!timer) return;
  clearTimeout(timer);
  timer = 0;
  update();
}

// The player's switch: the box with the screen as text and what was said.
// Turned on, it says the current screen once more. It is remembered for
// the next visit (in a window without storage, for this one).
const SWITCH_KEY = 'vorskala.lukija';
export function setReader(enabled) {
  on = enabled;
  readerBox.hidden = !on;
  if (on) heard = null;
  refreshReader();
  try {
    if (on) localStorage.setItem(SWITCH_KEY, '1');
    else localStorage.removeItem(SWITCH_KEY);
  } catch { /* no storage */ }
}

// At the start: the switch as it was left, or on with `?lukija` in the address.
export function restoreReader() {
  let wanted = new URLSearchParams(location.search).has('lukija');
  try {
    wanted ||= localStorage.getItem(SWITCH_KEY) === '1';
  } catch { /* no storage */ }
  if (wanted) setReader(true);
  return wanted;
}

export const readerOn = () => on;

// The console's screen: draws the game's 80x25 cells on two canvases (the
// steady cells, and a layer for blinking text), places the cursor, and keeps
// what is drawn so the page can read it back.
import {measure} from './measure.js';
import {setBlink} from './blink.js';

export const ROWS = 25, COLS = 80;
// The 16 colours of the PC text console.
export const PALETTE = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
                        '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];

const $ = (id) => document.getElementById(id);
const screenBox = $('screen'), base = $('base'), blinkLayer = $('blink'), cursorBox = $('cursor');
// Both drawn by the CPU (what willReadFrequently asks for): an engine that
// gives an accelerated canvas a compositing layer of its own draws it again
// into every frame of the window, so each flip of the cursor would cost a
// composite of the whole console (WebKitGTK under Xvfb: a quarter of it).
const baseCtx = base.getContext('2d', {alpha: false, willReadFrequently: true});
const blinkCtx = blinkLayer.getContext('2d', {willReadFrequently: true});


let glyphs = null;                       // CP437 byte -> code point, from the game's own table
const shown = new Uint8Array(ROWS * COLS * 2);  // what is drawn: code, attribute
let cursor = null;                       // {row, col} or null
let cellW = 8, cellH = 16, dpr = 1;      // device pixels of one cell
let font = null;                         // text metrics for the current size
const patterns = new Map();

export const isBlank = (ch) => ch === 0x20 || ch === 0x00 || ch === 0xff;
export const charOf = (ch) => (isBlank(ch) ? ' ' : String.fromCodePoint(glyphs ? glyphs[ch] : ch));

// Box drawing, CP437 0xB3-0xDA: the arms up, right, down, left; 1 single, 2 double.
const BOX = {
  0xb3: '1010', 0xb4: '1011', 0xb5: '1012', 0xb6: '2021', 0xb7: '0021', 0xb8: '0012', 0xb9: '2022',
  0xba: '2020', 0xbb: '0022', 0xbc: '2002', 0xbd: '2001', 0xbe: '1002', 0xbf: '0011', 0xc0: '1100',
  0xc1: '1101', 0xc2: '0111', 0xc3: '1110', 0xc4: '0101', 0xc5: '1111', 0xc6: '1210', 0xc7: '2120',
  0xc8: '2200', 0xc9: '0220', 0xca: '2202', 0xcb: '0222', 0xcc: '2220', 0xcd: '0202', 0xce: '2222',
  0xcf: '1202', 0xd0: '2101', 0xd1: '0212', 0xd2: '0121', 0xd3: '2100', 0xd4: '1200', 0xd5: '0210',
  0xd6: '0120', 0xd7: '2121', 0xd8: '1212', 0xd9: '1001', 0xda: '0110',
};

// One cell of `w` x `h` device pixels at `ratio` device pixels a CSS pixel,
// as the page's layout fitted it to the window: everything drawn again.
export function resize(w, h, ratio) {
  dpr = ratio;
  cellW = w;
  cellH = h;
  for (const c of [base, blinkLayer]) {
    c.width = cellW * COLS;
    c.height = cellH * ROWS;
    c.style.width = `${(cellW * COLS) / dpr}px`;
    c.style.height = `${(cellH * ROWS) / dpr}px`;
  }
  screenBox.style.width = base.style.width;
  screenBox.style.height = base.style.height;
  measureFont();
  patterns.clear();
  drawAll();
}

function measureFont() {
  // Text glyphs: as wide as the cell allows, stretched to the cell's height.
  const family = '"DejaVu Sans Mono", "Liberation Mono", "Cascadia Mono", Menlo, Consolas, monospace';
  let size = cellW / 0.6;
  baseCtx.font = `${size}px ${family}`;
  const m = baseCtx.measureText('M');
  size = (size * cellW) / Math.max(1, m.width);  // an advance of exactly one cell
  baseCtx.font = `${size}px ${family}`;
  const mm = baseCtx.measureText('Mg');
  const ascent = mm.fontBoundingBoxAscent || size * 0.8, descent = mm.fontBoundingBoxDescent || size * 0.2;
  // Squat cells (a phone turned) squeeze the glyphs rather than cut their descenders.
  const stretch = (cellH * 0.96) / (ascent + descent);
  font = {css: `${size}px ${family}`, stretch, baseline: (cellH * 0.02) / stretch + ascent};
}

function shade(ctx, ch, fg) {
  // The three shades as the PC's: a quarter, half or three quarters of a
  // checker of the cell's own pixels.
  const key = `${ctx === baseCtx ? 'b' : 'l'}/${ch}/${fg}/${cellH}`;
  let p = patterns.get(key);
  if (!p) {
    const u = Math.max(1, Math.round(cellH / 16));
    const tile = document.createElement('canvas');
    tile.width = tile.height = 2 * u;
    const t = tile.getContext('2d');
    t.fillStyle = PALETTE[fg];
    const dots = ch === 0xb0 ? [[0, 0]] : ch === 0xb1 ? [[0, 0], [1, 1]] : [[0, 0], [1, 1], [1, 0]];
    for (const [x, y] of dots) t.fillRect(x * u, y * u, u, u);
    p = ctx.createPattern(tile, 'repeat');
    patterns.set(key, p);
  }
  return p;
}

function drawBox(ctx, arms, x, y) {
  const t = Math.max(1, Math.round(cellW / 8)), d = Math.max(t, Math.round(cellW / 5));
  const cx = x + Math.floor(cellW / 2) - Math.floor(t / 2), cy = y + Math.floor(cellH / 2) - Math.floor(t / 2);
  const [up, right, down, left] = [...arms].map(Number);
  const vDouble = up === 2 || down === 2, hDouble = left === 2 || right === 2;
  const vSingle = up === 1 || down === 1, hSingle = left === 1 || right === 1;
  const hLine = (x0, x1, yy) => ctx.fillRect(x0, yy, Math.max(0, x1 - x0), t);
  const vLine = (y0, y1, xx) => ctx.fillRect(xx, y0, t, Math.max(0, y1 - y0));
  // Single lines meeting double ones (╒ ╖ ╪ ╫ and the rest), as the PC draws
  // them: the single line runs unbroken from the far double line (or the
  // cell's edge) across the near one; the double lines stop at it.
  if (vSingle && hDouble) {
    vLine(up ? y : cy - d, down ? y + cellH : cy + d + t, cx);
    for (const o of [-d, d]) hLine(left ? x : cx, right ? x + cellW : cx + t, cy + o);
    return;
  }
  if (hSingle && vDouble) {
    hLine(left ? x : cx - d, right ? x + cellW : cx + d + t, cy);
    for (const o of [-d, d]) vLine(up ? y : cy, down ? y + cellH : cy + t, cx + o);
    return;
  }
  // All single or all double: each line of an arm (at -d and +d when
  // double) runs from the cell's edge on `side` to where it meets the lines
  // across it, whose arms on the line's two sides are `across`. `line` draws
  // from a to b along the arm's axis, `o` off the centre; `start`, `size`
  // and `centre` are the cell's along that axis.
  const armLines = (arm, side, across, crossDouble, line, start, size, centre) => {
    if (!arm) return;
    for (const o of arm === 2 ? [-d, d] : [0]) {
      // How far past the centre the line runs towards the other side.
      const reach = arm === 1 ? 0 : across[o < 0 ? 0 : 1] === 2 ? -d : crossDouble ? d : 0;
      if (side < 0) line(start, Math.min(start + size, centre + reach + t), o);
      else line(Math.max(start, centre - reach), start + size, o);
    }
  };
  const across = (a, b, o) => hLine(a, b, cy + o), along = (a, b, o) => vLine(a, b, cx + o);
  armLines(left, -1, [up, down], vDouble, across, x, cellW, cx);
  armLines(right, 1, [up, down], vDouble, across, x, cellW, cx);
  armLines(up, -1, [left, right], hDouble, along, y, cellH, cy);
  armLines(down, 1, [left, right], hDouble, along, y, cellH, cy);
}

function drawGlyph(ctx, ch, fg, x, y) {
  ctx.fillStyle = PALETTE[fg];
  const halfW = Math.round(cellW / 2), halfH = Math.round(cellH / 2);
  switch (ch) {
    case 0xdb: ctx.fillRect(x, y, cellW, cellH); return;
    case 0xdc: ctx.fillRect(x, y + halfH, cellW, cellH - halfH); return;
    case 0xdf: ctx.fillRect(x, y, cellW, halfH); return;
    case 0xdd: ctx.fillRect(x, y, halfW, cellH); return;
    case 0xde: ctx.fillRect(x + halfW, y, cellW - halfW, cellH); return;
    case 0xb0: case 0xb1: case 0xb2:
      ctx.save();
      ctx.translate(x, y);  // the checker lines up with every cell
      ctx.fillStyle = shade(ctx, ch, fg);
      ctx.fillRect(0, 0, cellW, cellH);
      ctx.restore();
      return;
    default: break;
  }
  if (BOX[ch]) {
    drawBox(ctx, BOX[ch], x, y);
    return;
  }
  ctx.save();
  ctx.beginPath();
  ctx.rect(x, y, cellW, cellH);
  ctx.clip();
  ctx.font = font.css;
  ctx.textBaseline = 'alphabetic';
  ctx.textAlign = 'center';
  ctx.setTransform(1, 0, 0, font.stretch, x + cellW / 2, y);
  ctx.fillText(charOf(ch), 0, font.baseline);
  ctx.restore();
}

let blinking = 0;  // blinking glyphs on the screen; the blink's timer runs only while there are any (or a cursor)
const blinks = (i) => (shown[2 * i + 1] & 0x80) !== 0 && !isBlank(shown[2 * i]);

// Draws the cells `list` holds one canvas at a time: first everything on
// the steady canvas, then the blink layer. Switching between the two
// contexts cell by cell makes some engines (WebKit's accelerated canvas)
// flush their drawing at every switch, which stalls a full screen for
// seconds.
function drawCells(list, n) {
  // The shades' tiles, drawn on canvases of their own, are made before
  // either pass.
  for (let k = 0; k < n; ++k) {
    const i = list[k], ch = shown[2 * i], attr = shown[2 * i + 1];
    if (ch >= 0xb0 && ch <= 0xb2) shade(attr & 0x80 ? blinkCtx : baseCtx, ch, attr & 15);
  }
  for (let k = 0; k < n; ++k) {
    const i = list[k], ch = shown[2 * i], attr = shown[2 * i + 1];
    const x = (i % COLS) * cellW, y = Math.floor(i / COLS) * cellH;
    baseCtx.fillStyle = PALETTE[(attr >> 4) & 7];
    baseCtx.fillRect(x, y, cellW, cellH);
    if (!(attr & 0x80) && !isBlank(ch)) drawGlyph(baseCtx, ch, attr & 15, x, y);
  }
  // Blinking text lives on its own layer, which the blink shows and hides.
  for (let k = 0; k < n; ++k) {
    const i = list[k], ch = shown[2 * i], attr = shown[2 * i + 1];
    const x = (i % COLS) * cellW, y = Math.floor(i / COLS) * cellH;
    blinkCtx.clearRect(x, y, cellW, cellH);
    if ((attr & 0x80) && !isBlank(ch)) drawGlyph(blinkCtx, ch, attr & 15, x, y);
  }
}

function placeCursor() {
  if (!cursor) {
    cursorBox.hidden = true;
    return;
  }
  const i = (cursor.row - 1) * COLS + (cursor.col - 1);
  const fg = shown[2 * i + 1] & 15;
  // The PC's underline cursor: two of the sixteen lines, near the bottom.
  const w = cellW / dpr, h = cellH / dpr;
  cursorBox.hidden = false;
  cursorBox.style.left = `${(cursor.col - 1) * w}px`;
  cursorBox.style.top = `${(cursor.row - 1) * h + (h * 13) / 16}px`;
  cursorBox.style.width = `${w}px`;
  cursorBox.style.height = `${Math.max(1, (h * 2) / 16)}px`;
  cursorBox.style.background = PALETTE[fg];
}

const changed = new Uint16Array(ROWS * COLS);  // the cells a frame redraws

function drawAll() {
  for (let i = 0; i < ROWS * COLS; ++i) changed[i] = i;
  drawCells(changed, ROWS * COLS);
  placeCursor();
}

const presentHooks = [];
// `fn` runs after every frame the game presents.
export function onPresent(fn) {
  presentHooks.push(fn);
}

// The game's frame: `cells` holds a code and an attribute a cell.
export function present(cells, row, col, visible) {
  let n = 0;
  for (let i = 0; i < ROWS * COLS; ++i) {
    if (cells[2 * i] === shown[2 * i] && cells[2 * i + 1] === shown[2 * i + 1]) continue;
    blinking -= blinks(i);
    shown[2 * i] = cells[2 * i];
    shown[2 * i + 1] = cells[2 * i + 1];
    blinking += blinks(i);
    changed[n++] = i;
  }
  drawCells(changed, n);
  const was = cursor;
  cursor = visible ? {row, col} : null;
  placeCursor();
  setBlink(cursor !== null, blinking > 0, n > 0 || was?.row !== cursor?.row || was?.col !== cursor?.col);
  measure.presented();
  for (const fn of presentHooks) fn();
}

export function rows() {
  const out = [];
  for (let r = 0; r < ROWS; ++r) {
    let s = '';
    for (let c = 0; c < COLS; ++c) s += charOf(shown[2 * (r * COLS + c)]);
    out.push(s);
  }
  return out;
}

export function setGlyphs(table) {
  glyphs = table;
}

export const cursorAt = () => (cursor ? {row: cursor.row, col: cursor.col} : null);

export function cell(row, col) {
  if (!(row >= 1 && row <= ROWS && col >= 1 && col <= COLS)) return null;
  const i = (row - 1) * COLS + (col - 1), attr = shown[2 * i + 1];
  return {ch: charOf(shown[2 * i]), fg: attr & 15, bg: (attr >> 4) & 7, blink: (attr & 0x80) !== 0};
}

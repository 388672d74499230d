// Fits the console to the window: the size of a cell in device pixels, the
// bar's place (beside the console or under it), the room an on-screen
// keyboard leaves, and the cursor's row kept in view when the console has to
// scroll.
import {ROWS, COLS, resize, cursorAt} from './screen.js';

const $ = (id) => document.getElementById(id);
const app = $('app'), bar = $('bar'), wrap = $('screen-wrap'), readerBox = $('reader-box');
const keybar = $('keybar'), turnHint = $('turn'), keys = $('keys');

const PC = 12 / 5;   // the PC's cell, height over width (9x16 pixels on a 4:3 monitor)
const SQUAT = 1.5;   // the squattest cell, where the PC's shape would be too small to read
const TALL = 3.5;    // the tallest, on a phone held upright
const LEGIBLE = 8;   // CSS px: a cell narrower than this in the PC's shape gives the shape up
const MIN_ROW = 12;  // CSS px: rows never get lower; the console scrolls instead
const MARGIN = 4;    // CSS px around the console

export const touchScreen = () => matchMedia('(any-pointer: coarse)').matches || navigator.maxTouchPoints > 0;

let fitted = null;      // {w, h, dpr, arrangement}: the cell in device pixels
const legible = {};     // each arrangement's last cell with rows of a legible height
let turned = false;     // the phone has been held turned: no more advice to turn it

// The part of the window the player sees. Browsers that keep the layout
// viewport when an on-screen keyboard comes up (Safari) shrink the visual one.
function visible() {
  let w = document.documentElement.clientWidth, h = window.innerHeight, top = 0, left = 0;
  const vv = window.visualViewport;
  if (vv && Math.abs(vv.scale - 1) < 0.01) {  // not while the player pinch-zooms
    if (vv.height < h - 0.5) {
      h = vv.height;
      top = vv.offsetTop;
    }
    if (vv.width < w - 0.5) {
      w = vv.width;
      left = vv.offsetLeft;
    }
  }
  return {w, h, top, left};
}

// The largest cell for an area of `availW` x `availH` CSS px, in device
// pixels: in the PC's shape while that stays legible, else as squat or (held
// upright) as tall as allowed; rows too low to read keep the last legible cell.
function cellFor(name, availW, availH, dpr, upright) {
  const wMax = Math.max(1, Math.floor((availW * dpr) / COLS));
  const hMax = Math.max(2, Math.floor((availH * dpr) / ROWS));
  if (hMax < MIN_ROW * dpr) {
    const last = legible[name];
    if (last && last.wMax === wMax && last.dpr === dpr) return {...last.cell, fits: false};
    const h = Math.ceil(MIN_ROW * dpr - 1e-6);
    return {w: Math.min(wMax, Math.max(1, Math.round(h / SQUAT))), h, fits: false};
  }
  let lo = PC, hi = PC;
  if (Math.min(wMax, Math.round(hMax / PC)) < LEGIBLE * dpr) {
    lo = SQUAT;
    hi = upright ? TALL : PC;
  }
  let w = wMax, h = hMax;
  if (h > Math.round(w * hi)) h = Math.round(w * hi);
  else if (w > Math.round(h / lo)) w = Math.round(h / lo);
  legible[name] = {wMax, dpr, cell: {w, h}};
  return {w, h, fits: true};
}

export function fitScreen() {
  const v = visible();
  Object.assign(app.style, {left: `${v.left}px`, top: `${v.top}px`, width: `${v.w}px`, height: `${v.h}px`});
  const dpr = window.devicePixelRatio || 1;
  const touch = touchScreen();
  keybar.hidden = !touch;
  const upright = touch && v.h > v.w;
  if (touch && !upright) turned = true;
  turnHint.hidden = !upright || turned;
  // The reader's text takes a third of the height, less where rows would
  // get too low to read.
  let readerH = 0;
  if (!readerBox.hidden) {
    readerH = Math.round(Math.max(60, Math.min(v.h / 3, v.h - ROWS * MIN_ROW - MARGIN)));
    readerBox.style.height = `${readerH}px`;
  }
  const room = v.h - readerH - MARGIN;
  // The bar beside the console, or under it: on a touch screen the bar must
  // stay in sight (its keys), elsewhere it may scroll out of the way rather
  // than make the console smaller (zooming in enlarges the bar).
  app.className = 'side';
  bar.style.maxHeight = '';
  const side = cellFor('side', v.w - bar.getBoundingClientRect().width - MARGIN, room, dpr, false);
  app.className = 'below';
  const belowRoom = room - (touch ? bar.getBoundingClientRect().height : 0);
  const below = cellFor('below', v.w - MARGIN, belowRoom, dpr, upright);
  // A console that fits its room beats one that scrolls; then the larger.
  const score = (c) => (c.fits ? 1e9 : 0) + c.w * c.h;
  const pick = touch ? (score(side) >= score(below) ? 'side' : 'below')
                     : (side.w >= below.w && side.h >= below.h ? 'side' : 'below');
  app.className = pick;
  const cell = pick === 'side' ? side : below;
  const wrapH = Math.max(MIN_ROW, pick === 'side' ? room : belowRoom);
  wrap.style.maxHeight = `${wrapH}px`;
  bar.style.maxHeight = pick === 'side' ? `${Math.max(MIN_ROW, room)}px` : '';
  if (!fitted || fitted.w !== cell.w || fitted.h !== cell.h || fitted.dpr !== dpr) resize(cell.w, cell.h, dpr);
  fitted = {w: cell.w, h: cell.h, dpr, arrangement: pick};
  scrolls = (ROWS * cell.h) / dpr > wrapH + 0.5;
  follow(true);
}

let pending = 0;
function refit() {
  if (!pending) pending = requestAnimationFrame(() => {
    pending = 0;
    fitScreen();
  });
}

let lastRow = ROWS, lastCol = 0, scrolls = false;
// Keeps the cursor's row, and as many rows above it as fit, in view while the
// console is taller than its room; the player may scroll to the rest.
export function follow(force = false) {
  if (!fitted) return;
  const c = cursorAt();
  const row = c ? c.row : lastRow;
  const rowH = fitted.h / fitted.dpr;
  // The hidden text field's caret stands at the cursor: a browser scrolling
  // the focused field into view (an on-screen keyboard coming up) shows the
  // cursor's row, and an input method's window opens beside it.
  if (c && (force || c.row !== lastRow || c.col !== lastCol)) {
    const cellW = fitted.w / fitted.dpr;
    Object.assign(keys.style, {paddingTop: `${(c.row - 1) * rowH}px`, paddingLeft: `${(c.col - 1) * cellW}px`,
                               lineHeight: `${rowH}px`});
    lastCol = c.col;
  }
  // Only then does it read the layout: most frames cost nothing here.
  if (scrolls) {
    const top = wrap.scrollTop, bottom = top + wrap.clientHeight;
    const inView = (row - 1) * rowH >= top - 0.5 && row * rowH <= bottom + 0.5;
    if (force || row !== lastRow || !inView) wrap.scrollTop = Math.max(0, row * rowH - wrap.clientHeight);
  }
  lastRow = row;
}

// One cell in CSS px, as drawn.
export const cellSize = () => (fitted ? {width: fitted.w / fitted.dpr, height: fitted.h / fitted.dpr}
                                      : {width: 8, height: 16});

// For window.vorskala: the fitted cell and where the bar went.
export const layout = () => ({...cellSize(), devicePixelRatio: fitted ? fitted.dpr : 1,
                               arrangement: fitted ? fitted.arrangement : null});

window.addEventListener('resize', refit);
if (window.visualViewport) {
  window.visualViewport.addEventListener('resize', refit);
  window.visualViewport.addEventListener('scroll', refit);
}

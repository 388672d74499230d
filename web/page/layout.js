// Fits the console to the window: the size of a cell in device pixels, the
// bar's place (beside the console or under it), the room an on-screen
// keyboard leaves, and the cursor's cell kept in view when the console has to
// scroll.
import {ROWS, COLS, resize, cursorAt} from './screen.js';

const $ = (id) => document.getElementById(id);
const app = $('app'), bar = $('bar'), wrap = $('screen-wrap'), readerBox = $('reader-box');
const keybar = $('keybar'), turnHint = $('turn'), keys = $('keys'), fullButton = $('fullscreen');

const PC = 12 / 5;   // the PC's cell, height over width (9x16 pixels on a 4:3 monitor)
const SQUAT = 1.5;   // the squattest cell, where the PC's shape would be too small to read
const TALL = 3.5;    // the tallest, on a phone held upright
const LEGIBLE = 8;   // CSS px: a cell narrower than this in the PC's shape gives the shape up
const MIN_ROW = 12;  // CSS px: rows never get lower; the console scrolls instead
const MARGIN = 4;    // CSS px around the console
const ZOOM_W = 8, ZOOM_H = 14;  // CSS px: a touch screen's cell while the console scrolls (a keyboard up)
const KEY = 44, KEY_GAP = 4;    // the key bar's buttons, and between them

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
// upright) as tall as allowed. Where that would make rows too low to read,
// the console scrolls instead: the last legible cell for a window of this
// width (an on-screen keyboard took the height), and on a touch screen a cell
// of at least ZOOM_W x ZOOM_H, so the part around the cursor is large enough
// to read and type at.
function cellFor(name, availW, availH, dpr, upright, width, touch) {
  const wMax = Math.max(1, Math.floor((availW * dpr) / COLS));
  const hMax = Math.max(2, Math.floor((availH * dpr) / ROWS));
  const minRow = Math.ceil(MIN_ROW * dpr - 1e-6);
  let lo = PC, hi = PC;
  if (Math.min(wMax, Math.round(hMax / PC)) < LEGIBLE * dpr) {
    lo = SQUAT;
    hi = upright ? TALL : PC;
  }
  let w = wMax, h = hMax;
  if (h > Math.round(w * hi)) h = Math.round(w * hi);
  else if (w > Math.round(h / lo)) w = Math.round(h / lo);
  if (h < minRow && hMax >= minRow) h = minRow;  // legible rows before the PC's shape
  if (h >= minRow) {
    legible[name] = {width, dpr, cell: {w, h}};
    return {w, h, fits: true};
  }
  const last = legible[name];
  if (last && last.width === width && last.dpr === dpr) ({w, h} = last.cell);
  else {
    h = minRow;
    w = Math.min(wMax, Math.max(1, Math.round(h / SQUAT)));
  }
  if (touch) {
    w = Math.max(w, Math.ceil(ZOOM_W * dpr - 1e-6));
    h = Math.max(h, Math.ceil(ZOOM_H * dpr - 1e-6));
  }
  return {w, h, fits: false};
}

// The key bar beside the console: as many columns as its keys need to be
// seen whole in the height there is, so the bar takes no more width than that.
function keyColumns(height) {
  const count = keybar.childElementCount;
  const perColumn = Math.max(1, Math.floor((height + KEY_GAP) / (KEY + KEY_GAP)));
  return Math.max(1, Math.ceil(count / perColumn));
}

export function fitScreen() {
  const v = visible();
  Object.assign(app.style, {left: `${v.left}px`, top: `${v.top}px`, width: `${v.w}px`, height: `${v.h}px`});
  const dpr = window.devicePixelRatio || 1;
  const touch = touchScreen();
  keybar.hidden = !touch;
  app.classList.toggle('touch', touch);
  app.classList.remove('zoomed');
  // Which way up the phone is held: its screen's orientation, which an
  // on-screen keyboard taking the height does not change.
  const portrait = screen.orientation?.type ? screen.orientation.type.startsWith('portrait') : v.h > v.w;
  const upright = touch && portrait;
  if (touch && !upright) turned = true;
  turnHint.hidden = !upright || turned;
  fullButton.hidden = !(touch && !upright && document.fullscreenEnabled && !document.fullscreenElement);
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
  const arrange = (name) => {
    app.classList.remove('side', 'below');
    app.classList.add(name);
  };
  arrange('side');
  bar.style.maxHeight = '';
  // On a touch screen the bar beside the console is the key bar's width
  // and no more: the page's other controls follow the keys, a scroll away.
  app.style.setProperty('--key-columns', String(touch ? keyColumns(room) : 2));
  const sideMargin = touch ? MARGIN / 2 : MARGIN;  // none between the console and the bar
  const side = cellFor('side', v.w - bar.getBoundingClientRect().width - sideMargin, room, dpr, false, v.w, touch);
  arrange('below');
  let belowRoom = room - (touch ? bar.getBoundingClientRect().height : 0);
  const below = cellFor('below', v.w - MARGIN, belowRoom, dpr, upright, v.w, touch);
  // A phone held upright has the bar below; turned, a console that fits its
  // room beats one that scrolls, then the larger.
  const score = (c) => (c.fits ? 1e9 : 0) + c.w * c.h;
  let pick;
  if (!touch) pick = side.w >= below.w && side.h >= below.h ? 'side' : 'below';
  else if (upright) pick = 'below';
  else pick = score(side) >= score(below) ? 'side' : 'below';
  arrange(pick);
  const cell = pick === 'side' ? side : below;
  // Zoomed (a keyboard up on a touch screen), the bar keeps only what is
  // used while typing, so more of the console is in view.
  if (touch && !cell.fits) {
    app.classList.add('zoomed');
    turnHint.hidden = true;
    if (pick === 'below') belowRoom = room - bar.getBoundingClientRect().height;
  }
  const wrapH = Math.max(MIN_ROW, pick === 'side' ? room : belowRoom);
  const wrapW = Math.max(COLS, pick === 'side' ? v.w - sideMargin - bar.getBoundingClientRect().width : v.w - MARGIN);
  wrap.style.maxHeight = `${wrapH}px`;
  wrap.style.maxWidth = `${wrapW}px`;
  bar.style.maxHeight = pick === 'side' ? `${Math.max(MIN_ROW, room)}px` : '';
  if (!fitted || fitted.w !== cell.w || fitted.h !== cell.h || fitted.dpr !== dpr) resize(cell.w, cell.h, dpr);
  fitted = {w: cell.w, h: cell.h, dpr, arrangement: pick};
  scrolls = (ROWS * cell.h) / dpr > wrapH + 0.5;
  scrollsAcross = (COLS * cell.w) / dpr > wrapW + 0.5;
  wrap.style.overflowX = scrollsAcross ? 'auto' : '';
  follow(true);
}

// Full screen, turned, where the browser allows it: a phone's browser
// toolbar leaves too little height for all 25 rows.
fullButton.addEventListener('click', async () => {
  try {
    await document.documentElement.requestFullscreen({navigationUI: 'hide'});
    await screen.orientation?.lock?.('landscape');
  } catch { /* refused: the page stays as it is */ }
  keys.focus({preventScroll: true});
});
document.addEventListener('fullscreenchange', refit);

let pending = 0;
function refit() {
  if (!pending) pending = requestAnimationFrame(() => {
    pending = 0;
    fitScreen();
  });
}

let lastRow = ROWS, lastCol = 0, scrolls = false, scrollsAcross = false, lastScrollCol = 0;
// Keeps the cursor's row, and as many rows above it as fit, in view while the
// console is taller than its room, and the cursor's cell while it is wider;
// the player may scroll to the rest.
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
  if (scrollsAcross) {
    const col = c ? c.col : lastScrollCol, cellW = fitted.w / fitted.dpr;
    const left = wrap.scrollLeft, width = wrap.clientWidth;
    // The cursor's cell with one to spare, and as much as may be of the text before it.
    if (force || col !== lastScrollCol || (col + 1) * cellW > left + width || (col - 1) * cellW < left)
      wrap.scrollLeft = Math.max(0, Math.min((col - 1) * cellW, (col + 1) * cellW - width));
    lastScrollCol = col;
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
screen.orientation?.addEventListener?.('change', refit);
if (window.visualViewport) {
  window.visualViewport.addEventListener('resize', refit);
  window.visualViewport.addEventListener('scroll', refit);
}

// Who has the keyboard: a press anywhere on the page but the bar's controls
// gives it to the game, and while the game does not have it (another
// window, a control) the cursor stands still and a line says so. F6 moves
// the focus from the game to the page's controls and back: the game takes
// every other key, and no screen of it needs F6.
import {focusKeys, cutPause} from './keys.js';
import {unlockAudio} from './sound.js';
import {holdCursor} from './blink.js';

const $ = (id) => document.getElementById(id);
const keys = $('keys'), screenBox = $('screen'), away = $('away'), nav = $('settings');
// What a press may take the focus to; the screen's text stays selectable.
const CONTROLS = 'button, input, select, textarea:not(#keys), a, label, [contenteditable], #reader-box';
let has = document.activeElement === keys && document.hasFocus(), ended = false;

function show() {
  const out = !has && !ended;
  away.hidden = !out;
  screenBox.classList.toggle('away', out);
  holdCursor(out);
}

keys.addEventListener('focus', () => {
  has = true;
  show();
});
keys.addEventListener('blur', () => {
  has = false;
  show();
});

document.addEventListener('pointerdown', (e) => {
  if (!(e.target instanceof Element) || e.target.closest(CONTROLS)) return;
  unlockAudio();
  if (e.target === keys) return;  // the press focuses it itself (and brings up an on-screen keyboard)
  e.preventDefault();             // the focus stays where it is going
  focusKeys();
});

// A tap on the console (not a drag that scrolls it) cuts a pause.
screenBox.addEventListener('click', () => {
  if (!ended) cutPause();
});

document.addEventListener('keydown', (e) => {
  if (e.key !== 'F6' || e.ctrlKey || e.altKey || e.metaKey) return;
  e.preventDefault();
  if (document.activeElement !== keys) {
    focusKeys();
    return;
  }
  const first = [...nav.querySelectorAll('button, input, a')].find((el) => el.getClientRects().length > 0);
  first?.focus();
});

// The game has ended: keys do nothing more, and nobody is asked to click.
export function endFocus() {
  ended = true;
  show();
}

show();

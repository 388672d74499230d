// Who has the keyboard: a press anywhere on the page but the bar's controls
// gives it to the game, and while the game does not have it (another
// window, a control) the cursor stands still and a line says so.
import {focusKeys} from './keys.js';
import {unlockAudio} from './sound.js';
import {holdCursor} from './blink.js';

const $ = (id) => document.getElementById(id);
const keys = $('keys'), screenBox = $('screen'), away = $('away');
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

// The game has ended: keys do nothing more, and nobody is asked to click.
export function endFocus() {
  ended = true;
  show();
}

show();

// The screen reader's text: the screen as plain text in a live region, shown
// when the player turns the reader on.
import {rows} from './screen.js';

const readerText = document.getElementById('reader-text');
let on = false, timer = 0;

// Follows the screen at most five times a second.
export function refreshReader() {
  if (!on || timer) return;
  timer = setTimeout(() => {
    timer = 0;
    readerText.textContent = rows().map((r) => r.trimEnd()).join('\n').trimEnd();
  }, 200);
}

export function setReader(enabled) {
  on = enabled;
  readerText.classList.toggle('visually-hidden', !on);
  readerText.hidden = !on;
  refreshReader();
}

// The keys a phone's keyboard lacks (Esc, the arrows, Home, End, Alt+D,
// Insert: the line editor starts overwriting): each button is a key press on
// the game's text field, the very event a hardware key gives, so it takes the
// same road (Alt+D is the hot key, any of them cuts a pause). A word the
// keyboard is still composing goes first.
import {commitComposition} from './keys.js';

const keys = document.getElementById('keys'), keybar = document.getElementById('keybar');

const CODES = {Escape: 'Escape', ArrowLeft: 'ArrowLeft', ArrowRight: 'ArrowRight', Home: 'Home', End: 'End',
               Insert: 'Insert', d: 'KeyD'};

const event = (type, key, code, altKey) =>
  keys.dispatchEvent(new KeyboardEvent(type, {key, code, altKey, bubbles: true, cancelable: true, composed: true}));

function press(key, altKey) {
  commitComposition();
  // Alt+D as fingers give it: Alt down, D, and up again.
  if (altKey) event('keydown', 'Alt', 'AltLeft', true);
  event('keydown', key, CODES[key], altKey);
  event('keyup', key, CODES[key], altKey);
  if (altKey) event('keyup', 'Alt', 'AltLeft', false);
}

for (const button of keybar.querySelectorAll('button')) {
  // A press must not take the focus from the text field: an on-screen
  // keyboard would go down.
  button.addEventListener('pointerdown', (e) => e.preventDefault());
  button.addEventListener('mousedown', (e) => e.preventDefault());
  button.addEventListener('click', () => press(button.dataset.key, 'alt' in button.dataset));
}

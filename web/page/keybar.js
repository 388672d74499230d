// The keys a phone's keyboard lacks (Esc, the arrows, Home, End, Alt+D): each
// button is a key press on the game's text field, the very event a hardware
// key gives, so it takes the same road (Alt+D is the hot key, any of them
// cuts a pause).
const keys = document.getElementById('keys'), keybar = document.getElementById('keybar');

const CODES = {Escape: 'Escape', ArrowLeft: 'ArrowLeft', ArrowRight: 'ArrowRight', Home: 'Home', End: 'End',
               d: 'KeyD'};

function press(key, altKey) {
  const init = {key, code: CODES[key], altKey, bubbles: true, cancelable: true, composed: true};
  keys.dispatchEvent(new KeyboardEvent('keydown', init));
  keys.dispatchEvent(new KeyboardEvent('keyup', init));
}

for (const button of keybar.querySelectorAll('button')) {
  // A press must not take the focus from the text field: an on-screen
  // keyboard would go down.
  button.addEventListener('pointerdown', (e) => e.preventDefault());
  button.addEventListener('mousedown', (e) => e.preventDefault());
  button.addEventListener('click', () => press(button.dataset.key, 'alt' in button.dataset));
}

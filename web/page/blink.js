// The PC's blink, from one timer: the cursor on and off at 0.229 s a cycle,
// blinking text at 0.457 s (about 0.23 s shown, 0.23 s hidden), both in step
// with the page's clock. The timer runs only while something blinks and
// wakes only to show or hide, so a page that waits draws nothing between.
// After SETTLE ms with nothing new on the screen the cursor stops blinking,
// shown, as desktop text cursors do: each change costs a browser a few
// frames, and a prompt may wait for hours.
const STEP = 457 / 4;  // ms: half of the cursor's cycle, a quarter of the text's
export const SETTLE = 10000;

const cursorBox = document.getElementById('cursor'), textLayer = document.getElementById('blink');
let cursorBlinks = false, textBlinks = false, held = false, settled = false, timer = 0, settling = 0, fresh = 0;
const hidden = new Map([[cursorBox, false], [textLayer, false]]);
// A player who asks for less motion sees blinking text steady and the cursor still, both shown.
const still = matchMedia('(prefers-reduced-motion: reduce)');
still.addEventListener('change', () => restart());

function show(element, on) {
  if (hidden.get(element) === !on) return;  // nothing changes, nothing is drawn
  hidden.set(element, !on);
  element.classList.toggle('blink-off', !on);
}

// Which half of its cycle each is in now: the cursor shows in even steps,
// the text in the first two of each four.
const cursorBlinking = () => cursorBlinks && !held && !settled && !still.matches;
const textBlinking = () => textBlinks && !still.matches;

function apply() {
  const step = Math.floor(performance.now() / STEP);
  show(cursorBox, !cursorBlinking() || step % 2 === 0);
  show(textLayer, !textBlinking() || step % 4 < 2);
  // With nothing on it the layer is left out of the page: an engine that
  // composites every layer of the window for each change (WebKitGTK) then
  // has one full-size layer fewer to draw for every flip of the cursor.
  textLayer.hidden = !textBlinks;
}

function arm() {
  if (timer || !(cursorBlinking() || textBlinking())) return;
  const every = cursorBlinking() ? STEP : 2 * STEP, now = performance.now();
  // Just past the next change: a timer is never early, and may be late.
  timer = setTimeout(tick, (Math.floor(now / every) + 1) * every - now + 1);
}

function tick() {
  timer = 0;
  apply();
  arm();
}

// What blinks now: the cursor (while it shows), the text layer (while
// anything is on it). A frame with something new on it (`changed`) starts
// the cursor's blink again.
export function setBlink(cursor, text, changed = true) {
  cursorBlinks = cursor;
  textBlinks = text;
  if (changed) wake();
  restart();
}

// Something new for the player: the cursor blinks again, and settles
// SETTLE ms from now.
function wake() {
  fresh = performance.now();
  settled = false;
  clearTimeout(settling);
  settling = setTimeout(() => {
    settled = true;
    restart();
  }, SETTLE);
}

// While the game does not have the keyboard the cursor stands still, shown;
// when it has it again the cursor blinks, as a text field's does on focus.
export function holdCursor(on) {
  if (held && !on) wake();
  held = on;
  restart();
}

// The timer's period may have changed with what blinks.
function restart() {
  if (timer) clearTimeout(timer);
  timer = 0;
  apply();
  arm();
}

// For tests: whether the text layer and the cursor show at this moment, how
// many ms into the current half of each one's cycle it is, whether the
// timer runs, whether the cursor has settled, and how many ms since the
// last frame with something new.
export function blinkState() {
  const now = performance.now();
  return {text: !hidden.get(textLayer), cursor: !hidden.get(cursorBox), textInto: now % (2 * STEP),
          cursorInto: now % STEP, running: timer !== 0, settled, quietFor: now - fresh};
}

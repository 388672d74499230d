// The keyboard: turns each key press into the progressive keyboard
// protocol's sequence (which the game's key decoder reads), queues the bytes
// for the game, and wakes the game's wait when they come.
import {measure} from './measure.js';
import {unlockAudio, audioRunning} from './sound.js';
import {cursorAt, charOf} from './screen.js';
import {cellSize, touchScreen} from './layout.js';
import {readerOn} from './reader.js';

const keys = document.getElementById('keys'), composeBox = document.getElementById('compose');
let ended = false;

let input = [];  // bytes for the game, whole key presses only
let waiter = null, waitTimer = 0;
const MAX_INPUT = 1 << 16;

function wake() {
  if (waitTimer) clearTimeout(waitTimer);
  waitTimer = 0;
  const w = waiter;
  waiter = null;
  if (w) w();
}

export function wait(ms) {
  return new Promise((resolve) => {
    if (input.length || ended) {
      resolve();
      return;
    }
    waiter = resolve;
    if (ms >= 0) waitTimer = setTimeout(wake, ms);
  });
}

// Up to `capacity` bytes of whole key presses, taken from the queue.
export function takeInput(capacity) {
  const n = Math.min(capacity, input.length);
  const taken = input.slice(0, n);
  input = input.slice(n);
  return taken;
}

const encoder = new TextEncoder();
const sendHooks = [];
// `fn(text)` runs for every key press handed to the game.
export function onSend(fn) {
  sendHooks.push(fn);
}

function send(text) {
  if (ended) return;
  const bytes = encoder.encode(text);
  if (input.length + bytes.length > MAX_INPUT) return;
  for (const b of bytes) input.push(b);
  for (const fn of sendHooks) fn(text);
  wake();
}

// The keyboard protocol's modifier parameter: 1 + Shift 1, Alt 2, Ctrl 4,
// Caps Lock 64, Num Lock 128.
function modifiers(e, altGraph) {
  let m = 0;
  if (e.shiftKey) m |= 1;
  if (e.altKey && !altGraph) m |= 2;
  if (e.ctrlKey && !altGraph) m |= 4;
  if (e.getModifierState && e.getModifierState('CapsLock')) m |= 64;
  if (e.getModifierState && e.getModifierState('NumLock')) m |= 128;
  return m + 1;
}

const CSI = '\x1b[';
const FUNCTIONAL = {
  Enter: [13, 'u'], Tab: [9, 'u'], Backspace: [127, 'u'], Escape: [27, 'u'],
  ArrowUp: [1, 'A'], ArrowDown: [1, 'B'], ArrowRight: [1, 'C'], ArrowLeft: [1, 'D'],
  Home: [1, 'H'], End: [1, 'F'], Insert: [2, '~'], Delete: [3, '~'], PageUp: [5, '~'], PageDown: [6, '~'],
  F1: [11, '~'], F2: [12, '~'], F3: [13, '~'], F4: [14, '~'], F7: [18, '~'],
  F8: [19, '~'], F9: [20, '~'], F10: [21, '~'],
};
// Lone modifier keys, by the key's place (left and right differ).
const MODIFIER_CODES = {
  ShiftLeft: 57441, ControlLeft: 57442, AltLeft: 57443, MetaLeft: 57444,
  ShiftRight: 57447, ControlRight: 57448, AltRight: 57449, MetaRight: 57450,
  CapsLock: 57358, ScrollLock: 57359, NumLock: 57360,
};

// Ctrl with these is the browser's zoom, on any layout (the Finnish one's +
// is the US one's -).
const ZOOM_KEYS = new Set(['=', '+', '-', '_', '0']);
const ZOOM_CODES = new Set(['Equal', 'Minus', 'Digit0', 'NumpadAdd', 'NumpadSubtract', 'Numpad0']);

// The key's own character, whatever Shift, Caps Lock, Alt or Ctrl make of it.
function baseKey(e) {
  const m = /^Key([A-Z])$/.exec(e.code) || /^Digit([0-9])$/.exec(e.code);
  if (m) return m[1].toLowerCase().codePointAt(0);
  if (e.key.length === 1 || [...e.key].length === 1) return e.key.toLowerCase().codePointAt(0);
  return -1;
}

// The sequence for one key press, or null for a key the browser keeps.
function encode(e) {
  if (e.isComposing || e.keyCode === 229 || e.key === 'Process' || e.key === 'Unidentified' || e.key === 'Dead')
    return null;
  if (e.metaKey) return null;                          // the system's and browser's own shortcuts
  if (e.key === 'F5' || e.key === 'F11' || e.key === 'F12') return null;  // reload, full screen, tools
  if (e.key === 'F6') return null;                     // the page's: the focus to its controls and back (focus.js)
  // A screen reader's own keys (Ctrl stops speech, Shift pauses it) are left
  // to it while the player has the reader on: they would cut the pause too.
  if (readerOn() && (e.key === 'Control' || e.key === 'Shift')) return null;
  if (e.ctrlKey && e.shiftKey && /^Key[IJC]$/.test(e.code)) return null;  // the developer tools
  if (e.ctrlKey && !e.altKey && e.code === 'KeyV') return null;  // paste: the text comes as input
  if (e.ctrlKey && !e.altKey && (ZOOM_KEYS.has(e.key) || ZOOM_CODES.has(e.code))) return null;  // the browser's zoom
  const altGraph = e.getModifierState && e.getModifierState('AltGraph') && e.key.length === 1;
  const mods = modifiers(e, altGraph);
  if (MODIFIER_CODES[e.code] || e.key === 'AltGraph' || e.key === 'Shift' || e.key === 'Control' ||
      e.key === 'Alt' || e.key === 'CapsLock' || e.key === 'NumLock') {
    const code = MODIFIER_CODES[e.code] || (e.key === 'AltGraph' ? 57453 : MODIFIER_CODES[`${e.key}Left`]);
    return code ? `${CSI}${code};${mods}u` : null;
  }
  const fn = FUNCTIONAL[e.key];
  if (fn) {
    const [n, final] = fn;
    if (final === 'u') return `${CSI}${n};${mods}u`;
    return mods === 1 ? `${CSI}${n}${final}` : `${CSI}${n};${mods}${final}`;
  }
  if ([...e.key].length !== 1) return null;            // media keys and the like
  const typed = e.key.codePointAt(0);
  if ((e.altKey || e.ctrlKey) && !altGraph) {
    const code = baseKey(e);
    return code > 0 ? `${CSI}${code};${mods}u` : null;
  }
  const code = baseKey(e);
  return `${CSI}${code > 0 ? code : typed};${mods};${typed}u`;
}

keys.addEventListener('keydown', (e) => {
  // Audio starts after the key is handed over (the press still counts as
  // the gesture that allows it): making the context takes tens of ms.
  if (!audioRunning()) setTimeout(unlockAudio, 0);
  const seq = encode(e);
  if (seq === null) return;
  e.preventDefault();
  measure.key(e.timeStamp);
  if (seq === ENTER) heldBlank = false;
  else if (seq === BACKSPACE && heldBlank) {
    heldBlank = false;  // it takes back the blank the game never had
    return;
  } else if (!MODIFIER_SEQ.test(seq)) releaseBlank();
  afterWord = false;
  send(seq);
});

const ENTER = `${CSI}13;1u`, BACKSPACE = `${CSI}127;1u`;
const MODIFIER_SEQ = /^\x1b\[57\d\d\d;\d+u$/;

// Input methods, dead keys and on-screen keyboards give text, not keys.
keys.addEventListener('input', (e) => {
  // A composition's text is sent as it is composed (below).
  if (e.isComposing || COMPOSITION_INPUT.has(e.inputType)) return;
  if (e.inputType === 'insertLineBreak') {
    heldBlank = false;
    send(ENTER);
  } else if (e.inputType === 'deleteContentBackward') {
    if (heldBlank) heldBlank = false;
    else send(BACKSPACE);
  } else if (afterWord && e.inputType === 'insertText' && /^ +$/.test(e.data || '')) {
    // The blank a keyboard adds after a word (a picked suggestion) waits
    // for what comes next: before another word it is typed, before Enter it
    // is dropped, so "dös " never reaches the game.
    heldBlank = true;
  } else {
    const text = e.data || keys.value.replaceAll(HOLD, '');  // no data: a paste, typed as a terminal types it
    if (text) {
      releaseBlank();
      send(text);
    }
  }
  afterWord = false;
  emptyKeys();
});
// Safari ends a composition with an input event of its own after compositionend.
const COMPOSITION_INPUT = new Set(['insertCompositionText', 'insertFromComposition', 'deleteCompositionText',
                                   'deleteByComposition']);

// Keyboards that compose every letter (Android's) would hold each word back
// until it ends: each composed character the game can take is sent as soon
// as it is composed, a change to the composition sends its edits
// (Backspace, then the new letters), and the commit sends what is left to
// send, so nothing twice. `kept`: the start of the composition a key-bar key
// has committed (the game has it, and the key came after it).
let composition = null;  // {sent, kept}
let heldBlank = false;   // a blank the keyboard added after a word, not yet sent
let afterWord = false;   // a composition has just ended: a blank now is the keyboard's

function releaseBlank() {
  if (!heldBlank) return;
  heldBlank = false;
  send(' ');
}

// The characters the game shows (CP437's printable ones).
let gameChars = null;
function typeable(ch) {
  if (!gameChars || !gameChars.has('ä')) {
    gameChars = new Set();
    for (let b = 0x20; b < 0xff; ++b) if (b !== 0x7f) gameChars.add(charOf(b));
  }
  return gameChars.has(ch);
}

function compose(text) {
  if (!composition) composition = {sent: '', kept: ''};
  // The committed start is the game's whatever the keyboard makes of it now.
  const c = composition, rest = [...text].slice([...c.kept].length);
  // What the game can take, up to the first it cannot (a dead key's accent
  // waiting for its letter): that shows at the cursor until it becomes one.
  let n = 0;
  while (n < rest.length && typeable(rest[n])) ++n;
  const want = rest.slice(0, n), sent = [...c.sent];
  let same = 0;
  while (same < sent.length && same < want.length && sent[same] === want[same]) ++same;
  for (let i = same; i < sent.length; ++i) send(BACKSPACE);
  if (want.length > same) send(want.slice(same).join(''));
  c.sent = want.join('');
  showComposition(rest.slice(n).join(''));
}

// A key-bar key: the composition so far is the game's, and the key comes after it.
export function commitComposition() {
  if (!composition) return;
  composition.kept += composition.sent;
  composition.sent = '';
  showComposition('');
}

// While an input method composes what the game cannot take yet, it shows where it will be typed.
function showComposition(text) {
  const c = cursorAt();
  if (!text || !c || ended) {
    composeBox.hidden = true;
    return;
  }
  const {width, height} = cellSize();
  Object.assign(composeBox.style, {
    left: `${(c.col - 1) * width}px`, top: `${(c.row - 1) * height}px`,
    height: `${height}px`, lineHeight: `${height}px`, fontSize: `${Math.max(8, Math.min(height * 0.8, width * 1.6))}px`,
  });
  composeBox.textContent = text;
  composeBox.hidden = false;
}
keys.addEventListener('compositionstart', () => {
  releaseBlank();
  afterWord = false;
  composition = {sent: '', kept: ''};
  showComposition('');
});
keys.addEventListener('compositionupdate', (e) => compose(e.data || ''));
keys.addEventListener('compositionend', (e) => {
  let text = e.data || '';
  // A blank committed with the word is the keyboard's too.
  const blank = / +$/.test(text) && !/ $/.test(composition?.sent ?? '');
  if (blank) text = text.replace(/ +$/, '');
  compose(text);
  showComposition('');
  afterWord = [...(composition?.kept ?? '')].length + [...(composition?.sent ?? '')].length > 0;
  composition = null;
  heldBlank = blank;
  emptyKeys();
});

// Firefox blinks the caret of the field that has the keyboard, unseen as it
// is (it does not know caret-animation), a frame at every blink for as long
// as the game waits; over a selection it shows none. So the empty field
// holds one zero-width character, selected, which anything typed replaces.
// Not on a touch screen, whose keyboard reads the field's text for its
// suggestions and capitals, nor with the screen reader on, which would read it.
const HOLD = '\u200b';
function emptyKeys() {
  if (composition || touchScreen() || readerOn()) {
    if (!composition) keys.value = '';
    return;
  }
  keys.value = HOLD;
  keys.select();
}
// A press on the console puts the caret where it lands: the character is
// selected again then, or at the next key.
function holdAgain() {
  const collapsed = keys.selectionStart === keys.selectionEnd;
  if (document.activeElement === keys && keys.value === HOLD && collapsed) keys.select();
}
keys.addEventListener('focus', emptyKeys);
document.addEventListener('selectionchange', holdAgain);
keys.addEventListener('keydown', holdAgain);
emptyKeys();

// A tap or click on the console cuts a pause as a key press does: a lone
// Shift, which types nothing. Waiting for typing, it only gives the keyboard.
export function cutPause() {
  if (waiter && waitTimer) send(`${CSI}57441;2u`);
}

export const focusKeys = () => keys.focus({preventScroll: true});
window.addEventListener('focus', focusKeys);

// The game has ended: no more keys, and a pending wait returns at once.
export function endInput() {
  ended = true;
  showComposition('');
  wake();
}

// The page's half of the browser edition: wires the screen, the keys, the
// speaker and the reader's text to the game (Module.page, called by the
// game's web backends), loads the game, and exposes the screen read-only as
// window.vorskala for tests and assistive tools.
import {measure, measuring} from './measure.js';
import {ROWS, COLS, present, onPresent, rows, cell, cursorAt, setGlyphs} from './screen.js';
import {fitScreen, follow, layout} from './layout.js';
import {wait, takeInput, focusKeys, endInput, onSend} from './keys.js';
import {endFocus} from './focus.js';
import './keybar.js';
import {note, stopSound, beep, notes, toggleSound, audioState} from './sound.js';
import {followCursor, keyTyped, setReader, restoreReader, screenCleared, flushReader} from './reader.js';
import {blinkState} from './blink.js';
import {keepForOffline} from './shell.js';
import {MODE, startMode, givenJournal, journalRefused, journalChanged, runEnded, onSaveCast} from './controls.js';
import {replayWait, replayEnded, replayState} from './replay.js';

const END_LINE = 'Peli päättyi — Uusi peli -painike aloittaa uuden pelin';
const $ = (id) => document.getElementById(id);
const statusLine = $('status'), soundButton = $('sound'), readerBox = $('reader');
let ended = false;

function end(status, failure) {
  ended = true;
  flushReader();  // the last screen is said before the end line
  runEnded();
  statusLine.textContent = failure ? `${failure} — ${END_LINE}` : END_LINE;
  endInput();
  endFocus();
  statusLine.scrollIntoView({block: 'nearest'});
}

onPresent(followCursor);
onPresent(() => follow());
onSend(keyTyped);

soundButton.addEventListener('click', () => {
  const on = toggleSound();
  soundButton.textContent = on ? 'Ääni: päällä' : 'Ääni: pois';
  soundButton.setAttribute('aria-pressed', String(on));
  focusKeys();
});
readerBox.addEventListener('change', () => {
  setReader(readerBox.checked);
  fitScreen();
  focusKeys();
});
if (restoreReader()) readerBox.checked = true;

window.Module = {
  page: {
    present: (ptr, row, col, visible, cleared) => {
      if (cleared) screenCleared();
      present(Module.HEAPU8.subarray(ptr, ptr + ROWS * COLS * 2), row, col, visible);
    },
    glyphs: (ptr) => setGlyphs(Module.HEAPU32.slice(ptr / 4, ptr / 4 + 256)),
    wait,
    takeInput: (ptr, capacity) => {
      const bytes = takeInput(capacity);
      Module.HEAPU8.set(bytes, ptr);
      return bytes.length;
    },
    beep,
    note,
    stopSound,
    ended: end,
    // Runs: what to play, the journal to continue or replay, the journal
    // as it grows, a replay's pace and its end.
    start: async () => {
      const mode = await startMode();
      if (mode === MODE.replay) {
        endInput();  // keys never reach a replay
        endFocus();
      }
      return mode;
    },
    givenSize: () => givenJournal()?.length ?? 0,
    givenCopy: (ptr) => Module.HEAPU8.set(givenJournal(), ptr),
    journal: (ptr, length, keep) => journalChanged(Module.HEAPU8.slice(ptr, ptr + length), keep),
    refused: (kind) => journalRefused(kind),
    replayWait,
    replayEnded,
    cast: (ptr, length) => { castText = new TextDecoder().decode(Module.HEAPU8.subarray(ptr, ptr + length)); },
  },
  print: (text) => console.log(text),
  printErr: (text) => console.error(text),
  onAbort: (what) => end(1, `vorskala: ${what}`),
};

const api = {
  rows,
  cursor: cursorAt,
  cell,
  notes,
  layout,
  audio: audioState,
  blink: blinkState,
  replay: replayState,
  get ended() { return ended; },
};
if (measuring) api.latencies = measure.latencies;
Object.defineProperty(window, 'vorskala', {value: Object.freeze(api), writable: false});

// The game writes the run's asciicast through Module.page.cast.
let castText = '';
onSaveCast(() => {
  castText = '';
  if (Module._vorskala_cast) Module._vorskala_cast();
  return castText;
});

fitScreen();
focusKeys();

// The game itself, once the page's half is in place.
const game = document.createElement('script');
game.src = 'vorskala.js';
document.body.append(game);
keepForOffline();

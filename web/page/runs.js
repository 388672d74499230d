// The run kept in the site's storage: the game hands over its journal after
// every key, and it is written at once, so a reload, a discarded tab or a
// crash leaves the run to be continued on the next visit. A finished run is
// forgotten. Storage that is refused, full or gone gives a game that is not
// kept, with a short note, and never an error.
const KEY = 'vorskala-ajo';
const FORMAT = 1;  // of what is stored around the journal

let store;           // localStorage, null where the browser refuses it
let keeping = true;  // false once a write has failed: the run is not kept
let mine = true;     // false while another page holds the run
const notes = [];

function storage() {
  if (store === undefined) {
    try {
      store = window.localStorage;
      // Some private windows give a storage that refuses every write.
      store.setItem(`${KEY}-koe`, '1');
      store.removeItem(`${KEY}-koe`);
    } catch {
      store = null;
    }
  }
  return store;
}

function toBase64(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

// `fn(text)` hears once why the run is not being kept.
export function onStorageNote(fn) {
  notes.push(fn);
}

const NOT_KEPT = 'Tämä selain ei anna tallentaa peliä: jos sivu suljetaan, peli ei jatku.';
const FULL = 'Selaimen tallennustila on täynnä: peliä ei enää tallenneta, jos sivu suljetaan.';

function stopKeeping(why) {
  if (!keeping) return;
  keeping = false;
  for (const fn of notes) fn(why);
}

// Keeps `journal` (bytes) as the run in progress.
export function keepRun(journal) {
  if (!keeping) return;
  const s = storage();
  if (!s) {
    stopKeeping(NOT_KEPT);
    return;
  }
  try {
    s.setItem(KEY, JSON.stringify({format: FORMAT, journal: toBase64(journal)}));
  } catch {
    // Full (QuotaExceededError) or refused after all: the old copy would
    // continue an older point of the run, which is worse than none.
    try { s.removeItem(KEY); } catch { /* nothing to do */ }
    stopKeeping(FULL);
  }
}

// The run ended (or another begins): nothing is left to continue (unless
// the run is another page's).
export function forgetRun() {
  const s = mine && storage();
  if (!s) return;
  try { s.removeItem(KEY); } catch { /* nothing to do */ }
}

const CLAIM_MS = 1000;
const ELSEWHERE = 'Peli on jo käynnissä toisessa välilehdessä: tätä peliä ei tallenneta.';

// Whether this page may keep the run: one page at a time holds the site's
// lock for it (a Web Lock, held as long as the page lives), so a second tab
// neither continues the run the first is playing nor writes over it. Where
// the browser has no locks, every page may.
export async function claimRun() {
  if (!navigator.locks) return true;
  try {
    // A page loaded again may find its own last load's lock not yet let go.
    const signal = AbortSignal.timeout(CLAIM_MS);
    const held = await new Promise((answer) => {
      navigator.locks.request(KEY, {signal}, () => {
        answer(true);
        return new Promise(() => {});  // kept until the page goes
      }).catch(() => answer(!signal.aborted));  // waited out: another page has it
    });
    if (!held) {
      mine = false;
      stopKeeping(ELSEWHERE);
    }
    return held;
  } catch {
    return true;
  }
}

// The journal of an unfinished run, or null. What is stored is read as
// outside input too: anything but what keepRun wrote is no run.
export function storedRun() {
  const s = storage();
  if (!s) {
    stopKeeping(NOT_KEPT);
    return null;
  }
  try {
    const text = s.getItem(KEY);
    if (!text || text.length > 1 << 20) return null;
    const kept = JSON.parse(text);
    if (!kept || kept.format !== FORMAT || typeof kept.journal !== 'string') return null;
    const binary = atob(kept.journal);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes.length ? bytes : null;
  } catch {
    return null;
  }
}

// Which run the game plays, and the page's controls for runs: on load a
// shared link is replayed, an unfinished run offered ("Jatka peliä" or
// "Uusi peli") or a new game begun; "Uusi peli" at any time (behind a
// confirmation while a run goes on), "Jaa" for a link to the run so far and
// "Tallenna tallenne" for its asciicast. Nothing of a link is ever put in
// the page but by textContent or an input's value.
import {isLink, decodeFragment, linkFor, LinkError, MESSAGES} from './link.js';
import {storedRun, forgetRun, keepRun, onStorageNote, claimRun} from './runs.js';
import {showReplay} from './replay.js';
import {focusKeys, takeInput} from './keys.js';
import {fitScreen} from './layout.js';

const $ = (id) => document.getElementById(id);
const offer = $('offer'), confirmBox = $('confirm'), shareBox = $('share'), refusedBox = $('refused');
const shareLink = $('share-link'), shareNote = $('share-note'), note = $('note');
const runsBar = $('runs'), replayBar = $('replay');

export const MODE = {fresh: 0, continued: 1, replay: 2};
const CONTINUE_REFUSED = 'Edellistä peliä ei voinut jatkaa, joten alkaa uusi peli.';

let mode = MODE.fresh;
let given = null;      // the journal the game is to continue or replay
let journal = null;    // the run's journal as the game last handed it over
let ended = false, leaving = false;

function say(text) {
  note.textContent = text;
  note.hidden = !text;
  fitScreen();
}
onStorageNote(say);

function open(panel) {
  for (const p of [offer, confirmBox, shareBox]) if (p !== panel) p.hidden = true;
  panel.hidden = false;
  panel.querySelector('button').focus({preventScroll: true});
}
function close(panel) {
  panel.hidden = true;
  focusKeys();
}
// A choice made on a panel, as a promise.
const chosen = (buttons) => new Promise((resolve) => {
  for (const [id, value] of buttons) $(id).addEventListener('click', () => resolve(value), {once: true});
});

// The page loaded again without a link in its address (an installed app
// has no reload of its own).
function reload() {
  leaving = true;
  history.replaceState(null, '', location.pathname + location.search);
  location.reload();
}

// A new game: nothing is left to continue.
export function newGame() {
  leaving = true;
  forgetRun();
  reload();
}

// Out of a replay or a refused link into a game of one's own: the start of
// any visit, so a run left unfinished here before is still offered.
const playOwn = reload;

// A link pasted into the address of the open page is opened as a link.
window.addEventListener('hashchange', () => {
  if (isLink(location.hash)) location.reload();
});

// What the game plays (MODE), asked once as it starts; the journal to
// continue or replay is `givenJournal()` then.
export async function startMode() {
  if (isLink(location.hash)) {
    try {
      given = await decodeFragment(location.hash);
      mode = MODE.replay;
      startReplay();
      return mode;
    } catch (err) {
      return refuseLink(err instanceof LinkError ? err.kind : 'damaged');
    }
  }
  const kept = (await claimRun()) ? storedRun() : null;
  if (kept) {
    open(offer);
    if (await chosen([['offer-continue', true], ['offer-new', false]])) {
      given = kept;
      mode = MODE.continued;
    } else {
      forgetRun();
    }
    close(offer);
    takeInput(Infinity);  // keys typed into the console meanwhile were not for the game
  }
  return mode;
}

export const givenJournal = () => given;

function startReplay() {
  runsBar.querySelector('#new-game').hidden = true;
  showReplay();
  fitScreen();
}

// The link cannot be replayed: why, and a game of one's own to be had.
async function refuseLink(kind) {
  $('refused-why').textContent = MESSAGES[kind] || MESSAGES.damaged;
  refusedBox.hidden = false;
  replayBar.hidden = runsBar.hidden = true;  // nothing to share or save
  $('refused-new').focus({preventScroll: true});
  await chosen([['refused-new', true]]);
  playOwn();
  return new Promise(() => {});  // the page is going
}

// The game could not take the journal it was given (another version, not
// the same screens, damaged): a link says so; a stored run gives way to a
// new game with a note. Resolves with the mode to play instead.
export async function journalRefused(kind) {
  if (mode === MODE.replay) return refuseLink(kind);
  forgetRun();
  given = null;
  mode = MODE.fresh;
  say(CONTINUE_REFUSED);
  return mode;
}

// The game's journal as it grows, to be kept once the run has had a key.
export function journalChanged(bytes, keep) {
  journal = bytes;
  if (keep && mode !== MODE.replay && !ended && !leaving) keepRun(bytes);
}

// The run has ended: nothing is left to continue.
export function runEnded() {
  ended = true;
  if (mode !== MODE.replay) forgetRun();
}

// "Uusi peli": at once after the end or in a replay, else once confirmed.
$('new-game').addEventListener('click', () => {
  if (mode === MODE.replay) playOwn();
  else if (ended) newGame();
  else open(confirmBox);
});
$('confirm-new').addEventListener('click', newGame);
$('confirm-cancel').addEventListener('click', () => close(confirmBox));
$('replay-own').addEventListener('click', playOwn);

// "Jaa": the link on the clipboard where the browser allows, and shown.
$('share-run').addEventListener('click', async () => {
  let link;
  try {
    link = mode === MODE.replay ? location.href : await linkFor(journal || new Uint8Array(0));
  } catch {
    say('Linkkiä ei voitu tehdä tässä selaimessa.');
    return;
  }
  shareLink.value = link;
  shareNote.textContent = `Linkissä on peli tähän asti (${link.length} merkkiä). Kuka tahansa linkin avaava näkee sen toistona.`;
  open(shareBox);
  shareLink.select();
  try {
    await navigator.clipboard.writeText(link);
    shareNote.textContent += ' Linkki on kopioitu leikepöydälle.';
  } catch {
    // No clipboard here (or not allowed): the link is shown and selected.
  }
});
$('share-copy').addEventListener('click', async () => {
  shareLink.select();
  try {
    await navigator.clipboard.writeText(shareLink.value);
  } catch {
    try { document.execCommand('copy'); } catch { /* the link stays selected */ }
  }
});
$('share-close').addEventListener('click', () => close(shareBox));
// Esc puts a question or the link away, as the buttons that say so do.
for (const panel of [confirmBox, shareBox])
  panel.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') close(panel);
  });

// "Tallenna tallenne": the run as an asciicast v2 file, made by the game.
export function onSaveCast(make) {
  $('save-cast').addEventListener('click', () => {
    const text = make();
    if (!text) {
      say('Tallennetta ei voitu tehdä.');
      return;
    }
    const url = URL.createObjectURL(new Blob([text], {type: 'application/x-asciicast'}));
    const a = document.createElement('a');
    const at = new Date();
    const pad = (n) => String(n).padStart(2, '0');
    a.href = url;
    a.download = `vorskala-${at.getFullYear()}${pad(at.getMonth() + 1)}${pad(at.getDate())}-` +
                 `${pad(at.getHours())}${pad(at.getMinutes())}.cast`;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
    focusKeys();
  });
}

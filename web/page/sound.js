// The speaker: the game's notes as square waves on the audio clock, which
// schedules them ahead exactly; the refusal beep; the sound switch. The
// audio context sleeps (suspended) while nothing is queued, so a waiting
// page runs no audio, and wakes for the next note; one the system or the
// browser closed is made anew at the next key press or sound switch.

const VOLUME = 0.25;  // a quarter of full scale, as the terminal edition's
const REST_MS = 1000; // silence after the last note before the context sleeps
let actx = null, master = null, soundOn = true;
let offset = null;    // audio clock = performance clock / 1000 + offset
let asleep = false;   // suspended by us, for want of notes: wakes by itself
let waking = null;    // the resume under way, with what waits for it
let woke = false;     // awake, and no note scheduled since
let sleepTimer = 0;
const active = new Set();
const scheduled = [];
export const notes = () => scheduled.map((n) => ({...n}));
const MAX_NOTES = 4096;
const MAX_SHIFT = 0.1;  // s: a wake-up's delay a tune moves by; later ones catch up instead

let lastEnd = -Infinity;  // audio time the last scheduled sound ends
function anchor() {
  // Fixed while tunes follow one another, so their notes keep their exact
  // distances; taken again after a second of silence (or a sleep), so the
  // two clocks never drift apart over a long game.
  if (offset === null || actx.currentTime > lastEnd + 1) offset = actx.currentTime - performance.now() / 1000;
  return offset;
}

// Puts the context to sleep once the last sound has ended and a rest has
// passed with nothing new: one that runs, and one the browser holds back
// too (Firefox without a sound device reports it suspended while its graph
// runs on a timer of its own until it is suspended by the page).
function sleepLater() {
  if (sleepTimer) clearTimeout(sleepTimer);
  const ms = Math.max(0, (lastEnd - actx.currentTime) * 1000) + REST_MS;
  sleepTimer = setTimeout(() => {
    sleepTimer = 0;
    if (!actx || asleep || waking || actx.state === 'closed') return;
    if (actx.currentTime < lastEnd) {
      sleepLater();
      return;
    }
    asleep = true;
    offset = null;  // the audio clock stands still while it sleeps
    actx.suspend().catch(() => {});
  }, ms);
}

// Runs `fn` on a running context: at once, or once a sleeping one is awake.
// Anything else (no context yet, one the browser holds back) drops it, as a
// machine without a sound device would.
function whenRunning(fn) {
  if (!actx) return;
  if (waking) {
    waking.queue.push(fn);
    return;
  }
  if (asleep) {
    const context = actx;
    waking = {queue: [fn]};
    const done = () => {
      if (context !== actx) return;  // replaced meanwhile
      const {queue} = waking;
      waking = null;
      asleep = false;
      if (actx.state !== 'running') {
        sleepLater();  // held back: the next key press asks again, as a gesture
        return;
      }
      woke = true;
      for (const f of queue) f();
    };
    context.resume().then(done, done);
    return;
  }
  if (actx.state === 'running') fn();
}

function schedule(frequency, startMs, soundingMs) {
  const length = soundingMs / 1000;
  let start = startMs / 1000 + anchor();
  // The first note after a sleep is as late as the wake took: the tune
  // moves with it, its notes keeping their distances.
  const late = actx.currentTime - start;
  if (woke && late > 0 && late <= MAX_SHIFT) {
    offset += late;
    start = actx.currentTime;
  }
  woke = false;
  if (start + length <= actx.currentTime) return;
  const osc = actx.createOscillator();
  osc.type = 'square';
  osc.frequency.value = frequency;
  osc.connect(master);
  osc.start(start);
  osc.stop(start + length);
  active.add(osc);
  osc.onended = () => {
    active.delete(osc);
    osc.disconnect();
  };
  lastEnd = Math.max(lastEnd, start + length);
  scheduled.push({frequency, start, length, due: startMs});
  if (scheduled.length > MAX_NOTES) scheduled.splice(0, scheduled.length - MAX_NOTES);
  sleepLater();
}

export function note(frequency, startMs, soundingMs) {
  // Audio starts with the first key press: a note due before it is skipped.
  whenRunning(() => schedule(frequency, startMs, soundingMs));
}

export function stopSound(atMs) {
  if (!actx) return;
  if (waking) waking.queue.length = 0;  // what was waiting to sound is dropped too
  const at = Math.max(actx.currentTime, atMs / 1000 + (offset === null ? 0 : offset));
  for (const osc of active) {
    try {
      osc.stop(at);
    } catch (err) { /* already stopped */ }
  }
}

let lastBeep = -1e9;
export function beep() {
  if (!soundOn) return;
  const now = performance.now();
  if (now - lastBeep < 100) return;  // a flood of refused keys stays one beep
  lastBeep = now;
  whenRunning(() => {
    const osc = actx.createOscillator();
    osc.type = 'square';
    osc.frequency.value = 750;
    osc.connect(master);
    osc.start();
    osc.stop(actx.currentTime + 0.1);
    osc.onended = () => osc.disconnect();
    lastEnd = Math.max(lastEnd, actx.currentTime + 0.1);
    sleepLater();
  });
}

// Sound on or off; returns the new state.
export function toggleSound() {
  soundOn = !soundOn;
  unlockAudio();
  if (master) master.gain.value = soundOn ? VOLUME : 0;
  return soundOn;
}

function makeContext() {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return;
  try {
    actx = new Context();
  } catch (err) {
    return;  // no sound device: silence, the timing stays the game's
  }
  master = actx.createGain();
  master.gain.value = soundOn ? VOLUME : 0;
  master.connect(actx.destination);
  offset = null;
  lastEnd = -Infinity;
  asleep = false;
  waking = null;
  active.clear();
  sleepLater();  // made by a key press: asleep again if no note comes
}

// A gesture (a key, a click): makes the context, or a new one for one that
// was closed; lets one the browser held back start. A sleeping one is left
// to wake for its next note.
export function unlockAudio() {
  if (!actx || actx.state === 'closed') makeContext();
  if (!actx || asleep || waking) return;
  if (actx.state === 'running') return;
  actx.resume().then(sleepLater, () => {});
  sleepLater();  // asleep again after the rest even if the browser never lets it run
}

// Whether a key press has nothing to do for the sound: a context that runs,
// or sleeps until its next note.
export const audioRunning = () =>
  actx !== null && actx.state !== 'closed' && (asleep || waking !== null || actx.state === 'running');
// 'none' before the first gesture, 'asleep' while it sleeps, else the context's own state.
export const audioState = () => (actx === null ? 'none' : actx.state !== 'closed' && asleep ? 'asleep' : actx.state);

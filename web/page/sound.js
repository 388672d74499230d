// The speaker: the game's notes as square waves on the audio clock, which
// schedules them ahead exactly; the refusal beep; the sound switch.

const VOLUME = 0.25;  // a quarter of full scale, as the terminal edition's
let actx = null, master = null, soundOn = true;
let offset = null;    // audio clock = performance clock / 1000 + offset
const active = new Set();
const scheduled = [];
export const notes = () => scheduled.map((n) => ({...n}));
const MAX_NOTES = 4096;

let lastEnd = -Infinity;  // audio time the last scheduled note ends
function anchor() {
  // Fixed while tunes follow one another, so their notes keep their exact
  // distances; taken again after a second of silence, so the two clocks
  // never drift apart over a long game.
  if (offset === null || actx.currentTime > lastEnd + 1) offset = actx.currentTime - performance.now() / 1000;
  return offset;
}

export function note(frequency, startMs, soundingMs) {
  // Audio starts with the first key press: a note due before it is skipped.
  if (!actx || actx.state !== 'running') return;
  const start = startMs / 1000 + anchor(), length = soundingMs / 1000;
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
  scheduled.push({frequency, start, length});
  if (scheduled.length > MAX_NOTES) scheduled.splice(0, scheduled.length - MAX_NOTES);
}

export function stopSound(atMs) {
  if (!actx) return;
  const at = Math.max(actx.currentTime, atMs / 1000 + (offset === null ? 0 : offset));
  for (const osc of active) {
    try {
      osc.stop(at);
    } catch (err) { /* already stopped */ }
  }
}

let lastBeep = -1e9;
export function beep() {
  if (!actx || actx.state !== 'running' || !soundOn) return;
  const now = performance.now();
  if (now - lastBeep < 100) return;  // a flood of refused keys stays one beep
  lastBeep = now;
  const osc = actx.createOscillator();
  osc.type = 'square';
  osc.frequency.value = 750;
  osc.connect(master);
  osc.start();
  osc.stop(actx.currentTime + 0.1);
  osc.onended = () => osc.disconnect();
}

// Sound on or off; returns the new state.
export function toggleSound() {
  soundOn = !soundOn;
  unlockAudio();
  if (master) master.gain.value = soundOn ? VOLUME : 0;
  return soundOn;
}

export function unlockAudio() {
  if (!actx) {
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
  }
  if (actx.state === 'suspended') actx.resume().catch(() => {});
}

export const audioRunning = () => actx !== null && actx.state === 'running';

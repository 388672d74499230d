// A shared run played back in the page's own console: the game replays its
// journal on the scripted clock and, before each step, waits here for that
// step's time at the chosen speed (1×, 4×, 16×), held while paused; "Loppuun"
// lets every wait end at once, so the replay runs to its last screen.
const $ = (id) => document.getElementById(id);
const bar = $('replay'), state = $('replay-state'), pauseButton = $('replay-pause'), endButton = $('replay-end');
const speedButtons = [...bar.querySelectorAll('[data-speed]')];

// A player away from the keys for minutes is not shown for minutes: no
// step of a replay waits longer than this (the game's pauses are shorter).
const LONGEST_STEP = 30000;  // ms of game time

let speed = 1, paused = false, toEnd = false, done = false;
let step = null;  // the wait in progress: {left (game ms), since, timer, resolve}

function show() {
  state.textContent = done ? 'Toisto päättyi' : paused ? 'Toisto: tauko' : `Toisto ${speed}×`;
  pauseButton.textContent = paused ? 'Jatka' : 'Tauko';
  pauseButton.setAttribute('aria-pressed', String(paused));
  pauseButton.disabled = endButton.disabled = done;
  for (const b of speedButtons) b.setAttribute('aria-pressed', String(Number(b.dataset.speed) === speed));
}

// The wait's game time that has passed since it was last counted.
function count() {
  if (!step || !step.timer) return;
  clearTimeout(step.timer);
  step.timer = 0;
  step.left -= (performance.now() - step.since) * speed;
}

function run() {
  if (!step) return;
  if (toEnd || step.left <= 0) {
    const {resolve} = step;
    step = null;
    resolve();
    return;
  }
  if (paused) return;
  step.since = performance.now();
  step.timer = setTimeout(() => {
    step.timer = 0;
    step.left = 0;
    run();
  }, step.left / speed);
}

// Resolves once `ms` of the game's time has passed at the replay's pace.
export function replayWait(ms) {
  return new Promise((resolve) => {
    step = {left: Math.min(ms, LONGEST_STEP), since: 0, timer: 0, resolve};
    run();
  });
}

export function setSpeed(s) {
  count();
  speed = s;
  show();
  run();
}

export function setPaused(p) {
  count();
  paused = p;
  show();
  run();
}

export function toTheEnd() {
  count();
  toEnd = true;
  run();
}

// The replay has shown its last screen.
export function replayEnded() {
  done = true;
  toEnd = true;
  show();
}

export const replayState = () => ({speed, paused, toEnd, done, waiting: step !== null});

export function showReplay() {
  bar.hidden = false;
  show();
}

for (const b of speedButtons) b.addEventListener('click', () => setSpeed(Number(b.dataset.speed)));
pauseButton.addEventListener('click', () => setPaused(!paused));
endButton.addEventListener('click', toTheEnd);

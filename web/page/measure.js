// Measuring (?measure in the address): key-to-echo times and the first
// frame, for web/bench/measure.mjs. Costs nothing otherwise.
export const measuring = new URLSearchParams(location.search).has('measure');

let keyTime = -1, first = true;
const latencies = [];

export const measure = {
  // A key event handed to the game.
  key(timeStamp) {
    if (measuring && keyTime < 0) keyTime = timeStamp;
  },
  // A frame drawn: key event to the cells drawn, and to the frame that shows them.
  presented() {
    if (!measuring) return;
    if (first) performance.mark('vorskala-first-present');
    first = false;
    if (keyTime >= 0) {
      const from = keyTime;
      latencies.push({drawn: performance.now() - from});
      requestAnimationFrame(() => { latencies[latencies.length - 1].frame = performance.now() - from; });
      keyTime = -1;
    }
  },
  latencies: () => latencies.slice(),
};

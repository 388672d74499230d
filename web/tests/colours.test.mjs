// The PC's sixteen colours as a player sees them: a frame with a block of
// each foreground colour and a blank of each background colour is handed
// to the page's screen as the game hands it its frames, and the pixels of
// a screenshot are read back at each cell's centre.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {pixels, useBrowser} from './lib.mjs';

const shared = useBrowser();

// The colours of the PC's text console, by colour number.
const PC = [
  [0, 0, 0], [0, 0, 170], [0, 170, 0], [0, 170, 170], [170, 0, 0], [170, 0, 170], [170, 85, 0], [170, 170, 170],
  [85, 85, 85], [85, 85, 255], [85, 255, 85], [85, 255, 255], [255, 85, 85], [255, 85, 255], [255, 255, 85],
  [255, 255, 255],
];
const NAMES = ['black', 'blue', 'green', 'cyan', 'red', 'magenta', 'brown', 'light grey', 'dark grey',
               'light blue', 'light green', 'light cyan', 'light red', 'light magenta', 'yellow', 'white'];

// Row 2: a full block (CP437 219) in each foreground colour on black, two
// cells apart; row 4: a blank on each background colour.
function frame() {
  const cells = new Uint8Array(80 * 25 * 2);
  for (let i = 0; i < 80 * 25; ++i) cells[2 * i] = 0x20, cells[2 * i + 1] = 0x07;
  for (let c = 0; c < 16; ++c) cells[2 * (80 + 2 * c)] = 0xdb, cells[2 * (80 + 2 * c) + 1] = c;
  for (let c = 0; c < 8; ++c) cells[2 * (3 * 80 + 2 * c) + 1] = (c << 4) | 0x07;
  return [...cells];
}

test('each of the sixteen colours is drawn as the PC draws it, foreground and background', async () => {
  const page = await shared.open();
  // The screen module the page runs (the same module, by its address), given
  // the frame with the cursor hidden, as the game's backend gives one.
  await page.evaluate(async (cells) => {
    const screen = await import('./screen.js');
    screen.present(Uint8Array.from(cells), 1, 1, false);
  }, frame());
  const centres = await page.evaluate(() => {
    const box = document.getElementById('base').getBoundingClientRect();
    const w = box.width / 80, h = box.height / 25;
    const at = (row, col) => [box.left + (col - 0.5) * w, box.top + (row - 0.5) * h];
    return {fg: [...Array(16).keys()].map((c) => at(2, 2 * c + 1)), bg: [...Array(8).keys()].map((c) => at(4, 2 * c + 1))};
  });
  const png = await page.screenshot();
  const seen = await pixels(shared.browser.context, png, [...centres.fg, ...centres.bg]);
  const near = (a, b) => a.every((v, k) => Math.abs(v - b[k]) <= 2);
  const wrong = [];
  for (let c = 0; c < 16; ++c)
    if (!near(seen[c], PC[c])) wrong.push(`foreground ${c} (${NAMES[c]}): ${seen[c]}, not ${PC[c]}`);
  for (let c = 0; c < 8; ++c)
    if (!near(seen[16 + c], PC[c])) wrong.push(`background ${c} (${NAMES[c]}): ${seen[16 + c]}, not ${PC[c]}`);
  assert.deepEqual(wrong, []);
  assert.deepEqual(page.errors, []);
  await page.close();
});

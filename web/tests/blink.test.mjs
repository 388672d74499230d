// The blink as a player sees it: the pixels of the title's blinking red band
// and of its steady green band, and of the cursor, read from screenshots in
// each half of their blink. A blinking cell must change between the halves;
// a steady one must not.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {blinkHalf, typeLine, useBrowser, waitForText} from './lib.mjs';

const shared = useBrowser();

// The colours seen at the centres of `points` (CSS px) over screenshots
// aimed at each half of the blink of `what` in turn, as sorted lists, one a
// point. Each shot waits for the frame that shows its half; one that comes
// late still shows one half or the other, so the test does not depend on
// when a busy machine takes it.
async function colours(page, points, what, shots = 8) {
  // Only the part of the page around the points: a small picture is quick to take.
  const xs = points.map(([x]) => Math.floor(x)), ys = points.map(([, y]) => Math.floor(y));
  const clip = {x: Math.min(...xs), y: Math.min(...ys)};
  Object.assign(clip, {width: Math.max(...xs) - clip.x + 1, height: Math.max(...ys) - clip.y + 1});
  const seen = points.map(() => new Set());
  for (let i = 0; i < shots; ++i) {
    await blinkHalf(page, i % 2, what);
    await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
    const png = await page.screenshot({clip});
    const got = await decode(png, points.map(([x, y]) => [x - clip.x, y - clip.y]));
    got.forEach((c, k) => seen[k].add(JSON.stringify(c)));
  }
  return seen.map((set) => [...set].sort().map((c) => JSON.parse(c)));
}

// The screenshot's pixels, decoded by a page of the browser's own.
async function decode(png, points) {
  const blank = await shared.browser.context.newPage();
  const out = await blank.evaluate(async ([base64, pts]) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
    const canvas = new OffscreenCanvas(image.width, image.height);
    const ctx = canvas.getContext('2d');
    ctx.drawImage(image, 0, 0);
    return pts.map(([x, y]) => [...ctx.getImageData(Math.floor(x), Math.floor(y), 1, 1).data.slice(0, 3)]);
  }, [png.toString('base64'), points]);
  await blank.close();
  return out;
}

// The centre of a cell, or of the cursor's underline in it, in CSS px.
async function centre(page, row, col, underline = false) {
  return page.evaluate(([r, c, u]) => {
    const box = document.getElementById('base').getBoundingClientRect();
    const w = box.width / 80, h = box.height / 25;
    return [box.left + (c - 0.5) * w, box.top + (r - 1) * h + (u ? (h * 14) / 16 : h / 2)];
  }, [row, col, underline]);
}

// Sorted as the colours' JSON text sorts.
const RED = [170, 0, 0], GREEN = [0, 170, 0], BLACK = [0, 0, 0], GREY = [170, 170, 170];

test('the title: the red band blinks (shown, then hidden), the green band stays', async () => {
  const page = await shared.open();
  await typeLine(page, 'Matti');
  await waitForText(page, '██', 5000);
  await page.keyboard.press('Shift');
  // The first block of each colour on the screen, from the game's own cells.
  const find = (fg, blink) => page.waitForFunction(([f, b]) => {
    for (let r = 1; r <= 25; ++r)
      for (let c = 1; c <= 80; ++c) {
        const cell = window.vorskala.cell(r, c);
        if (cell.ch === '█' && cell.fg === f && cell.blink === b) return [r, c];
      }
    return null;
  }, [fg, blink], {timeout: 5000}).then((h) => h.jsonValue());
  const [red, green] = [await find(4, true), await find(2, false)];
  const points = [await centre(page, ...red), await centre(page, ...green)];
  const [band, steady] = await colours(page, points, 'text');
  assert.deepEqual(band, [BLACK, RED], 'the red band: shown and hidden');
  assert.deepEqual(steady, [GREEN], 'the green band: always shown');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the cursor blinks at the name prompt; the prompt\'s text stays', async () => {
  const page = await shared.open();
  const {row, col} = await page.evaluate(() => window.vorskala.cursor());
  // The underline in the cursor's cell, and the prompt's "A" in the same row.
  const points = [await centre(page, row, col, true), await centre(page, row, 1)];
  const [underline, text] = await colours(page, points, 'cursor');
  assert.deepEqual(underline, [BLACK, GREY], 'the cursor: shown and hidden');
  assert.equal(text.length, 1, 'the prompt changed with the cursor\'s blink');
  await page.close();
});

// The blink as a player sees it: the pixels of the title's blinking red band
// and of its steady green band, and of the cursor, read from screenshots in
// each half of their blink. A blinking cell must change between the halves;
// a steady one must not.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {openGame, pixels, typeLine, useBrowser, waitForText} from './lib.mjs';

const shared = useBrowser();

// The page's clock is the test's (Playwright's fake timers, installed before
// the page loads): it runs as usual until `colours` stops it, so each
// screenshot is taken at a moment the test chose, however busy the machine.
async function open() {
  const context = await shared.browser.browser.newContext();
  await context.clock.install();
  const page = await openGame(context, shared.server.url);
  page.once('close', () => context.close().catch(() => {}));
  return page;
}

const STEP = 457 / 4;  // ms: half of the cursor's cycle, a quarter of the text's
const blink = (page) => page.evaluate(() => window.vorskala.blink());

// Stops the page's clock at the time `pick(arg)` gives, run in the page; a
// time the running clock has passed meanwhile is picked again.
async function stopAt(page, pick, arg) {
  for (let tries = 1; ; ++tries) {
    const at = await page.evaluate(pick, arg);
    try {
      await page.clock.pauseAt(at);
      return;
    } catch (e) {
      if (tries === 5 || !/to the past/.test(e.message)) throw e;
    }
  }
}

// The colours at the centres of `points` (CSS px) in screenshots taken with
// the clock stopped in the middle of each half of the blink of `what`, two
// of each: {shown, hidden}, each a list of the colours seen, one a point.
// The clock stays stopped afterwards.
async function colours(page, points, what) {
  // Only the part of the page around the points: a small picture is quick to take.
  const xs = points.map(([x]) => Math.floor(x)), ys = points.map(([, y]) => Math.floor(y));
  const clip = {x: Math.min(...xs), y: Math.min(...ys)};
  Object.assign(clip, {width: Math.max(...xs) - clip.x + 1, height: Math.max(...ys) - clip.y + 1});
  const half = what === 'cursor' ? STEP : 2 * STEP;
  // The middle of the next half, read at one moment.
  await stopAt(page, ([w, h]) => Date.now() + Math.ceil(h - window.vorskala.blink()[`${w}Into`] + h / 2), [what, half]);
  const seen = {shown: points.map(() => new Set()), hidden: points.map(() => new Set())};
  for (let i = 0; i < 4; ++i) {
    const got = await pixels(shared.browser.context, await page.screenshot({clip}),
                             points.map(([x, y]) => [x - clip.x, y - clip.y]));
    const which = (await blink(page))[what] ? 'shown' : 'hidden';
    got.forEach((c, k) => seen[which][k].add(JSON.stringify(c)));
    await page.clock.runFor(half);
  }
  const list = (sets) => sets.map((set) => [...set].map((c) => JSON.parse(c)));
  return {shown: list(seen.shown), hidden: list(seen.hidden)};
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
  const page = await open();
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
  const {shown, hidden} = await colours(page, points, 'text');
  assert.deepEqual(shown, [[RED], [GREEN]], 'in the shown half: the red band and the green one');
  assert.deepEqual(hidden, [[BLACK], [GREEN]], 'in the hidden half: the green band alone');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the cursor blinks at the name prompt; the prompt\'s text stays', async () => {
  const page = await open();
  const {row, col} = await page.evaluate(() => window.vorskala.cursor());
  // The underline in the cursor's cell, and the prompt's "A" in the same row.
  const points = [await centre(page, row, col, true), await centre(page, row, 1)];
  const {shown, hidden} = await colours(page, points, 'cursor');
  assert.deepEqual(shown[0], [GREY], 'the cursor in its shown half');
  assert.deepEqual(hidden[0], [BLACK], 'the cursor in its hidden half');
  assert.deepEqual(shown[1], hidden[1], 'the prompt changed with the cursor\'s blink');
  assert.equal(shown[1].length, 1, 'the prompt changed within a half');
  await page.close();
});

test('with nothing new for 10 s the cursor stands still, shown, with no timer; a key or the keys given back start its blink again',
     async () => {
  const page = await open();
  const {row, col} = await page.evaluate(() => window.vorskala.cursor());
  const point = await centre(page, row, col, true);
  // The clock stopped, then run to just before and just after 10 s since the prompt was drawn.
  await stopAt(page, () => Date.now() + 50);
  const quiet = (await blink(page)).quietFor;
  assert.ok(quiet < 9000, `${quiet} ms since the prompt was drawn`);
  await page.clock.runFor(Math.floor(10000 - quiet - 100));
  assert.equal((await blink(page)).settled, false, 'settled before 10 s');
  await page.clock.runFor(200);
  assert.deepEqual(await page.evaluate(() => {
    const {cursor, running, settled} = window.vorskala.blink();
    return {cursor, running, settled};
  }), {cursor: true, running: false, settled: true});
  const still = await colours(page, [point], 'cursor');
  assert.deepEqual(still, {shown: [[GREY]], hidden: [[]]}, 'the settled cursor, over two cycles');
  await page.clock.resume();
  await page.keyboard.type('a');
  await page.waitForFunction(() => !window.vorskala.blink().settled && window.vorskala.blink().running);
  const {shown, hidden} = await colours(page, [await centre(page, row, col + 1, true)], 'cursor');
  assert.deepEqual([shown, hidden], [[[GREY]], [[BLACK]]], 'the cursor blinks again after the key');
  // Settled again, then the keys taken away and given back: it blinks, as a field's cursor does on focus.
  await page.clock.runFor(10100);
  const state = () => page.evaluate(() => {
    const {settled, running} = window.vorskala.blink();
    return {settled, running};
  });
  assert.deepEqual(await state(), {settled: true, running: false});
  await page.evaluate(() => document.getElementById('keys').blur());
  await page.mouse.click(300, 300);
  assert.deepEqual(await state(), {settled: false, running: true}, 'the keys given back');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The cadence as drawn: screenshots of one point every `every` ms of the
// page's clock (stopped, and run on by the test between them, so a busy
// machine cannot bend the times) over `ms`; each picture's colour there is
// one of `on` and `off`. Returns the times between the flips seen, each
// within `every` of the drawn one.
async function flips(page, [x, y], on, off, ms, every = 6) {
  const clip = {x: Math.floor(x), y: Math.floor(y), width: 1, height: 1};
  await stopAt(page, () => Date.now() + 50);
  const pictures = [];
  for (let t = 0; t <= ms; t += every) {
    pictures.push((await page.screenshot({clip})).toString('base64'));
    await page.clock.runFor(every);
  }
  const blank = await shared.browser.context.newPage();
  const seen = await blank.evaluate(async (all) => Promise.all(all.map(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
    const ctx = new OffscreenCanvas(1, 1).getContext('2d');
    ctx.drawImage(image, 0, 0);
    return [...ctx.getImageData(0, 0, 1, 1).data.slice(0, 3)];
  })), pictures);
  await blank.close();
  const shown = seen.map((c, i) => {
    const json = JSON.stringify(c);
    assert.ok(json === JSON.stringify(on) || json === JSON.stringify(off), `picture ${i}: ${json}`);
    return json === JSON.stringify(on);
  });
  const at = [];
  for (let i = 1; i < shown.length; ++i) if (shown[i] !== shown[i - 1]) at.push(i * every);
  return at.slice(1).map((t, i) => t - at[i]);
}

test('the cadence as drawn: the cursor flips every 114 ms, blinking text every 228 ms', async () => {
  const page = await open();
  const {row, col} = await page.evaluate(() => window.vorskala.cursor());
  const cursor = await flips(page, await centre(page, row, col, true), GREY, BLACK, 1200);
  assert.ok(cursor.length >= 8, `${cursor.length + 1} flips of the cursor in 1.2 s`);
  for (const t of cursor) assert.ok(Math.abs(t - 114.25) <= 15, `the cursor flipped after ${t} ms: ${cursor}`);

  await page.clock.resume();
  await typeLine(page, 'Matti');
  await waitForText(page, '██', 5000);
  await page.keyboard.press('Shift');
  const red = await page.waitForFunction(() => {
    for (let r = 1; r <= 25; ++r)
      for (let c = 1; c <= 80; ++c) {
        const cell = window.vorskala.cell(r, c);
        if (cell.ch === '█' && cell.fg === 4 && cell.blink) return [r, c];
      }
    return null;
  }, null, {timeout: 5000}).then((h) => h.jsonValue());
  const text = await flips(page, await centre(page, ...red), RED, BLACK, 1400);
  assert.ok(text.length >= 4, `${text.length + 1} flips of the text in 1.4 s`);
  for (const t of text) assert.ok(Math.abs(t - 228.5) <= 20, `the text flipped after ${t} ms: ${text}`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

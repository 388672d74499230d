// The page on a phone (Chromium's emulation: touch, a mobile viewport, three
// device pixels a CSS pixel): the console as large as the phone allows held
// turned or upright, with the on-screen keyboard up, the key bar of the keys
// a phone lacks, and text an input method is still composing.
import assert from 'node:assert/strict';
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';
import {before, test} from 'node:test';
import {PHONE, artifacts, consoleBox, openIn, pressUntil, startGame, typeLine, useBrowser, waitForText}
  from './lib.mjs';

const shared = useBrowser();
before(() => {
  mkdirSync(artifacts, {recursive: true});
});

const boxOf = (page, selector) => page.evaluate((sel) => {
  const r = document.querySelector(sel).getBoundingClientRect();
  return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height};
}, selector);
const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

function assertInWindow(b, what) {
  assert.ok(b.left >= 0 && b.top >= 0 && b.right <= b.innerWidth + 0.5 && b.bottom <= b.innerHeight + 0.5,
            `${what}: the console is not inside the window ${JSON.stringify(b)}`);
}

// Turned: the console fills the binding dimension, its cells legible, the bar
// beside it stealing no rows; the key bar in sight.
for (const [name, viewport, minW, minH] of [['turned', {width: 844, height: 390}, 9, 14],
                                            ['turned-large', {width: 932, height: 430}, 9, 14]]) {
  test(`a phone ${name} (${viewport.width}x${viewport.height}): cells of ${minW}x${minH} px or more`, async () => {
    const page = await openIn(shared, {viewport, ...PHONE});
    const b = await consoleBox(page);
    assertInWindow(b, name);
    assert.ok(b.cellW >= minW && b.cellH >= minH, `${name}: cells of ${b.cellW}x${b.cellH} CSS px`);
    // The binding dimension is the height: the console spans it but for its margin.
    assert.ok(b.bottom - b.top >= viewport.height - 10, `${name}: ${b.bottom - b.top} px of ${viewport.height}`);
    const bar = await boxOf(page, '#bar'), keybar = await boxOf(page, '#keybar');
    assert.ok(!overlap(bar, b), `${name}: the bar covers the console`);
    assert.ok(keybar.height > 0 && keybar.bottom <= viewport.height && keybar.right <= viewport.width,
              `${name}: the key bar is out of sight ${JSON.stringify(keybar)}`);
    await page.screenshot({path: join(artifacts, `phone-${name}.png`)});
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('a phone upright (390x844): the full width, taller cells, the bar below, advice to turn it once', async () => {
  const page = await openIn(shared, {viewport: {width: 390, height: 844}, ...PHONE});
  const b = await consoleBox(page);
  assertInWindow(b, 'upright');
  assert.ok(b.right - b.left >= 370, `upright: the console is ${b.right - b.left} px wide`);
  assert.ok(b.cellH >= 13, `upright: rows of ${b.cellH} px`);
  const bar = await boxOf(page, '#bar');
  assert.ok(bar.top >= b.bottom - 0.5 && bar.bottom <= 844,
            `upright: the bar is not below the console ${JSON.stringify(bar)}`);
  const hint = () => page.evaluate(() => {
    const p = document.getElementById('turn'), r = p.getBoundingClientRect();
    return r.height > 0 && r.bottom <= window.innerHeight ? p.textContent : null;
  });
  assert.equal(await hint(), 'Käännä puhelin vaakatasoon, niin teksti on suurempaa.');
  await page.screenshot({path: join(artifacts, 'phone-upright.png')});
  // Turned, the advice has done its work: it does not come back.
  await page.setViewportSize({width: 844, height: 390});
  await page.waitForFunction(() => window.vorskala.layout().arrangement === 'side');
  assert.equal(await hint(), null);
  await page.setViewportSize({width: 390, height: 844});
  await page.waitForFunction(() => window.vorskala.layout().arrangement === 'below');
  assert.equal(await hint(), null);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The corner shop: its prompt is on row 11, low on the screen.
async function toShop(page) {
  await startGame(page);
  await typeLine(page, 'ma');
  await page.waitForFunction(() => window.vorskala.cursor()?.row === 11, null, {timeout: 10000});
}

// Where the cursor's row is in the window, and what of it the console's
// scrolling box shows.
const cursorRow = (page) => page.evaluate(() => {
  const {row} = window.vorskala.cursor();
  const s = document.getElementById('base').getBoundingClientRect();
  const w = document.getElementById('screen-wrap').getBoundingClientRect();
  const h = s.height / 25;
  return {row, rowH: h, top: s.top + (row - 1) * h, bottom: s.top + row * h, viewTop: Math.max(0, w.top),
          viewBottom: Math.min(window.visualViewport.offsetTop + window.visualViewport.height, w.bottom)};
});

function assertAnswerInView(c, what) {
  assert.ok(c.rowH >= 12, `${what}: rows of ${c.rowH} px`);
  // The cursor's row and the two above it: what the player is answering.
  const above = Math.min(2, c.row - 1);
  assert.ok(c.top - above * c.rowH >= c.viewTop - 0.5 && c.bottom <= c.viewBottom + 0.5,
            `${what}: row ${c.row} out of view ${JSON.stringify(c)}`);
}

test('the on-screen keyboard up (the window 844x170): the cursor row and those above it stay in view', async () => {
  const page = await openIn(shared, {viewport: {width: 844, height: 390}, ...PHONE});
  await toShop(page);
  const full = await consoleBox(page);
  await page.setViewportSize({width: 844, height: 170});
  await page.waitForTimeout(200);
  const c = await cursorRow(page);
  assert.ok(c.row > 10, `the shop's cursor is on row ${c.row}`);
  assertAnswerInView(c, 'keyboard up');
  // The rest is there to scroll to.
  assert.ok(await page.evaluate(() => {
    const w = document.getElementById('screen-wrap');
    return w.scrollHeight > w.clientHeight && getComputedStyle(w).overflowY === 'auto';
  }), 'the console cannot be scrolled');
  await page.screenshot({path: join(artifacts, 'phone-keyboard.png')});
  // What is typed shows on the cursor's row.
  await page.keyboard.type('x');
  await page.waitForFunction(() => window.vorskala.cursor().col === 4);
  assertAnswerInView(await cursorRow(page), 'typing');
  // The keyboard down: the whole screen again, as before.
  await page.setViewportSize({width: 844, height: 390});
  await page.waitForTimeout(200);
  assert.deepEqual(await consoleBox(page), full);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the on-screen keyboard up where only the visual viewport shrinks (as in Safari)', async () => {
  const context = await shared.browser.browser.newContext({viewport: {width: 844, height: 390}, ...PHONE});
  // A visual viewport the test moves: Chromium's own follows the window.
  await context.addInitScript(() => {
    const vv = new EventTarget();
    Object.assign(vv, {scale: 1, offsetLeft: 0, offsetTop: 0, pageLeft: 0, pageTop: 0, w: 0, h: 0});
    Object.defineProperty(vv, 'width', {get: () => vv.w || window.innerWidth});
    Object.defineProperty(vv, 'height', {get: () => vv.h || window.innerHeight});
    Object.defineProperty(window, 'visualViewport', {configurable: true, get: () => vv});
  });
  const page = await context.newPage();
  await page.goto(shared.server.url);
  await waitForText(page, 'Anna nimesi:');
  await toShop(page);
  await page.evaluate(() => {
    Object.assign(window.visualViewport, {h: 170, offsetTop: 150});
    window.visualViewport.dispatchEvent(new Event('resize'));
  });
  await page.waitForTimeout(200);
  assertAnswerInView(await cursorRow(page), 'visual viewport');
  await context.close();
});

test('the key bar: Esc, the arrows, Home, End and Alt+D send what the keys send, the focus kept', async () => {
  const page = await openIn(shared, {viewport: {width: 844, height: 390}, ...PHONE});
  await page.evaluate(() => {
    window.blurs = 0;
    document.getElementById('keys').addEventListener('blur', () => ++window.blurs);
  });
  // The editing keys do their work at the prompt.
  await page.keyboard.type('abc');
  await page.getByRole('button', {name: 'Home', exact: true}).tap();
  await page.keyboard.type('x');
  await waitForText(page, 'Anna nimesi: xbc');
  // Every key press as the game takes it.
  await page.evaluate(() => {
    const take = Module.page.takeInput;
    window.taken = [];
    Module.page.takeInput = (ptr, capacity) => {
      const n = take(ptr, capacity);
      if (n) window.taken.push(new TextDecoder().decode(Module.HEAPU8.slice(ptr, ptr + n)));
      return n;
    };
  });
  const taken = async () => {
    await page.waitForFunction(() => window.taken.length > 0, null, {timeout: 2000});
    await page.waitForTimeout(100);  // the rest of the press
    return page.evaluate(() => window.taken.splice(0).join(''));
  };
  for (const [name, key] of [['Esc', 'Escape'], ['Nuoli vasemmalle', 'ArrowLeft'], ['Nuoli oikealle', 'ArrowRight'],
                             ['Home', 'Home'], ['End', 'End'], ['Alt+D', 'Alt+KeyD']]) {
    const button = page.getByRole('button', {name, exact: true});
    const box = await button.boundingBox();
    assert.ok(box.width >= 40 && box.height >= 40, `${name}: ${box.width}x${box.height}`);
    await button.tap();
    const fromButton = await taken();
    await page.keyboard.press(key);
    assert.equal(fromButton, await taken(), `${name} sends what ${key} sends`);
  }
  assert.deepEqual(await page.evaluate(() => [document.activeElement.id, window.blurs]), ['keys', 0]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a key bar press cuts a pause, as a key does', async () => {
  const page = await openIn(shared, {viewport: {width: 844, height: 390}, ...PHONE});
  await typeLine(page, 'Matti');
  await pressUntil(page, 'ArrowDown', 'Heräsit puhelimen soittoon');
  // The first page of the intro stays 20 seconds unless a key is pressed.
  await page.getByRole('button', {name: 'End', exact: true}).tap();
  await waitForText(page, 'TUNTIA MYÖHEMMIN', 5000);
  await page.close();
});

test('a desktop has no key bar', async () => {
  const page = await shared.open();
  assert.equal(await page.evaluate(() => document.getElementById('keybar').getBoundingClientRect().height), 0);
  await page.close();
});

test('text an input method composes shows at the cursor; only the committed text reaches the game, once', async () => {
  const page = await openIn(shared, {viewport: {width: 844, height: 390}, ...PHONE});
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.imeSetComposition', {text: 'kä', selectionStart: 2, selectionEnd: 2});
  const shown = await page.evaluate(() => {
    const box = document.getElementById('compose'), r = box.getBoundingClientRect();
    const s = document.getElementById('base').getBoundingClientRect();
    return {text: box.hidden ? null : box.textContent, col: Math.round((r.left - s.left) / (s.width / 80)) + 1,
            row: Math.round((r.top - s.top) / (s.height / 25)) + 1};
  });
  assert.deepEqual(shown, {text: 'kä', col: 14, row: 1});
  await page.waitForTimeout(200);
  assert.equal((await page.evaluate(() => window.vorskala.rows()))[0].trimEnd(), 'Anna nimesi:');
  await page.screenshot({path: join(artifacts, 'phone-composing.png')});
  await cdp.send('Input.imeSetComposition', {text: 'käv', selectionStart: 3, selectionEnd: 3});
  await cdp.send('Input.insertText', {text: 'kävijä'});
  await waitForText(page, 'Anna nimesi: kävijä');
  await page.waitForTimeout(200);
  assert.equal((await page.evaluate(() => window.vorskala.rows()))[0].trimEnd(), 'Anna nimesi: kävijä');
  assert.equal(await page.evaluate(() => document.getElementById('compose').hidden), true);
  await cdp.detach();
  assert.deepEqual(page.errors, []);
  await page.close();
});

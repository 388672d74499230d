// The page on a phone (Chromium's emulation: touch, a mobile viewport, three
// device pixels a CSS pixel): the console as large as the phone allows held
// turned or upright, with the on-screen keyboard up (zoomed, following the
// cursor), the key bar of the keys a phone lacks, the page's controls large
// enough for a finger, and keyboards that compose every word.
import assert from 'node:assert/strict';
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';
import {before, test} from 'node:test';
import {PHONE, artifacts, consoleBox, openIn, pressUntil, recordInput, startGame, typeLine, useBrowser, waitForText}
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

// The part of the page the player sees: the visual viewport's band (Safari
// shrinks and scrolls it for its keyboard), and of a button what is not cut
// off by a scrolling box around it.
const band = (page) => page.evaluate(() => {
  const vv = window.visualViewport;
  return {left: vv.offsetLeft, top: vv.offsetTop, right: vv.offsetLeft + vv.width, bottom: vv.offsetTop + vv.height};
});
// Each element's box, and the part of the window its scrolling ancestors show.
const seenBoxes = (page, selector) => page.evaluate((sel) => [...document.querySelectorAll(sel)].map((b) => {
  const r = b.getBoundingClientRect();
  let clip = {left: -Infinity, top: -Infinity, right: Infinity, bottom: Infinity};
  // An absolutely placed box is clipped only by the boxes it is placed in.
  let absolute = getComputedStyle(b).position === 'absolute';
  for (let el = b.parentElement; el; el = el.parentElement) {
    const s = getComputedStyle(el);
    if (absolute && s.position === 'static') continue;
    absolute = s.position === 'absolute';
    if (s.overflowX === 'visible' && s.overflowY === 'visible') continue;
    const c = el.getBoundingClientRect();
    clip = {left: Math.max(clip.left, c.left), top: Math.max(clip.top, c.top), right: Math.min(clip.right, c.right),
            bottom: Math.min(clip.bottom, c.bottom)};
  }
  return {name: b.getAttribute('aria-label'), text: b.textContent, left: r.left, top: r.top, right: r.right,
          bottom: r.bottom, clip};
}), selector);
const inside = (k, a) => k.left >= a.left - 0.5 && k.top >= a.top - 0.5 && k.right <= a.right + 0.5 &&
                         k.bottom <= a.bottom + 0.5;
async function assertKeysSeen(page, what) {
  const seen = await band(page);
  for (const k of await seenBoxes(page, '#keybar button')) {
    assert.ok(k.right > k.left && inside(k, seen) && inside(k, k.clip),
              `${what}: the key ${k.name} is not seen whole ${JSON.stringify({...k, seen})}`);
  }
}

// Turned: the console fills the binding dimension, its cells legible, the bar
// beside it stealing no rows; the whole screen and every key in sight.
for (const [name, viewport, minW, minH] of [['turned', {width: 844, height: 390}, 9, 14],
                                            ['turned-large', {width: 932, height: 430}, 9, 14],
                                            ['turned-small', {width: 740, height: 360}, 8.5, 14],
                                            ['turned-smaller', {width: 667, height: 375}, 7.5, 14]]) {
  test(`a phone ${name} (${viewport.width}x${viewport.height}): cells of ${minW}x${minH} px or more`, async () => {
    const page = await openIn(shared, {viewport, ...PHONE});
    const b = await consoleBox(page);
    assertInWindow(b, name);
    assert.ok(b.cellW >= minW && b.cellH >= minH, `${name}: cells of ${b.cellW}x${b.cellH} CSS px`);
    // The binding dimension is the height: the console spans it but for its margin.
    assert.ok(b.bottom - b.top >= viewport.height - 10, `${name}: ${b.bottom - b.top} px of ${viewport.height}`);
    const bar = await boxOf(page, '#bar');
    assert.ok(!overlap(bar, b), `${name}: the bar covers the console`);
    await assertKeysSeen(page, name);
    await page.screenshot({path: join(artifacts, `phone-${name}.png`)});
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

// Beside a console that wide the bar is too narrow for the end line: it
// shows whole, in sight, over the console's foot.
test('a small phone turned (740x360): the end line in sight, whole', async () => {
  const page = await openIn(shared, {viewport: {width: 740, height: 360}, ...PHONE});
  await page.keyboard.type('Ville');
  await page.keyboard.press('Control+KeyC');
  await page.waitForFunction(() => window.vorskala.ended, null, {timeout: 5000});
  const [line] = await seenBoxes(page, '#status');
  assert.equal(line.text, 'Peli päättyi — Uusi peli -painike aloittaa uuden pelin');
  // In sight, not cut off by the bar's scrolling, and a line rather than a column of words.
  assert.ok(line.left >= 0 && line.top >= 0 && line.right <= 740 && line.bottom <= 360 && inside(line, line.clip) &&
            line.right - line.left >= 300, `the end line is not in sight whole ${JSON.stringify(line)}`);
  await page.screenshot({path: join(artifacts, 'phone-ended.png')});
  await page.close();
});

// The page's own controls are for fingers too.
test('on a touch screen the page\'s controls are at least 44x44 px', async () => {
  for (const viewport of [{width: 740, height: 360}, {width: 390, height: 844}]) {
    const page = await openIn(shared, {viewport, ...PHONE});
    const small = await page.evaluate(() => [...document.querySelectorAll('#bar nav > *')]
      .filter((el) => el.getClientRects().length > 0)
      .map((el) => ({what: el.textContent.trim(), ...el.getBoundingClientRect().toJSON()}))
      .filter((r) => r.width < 44 || r.height < 44));
    assert.deepEqual(small, [], `${viewport.width}x${viewport.height}`);
    await page.close();
  }
});

// A tab with the browser's toolbar: too low for 25 legible rows, so the page
// offers the whole screen, turned.
test('a phone turned in a tab with its toolbar (740x290): "Koko näyttö" asks for full screen, turned', async () => {
  const page = await openIn(shared, {viewport: {width: 740, height: 290}, ...PHONE});
  await page.evaluate(() => {
    window.asked = [];
    document.documentElement.requestFullscreen = async () => window.asked.push('fullscreen');
    screen.orientation.lock = async (how) => window.asked.push(how);
  });
  const b = await consoleBox(page);
  const button = page.getByRole('button', {name: 'Koko näyttö', exact: true});
  const box = await button.boundingBox();
  assert.ok(box && box.width >= 44 && box.height >= 44 && box.y + box.height <= 290 && box.x + box.width <= 740,
            `the control is not in sight: ${JSON.stringify(box)}`);
  assert.ok(b.cellH >= 12, `rows of ${b.cellH} px`);
  await assertKeysSeen(page, '740x290');
  await page.screenshot({path: join(artifacts, 'phone-toolbar.png')});
  await button.tap();
  await page.waitForFunction(() => window.asked.length === 2);
  assert.deepEqual(await page.evaluate(() => [window.asked, document.activeElement.id]),
                   [['fullscreen', 'landscape'], 'keys']);
  assert.deepEqual(page.errors, []);
  await page.close();
});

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
  // Full screen is offered turned, where a toolbar takes rows, not here.
  assert.equal(await page.getByRole('button', {name: 'Koko näyttö'}).count(), 0);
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

// Where the cursor's row and cell are in the window, and what of them the
// console's scrolling box and the visual viewport's band show.
const cursorCell = (page) => page.evaluate(() => {
  const {row, col} = window.vorskala.cursor();
  const s = document.getElementById('base').getBoundingClientRect();
  const w = document.getElementById('screen-wrap'), r = w.getBoundingClientRect();
  const vv = window.visualViewport;
  const h = s.height / 25, cw = s.width / 80;
  return {row, col, rowH: h, cellW: cw, top: s.top + (row - 1) * h, bottom: s.top + row * h,
          left: s.left + (col - 1) * cw, right: s.left + col * cw,
          viewTop: Math.max(vv.offsetTop, r.top), viewBottom: Math.min(vv.offsetTop + vv.height, r.top + w.clientHeight),
          viewLeft: Math.max(vv.offsetLeft, r.left), viewRight: Math.min(vv.offsetLeft + vv.width, r.left + w.clientWidth)};
});

function assertAnswerInView(c, what, minW = 0, minH = 12) {
  assert.ok(c.rowH >= minH && c.cellW >= minW, `${what}: cells of ${c.cellW}x${c.rowH} px`);
  // The cursor's row and the two above it: what the player is answering.
  const above = Math.min(2, c.row - 1);
  assert.ok(c.top - above * c.rowH >= c.viewTop - 0.5 && c.bottom <= c.viewBottom + 0.5,
            `${what}: row ${c.row} out of view ${JSON.stringify(c)}`);
  assert.ok(c.left >= c.viewLeft - 0.5 && c.right <= c.viewRight + 0.5,
            `${what}: column ${c.col} out of view ${JSON.stringify(c)}`);
}

// The rest of the screen is there to scroll to, both ways where it is wider.
const scrollable = (page) => page.evaluate(() => {
  const w = document.getElementById('screen-wrap'), s = getComputedStyle(w);
  return {down: w.scrollHeight > w.clientHeight && s.overflowY === 'auto',
          across: w.scrollWidth > w.clientWidth && s.overflowX === 'auto'};
});

test('the on-screen keyboard up (the window 844x170): the cursor row and those above it stay in view', async () => {
  const page = await openIn(shared, {viewport: {width: 844, height: 390}, ...PHONE});
  await toShop(page);
  const full = await consoleBox(page);
  await page.setViewportSize({width: 844, height: 170});
  await page.waitForTimeout(200);
  const c = await cursorCell(page);
  assert.ok(c.row > 10, `the shop's cursor is on row ${c.row}`);
  assertAnswerInView(c, 'keyboard up', 8, 14);
  assert.equal((await scrollable(page)).down, true, 'the console cannot be scrolled');
  await page.screenshot({path: join(artifacts, 'phone-keyboard.png')});
  // What is typed shows on the cursor's row.
  await page.keyboard.type('x');
  await page.waitForFunction(() => window.vorskala.cursor().col === 4);
  assertAnswerInView(await cursorCell(page), 'typing', 8, 14);
  // The keyboard down: the whole screen again, as before.
  await page.setViewportSize({width: 844, height: 390});
  await page.waitForTimeout(200);
  assert.deepEqual(await consoleBox(page), full);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Turned with the keyboard up, the smallest: every key still whole.
test('a small phone turned with the keyboard up (740x160): no key of the key bar cut off', async () => {
  const page = await openIn(shared, {viewport: {width: 740, height: 360}, ...PHONE});
  await toShop(page);
  await page.setViewportSize({width: 740, height: 160});
  await page.waitForTimeout(200);
  await assertKeysSeen(page, '740x160');
  assertAnswerInView(await cursorCell(page), '740x160', 8, 14);
  await page.screenshot({path: join(artifacts, 'phone-keyboard-small.png')});
  await page.close();
});

// Upright with the keyboard up the whole screen would be unreadably small:
// the console is drawn zoomed, following the cursor's cell, the rest a swipe away.
test('upright with the keyboard up (390x400): cells of 8x14 px or more, following the cursor', async () => {
  const page = await openIn(shared, {viewport: {width: 390, height: 844}, ...PHONE});
  await toShop(page);
  const full = await consoleBox(page);
  await page.setViewportSize({width: 390, height: 400});
  await page.waitForTimeout(200);
  assertAnswerInView(await cursorCell(page), 'upright keyboard up', 8, 14);
  assert.deepEqual(await scrollable(page), {down: true, across: true});
  await assertKeysSeen(page, 'upright keyboard up');
  await page.screenshot({path: join(artifacts, 'phone-upright-keyboard.png')});
  // Typing on past the window's edge: the view follows the cursor across.
  await page.keyboard.type('x'.repeat(50));
  await page.waitForFunction(() => window.vorskala.cursor().col === 53);
  await page.waitForTimeout(100);
  assertAnswerInView(await cursorCell(page), 'typed across', 8, 14);
  await page.screenshot({path: join(artifacts, 'phone-upright-typing.png')});
  await page.setViewportSize({width: 390, height: 844});
  await page.waitForTimeout(200);
  assert.deepEqual(await consoleBox(page), full);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A visual viewport the test moves (Chromium's own follows the window): the
// band Safari leaves above its keyboard, shrunk and scrolled down the page.
async function openWithVisualViewport(viewport) {
  const context = await shared.browser.browser.newContext({viewport, ...PHONE});
  await context.addInitScript(() => {
    const vv = new EventTarget();
    Object.assign(vv, {scale: 1, offsetLeft: 0, offsetTop: 0, pageLeft: 0, pageTop: 0, w: 0, h: 0});
    Object.defineProperty(vv, 'width', {get: () => vv.w || window.innerWidth});
    Object.defineProperty(vv, 'height', {get: () => vv.h || window.innerHeight});
    Object.defineProperty(window, 'visualViewport', {configurable: true, get: () => vv});
  });
  const page = await context.newPage();
  page.once('close', () => context.close().catch(() => {}));
  await page.goto(shared.server.url);
  await waitForText(page, 'Anna nimesi:');
  return page;
}
const moveVisualViewport = (page, h, offsetTop) => page.evaluate(([height, top]) => {
  Object.assign(window.visualViewport, {h: height, offsetTop: top, pageTop: top});
  window.visualViewport.dispatchEvent(new Event('resize'));
  window.visualViewport.dispatchEvent(new Event('scroll'));
}, [h, offsetTop]);

for (const [name, viewport, h, offsetTop, minW, minH] of [['turned', {width: 844, height: 390}, 170, 150, 8, 14],
                                                          ['upright', {width: 375, height: 667}, 330, 200, 8, 14]]) {
  test(`the keyboard up where only the visual viewport shrinks and scrolls (as in Safari), ${name}`, async () => {
    const page = await openWithVisualViewport(viewport);
    await toShop(page);
    await moveVisualViewport(page, h, offsetTop);
    await page.waitForTimeout(200);
    assertAnswerInView(await cursorCell(page), `visual viewport ${name}`, minW, minH);
    await assertKeysSeen(page, `visual viewport ${name}`);
    await page.screenshot({path: join(artifacts, `phone-visual-viewport-${name}.png`)});
    await page.close();
  });
}

test('the key bar: Esc, the arrows, Home, End, Alt+D and Insert send what the keys send, the focus kept', async () => {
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
  await recordInput(page);
  const taken = async () => {
    await page.waitForFunction(() => window.taken.length > 0, null, {timeout: 2000});
    await page.waitForTimeout(100);  // the rest of the press
    return page.evaluate(() => window.taken.splice(0).join(''));
  };
  for (const [name, key] of [['Esc', 'Escape'], ['Nuoli vasemmalle', 'ArrowLeft'], ['Nuoli oikealle', 'ArrowRight'],
                             ['Home', 'Home'], ['End', 'End'], ['Alt+D', 'Alt+KeyD'], ['Insert', 'Insert']]) {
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

const BACKSPACE = '\x1b[127;1u', ENTER = '\x1b[13;1u', HOME = '\x1b[1H';

// Keyboards that compose every word (Android's): each step is what the
// keyboard does through the input method, and what the game must have been
// handed by then.
test('a keyboard that composes every word: each letter reaches the game as it is composed, once', async () => {
  const page = await openIn(shared, {viewport: {width: 844, height: 390}, ...PHONE});
  const cdp = await page.context().newCDPSession(page);
  const taken = await recordInput(page);
  const composeText = (text) => cdp.send('Input.imeSetComposition',
                                         {text, selectionStart: [...text].length, selectionEnd: [...text].length});
  const commit = (text) => cdp.send('Input.insertText', {text});
  const steps = [
    ['a letter composed', () => composeText('k'), 'k'],
    ['another', () => composeText('kä'), 'ä'],
    ['a letter changed', () => composeText('ko'), `${BACKSPACE}o`],
    ['a letter deleted', () => composeText('k'), BACKSPACE],
    ['the word grows', () => composeText('kod'), 'od'],
    ['committed as composed: nothing twice', () => commit('kod'), ''],
    ['a suggestion picked: its edits', () => composeText('ki'), 'ki'],
    ['... committed as another word', () => commit('kiva'), 'va'],
    ['the blank the keyboard adds waits', () => commit(' '), ''],
    ['a new word: the blank goes first', () => composeText('a'), ' a'],
    ['an accent waits for its letter', () => composeText('a´'), ''],
    ['... and comes as one', () => commit('aé'), 'é'],
    ['a suggestion and its blank', () => commit(' '), ''],
    ['before Enter the blank is dropped', () => page.keyboard.press('Enter'), ENTER],
  ];
  for (const [what, act, want] of steps) {
    if (what.startsWith('before Enter'))
      assert.equal((await page.evaluate(() => window.vorskala.rows()))[0].trimEnd(), 'Anna nimesi: kodkiva aé');
    await act();
    assert.equal(await taken(), want, what);
    if (what === 'a letter composed') await page.screenshot({path: join(artifacts, 'phone-composing.png')});
  }
  assert.deepEqual(page.errors, []);
  await cdp.detach();
  await page.close();
});

test('a composed letter cuts a pause; a key-bar key commits the composition first', async () => {
  const page = await openIn(shared, {viewport: {width: 844, height: 390}, ...PHONE});
  const cdp = await page.context().newCDPSession(page);
  const taken = await recordInput(page);
  await cdp.send('Input.imeSetComposition', {text: 'lä', selectionStart: 2, selectionEnd: 2});
  await page.getByRole('button', {name: 'Home', exact: true}).tap();
  assert.equal(await taken(), `lä${HOME}`);
  // The keyboard changes the word after the key, then commits it: the word
  // is the game's already, and no Backspace goes where the cursor is now.
  await cdp.send('Input.imeSetComposition', {text: 'la', selectionStart: 2, selectionEnd: 2});
  await cdp.send('Input.insertText', {text: 'la'});
  assert.equal(await taken(), '');
  await cdp.send('Input.imeSetComposition', {text: 'x', selectionStart: 1, selectionEnd: 1});
  await cdp.send('Input.insertText', {text: 'x'});
  assert.equal(await taken(), 'x');
  // (The line editor overwrites: x takes the place of l.)
  await waitForText(page, 'Anna nimesi: xä');
  await page.keyboard.press('Enter');
  await pressUntil(page, 'ArrowDown', 'Heräsit puhelimen soittoon');
  // The intro's first page stays 20 seconds unless a key is pressed: one
  // composed letter is that key.
  await cdp.send('Input.imeSetComposition', {text: 'k', selectionStart: 1, selectionEnd: 1});
  await waitForText(page, 'TUNTIA MYÖHEMMIN', 5000);
  assert.deepEqual(page.errors, []);
  await cdp.detach();
  await page.close();
});

// A tap on the console is a key press for a pause; at a prompt it only
// gives the keyboard (and types nothing).
test('a tap on the console cuts a pause, and types nothing at a prompt', async () => {
  const page = await openIn(shared, {viewport: {width: 844, height: 390}, ...PHONE});
  const taken = await recordInput(page);
  await page.tap('#screen', {position: {x: 300, y: 200}});
  assert.equal(await taken(), '');
  await typeLine(page, 'Matti');
  await pressUntil(page, 'ArrowDown', 'Heräsit puhelimen soittoon');
  await page.tap('#screen', {position: {x: 300, y: 200}});
  await waitForText(page, 'TUNTIA MYÖHEMMIN', 5000);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'keys');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The keyboard reads the field's text for its suggestions and capitals: on a
// touch screen the field stays empty (a desktop's holds one unseen character).
test('on a touch screen the key field stays empty, before and after a composed word', async () => {
  const page = await openIn(shared, {viewport: {width: 844, height: 390}, ...PHONE});
  const value = () => page.evaluate(() => document.getElementById('keys').value);
  assert.equal(await value(), '');
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.imeSetComposition', {text: 'ab', selectionStart: 2, selectionEnd: 2});
  await cdp.send('Input.insertText', {text: 'ab'});
  await waitForText(page, 'Anna nimesi: ab');
  assert.equal(await value(), '');
  assert.deepEqual(page.errors, []);
  await cdp.detach();
  await page.close();
});

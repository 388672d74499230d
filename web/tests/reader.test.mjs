// The screen reader's text: the live region says what is new (a new screen
// once, the rows that changed), never the echo of a typed key and never the
// block, shade and box-drawing pictures; the whole screen stays readable as
// text in a box that is seen and scrolls while the reader is on.
import assert from 'node:assert/strict';
import {mkdirSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import {before, test} from 'node:test';
import {PHONE, artifacts, openIn, pressUntil, repo, useBrowser, waitForText} from './lib.mjs';

const shared = useBrowser();
before(() => {
  mkdirSync(artifacts, {recursive: true});
});

// Everything the live region says, in order.
async function listen(page) {
  await page.evaluate(() => {
    window.said = [];
    const live = document.querySelector('[aria-live]');
    new MutationObserver(() => {
      const text = live.textContent.replace(/\u00a0$/, '');
      if (text) window.said.push(text);
    }).observe(live, {childList: true, characterData: true, subtree: true});
  });
}
const said = (page) => page.evaluate(() => window.said.slice());

// Types `text` a key at a time, slower than the reader follows the screen.
async function typeSlowly(page, text) {
  for (const ch of text) {
    await page.keyboard.type(ch);
    await page.waitForTimeout(260);
  }
}

const GRAPHICS = /[\u2500-\u259f]/;

test('the reader says each new screen once, the echo of typing never, the pictures never', async () => {
  const page = await shared.open();
  await listen(page);
  await page.click('#reader');
  await page.waitForFunction(() => window.said.length > 0);
  assert.deepEqual(await said(page), ['Anna nimesi:']);
  await typeSlowly(page, 'Liisa');
  await page.waitForTimeout(300);
  assert.deepEqual(await said(page), ['Anna nimesi:'], 'the typed letters were said');
  // Name to yard, the pauses cut with a key that types nothing (Down): what
  // comes after each is said all the same.
  await page.keyboard.press('Enter');
  await pressUntil(page, 'ArrowDown', 'MK  █████', {every: 400});
  await page.waitForTimeout(400);
  let all = await said(page);
  for (const text of ['Heräsit puhelimen soittoon', 'TUNTIA MYÖHEMMIN'])
    assert.ok(all.some((t) => t.includes(text)), `${text} was not said:\n${all.join('\n')}`);
  assert.deepEqual(all.filter((t) => GRAPHICS.test(t)), [], 'pictures were said');
  assert.equal(all.filter((t) => t.includes('Olet pihalla minne menet')).length, 1, 'the yard was said more than once');
  // At the yard: the keys typed are not said; Enter brings the cinema, said once and alone.
  const before = all.length;
  await typeSlowly(page, 'bio');
  await page.waitForTimeout(300);
  assert.deepEqual((await said(page)).slice(before), [], 'the typed command was said');
  await page.keyboard.press('Enter');
  await waitForText(page, 'Astut ja näet elokuva valikon');
  await page.waitForTimeout(400);
  all = (await said(page)).slice(before);
  assert.equal(all.filter((t) => t.includes('Astut ja näet elokuva valikon')).length, 1);
  assert.ok(!all.join('\n').includes('dös = dösärille'), 'the old screen was said again');
  assert.deepEqual(all.filter((t) => GRAPHICS.test(t)), []);
  // The whole screen, on demand, in a region that does not speak by itself.
  const whole = await page.evaluate(() => {
    const box = document.getElementById('reader-text');
    return {live: box.closest('[aria-live]') !== null, text: box.textContent};
  });
  assert.equal(whole.live, false);
  assert.ok(whole.text.includes('notre = notre damen kellon soittaja'), whole.text);
  assert.ok(!GRAPHICS.test(whole.text));
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The reader's rules on frames of our own, the game kept out: each step
// types its keys, then shows its rows (row number -> text) with the cursor,
// and lists what the live region says of it.
test('the reader on frames of its own: echo, a pause cut, pictures', async () => {
  const page = await shared.browser.context.newPage();
  await page.route('**/vorskala.js', (route) => route.abort());
  await page.goto(shared.server.url);
  const header = readFileSync(join(repo, 'console/cp437.h'), 'utf8');
  const table = [...header.matchAll(/0x([0-9A-F]{4})/g)].slice(0, 256).map((m) => parseInt(m[1], 16));
  await page.evaluate((codes) => {
    const memory = new ArrayBuffer(65536);
    Module.HEAPU8 = new Uint8Array(memory);
    Module.HEAPU32 = new Uint32Array(memory);
    Module.HEAPU32.set(codes, 0);
    Module.page.glyphs(0);
    const byte = new Map(codes.map((u, b) => [String.fromCodePoint(u), b]));
    window.frame = (rows, row, col) => {
      for (let r = 0; r < 25; ++r) {
        const text = (rows[r + 1] || '').padEnd(80);
        for (let c = 0; c < 80; ++c) Module.HEAPU8.set([byte.get(text[c]) ?? 63, 7], 4096 + 2 * (r * 80 + c));
      }
      Module.page.present(4096, row, col, 1);
    };
  }, table);
  await listen(page);
  await page.click('#reader');
  const screen = {};
  const steps = [
    ['a prompt', [], {1: 'Anna nimesi: '}, [1, 14], ['Anna nimesi:']],
    ['a letter typed', ['L'], {1: 'Anna nimesi: L'}, [1, 15], []],
    ['Backspace', ['Backspace'], {1: 'Anna nimesi: '}, [1, 14], []],
    ['a name and Enter; a pause on the next row', ['L', 'e', 'a', 'Enter'], {1: 'Anna nimesi: Lea'}, [2, 1], []],
    ['the pause cut with Down, text where the cursor stood', ['ArrowDown'], {2: 'Heräsit puhelimen soittoon'}, [3, 1],
     ['Heräsit puhelimen soittoon']],
    ['blocks and boxes', [], {4: '╔═══╗ █████ sinulla on  50 MK  █████ ░▒▓'}, [3, 1], ['sinulla on 50 MK']],
    ['a new screen, whole, once', [], Object.fromEntries(Array.from({length: 25}, (_, r) => [r + 1, ''])
      .concat([[1, 'Olet pihalla'], [3, 'bio = bio rex']])), [1, 14], ['Olet pihalla\nbio = bio rex']],
  ];
  for (const [what, keys, rows, [row, col], want] of steps) {
    const before = (await said(page)).length;
    for (const key of keys) await page.keyboard.press(key);
    Object.assign(screen, rows);
    await page.evaluate(([r, row, col]) => window.frame(r, row, col), [screen, row, col]);
    await page.waitForTimeout(350);
    assert.deepEqual((await said(page)).slice(before), want, what);
  }
  await page.close();
});

// With the reader on, its text is in the window and scrolls; the console still fits.
for (const [name, options] of [['desktop', {viewport: {width: 1280, height: 800}}],
                               ['phone', {viewport: {width: 390, height: 844}, ...PHONE}],
                               ['phone-turned', {viewport: {width: 844, height: 390}, ...PHONE}]]) {
  test(`${name}: the reader's text is seen and scrolls`, async () => {
    const page = await openIn(shared, options);
    await page.click('#reader');
    await page.keyboard.type('Liisa');
    await page.waitForTimeout(400);
    const box = await page.evaluate(() => {
      const el = document.getElementById('reader-text'), r = el.getBoundingClientRect();
      const s = document.getElementById('base').getBoundingClientRect();
      return {top: r.top, bottom: r.bottom, height: r.height, overflowY: getComputedStyle(el).overflowY,
              text: el.textContent, consoleBottom: s.bottom, innerHeight: window.innerHeight};
    });
    assert.ok(box.height >= 60 && box.top >= 0 && box.bottom <= box.innerHeight + 0.5,
              `${name}: the reader's text is not in the window ${JSON.stringify(box)}`);
    assert.equal(box.overflowY, 'auto');
    assert.ok(box.text.startsWith('Anna nimesi: Liisa'), box.text);
    assert.ok(box.consoleBottom <= box.top + 0.5, `${name}: the console runs under the reader's text`);
    await page.screenshot({path: join(artifacts, `reader-${name}.png`)});
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

// The screen reader's text: the live region says what is new (a new screen
// once, the rows that changed), never the echo of a typed key and never the
// block, shade and box-drawing pictures; the whole screen stays readable as
// text in a box that is seen and scrolls while the reader is on.
import assert from 'node:assert/strict';
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';
import {before, test} from 'node:test';
import {PHONE, artifacts, openIn, pressUntil, useBrowser, waitForText} from './lib.mjs';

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
  // Name to yard.
  await page.keyboard.press('Enter');
  await pressUntil(page, 'Shift', 'MK  █████');
  await page.waitForTimeout(400);
  let all = await said(page);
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

// The page as a player sees it, at 1280x800 and on a phone (390x844): the
// whole console inside the window, its colours, the blinking title band
// and the cursor. Screenshots are kept in the build tree.
import assert from 'node:assert/strict';
import {mkdirSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import {before, test} from 'node:test';
import {artifacts, blinkHalf, openGame, repo, typeLine, useBrowser, waitForText} from './lib.mjs';

const shared = useBrowser();
before(() => {
  mkdirSync(artifacts, {recursive: true});
});

async function box(page, selector) {
  return page.evaluate((sel) => {
    const r = document.querySelector(sel).getBoundingClientRect();
    return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height,
            innerWidth: window.innerWidth, innerHeight: window.innerHeight};
  }, selector);
}

function assertInside(b, what, pcShape = true) {
  assert.ok(b.left >= 0 && b.top >= 0, `${what}: starts outside the window ${JSON.stringify(b)}`);
  assert.ok(b.right <= b.innerWidth && b.bottom <= b.innerHeight, `${what}: ends outside ${JSON.stringify(b)}`);
  // The PC screen's shape: 4:3, within the rounding of whole cells (small
  // windows give it up for legible cells).
  if (pcShape) assert.ok(Math.abs(b.width / b.height - 4 / 3) < 0.12, `${what}: ${b.width}x${b.height} is not 4:3`);
}

// `shots` names the screenshots: a phone's own (emulated touch and pixels) are phone.test's.
// A window as narrow as a phone gives the PC's shape up for rows of 12 px.
for (const [name, viewport, minWidth, shots, pcShape] of [['desktop', {width: 1280, height: 800}, 900, 'desktop', true],
                                                          ['phone', {width: 390, height: 844}, 320, 'narrow', false]]) {
  test(`${name} ${viewport.width}x${viewport.height}: the console fits, the title blinks`, async () => {
    const page = await shared.open({viewport});
    const fitted = await box(page, '#screen');
    assertInside(fitted, name, pcShape);
    assert.ok(fitted.height / 25 >= 12 - 1e-9, `${name}: rows of ${fitted.height / 25} px`);
    assert.ok(fitted.width >= minWidth, `${name}: the console is only ${fitted.width} px wide`);
    await page.screenshot({path: join(artifacts, `${shots}-name-prompt.png`)});
    // Nothing blinks at the prompt but the cursor: the blink layer stays shown.
    assert.equal(await page.evaluate(() => new Promise((ok) => setTimeout(() => ok(window.vorskala.blink().text), 300))),
                 true);

    await typeLine(page, 'Mätti');
    // The banner's first band; a key cuts its pause; then the blinking band.
    await waitForText(page, '██', 5000);
    await page.keyboard.press('Shift');
    await page.waitForFunction(() => {
      for (let c = 1; c <= 80; ++c) if (window.vorskala.cell(17, c).blink) return true;
      return false;
    }, null, {timeout: 5000});
    // The third band: red, blinking.
    const band = await page.evaluate(() => {
      const out = [];
      for (let c = 1; c <= 80; ++c) {
        const cell = window.vorskala.cell(17, c);
        if (cell.ch === '█') out.push(cell);
      }
      return out;
    });
    assert.ok(band.length >= 4, 'no third band');
    for (const cell of band) assert.deepEqual(cell, {ch: '█', fg: 4, bg: 0, blink: true});
    // The blinking layer is shown and hidden; the steady one never is.
    const hides = await page.evaluate(() => new Promise((ok) => {
      const seen = {blink: false, base: false};
      const look = () => {
        for (const id of ['blink', 'base']) seen[id] ||= getComputedStyle(document.getElementById(id)).opacity === '0';
      };
      const timer = setInterval(look, 20);
      setTimeout(() => { clearInterval(timer); ok(seen); }, 600);
    }));
    assert.deepEqual(hides, {blink: true, base: false});
    // One screenshot in each half of the blink: shown, then hidden.
    for (const [half, file] of [[0, 'title-blink-on'], [1, 'title-blink-off']]) {
      await blinkHalf(page, half);
      await page.screenshot({path: join(artifacts, `${shots}-${file}.png`)});
    }

    // A resized window is fitted again.
    await page.setViewportSize({width: viewport.height, height: viewport.width});
    await page.waitForTimeout(100);
    assertInside(await box(page, '#screen'), `${name} turned`, name === 'desktop');
    await page.screenshot({path: join(artifacts, `${shots}-turned.png`)});
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

// The page's drawing alone, the game kept out: every CP437 glyph, and box
// drawing whose arms reach the cell's edges exactly where they should, the
// single lines that meet double ones joined to them and unbroken.
test('every glyph of code page 437; box drawing joins at the edges and where single meets double', async () => {
  const page = await shared.browser.context.newPage();
  await page.route('**/vorskala.js', (route) => route.abort());
  await page.goto(shared.server.url);
  const header = readFileSync(join(repo, 'console/cp437.h'), 'utf8');
  const table = [...header.matchAll(/0x([0-9A-F]{4})/g)].slice(0, 256).map((m) => parseInt(m[1], 16));
  // For each of CP437 0xB3-0xDA: does it reach the top, right, bottom, left edge?
  const arms = await page.evaluate((codes) => {
    const memory = new ArrayBuffer(65536);
    Module.HEAPU8 = new Uint8Array(memory);
    Module.HEAPU32 = new Uint32Array(memory);
    Module.HEAPU32.set(codes, 0);
    Module.page.glyphs(0);
    const cells = 4096;
    for (let i = 0; i < 2000; ++i) Module.HEAPU8.set([32, 7], cells + 2 * i);
    // Row 2k+2, column 2c+2: glyph 32k+c, white on black, a blank around each.
    for (let ch = 0; ch < 256; ++ch) {
      const i = (2 * Math.floor(ch / 32) + 1) * 80 + 2 * (ch % 32) + 1;
      Module.HEAPU8.set([ch, 15], cells + 2 * i);
    }
    Module.page.present(cells, 1, 1, 0);
    const canvas = document.getElementById('base');
    const w = canvas.width / 80, h = canvas.height / 25;
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const lit = (x, y) => pixels[4 * (y * canvas.width + x)] > 128;
    const out = {};
    for (let ch = 0xb3; ch <= 0xda; ++ch) {
      const x0 = (2 * (ch % 32) + 1) * w, y0 = (2 * Math.floor(ch / 32) + 1) * h;
      const edge = (xs, ys) => xs.some((x) => ys.some((y) => lit(x, y)));
      const across = (n, from) => Array.from({length: n}, (_, k) => from + k);
      out[ch] = [edge(across(w, x0), [y0]), edge([x0 + w - 1], across(h, y0)),
                 edge(across(w, x0), [y0 + h - 1]), edge([x0], across(h, y0))].map(Number).join('');
    }
    // Single lines meeting double ones: one piece, and the single line
    // unbroken across the whole glyph (the longest run of lit pixels along
    // it spans everything lit in that direction).
    const mixed = {};
    for (const [chars, vertical] of [[[0xd5, 0xb8, 0xd4, 0xbe, 0xc6, 0xb5, 0xd8], true],
                                     [[0xd6, 0xb7, 0xd3, 0xbd, 0xd2, 0xd0, 0xd7], false]]) {
      for (const ch of chars) {
        const x0 = (2 * (ch % 32) + 1) * w, y0 = (2 * Math.floor(ch / 32) + 1) * h;
        const on = (i, j) => i >= 0 && j >= 0 && i < w && j < h && lit(x0 + i, y0 + j);
        const seen = new Set();
        let parts = 0, lo = Infinity, hi = -Infinity, longest = 0;
        for (let j = 0; j < h; ++j) {
          for (let i = 0; i < w; ++i) {
            if (!on(i, j)) continue;
            lo = Math.min(lo, vertical ? j : i);
            hi = Math.max(hi, vertical ? j : i);
            if (seen.has(j * w + i)) continue;
            ++parts;
            const todo = [[i, j]];
            seen.add(j * w + i);
            while (todo.length) {
              const [a, b] = todo.pop();
              for (const [p, q] of [[a + 1, b], [a - 1, b], [a, b + 1], [a, b - 1]]) {
                if (on(p, q) && !seen.has(q * w + p)) {
                  seen.add(q * w + p);
                  todo.push([p, q]);
                }
              }
            }
          }
        }
        for (let k = 0; k < (vertical ? w : h); ++k) {
          let run = 0;
          for (let m = 0; m < (vertical ? h : w); ++m) {
            run = (vertical ? on(k, m) : on(m, k)) ? run + 1 : 0;
            longest = Math.max(longest, run);
          }
        }
        mixed[ch] = {parts, unbroken: longest === hi - lo + 1};
      }
    }
    return {out, mixed};
  }, table);
  for (const [ch, shape] of Object.entries(arms.mixed)) {
    assert.deepEqual(shape, {parts: 1, unbroken: true}, `${String.fromCodePoint(table[ch])} is not joined`);
  }
  // Which edges each one reaches, from its Unicode name (single or double alike).
  const want = {
    0xb3: '1010', 0xb4: '1011', 0xb5: '1011', 0xb6: '1011', 0xb7: '0011', 0xb8: '0011', 0xb9: '1011',
    0xba: '1010', 0xbb: '0011', 0xbc: '1001', 0xbd: '1001', 0xbe: '1001', 0xbf: '0011', 0xc0: '1100',
    0xc1: '1101', 0xc2: '0111', 0xc3: '1110', 0xc4: '0101', 0xc5: '1111', 0xc6: '1110', 0xc7: '1110',
    0xc8: '1100', 0xc9: '0110', 0xca: '1101', 0xcb: '0111', 0xcc: '1110', 0xcd: '0101', 0xce: '1111',
    0xcf: '1101', 0xd0: '1101', 0xd1: '0111', 0xd2: '0111', 0xd3: '1100', 0xd4: '1100', 0xd5: '0110',
    0xd6: '0110', 0xd7: '1111', 0xd8: '1111', 0xd9: '1001', 0xda: '0110',
  };
  assert.deepEqual(arms.out, want);
  await page.screenshot({path: join(artifacts, 'glyphs.png')});
  await page.close();
});

test('on a touch screen a tap on the console gives it the keyboard', async () => {
  const context = await shared.browser.browser.newContext({viewport: {width: 390, height: 844}, hasTouch: true,
                                                           isMobile: true});
  const page = await context.newPage();
  await page.goto(shared.server.url);
  await waitForText(page, 'Anna nimesi:');
  await page.evaluate(() => document.getElementById('keys').blur());
  assert.notEqual(await page.evaluate(() => document.activeElement.id), 'keys');
  await page.tap('#screen');
  await page.waitForFunction(() => document.activeElement.id === 'keys', null, {timeout: 2000});
  await page.keyboard.type('Tiina');
  await waitForText(page, 'Anna nimesi: Tiina');
  await context.close();
});

// A player who asks for less motion: blinking text shown steady, the cursor
// still and shown, whether asked before the page loads or while it plays;
// asked no more, both blink again.
test('prefers-reduced-motion: blinking text steady and shown, the cursor not blinking', async () => {
  const context = await shared.browser.browser.newContext({reducedMotion: 'reduce'});
  const page = await openGame(context, shared.server.url);
  // Whether each layer was ever hidden, sampled every frame for a second.
  const hidden = () => page.evaluate(() => new Promise((ok) => {
    const seen = {blink: false, cursor: false}, until = performance.now() + 1000;
    const look = () => {
      for (const id of Object.keys(seen)) seen[id] ||= getComputedStyle(document.getElementById(id)).opacity === '0';
      if (performance.now() < until) requestAnimationFrame(look);
      else ok(seen);
    };
    look();
  }));
  assert.deepEqual(await hidden(), {blink: false, cursor: false}, 'the cursor blinks at the name prompt');
  assert.equal((await page.evaluate(() => window.vorskala.blink())).running, false);
  await typeLine(page, 'Mätti');
  await waitForText(page, '██', 5000);
  await page.keyboard.press('Shift');
  await page.waitForFunction(() => window.vorskala.cell(17, 1).blink, null, {timeout: 5000});
  assert.deepEqual(await hidden(), {blink: false, cursor: false}, 'the title blinks');
  await page.screenshot({path: join(artifacts, 'reduced-motion-title.png')});
  await page.emulateMedia({reducedMotion: 'no-preference'});
  assert.equal((await hidden()).blink, true, 'asked no more, the title does not blink');
  await page.emulateMedia({reducedMotion: 'reduce'});
  await page.waitForTimeout(50);
  assert.equal((await hidden()).blink, false, 'asked while it plays, the title still blinks');
  assert.deepEqual(page.errors, []);
  await context.close();
});

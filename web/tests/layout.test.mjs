// The page as a player sees it, at 1280x800 and on a phone (390x844): the
// whole console inside the window, its colours, the blinking title band
// and the cursor. Screenshots are kept in the build tree.
import assert from 'node:assert/strict';
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import {artifacts, launch, openGame, requireSite, serve, typeLine, waitForText} from './lib.mjs';

requireSite();
let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
  mkdirSync(artifacts, {recursive: true});
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function box(page, selector) {
  return page.evaluate((sel) => {
    const r = document.querySelector(sel).getBoundingClientRect();
    return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height,
            innerWidth: window.innerWidth, innerHeight: window.innerHeight};
  }, selector);
}

function assertInside(b, what) {
  assert.ok(b.left >= 0 && b.top >= 0, `${what}: starts outside the window ${JSON.stringify(b)}`);
  assert.ok(b.right <= b.innerWidth && b.bottom <= b.innerHeight, `${what}: ends outside ${JSON.stringify(b)}`);
  // The PC screen's shape: 4:3, within the rounding of whole cells.
  assert.ok(Math.abs(b.width / b.height - 4 / 3) < 0.12, `${what}: ${b.width}x${b.height} is not 4:3`);
}

for (const [name, viewport, minWidth] of [['desktop', {width: 1280, height: 800}, 900],
                                          ['phone', {width: 390, height: 844}, 320]]) {
  test(`${name} ${viewport.width}x${viewport.height}: the console fits, the title blinks`, async () => {
    const page = await openGame(browser.context, server.url, {viewport});
    const fitted = await box(page, '#screen');
    assertInside(fitted, name);
    assert.ok(fitted.width >= minWidth, `${name}: the console is only ${fitted.width} px wide`);
    await page.screenshot({path: join(artifacts, `${name}-name-prompt.png`)});
    // Nothing blinks at the prompt but the cursor: the blink layer does not animate.
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('blink')).animationName), 'none');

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
    // The blinking layer animates; the steady one does not.
    const animations = await page.evaluate(() => ({
      blink: getComputedStyle(document.getElementById('blink')).animationName,
      base: getComputedStyle(document.getElementById('base')).animationName,
    }));
    assert.deepEqual(animations, {blink: 'vorskala-blink', base: 'none'});
    // One screenshot in each half of the blink: shown, then hidden.
    for (const [half, file] of [[0, 'title-blink-on'], [1, 'title-blink-off']]) {
      await page.evaluate((h) => new Promise((ok) => {
        const [blink] = document.getElementById('blink').getAnimations();
        const check = () => {
          const t = blink.currentTime % 457;
          if (t >= h * 228.5 && t < h * 228.5 + 40) ok();
          else requestAnimationFrame(check);
        };
        check();
      }), half);
      await page.screenshot({path: join(artifacts, `${name}-${file}.png`)});
    }

    // A resized window is fitted again.
    await page.setViewportSize({width: viewport.height, height: viewport.width});
    await page.waitForTimeout(100);
    assertInside(await box(page, '#screen'), `${name} turned`);
    await page.screenshot({path: join(artifacts, `${name}-turned.png`)});
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

// Who has the keyboard, and the browser's zoom: a click anywhere on the page
// but the bar's controls gives the game the keys; while it does not have
// them the cursor stands still and a line says so; Ctrl with + - 0 and the
// wheel stay the browser's, and zooming in never makes the console smaller.
import assert from 'node:assert/strict';
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';
import {before, test} from 'node:test';
import {artifacts, openIn, recordInput, useBrowser, waitForText} from './lib.mjs';

const shared = useBrowser();
before(() => {
  mkdirSync(artifacts, {recursive: true});
});

// Whether the cursor is seen, sampled every frame for 700 ms: blinking, it is
// both; standing still, one of the two.
const cursorStates = (page) => page.evaluate(() => new Promise((ok) => {
  const el = document.getElementById('cursor'), seen = new Set(), until = performance.now() + 700;
  const look = () => {
    const s = getComputedStyle(el);
    seen.add(!el.hidden && s.visibility !== 'hidden' && Number(s.opacity) > 0);
    if (performance.now() < until) requestAnimationFrame(look);
    else ok([...seen].sort());
  };
  look();
}));

const awayLine = (page) => page.evaluate(() => {
  const p = document.getElementById('away'), r = p.getBoundingClientRect();
  return r.height > 0 && r.bottom <= window.innerHeight ? p.textContent : null;
});

test('a click on the title or the margin keeps the keys with the game', async () => {
  const page = await shared.open();
  const clicks = [['title', () => page.click('h1')], ['margin', () => page.mouse.click(1278, 798)],
                  ['the bar between its controls', () => page.click('#bar', {position: {x: 100, y: 300}})]];
  for (const [what, click] of clicks) {
    await click();
    await page.keyboard.type('a');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'keys', `a click on ${what}`);
  }
  await waitForText(page, 'Anna nimesi: aaa');
  assert.equal(await awayLine(page), null);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('without the keys the cursor stands still and the page says so, until a click gives them back', async () => {
  const page = await shared.open();
  assert.deepEqual(await cursorStates(page), [false, true]);
  // A control takes the focus (a Tab would go to the game), then another window.
  for (const leave of [() => page.focus('nav a'), () => page.evaluate(() => document.getElementById('keys').blur())]) {
    await page.click('#screen');
    await leave();
    assert.equal(await awayLine(page), 'Napsauta peliä pelataksesi');
    assert.equal((await cursorStates(page)).length, 1, 'the cursor still blinks');
    await page.screenshot({path: join(artifacts, 'away.png')});
    await page.mouse.click(300, 300);
    assert.equal(await awayLine(page), null);
    assert.deepEqual(await cursorStates(page), [false, true]);
  }
  await page.keyboard.type('Ilona');
  await waitForText(page, 'Anna nimesi: Ilona');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("Ctrl with + - 0 and Ctrl with the wheel are the browser's zoom", async () => {
  const page = await shared.open();
  await page.evaluate(() => {
    window.prevented = [];
    for (const type of ['keydown', 'wheel']) {
      window.addEventListener(type, (e) => {
        if (e.defaultPrevented) window.prevented.push(e.key || type);
      });
    }
  });
  for (const key of ['Control+Equal', 'Control+Minus', 'Control+Digit0', 'Control+Shift+Equal', 'Control+NumpadAdd',
                     'Control+NumpadSubtract']) await page.keyboard.press(key);
  await page.evaluate(() => document.getElementById('keys').dispatchEvent(
    new WheelEvent('wheel', {deltaY: -100, ctrlKey: true, bubbles: true, cancelable: true})));
  // (A lone Ctrl or Shift is a key for the game, as always.)
  assert.deepEqual(await page.evaluate(() => window.prevented.filter((k) => k !== 'Control' && k !== 'Shift')), []);
  // Nothing of them reached the game.
  await page.keyboard.type('x');
  await waitForText(page, 'Anna nimesi: x');
  assert.deepEqual(await page.evaluate(() => window.vorskala.cursor()), {row: 1, col: 15});
  await page.close();
});

// Browser zoom at z: the window z times fewer CSS px across, z times more
// device px in each.
test('zoomed in to 125, 150 and 200 %, the cells are at least as large in device pixels', async () => {
  const cells = async (zoom) => {
    const page = await openIn(shared, {viewport: {width: Math.round(1280 / zoom), height: Math.round(800 / zoom)},
                                       deviceScaleFactor: zoom});
    const size = await page.evaluate(() => {
      const c = document.getElementById('base');
      return {w: c.width / 80, h: c.height / 25};
    });
    await page.screenshot({path: join(artifacts, `zoom-${Math.round(zoom * 100)}.png`)});
    await page.close();
    return size;
  };
  const normal = await cells(1);
  for (const zoom of [1.25, 1.5, 2]) {
    const zoomed = await cells(zoom);
    assert.ok(zoomed.w >= normal.w && zoomed.h >= normal.h,
              `at ${zoom * 100} %: ${zoomed.w}x${zoomed.h} device px, at 100 %: ${normal.w}x${normal.h}`);
  }
});

// No keyboard trap: F6, the browser's key for moving between the parts of a
// window, moves the focus from the game to the page's controls and back, and
// the game's field says so.
test('F6 moves the focus from the game to the page\'s controls and back', async () => {
  const page = await shared.open();
  assert.match(await page.evaluate(() => {
    const field = document.getElementById('keys');
    return field.getAttribute('aria-describedby').split(' ').map((id) => document.getElementById(id).textContent).join(' ');
  }), /F6 vie sivun painikkeisiin ja takaisin peliin\./);
  await page.keyboard.press('F6');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'sound');
  assert.equal(await awayLine(page), 'Napsauta peliä pelataksesi');
  // Among the controls Tab moves on as usual; F6 from any of them goes back.
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'reader');
  await page.keyboard.press('F6');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'keys');
  assert.equal(await awayLine(page), null);
  // F6 types nothing into the game.
  await page.keyboard.type('a');
  await waitForText(page, 'Anna nimesi: a');
  assert.deepEqual(await page.evaluate(() => window.vorskala.cursor()), {row: 1, col: 15});
  // The help page tells of it.
  const help = await (await page.request.get(new URL('ohje.html', shared.server.url).href)).text();
  assert.match(help, /<kbd>F6<\/kbd> vie näppäimistön pelistä sivun painikkeisiin ja\s+takaisin peliin/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The key field's caret is never seen, and an engine that blinks it all the
// same (Firefox) paints a frame at every blink: on a desktop the empty field
// holds one zero-width character, selected, over which no caret shows, and
// which anything typed replaces without reaching the game.
const held = (page) => page.waitForFunction(() => {
  const k = document.getElementById('keys');
  return k.value === '\u200b' && k.selectionStart === 0 && k.selectionEnd === 1 && document.activeElement === k;
}, null, {timeout: 5000}).then(() => true, () => false);

test('the key field holds its unseen character selected: after keys, a press, a paste and a composition', async () => {
  const page = await shared.open();
  assert.ok(await held(page), 'at the prompt');
  await page.keyboard.type('ab');
  assert.ok(await held(page), 'after keys');
  // A press on the console puts the caret where it lands; the character is selected again.
  await page.mouse.click(300, 300);
  assert.ok(await held(page), 'after a press on the console');
  // A paste where the caret stood after it: only the pasted text reaches the game.
  const taken = await recordInput(page);
  await page.evaluate(() => {
    const keys = document.getElementById('keys');
    keys.setRangeText('cd', 1, 1, 'end');
    keys.dispatchEvent(new InputEvent('input', {inputType: 'insertFromPaste', data: null}));
  });
  await waitForText(page, 'Anna nimesi: abcd');
  assert.equal(await taken(), 'cd');
  assert.ok(await held(page), 'after a paste');
  // An input method's composition takes the character's place.
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.imeSetComposition', {text: 'é', selectionStart: 1, selectionEnd: 1});
  await cdp.send('Input.insertText', {text: 'é'});
  await waitForText(page, 'Anna nimesi: abcdé');
  assert.ok(await held(page), 'after a composition');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('x');
  await waitForText(page, 'Anna nimesi: abcdx');
  assert.equal((await page.evaluate(() => window.vorskala.rows()))[0].trimEnd(), 'Anna nimesi: abcdx');
  await cdp.detach();
  assert.deepEqual(page.errors, []);
  await page.close();
});

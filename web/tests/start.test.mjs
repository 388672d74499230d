// The start of a game in the page: the name prompt and its editing keys,
// then name to yard, screen for screen as the terminal edition shows it.
import assert from 'node:assert/strict';
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';
import {test} from 'node:test';
import {TerminalEdition, artifacts, pressKey, rows, startGame, useBrowser, waitForText} from './lib.mjs';

const shared = useBrowser();

const trimmed = (rs) => rs.map((r) => r.trimEnd());

test('the name prompt takes the keyboard at once, with the cursor after it', async () => {
  const requests = [];
  shared.browser.context.on('request', (r) => requests.push(r.url()));
  const page = await shared.open();
  // Everything from the site itself.
  assert.ok(requests.length > 0);
  assert.deepEqual(requests.filter((u) => !u.startsWith(shared.server.url)), []);
  assert.deepEqual(await page.evaluate(() => window.vorskala.cursor()), {row: 1, col: 14});
  assert.equal(await page.evaluate(() => document.activeElement.id), 'keys');
  assert.equal(await page.evaluate(() => window.vorskala.ended), false);
  const first = await page.evaluate(() => window.vorskala.cell(1, 1));
  assert.deepEqual(first, {ch: 'A', fg: 7, bg: 0, blink: false});
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the bar: sound on and off, and the screen as text for a screen reader', async () => {
  const page = await shared.open();
  await page.click('#sound');
  assert.deepEqual(await page.evaluate(() => {
    const b = document.getElementById('sound');
    return [b.textContent, b.getAttribute('aria-pressed'), document.activeElement.id];
  }), ['Ääni: pois', 'false', 'keys']);
  await page.click('#reader');
  await page.keyboard.type('Liisa');
  await page.waitForFunction(() => document.getElementById('reader-text').textContent === 'Anna nimesi: Liisa');
  assert.equal(await page.evaluate(() => document.getElementById('reader-live').getAttribute('aria-live')), 'polite');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'keys');
  await page.click('#reader');  // off again: the switch is remembered for the pages that follow
  await page.close();
});

test('editing keys and Finnish letters at the prompt', async () => {
  const page = await shared.open();
  const k = page.keyboard;
  // Keys with their own key events (ä as a key of its own) and text from an
  // input method (å, Ö), which arrives without one.
  await k.type('abc');
  await pressKey(page, {key: 'ä', code: 'Quote', text: 'ä', keyCode: 222});
  await k.insertText('åÖ');
  await waitForText(page, 'Anna nimesi: abcäåÖ');
  await k.press('Home');
  await k.press('Delete');
  await k.press('ArrowRight');
  await k.press('x');
  await k.press('End');
  await k.press('Backspace');
  // The editor starts overwriting, as the console's does.
  await waitForText(page, 'Anna nimesi: bxäå ');
  assert.deepEqual(await page.evaluate(() => window.vorskala.cursor()), {row: 1, col: 18});
  // A paste is typed (Ctrl+V is the browser's, as Ctrl+Shift+V is a terminal's).
  await page.evaluate(() => {
    const keys = document.getElementById('keys');
    keys.value = ' yy';
    keys.dispatchEvent(new InputEvent('input', {inputType: 'insertFromPaste', data: null}));
  });
  await waitForText(page, 'Anna nimesi: bxäå yy');
  // Ctrl+Left jumps a word back; Insert turns inserting on.
  await k.press('Control+ArrowLeft');
  await k.press('Insert');
  await k.type('zz');
  await waitForText(page, 'Anna nimesi: bxäå zzyy ');
  // A composed character (a dead key, an input method) is typed once, at the composition's end.
  await page.evaluate(() => {
    const keys = document.getElementById('keys');
    keys.dispatchEvent(new InputEvent('input', {inputType: 'insertCompositionText', data: 'å', isComposing: true}));
    keys.dispatchEvent(new CompositionEvent('compositionend', {data: 'å'}));
    keys.dispatchEvent(new InputEvent('input', {inputType: 'insertCompositionText', data: 'å'}));
  });
  await waitForText(page, 'Anna nimesi: bxäå zzåyy ');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the keys the game takes do nothing else in the page; the browser keeps its own', async () => {
  const page = await shared.open();
  await page.evaluate(() => {
    window.seen = [];
    window.addEventListener('keydown', (e) => window.seen.push([e.key, e.defaultPrevented]));
  });
  const taken = ['Tab', 'Space', 'ArrowDown', 'PageDown', 'End', 'Backspace', 'Escape', 'F1', 'Shift',
                 'Control+KeyA', 'Alt+KeyF', 'Alt+KeyD'];
  for (const key of taken) await page.keyboard.press(key);
  await page.keyboard.press('F12');
  await page.keyboard.press('Control+KeyV');
  const seen = await page.evaluate(() => window.seen);
  assert.deepEqual(seen.filter(([, prevented]) => !prevented).map(([key]) => key), ['F12', 'v']);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'keys', 'Tab moved the focus');
  assert.equal(await page.evaluate(() => window.scrollY), 0);
  await page.close();
});

test('Ctrl+C at the prompt ends the game with the last screen and the end line', async () => {
  const page = await shared.open();
  await page.keyboard.type('Ville');
  await page.keyboard.press('Control+KeyC');
  await page.waitForFunction(() => window.vorskala.ended, null, {timeout: 5000});
  assert.equal((await rows(page))[0].trimEnd(), 'Anna nimesi: Ville');
  assert.equal(await page.evaluate(() => document.getElementById('status').textContent),
               'Peli päättyi — Uusi peli -painike aloittaa uuden pelin');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('name to yard shows what the terminal edition shows', async (t) => {
  const bin = process.env.VORSKALA_BIN;
  const page = await shared.open();
  await startGame(page, 'Mätti');
  const web = trimmed(await rows(page));
  assert.equal(web[2], '     █ Olet pihalla minne menet   █');
  assert.equal(web[20], '     ██sinulla on  50 MK  █████');
  assert.deepEqual(await page.evaluate(() => window.vorskala.cell(21, 10)), {ch: 'n', fg: 2, bg: 0, blink: false});
  assert.deepEqual(await page.evaluate(() => window.vorskala.cursor()), {row: 1, col: 37});
  mkdirSync(artifacts, {recursive: true});
  await page.screenshot({path: join(artifacts, 'yard.png')});
  if (!bin) {
    t.diagnostic('VORSKALA_BIN not set: no comparison with the terminal edition');
    return;
  }
  const term = new TerminalEdition(bin);
  try {
    await term.waitFor('Anna nimesi:');
    term.literal('Mätti');
    term.keys('Enter');
    await term.waitFor('MK  █████', {press: 'Down'});
    assert.deepEqual(web, trimmed(term.rows()));
  } finally {
    term.close();
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Playing in the page: a place visited and left, a pause cut short by a
// key, and a death to the gravestone, the credits and the end of the game.
import assert from 'node:assert/strict';
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';
import {test} from 'node:test';
import {artifacts, blinkHalf, enter, pressUntil, screenText, startGame, typeLine, useBrowser, waitForText} from './lib.mjs';

const shared = useBrowser();

const YARD = 'Olet pihalla minne menet';

test('a place visited and left, offline once the page has loaded', async () => {
  const page = await shared.open();
  await shared.browser.context.setOffline(true);
  await startGame(page);
  await enter(page, 'bio', 'Astut ja näet elokuva valikon');
  assert.ok((await screenText(page)).includes('notre = notre damen kellon soittaja'));
  await enter(page, 'pois', YARD);
  assert.deepEqual(page.errors, []);
  await shared.browser.context.setOffline(false);
  await page.close();
});

test('a key press cuts a pause short; a lone modifier is such a key', async () => {
  const page = await shared.open();
  await typeLine(page, 'Matti');
  await pressUntil(page, 'ArrowDown', 'Heräsit puhelimen soittoon');
  // The first page of the intro stays 20 seconds unless a key is pressed.
  await page.keyboard.press('Shift');
  await waitForText(page, 'TUNTIA MYÖHEMMIN', 5000);
  await page.keyboard.press('Control');
  await waitForText(page, YARD, 5000);
  await page.close();
});

test('a death: the gravestone, the credits, and the end line instead of a shell', async () => {
  const page = await shared.open();
  await startGame(page, 'Kalle');
  // The free film costs two lives each time: the third visit leaves -1.
  for (let i = 0; i < 2; ++i) {
    await enter(page, 'bio', 'mihin elokuvaan menet?');
    await enter(page, 'notre', YARD);
  }
  await enter(page, 'bio', 'mihin elokuvaan menet?');
  await enter(page, 'notre', 'YOU WERE SO CLOSE');
  assert.ok((await screenText(page)).includes('Tässä lepää: Kalle'));
  assert.equal(await page.evaluate(() => window.vorskala.ended), false);
  await pressUntil(page, 'Shift', 'kiitos  että pelasit');
  const until = Date.now() + 30000;
  while (!(await page.evaluate(() => window.vorskala.ended))) {
    assert.ok(Date.now() < until, 'the game never ended');
    await page.keyboard.press('Shift');
    await page.waitForTimeout(150);
  }
  const last = await screenText(page);
  const status = await page.evaluate(() => {
    const s = document.getElementById('status');
    const r = s.getBoundingClientRect();
    return {text: s.textContent, shown: r.height > 0 && r.top >= 0 && r.bottom <= window.innerHeight};
  });
  assert.deepEqual(status, {text: 'Peli päättyi — Uusi peli -painike aloittaa uuden pelin', shown: true});
  mkdirSync(artifacts, {recursive: true});
  await blinkHalf(page, 0);  // the last line blinks
  await page.screenshot({path: join(artifacts, 'ended.png')});
  // The last screen stays, and keys do nothing more.
  await page.keyboard.type('pois\n');
  await page.waitForTimeout(200);
  assert.equal(await screenText(page), last);
  assert.deepEqual(page.errors, []);
  // A reload starts a new game.
  await page.reload();
  await waitForText(page, 'Anna nimesi:');
  assert.equal(await page.evaluate(() => window.vorskala.ended), false);
  await page.close();
});

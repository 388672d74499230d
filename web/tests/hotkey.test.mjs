// Alt+D at the school computer's terminal program opens the dial log;
// Alt+Shift+D and Alt+D with Caps Lock on do not, as in the terminal edition.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {enter, rows, startGame, useBrowser, waitForText} from './lib.mjs';

const shared = useBrowser();

const DIAL_LOG = '█1 = conspiracy█';
const STATUS = ' Alt + d to go to dial log   PRESS: x TO EXIT THIS SYSTEM';

test('Alt+D opens the dial log, Alt+Shift+D and Alt+D with Caps Lock do not', async () => {
  const page = await shared.open();
  await startGame(page);
  // The principal kicked, the one way through the corridors to the class.
  await enter(page, 'ka', 'olet koulun ovella');
  for (const step of ['s', 'p', 'j', 'e', 'o']) await enter(page, step, ':');
  await enter(page, 'e', 'juokset atk luokkaan turvaan');
  await enter(page, 'sano', 'maikka lähtee pois mitä nyt teet');
  await enter(page, 'tie', 'TYPE help TO SEE HELP');
  await enter(page, 'cd term', 'c:\\term');
  await enter(page, 'term', STATUS);
  // The pass after the first arms the hot key.
  await page.waitForTimeout(2500);
  await page.keyboard.press('Alt+Shift+KeyD');
  // Caps Lock's state cannot be set through the automation protocol: the
  // same press as the page sees it with Caps Lock on, dispatched in the page.
  await page.evaluate(() => {
    const keys = document.getElementById('keys');
    for (const type of ['keydown', 'keyup'])
      keys.dispatchEvent(new KeyboardEvent(type, {key: 'd', code: 'KeyD', keyCode: 68, altKey: true,
                                                  modifierCapsLock: true, bubbles: true, cancelable: true}));
  });
  await page.waitForTimeout(2500);
  assert.ok(!(await rows(page)).join('\n').includes(DIAL_LOG), 'Alt+Shift+D or Caps Lock opened the dial log');
  assert.equal((await rows(page))[22].trimEnd(), STATUS);
  await page.keyboard.press('Alt+KeyD');
  await waitForText(page, DIAL_LOG, 5000);
  assert.equal((await rows(page))[1].trimEnd(), DIAL_LOG);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The help page, "Näin pelaat": the site's own, in Finnish, with nothing of
// markdown or of the terminal edition's setup left in it, opened from the bar.
import assert from 'node:assert/strict';
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';
import {before, test} from 'node:test';
import {artifacts, useBrowser} from './lib.mjs';

const shared = useBrowser();
before(() => {
  mkdirSync(artifacts, {recursive: true});
});

test('"Näin pelaat" opens the help page: Finnish, plain, the site\'s own', async () => {
  const context = shared.browser.context;
  const requests = [];
  const onRequest = (r) => requests.push(r.url());
  context.on('request', onRequest);
  const game = await shared.open();
  const [help] = await Promise.all([context.waitForEvent('page'), game.click('text=Näin pelaat')]);
  const errors = [];
  help.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
  help.on('pageerror', (e) => errors.push(e.message));
  await help.waitForLoadState('load');
  assert.equal(new URL(help.url()).pathname, '/ohje.html');
  const page = await help.evaluate(() => ({
    lang: document.documentElement.lang,
    title: document.title,
    text: document.body.innerText,
    styled: getComputedStyle(document.body).maxWidth !== 'none' ||
            getComputedStyle(document.querySelector('main')).maxWidth !== 'none',
  }));
  assert.equal(page.lang, 'fi');
  assert.match(page.title, /VORSKALA/);
  assert.ok(page.styled, 'the page\'s style did not load');
  // Nothing left over from markdown or escaping.
  for (const leftover of [/```/, /^#+ /m, /\*\*/, /`/, /\]\(/, /&[a-z]+;/, /<\/?[a-z]/])
    assert.doesNotMatch(page.text, leftover);
  // Nothing of the terminal edition's setup.
  for (const word of ['SIGTERM', 'ALSA', 'apt ', 'scripts/', 'TERM=', 'tmux'])
    assert.ok(!page.text.includes(word), `the help speaks of ${word}`);
  // What a player of the page needs to know.
  for (const topic of ['Komennot', 'Enter', 'tauon', 'Ääni', 'Ruudunlukija', 'Alt+D', 'Esc', 'näppäinpalkissa',
                       'Jatka peliä', 'Uusi peli', 'Jaa', 'Tallenna tallenne', 'Tekijät'])
    assert.ok(page.text.includes(topic), `the help does not tell of ${topic}`);
  await help.screenshot({path: join(artifacts, 'help.png'), fullPage: true});
  assert.deepEqual(errors, []);
  assert.deepEqual(requests.filter((u) => !u.startsWith(shared.server.url)), []);
  context.off('request', onRequest);
  await help.close();
  await game.close();
});

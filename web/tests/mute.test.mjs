// The sound switch as a player hears it: what reaches the audio output is
// read by an analyser put between the page's sound and the output, while
// the cinema's jingle plays with the switch off and again with it on.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {enter, pressUntil, startGame, useBrowser, waitForText} from './lib.mjs';

const shared = useBrowser();

// A page whose every audio context sends its output through an analyser:
// `window.heard()` samples it until `ms` have passed and gives the largest
// amplitude that reached the output meanwhile (0: silence).
async function openTapped() {
  const page = await shared.browser.context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.addInitScript(() => {
    const taps = [];
    const Context = window.AudioContext;
    window.AudioContext = class extends Context {
      constructor(...args) {
        super(...args);
        const tap = this.createAnalyser();
        tap.fftSize = 2048;
        tap.connect(super.destination);
        taps.push(tap);
        Object.defineProperty(this, 'destination', {value: tap});
      }
    };
    window.heard = (ms) => new Promise((ok) => {
      let loudest = 0;
      const data = new Float32Array(2048);
      const until = performance.now() + ms;
      // An analyser keeps the last samples it saw, those of a context put to
      // sleep too: each is read only once its context has rendered anew.
      const from = new Map(taps.map((t) => [t, t.context.currentTime + data.length / t.context.sampleRate]));
      const sample = () => {
        for (const tap of taps) {
          if (tap.context.state !== 'running' || tap.context.currentTime < (from.get(tap) ?? 0)) continue;
          tap.getFloatTimeDomainData(data);
          for (const v of data) loudest = Math.max(loudest, Math.abs(v));
        }
        if (performance.now() < until) setTimeout(sample, 10);
        else ok(loudest);
      };
      sample();
    });
  });
  await page.goto(shared.server.url);
  await waitForText(page, 'Anna nimesi:');
  return page;
}

// The cinema's film: 10 marks and the scale jingle, 21 notes over 2.6 s,
// heard until it has ended.
async function jingle(page) {
  await enter(page, 'bio', 'mihin elokuvaan menet?');
  const heard = page.evaluate(() => window.heard(3000));
  await enter(page, 'notre', 'sinulta on hävinnyt 10mk');
  return heard;
}

test('"Ääni: pois" silences a tune as it plays, and "Ääni: päällä" brings the sound back', async () => {
  const page = await openTapped();
  await startGame(page);
  await page.click('#sound');
  assert.equal(await page.textContent('#sound'), 'Ääni: pois');
  const off = await jingle(page);
  assert.ok(await page.evaluate(() => window.vorskala.notes().length >= 21), 'the jingle was played');
  assert.equal(off, 0, `with the sound off the output carried ${off}`);

  await page.click('#sound');
  assert.equal(await page.textContent('#sound'), 'Ääni: päällä');
  await pressUntil(page, 'Shift', 'Olet pihalla minne menet');
  const on = await jingle(page);
  // The page's square waves play at a quarter of full scale.
  assert.ok(on > 0.1, `with the sound on the output carried only ${on}`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

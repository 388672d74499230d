// The speaker in the page: the notes of the scale jingle as the page
// scheduled them on the audio clock.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {enter, pressUntil, startGame, typeLine, useBrowser, waitForText} from './lib.mjs';

const shared = useBrowser();

// The top octave's C major, C to B; octave n is that over 2^(6-n), to the
// nearest hertz, a half up.
const TOP = [4186, 4699, 5274, 5588, 6272, 7040, 7902];
const pitch = (octave, i) => Math.floor((2 * TOP[i] + (1 << (6 - octave))) / (2 << (6 - octave)));

test('the jingle: 21 sixteenths 0.125 s apart on the audio clock, each sounding 7/8 of it', async () => {
  const page = await shared.open();
  assert.deepEqual(await page.evaluate(() => window.vorskala.notes()), []);
  await startGame(page);
  await enter(page, 'bio', 'mihin elokuvaan menet?');
  await enter(page, 'notre', 'sinulta on hävinnyt 10mk');
  await page.waitForFunction(() => window.vorskala.notes().length >= 21, null, {timeout: 5000});
  const notes = await page.evaluate(() => window.vorskala.notes());
  assert.equal(notes.length, 21);
  const want = [0, 1, 2].flatMap((octave) => TOP.map((_, i) => pitch(octave, i)));
  assert.deepEqual(notes.map((n) => n.frequency), want);
  assert.deepEqual(want.slice(0, 3), [65, 73, 82]);
  for (let i = 0; i < notes.length; ++i) {
    assert.ok(Math.abs(notes[i].length - 0.109375) < 1e-6, `note ${i} sounds ${notes[i].length} s`);
    if (i) {
      const step = notes[i].start - notes[i - 1].start;
      assert.ok(Math.abs(step - 0.125) < 1e-6, `note ${i} starts ${step} s after the one before`);
    }
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A page whose audio contexts and oscillator starts the test can see: each
// context made, and for each start its context's number and state then.
async function openWatched() {
  const page = await shared.browser.context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.addInitScript(() => {
    const watch = {contexts: [], starts: []};
    window.audioWatch = watch;
    const Context = window.AudioContext;
    window.AudioContext = class extends Context {
      constructor(...args) {
        super(...args);
        watch.contexts.push(this);
      }
    };
    const start = OscillatorNode.prototype.start;
    OscillatorNode.prototype.start = function (...args) {
      watch.starts.push({context: watch.contexts.indexOf(this.context), state: this.context.state,
                         frequency: this.frequency.value});
      return start.apply(this, args);
    };
  });
  await page.goto(shared.server.url);
  await waitForText(page, 'Anna nimesi:');
  return page;
}

const jingle = (page) => enter(page, 'bio', 'mihin elokuvaan menet?')
  .then(() => enter(page, 'notre', 'sinulta on hävinnyt 10mk'));

test('a tune after a silence wakes the sleeping audio context, its first note at most a tick late', async () => {
  const page = await openWatched();
  await startGame(page);
  // Nothing sounds: the context sleeps.
  await page.waitForFunction(() => window.vorskala.audio() === 'asleep', null, {timeout: 5000});
  await jingle(page);
  await page.waitForFunction(() => window.vorskala.notes().length >= 21, null, {timeout: 5000});
  const [first, late] = await page.evaluate(() => {
    const [context] = window.audioWatch.contexts, n = window.vorskala.notes()[0];
    // The audio clock's time of the note on the page's clock, against when the game wanted it.
    return [n, (n.start - context.currentTime) * 1000 + performance.now() - n.due];
  });
  assert.equal(first.frequency, 65);
  assert.ok(late <= 54.95, `the first note sounds ${late.toFixed(1)} ms after it was due`);
  // The notes' starts (a refused key's beep, 750 Hz, aside).
  const starts = (await page.evaluate(() => window.audioWatch.starts)).filter((s) => s.frequency !== 750);
  assert.equal(starts.length, 21);
  assert.ok(starts.every((s) => s.state === 'running'), JSON.stringify(starts));
  // And once it has sounded, asleep again.
  await page.waitForFunction(() => window.vorskala.audio() === 'asleep', null, {timeout: 8000});
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a closed audio context is made anew by the next key press or the sound button', async () => {
  const page = await openWatched();
  await typeLine(page, 'Matti');
  await page.waitForFunction(() => window.audioWatch.contexts.length === 1, null, {timeout: 5000});
  // The system takes the device.
  await page.evaluate(() => window.audioWatch.contexts[0].close());
  assert.equal(await page.evaluate(() => window.vorskala.audio()), 'closed');
  await pressUntil(page, 'ArrowDown', 'MK  █████');
  await jingle(page);
  await page.waitForFunction(() => window.vorskala.notes().length >= 21, null, {timeout: 5000});
  const starts = (await page.evaluate(() => window.audioWatch.starts)).filter((s) => s.frequency !== 750);
  assert.equal(starts.length, 21);
  assert.deepEqual(new Set(starts.map((s) => `${s.context} ${s.state}`)), new Set(['1 running']));

  // Closed while it sleeps: a key brings it back; closed again, the sound button.
  await page.waitForFunction(() => window.vorskala.audio() === 'asleep', null, {timeout: 8000});
  await page.evaluate(() => window.audioWatch.contexts[1].close());
  await page.keyboard.press('Shift');
  await page.waitForFunction(() => window.audioWatch.contexts.length === 3, null, {timeout: 2000});
  await page.evaluate(() => window.audioWatch.contexts[2].close());
  await page.click('#sound');
  await page.waitForFunction(() => window.audioWatch.contexts.length === 4, null, {timeout: 2000});
  assert.notEqual(await page.evaluate(() => window.vorskala.audio()), 'closed');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a context the browser never lets run sleeps after the rest, as a running one does', async () => {
  const page = await shared.browser.context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  // Held back from the start, and kept so: as Firefox without a sound
  // device keeps it, whose audio graph runs meanwhile unless the page
  // suspends it.
  await page.addInitScript(() => {
    const Context = window.AudioContext;
    window.AudioContext = class extends Context {
      constructor(...args) {
        super(...args);
        super.suspend();
      }

      resume() { return Promise.resolve(); }
    };
  });
  await page.goto(shared.server.url);
  await waitForText(page, 'Anna nimesi:');
  await typeLine(page, 'Matti');
  await page.waitForFunction(() => window.vorskala.audio() !== 'none', null, {timeout: 5000});
  await page.waitForFunction(() => window.vorskala.audio() === 'asleep', null, {timeout: 5000});
  assert.deepEqual(page.errors, []);
  await page.close();
});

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

// performance.now() ticking at random between any two reads, as a coarsened
// clock's tick may fall (browsers give it in steps of 0.1 ms or more): a
// note's time on the page taken from two reads of it lands a tick off.
function tickingClock() {
  const now = performance.now.bind(performance);
  let extra = 0;
  performance.now = () => now() + (extra += Math.random() < 0.5 ? 0.1 : 0);
}

test('the jingle: 21 sixteenths 0.125 s apart on the audio clock, each sounding 7/8 of it', async () => {
  const page = await shared.open({init: tickingClock});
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
// context made; for each start its context's number and state then, when
// it was asked to sound, the audio clock then and whether it came in the
// same turn as a resume's coming true; for each of those, the audio clock
// as it did.
async function openWatched() {
  const page = await shared.browser.context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.addInitScript(() => {
    const watch = {contexts: [], starts: [], resumed: []};
    window.audioWatch = watch;
    const Context = window.AudioContext;
    window.AudioContext = class extends Context {
      constructor(...args) {
        super(...args);
        watch.contexts.push(this);
      }

      resume() {
        // Seen before the page's own continuation, which schedules what waited.
        return super.resume().then((v) => {
          watch.resumed.push({context: watch.contexts.indexOf(this), time: this.currentTime});
          watch.waking = true;
          setTimeout(() => { watch.waking = false; }, 0);
          return v;
        });
      }
    };
    const start = OscillatorNode.prototype.start;
    OscillatorNode.prototype.start = function (...args) {
      watch.starts.push({context: watch.contexts.indexOf(this.context), state: this.context.state,
                         frequency: this.frequency.value, when: args[0] ?? 0, now: this.context.currentTime,
                         waking: Boolean(watch.waking)});
      return start.apply(this, args);
    };
  });
  await page.goto(shared.server.url);
  await waitForText(page, 'Anna nimesi:');
  return page;
}

const jingle = (page) => enter(page, 'bio', 'mihin elokuvaan menet?')
  .then(() => enter(page, 'notre', 'sinulta on hävinnyt 10mk'));

// How long the wake takes is the machine's (a few ms here, some 15 under
// heavy load; the page moves a tune by up to a tenth of a second for it),
// not the page's: what the page promises is that the first note sounds
// as soon as the context runs again, by the audio clock at the wake, and
// the tune moves with it.
test('a tune after a silence wakes the sleeping audio context, its first note sounding as it wakes', async () => {
  const page = await openWatched();
  await startGame(page);
  // Nothing sounds: the context sleeps.
  await page.waitForFunction(() => window.vorskala.audio() === 'asleep', null, {timeout: 10000});
  const resumesBefore = await page.evaluate(() => window.audioWatch.resumed.length);
  await jingle(page);
  await page.waitForFunction(() => window.vorskala.notes().length >= 21, null, {timeout: 10000});
  const {notes, resumed, all} = await page.evaluate(() => ({
    notes: window.vorskala.notes(), resumed: window.audioWatch.resumed, all: window.audioWatch.starts,
  }));
  assert.equal(notes[0].frequency, 65);
  // The notes' starts (a refused key's beep, 750 Hz, aside).
  const starts = all.filter((s) => s.frequency !== 750);
  assert.equal(starts.length, 21);
  assert.ok(starts.every((s) => s.state === 'running' && s.context === 0), JSON.stringify(starts));
  // The wake: the one resume of the tune; the first note started in the
  // same turn, asked to sound between the audio clock's time then and its
  // time when it was started, so neither before the context ran nor any
  // later than it had to.
  const wake = resumed.slice(resumesBefore);
  assert.equal(wake.length, 1, JSON.stringify(resumed));
  const [first] = starts;
  assert.ok(first.waking, 'the first note was started after the turn in which the context woke');
  assert.ok(first.when >= wake[0].time && first.when <= first.now,
            `the first note sounds at ${first.when} s, woken at ${wake[0].time} s, started at ${first.now} s`);
  assert.equal(notes[0].start, first.when);
  // The rest as the game timed them after it.
  for (let i = 1; i < notes.length; ++i) {
    const step = notes[i].start - notes[0].start;
    assert.ok(Math.abs(step - 0.125 * i) < 1e-6, `note ${i} starts ${step} s after the first`);
  }
  // And once it has sounded, asleep again.
  await page.waitForFunction(() => window.vorskala.audio() === 'asleep', null, {timeout: 8000});
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a closed audio context is made anew by the next key press or the sound button', async () => {
  const page = await openWatched();
  await typeLine(page, 'Matti');
  await page.waitForFunction(() => window.audioWatch.contexts.length === 1, null, {timeout: 10000});
  // The keys' own asks for sound (each a moment after its key, while the
  // context starts) done before it is closed: one left would make a new
  // context at once, as it should for a key after the close.
  await page.waitForFunction(() => window.vorskala.audio() !== 'suspended', null, {timeout: 10000});
  await page.evaluate(() => new Promise((done) => setTimeout(done, 0)));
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
  await page.waitForFunction(() => window.audioWatch.contexts.length === 3, null, {timeout: 10000});
  await page.evaluate(() => new Promise((done) => setTimeout(done, 0)));
  await page.evaluate(() => window.audioWatch.contexts[2].close());
  await page.click('#sound');
  await page.waitForFunction(() => window.audioWatch.contexts.length === 4, null, {timeout: 10000});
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

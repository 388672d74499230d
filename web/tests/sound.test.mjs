// The speaker in the page: the notes of the scale jingle as the page
// scheduled them on the audio clock.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {enter, startGame, useBrowser} from './lib.mjs';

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

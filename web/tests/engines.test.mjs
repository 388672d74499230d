// The main paths of a game in one browser engine (VORSKALA_ENGINE: chromium,
// firefox or webkit; ctest runs each): name to yard with real key events, a
// pause cut by a key, the cinema jingle's notes, Ctrl+C ending the game, and
// no error in the page; and a blind player's way in: the prompt said unasked,
// the field described, F6 out to the page's controls and back. The same
// tests for every engine, through engines.mjs.
import assert from 'node:assert/strict';
import {join} from 'node:path';
import {test} from 'node:test';
import {engineUnderTest, enter, pressUntil, screen, typeLine, useEngine, waitForText, waitUntil}
  from './engines.mjs';
import {artifacts} from './lib.mjs';

const name = engineUnderTest();

const YARD = 'Olet pihalla minne menet';
let server, engine;
useEngine(name, (s, e) => { server = s; engine = e; });

// The top octave's C major; octave n is that over 2^(6-n), to the nearest hertz.
const TOP = [4186, 4699, 5274, 5588, 6272, 7040, 7902];
const JINGLE = [0, 1, 2].flatMap((o) => TOP.map((f) => Math.floor((2 * f + (1 << (6 - o))) / (2 << (6 - o)))));

test(`${name}: name to yard, a pause cut by a key, the jingle, Ctrl+C, no page error`, async (t) => {
  t.diagnostic(engine.version);
  await engine.open(server.url);
  await waitForText(engine, 'Anna nimesi:');
  assert.deepEqual(await engine.evaluate(() => window.vorskala.cursor()), {row: 1, col: 14});

  // The name with ä and ö, each a key press of its own.
  await engine.type('Väinö');
  await waitForText(engine, 'Anna nimesi: Väinö', 5000);
  // The key field holds its unseen character, selected: no caret for the engine to blink.
  assert.ok(await engine.evaluate(() => {
    const k = document.getElementById('keys');
    return k.value === '\u200b' && k.selectionStart === 0 && k.selectionEnd === 1;
  }), 'the key field holds its character selected');
  await engine.press('Enter');
  // The intro's first page stays 20 s unless a key is pressed.
  await pressUntil(engine, 'ArrowDown', 'Heräsit puhelimen soittoon');
  await engine.press('Shift');
  await waitForText(engine, 'TUNTIA MYÖHEMMIN', 5000);
  await pressUntil(engine, 'ArrowDown', 'MK  █████');
  const yard = (await screen(engine)).split('\n').map((r) => r.trimEnd());
  assert.equal(yard[2], `     █ ${YARD}   █`);
  assert.equal(yard[20], '     ██sinulla on  50 MK  █████');
  await engine.screenshot(join(artifacts, `yard-${name}.png`));

  // The cinema's jingle: 21 sixteenths 0.125 s apart on the audio clock.
  await enter(engine, 'bio', 'mihin elokuvaan menet?');
  await enter(engine, 'notre', 'sinulta on hävinnyt 10mk');
  // Whether this engine's audio clock runs here at all: a container with no
  // sound device may keep the context suspended for good.
  const clock = await engine.evaluate(async () => {
    const c = new AudioContext();
    const from = c.currentTime;
    await Promise.race([c.resume(), new Promise((ok) => setTimeout(ok, 500))]);
    await new Promise((ok) => setTimeout(ok, 300));
    const runs = c.state === 'running' && c.currentTime > from;
    await c.close();
    return runs;
  });
  // Where the clock runs, the page has scheduled all 21; where it does not,
  // whatever the page scheduled must still be the jingle's.
  if (!clock) t.diagnostic(`${engine.version}: the audio clock does not run here (no sound device)`);
  await waitUntil(engine, () => window.vorskala.notes().length >= 21, null, {timeout: clock ? 5000 : 2000})
    .catch((err) => { if (clock) throw err; });
  const notes = await engine.evaluate(() => window.vorskala.notes());
  if (clock || notes.length) {
    assert.deepEqual(notes.map((n) => n.frequency), JINGLE);
    for (let i = 0; i < notes.length; ++i) {
      assert.ok(Math.abs(notes[i].length - 0.109375) < 1e-6, `note ${i} sounds ${notes[i].length} s`);
      if (i) assert.ok(Math.abs(notes[i].start - notes[i - 1].start - 0.125) < 1e-6, `note ${i} is off the beat`);
    }
  } else {
    t.diagnostic('the page scheduled no note: its audio context never ran');
  }
  await pressUntil(engine, 'Shift', YARD);

  // Ctrl+C at the yard's prompt ends the game, the last screen kept.
  await engine.press('Control+KeyC');
  await waitUntil(engine, () => window.vorskala.ended, null, {timeout: 5000});
  assert.equal(await engine.evaluate(() => document.getElementById('status').textContent),
               'Peli päättyi — Uusi peli -painike aloittaa uuden pelin');
  assert.ok((await screen(engine)).includes(YARD));
  await engine.screenshot(join(artifacts, `ended-${name}.png`));
  assert.deepEqual(await engine.errors(), []);
});

test(`${name}: the prompt said unasked and in the field's description; F6 to the page's controls and back`, async () => {
  await engine.open(server.url);
  await waitForText(engine, 'Anna nimesi:');
  await waitUntil(engine, () => document.getElementById('reader-live').textContent.startsWith('Anna nimesi:'), null,
                  {timeout: 2000});
  assert.equal(await engine.evaluate(() => document.getElementById(document.getElementById('keys')
    .getAttribute('aria-describedby')).textContent), 'Anna nimesi: F6 vie sivun painikkeisiin ja takaisin peliin.');
  await engine.press('F6');
  await waitUntil(engine, () => document.activeElement.id === 'sound', null, {timeout: 2000});
  await engine.press('F6');
  await waitUntil(engine, () => document.activeElement.id === 'keys', null, {timeout: 2000});
  await engine.type('Aino');
  await waitForText(engine, 'Anna nimesi: Aino', 5000);
  // Ended, so that the next visit is not offered this run to continue.
  await engine.press('Control+KeyC');
  await waitUntil(engine, () => window.vorskala.ended, null, {timeout: 5000});
  assert.deepEqual(await engine.errors(), []);
});

test(`${name}: ?lukija turns the reader on; with it a lone Ctrl or Shift is left to the screen reader`, async () => {
  await engine.open(`${server.url}?lukija`);
  await waitForText(engine, 'Anna nimesi:');
  assert.deepEqual(await engine.evaluate(() => [document.getElementById('reader').checked,
                                                document.getElementById('reader-box').hidden]), [true, false]);
  await typeLine(engine, 'Aino');
  await pressUntil(engine, 'ArrowDown', 'Heräsit puhelimen soittoon');
  for (const key of ['Shift', 'Control']) await engine.press(key);
  await new Promise((ok) => setTimeout(ok, 600));
  assert.ok((await screen(engine)).includes('Heräsit puhelimen soittoon'), 'a lone Ctrl or Shift cut the pause');
  await engine.press('ArrowDown');
  await waitForText(engine, 'TUNTIA MYÖHEMMIN', 5000);
  await pressUntil(engine, 'ArrowDown', 'MK  █████');
  await engine.press('Control+KeyC');
  await waitUntil(engine, () => window.vorskala.ended, null, {timeout: 5000});
  // Off again, remembered as off for the next visit.
  await engine.evaluate(() => document.getElementById('reader').click());
  await engine.open(server.url);
  await waitForText(engine, 'Anna nimesi:');
  assert.equal(await engine.evaluate(() => document.getElementById('reader').checked), false);
  assert.deepEqual(await engine.errors(), []);
});

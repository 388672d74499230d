// Runs that survive and can be shared, in one engine (VORSKALA_ENGINE, as
// engines.test.mjs): a reload mid-game and mid-pause offers "Jatka peliä",
// which gives back the same 80x25 cells and cursor with the pause going on;
// "Uusi peli" behind its confirmation; a share link replays to the screen it
// was made on, keys kept from it; hostile links refused with a message and a
// game of one's own to be had; the asciicast download.
import assert from 'node:assert/strict';
import {join} from 'node:path';
import {test} from 'node:test';
import {engineUnderTest, pressUntil, screen, typeLine, useEngine, waitForText, waitUntil} from './engines.mjs';
import {artifacts} from './lib.mjs';
import {decodeFragment, encodeFragment, MESSAGES, PREFIX} from '../page/link.js';

const name = engineUnderTest();
const YARD = 'Olet pihalla minne menet';
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
let server, engine;
useEngine(name, (s, e) => { server = s; engine = e; });

// Every cell (character, colours, blink) and the cursor, as the page drew them.
const cells = () => engine.evaluate(() => {
  const v = window.vorskala;
  const all = [];
  for (let r = 1; r <= 25; ++r) for (let c = 1; c <= 80; ++c) all.push(v.cell(r, c));
  return {rows: v.rows(), cells: all, cursor: v.cursor()};
});
const shown = (id) => engine.evaluate((i) => {
  const e = document.getElementById(i);
  return !!e && !e.hidden && e.getBoundingClientRect().height > 0;
}, id);
// A click on a control, after the call has returned (it may load the page anew).
const click = (id) => engine.evaluate((i) => { setTimeout(() => document.getElementById(i)?.click(), 0); }, id);
// The page loaded anew at `url` (a fragment alone would not load it again).
async function visit(url) {
  await engine.open('about:blank');
  await engine.open(url);
}
// The start of a visit: the name prompt, or a run offered ('offer'); the
// page may be loading anew meanwhile.
async function atStart() {
  const until = Date.now() + 10000;
  for (;;) {
    const at = await engine.evaluate(() => {
      if (!window.vorskala || document.readyState !== 'complete') return null;
      if (!document.getElementById('offer').hidden) return 'offer';
      return window.vorskala.rows().join('').includes('Anna nimesi:') ? 'prompt' : null;
    }).catch(() => null);
    if (at) return at;
    if (Date.now() > until) throw new Error(`no start of a visit:\n${await screen(engine)}`);
    await sleep(50);
  }
}
// A visit at the name prompt, a run offered before declined.
async function freshGame() {
  await visit(server.url);
  if (await atStart() === 'offer') await click('offer-new');
  await waitForText(engine, 'Anna nimesi:');
}
// The same page loaded again, with the unfinished run offered: "Jatka peliä"
// has the focus, and Enter takes it.
async function reloadAndContinue() {
  await visit(server.url);
  await waitUntil(engine, () => !!document.getElementById('offer') && !document.getElementById('offer').hidden, null);
  assert.equal((await screen(engine)).trim(), '', 'the game waits for the choice');
  assert.equal(await engine.evaluate(() => document.activeElement.id), 'offer-continue');
  await engine.press('Enter');
  await waitUntil(engine, () => document.getElementById('offer').hidden && window.vorskala.rows().join('').trim() !== '',
                  null);
}

test(`${name}: a reload at the yard, "Jatka peliä": the same cells and cursor, and the game goes on`, async () => {
  await freshGame();
  await typeLine(engine, 'Väinö');
  await pressUntil(engine, 'ArrowDown', 'MK  █████');
  // Half a command typed: the line editor's state goes on too.
  const yard = await cells();
  await engine.type('bi');
  await waitUntil(engine, (c) => window.vorskala.cursor().col === c + 2, yard.cursor.col);
  const before = await cells();
  await reloadAndContinue();
  await waitUntil(engine, (c) => window.vorskala.cursor()?.col === c + 2, yard.cursor.col);
  assert.deepEqual(await cells(), before);
  await engine.screenshot(join(artifacts, `runs-continued-${name}.png`));
  await engine.type('o');
  await engine.press('Enter');
  await waitForText(engine, 'Astut ja näet elokuva valikon');
  assert.deepEqual(await engine.errors(), []);
});

test(`${name}: a reload in the intro's 20-second pause: the same page, the pause going on where it stood`, async () => {
  await freshGame();
  await typeLine(engine, 'Väinö');
  await pressUntil(engine, 'ArrowDown', 'Heräsit puhelimen soittoon');
  const started = Date.now();
  await sleep(8000);
  const before = await cells();
  await reloadAndContinue();
  const continued = Date.now();
  assert.deepEqual(await cells(), before);
  // Some 12 s of the pause are left: it has not ended by itself at once, and
  // it ends well before a pause begun anew would (20 s).
  await sleep(1000);
  assert.ok((await screen(engine)).includes('Heräsit puhelimen soittoon'), 'the pause ended at once');
  await waitForText(engine, 'TUNTIA MYÖHEMMIN', 17000);
  const left = (Date.now() - continued) / 1000;
  assert.ok(left < 17, `the pause went on ${left} s after ${(continued - started) / 1000} s away from it`);
  assert.deepEqual(await engine.errors(), []);
});

test(`${name}: "Uusi peli" behind a confirmation; a run with no key yet or finished is not offered, a finished one replayed`, async () => {
  await freshGame();
  await visit(server.url);
  assert.equal(await atStart(), 'prompt', 'a run with no key is a new game all the same');
  await typeLine(engine, 'Väinö');
  await pressUntil(engine, 'ArrowDown', 'MK  █████');
  await click('new-game');
  assert.ok(await shown('confirm'));
  await click('confirm-cancel');
  assert.ok(!(await shown('confirm')));
  assert.ok((await screen(engine)).includes(YARD));
  await click('new-game');
  await click('confirm-new');
  // (The page loads anew meanwhile.)
  assert.equal(await atStart(), 'prompt', 'a new game asked for is not the old one offered');
  // A run that has ended is forgotten: the next visit is a new game.
  await typeLine(engine, 'Väinö');
  await pressUntil(engine, 'ArrowDown', 'MK  █████');
  await engine.press('Control+KeyC');
  await waitUntil(engine, () => window.vorskala.ended, null, {timeout: 5000});
  assert.ok(await shown('new-game'), '"Uusi peli" on the page after the end');
  // The finished run shared: its replay ends where the game did, on its last screen.
  const last = await cells();
  await click('share-run');
  await waitUntil(engine, () => document.getElementById('share-link').value.includes('#'), null);
  await visit(await engine.evaluate(() => document.getElementById('share-link').value));
  await waitUntil(engine, () => !!window.vorskala && !document.getElementById('replay').hidden, null);
  await click('replay-end');
  await waitUntil(engine, () => window.vorskala.replay().done, null, {timeout: 20000});
  assert.ok(!(await shown('refused')));
  assert.deepEqual((await cells()).rows, last.rows);
  await visit(server.url);
  await waitForText(engine, 'Anna nimesi:');
  assert.ok(!(await shown('offer')));
  assert.deepEqual(await engine.errors(), []);
});

let shared = null;  // a link made at the yard, and the cells it was made on

test(`${name}: "Jaa" gives a link that replays to the screen it was made on, keys kept from it`, async () => {
  await freshGame();
  await typeLine(engine, 'Väinö');
  await pressUntil(engine, 'ArrowDown', 'MK  █████');
  await typeLine(engine, 'bio');
  await pressUntil(engine, 'Shift', 'mihin elokuvaan menet?');
  const made = await cells();
  await click('share-run');
  await waitUntil(engine, () => document.getElementById('share-link').value.includes('#'), null);
  const link = await engine.evaluate(() => document.getElementById('share-link').value);
  assert.ok(link.startsWith(`${server.url.replace(/\/$/, '')}/${PREFIX}`) || link.includes(PREFIX), link);
  shared = {link, made};

  await visit(link);
  await waitUntil(engine, () => !!window.vorskala && !document.getElementById('replay').hidden, null);
  // At its own pace: the replay begins at the start, not at the screen it
  // was made on. (The name prompt itself shows only as long as the test took
  // to type there, too briefly to be caught on a busy machine.)
  await waitUntil(engine, () => !!window.vorskala && window.vorskala.rows().join('').trim() !== '', null);
  assert.ok(!(await screen(engine)).includes('mihin elokuvaan'));
  await engine.type('xyz');
  await engine.press('Enter');
  await click('replay-end');
  await waitUntil(engine, () => window.vorskala.replay().done, null, {timeout: 20000});
  assert.deepEqual(await cells(), made);
  await engine.screenshot(join(artifacts, `runs-replayed-${name}.png`));
  assert.deepEqual(await engine.errors(), []);
  // A replay keeps nothing: the run the link was made of is still the one offered.
  await reloadAndContinue();
  await waitUntil(engine, () => window.vorskala.cursor() !== null, null);
  assert.deepEqual(await cells(), made);
});

test(`${name}: a replay's pause and speeds`, async () => {
  assert.ok(shared, 'the link of the test before');
  await visit(shared.link);
  await waitUntil(engine, () => !!window.vorskala && !document.getElementById('replay').hidden, null);
  await click('replay-pause');
  const held = await screen(engine);
  await sleep(1500);
  assert.equal(await screen(engine), held, 'a paused replay stands still');
  assert.deepEqual(await engine.evaluate(() => window.vorskala.replay().paused), true);
  await engine.evaluate(() => document.querySelector('#replay [data-speed="16"]').click());
  await click('replay-pause');
  assert.equal(await engine.evaluate(() => window.vorskala.replay().speed), 16);
  await waitUntil(engine, () => window.vorskala.replay().done, null, {timeout: 60000});
  assert.deepEqual(await cells(), shared.made);
  // "Pelaa itse": a game of one's own (the unfinished run of before offered first).
  await click('replay-own');
  assert.equal(await atStart(), 'offer');
  assert.ok(!(await shown('replay')));
  assert.deepEqual(await engine.errors(), []);
});

// A link's journal, changed, packed into the same page's link again.
async function rejournal(link, change) {
  const journal = await decodeFragment(link.slice(link.indexOf('#')));
  return link.slice(0, link.indexOf('#')) + await encodeFragment(change(journal));
}
// The journal's header: "VRJ", its format, the version's length and the version.
function otherVersion(journal) {
  const length = journal[4];
  const other = new TextEncoder().encode('0.0.1-muu');
  return Uint8Array.from([...journal.subarray(0, 4), other.length, ...other, ...journal.subarray(5 + length)]);
}
// The run made at a prompt ends with the digest of the screen it waits on.
function otherScreen(journal) {
  const out = Uint8Array.from(journal);
  out[out.length - 1] ^= 0x55;
  return out;
}

const markup = '<img src=x onerror="window.__pwned=1"><script>window.__pwned=1</script>';
const HOSTILE = [
  ['cut short', (link) => link.slice(0, Math.floor(link.length * 0.6)), 'damaged'],
  ['a character altered', (link) => {
    const at = link.indexOf(PREFIX) + PREFIX.length + 10;
    return link.slice(0, at) + (link[at] === 'A' ? 'B' : 'A') + link.slice(at + 1);
  }, 'damaged'],
  // (A million characters: Firefox opens no address longer than 1 MiB.)
  ['a fragment of a megabyte', (link) => link.slice(0, link.indexOf('#')) + PREFIX + 'A'.repeat(1e6), 'long'],
  ['markup in the fragment', (link) => link.slice(0, link.indexOf('#')) + PREFIX + markup, 'damaged'],
  ['markup packed as a journal', async (link) =>
    link.slice(0, link.indexOf('#')) + await encodeFragment(new TextEncoder().encode(markup)), 'damaged'],
  ['of another version of the game', (link) => rejournal(link, otherVersion), 'version'],
  ['that does not replay to its own screens', (link) => rejournal(link, otherScreen), 'different'],
];

for (const [what, make, kind] of HOSTILE) {
  test(`${name}: a link ${what}: "${MESSAGES[kind]}", and a game of one's own`, async () => {
    assert.ok(shared, 'the link of the test before');
    await visit(await make(shared.link));
    // Refused before it plays, or (not its own screens) where it parts from them.
    await waitUntil(engine, () => !!document.getElementById('refused') &&
                    (!document.getElementById('refused').hidden || !document.getElementById('replay').hidden), null);
    if (kind === 'different') await click('replay-end');
    await waitUntil(engine, () => !!document.getElementById('refused') && !document.getElementById('refused').hidden,
                    null, {timeout: 30000});
    assert.equal(await engine.evaluate(() => document.getElementById('refused-why').textContent), MESSAGES[kind]);
    assert.equal(await engine.evaluate(() => window.__pwned === undefined && !document.querySelector('img, #refused script')),
                 true);
    if (kind !== 'different') assert.equal((await screen(engine)).trim(), '', 'nothing of it was played');
    // "Pelaa itse": the start of a visit, the unfinished run of the tests before offered.
    await click('refused-new');
    assert.equal(await atStart(), 'offer');
    assert.ok(!(await shown('refused')));
    assert.deepEqual(await engine.errors(), []);
  });
}

test(`${name}: "Tallenna tallenne" downloads the run as an asciicast v2 of 80x25`, async () => {
  await freshGame();
  await typeLine(engine, 'Väinö');
  await pressUntil(engine, 'ArrowDown', 'MK  █████');
  // The download as the page starts it: the link's name and the file's text.
  // (The page's policy lets nothing fetch the blob: its text is read as it is made.)
  await engine.evaluate(() => {
    window.__saved = {};
    const make = URL.createObjectURL;
    URL.createObjectURL = (blob) => {
      blob.text().then((text) => { window.__saved.text = text; });
      return make(blob);
    };
    HTMLAnchorElement.prototype.click = function () { window.__saved.name = this.download; };
  });
  await click('save-cast');
  await waitUntil(engine, () => window.__saved.text !== undefined && window.__saved.name !== undefined, null);
  const {name: file, text} = await engine.evaluate(() => window.__saved);
  assert.match(file, /^vorskala-\d{8}-\d{4}\.cast$/);
  const [head, ...events] = text.trimEnd().split('\n').map((line) => JSON.parse(line));
  assert.equal(head.version, 2);
  assert.equal(head.width, 80);
  assert.equal(head.height, 25);
  let last = 0;
  for (const [time, kind, data] of events) {
    assert.equal(kind, 'o');
    assert.equal(typeof data, 'string');
    assert.ok(time >= last, `event at ${time} after ${last}`);
    last = time;
  }
  const output = events.map((e) => e[2]).join('');
  assert.ok(output.includes('Anna nimesi:') && output.includes(YARD));
  assert.deepEqual(await engine.errors(), []);
});

// Storage the browser refuses, or that is full: a game all the same, and a note.
if (name === 'chromium') {
  const STORAGE = [
    ['refused', () => {
      Object.defineProperty(window, 'localStorage', {get() { throw new DOMException('no', 'SecurityError'); }});
    }, 'Tämä selain ei anna tallentaa peliä: jos sivu suljetaan, peli ei jatku.'],
    ['full', () => {
      let writes = 0;
      const set = Storage.prototype.setItem;
      Storage.prototype.setItem = function (k, v) {
        if (k === 'vorskala-ajo' && ++writes > 3) throw new DOMException('full', 'QuotaExceededError');
        return set.call(this, k, v);
      };
    }, 'Selaimen tallennustila on täynnä: peliä ei enää tallenneta, jos sivu suljetaan.'],
  ];
  for (const [what, script, said] of STORAGE) {
    test(`chromium: storage ${what}: a game all the same, and "${said}"`, async () => {
      const context = await engine.b.browser.newContext({viewport: {width: 1280, height: 800}});
      await context.addInitScript(script);
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      await page.goto(server.url);
      await page.waitForFunction(() => window.vorskala?.rows()[0].includes('Anna nimesi:'));
      await page.keyboard.type('Matti');
      await page.keyboard.press('Enter');
      for (let i = 0; i < 8; ++i) await page.keyboard.press('ArrowDown');
      await page.waitForFunction((t) => document.getElementById('note').textContent === t, said);
      for (let i = 0; i < 40 && !(await page.evaluate(() => window.vorskala.rows().join('').includes('MK  █████'))); ++i)
        await page.keyboard.press('ArrowDown');
      assert.ok(await page.evaluate(() => window.vorskala.rows().join('').includes('Olet pihalla minne menet')));
      assert.ok(await page.evaluate(() => !document.getElementById('note').hidden));
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
}

// A second tab while a run plays: a game of its own, not kept, and the run
// left to the tab that plays it.
if (name === 'chromium') {
  test('chromium: a second tab while a run plays neither continues it nor writes over it', async () => {
    await freshGame();
    await typeLine(engine, 'Väinö');
    await pressUntil(engine, 'ArrowDown', 'MK  █████');
    const yard = await cells();
    const kept = () => engine.evaluate(() => localStorage.getItem('vorskala-ajo'));
    const before = await kept();
    const second = await engine.b.context.newPage();
    const errors = [];
    second.on('pageerror', (e) => errors.push(e.message));
    await second.goto(server.url);
    await second.waitForFunction(() => window.vorskala?.rows()[0].includes('Anna nimesi:'));
    assert.equal(await second.evaluate(() => document.getElementById('offer').hidden), true);
    assert.equal(await second.evaluate(() => document.getElementById('note').textContent),
                 'Peli on jo käynnissä toisessa välilehdessä: tätä peliä ei tallenneta.');
    // Keys journalled, then the game ended at its prompt: nothing written, nothing forgotten.
    await second.keyboard.type('Matti');
    await second.keyboard.press('Control+KeyC');
    await second.waitForFunction(() => window.vorskala.ended);
    assert.equal(await kept(), before, 'the second tab wrote over the run or forgot it');
    assert.deepEqual(errors, []);
    await second.close();
    await reloadAndContinue();
    assert.deepEqual(await cells(), yard);
  });
}

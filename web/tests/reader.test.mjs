// The screen reader's text: the live region, there for assistive technology
// from the start, says what is new (a new screen whole, the rows that
// changed, an answer to every Enter, a line a row), never the echo of a typed
// key, never the block, shade and box-drawing pictures or a line of symbols;
// the game's field is described by its prompt; with the switch on (and
// remembered) the whole screen and what was said last stay readable in a box
// that is seen and scrolls, and the screen reader's own keys are left to it.
import assert from 'node:assert/strict';
import {mkdirSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import {before, test} from 'node:test';
import {PHONE, artifacts, openIn, pressUntil, repo, typeLine, useBrowser, waitForText} from './lib.mjs';

const shared = useBrowser();
before(() => {
  mkdirSync(artifacts, {recursive: true});
});

// Everything the live regions say, in order, from the page's start:
// `window.said` the reader's region, `window.spoken` both it and the status
// line, each with the page's time.
function listenFromStart() {
  window.said = [];
  window.spoken = [];
  document.addEventListener('DOMContentLoaded', () => {
    const regions = [...document.querySelectorAll('[aria-live], [role=status]')];
    // One observer for all: its records come in the order of the changes.
    new MutationObserver((records) => {
      for (const live of new Set(records.map((r) => regions.find((el) => el.contains(r.target))).filter(Boolean))) {
        const text = live.textContent.replace(/\u00a0$/, '');
        if (!text) continue;
        if (live.id === 'reader-live') window.said.push(text);
        window.spoken.push({id: live.id, text, at: performance.now()});
      }
    }).observe(document.body, {childList: true, characterData: true, subtree: true});
  });
}
// A page of the game in a browser context of its own, heard from the start.
async function openHeard(url = '', options = {}) {
  const context = await shared.browser.browser.newContext(options);
  await context.addInitScript(listenFromStart);
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.once('close', () => context.close().catch(() => {}));
  await page.goto(shared.server.url + url);
  return page;
}
const said = (page) => page.evaluate(() => window.said.slice());

// Types `text` a key at a time, slower than the reader follows the screen.
async function typeSlowly(page, text) {
  for (const ch of text) {
    await page.keyboard.type(ch);
    await page.waitForTimeout(260);
  }
}

const GRAPHICS = /[\u2500-\u259f]/;

// The accessibility tree as Chromium gives it to assistive technology.
async function axNodes(page) {
  const cdp = await page.context().newCDPSession(page);
  const {nodes} = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  return nodes.filter((n) => !n.ignored).map((n) => ({
    role: n.role?.value, name: n.name?.value ?? '', description: n.description?.value ?? '',
    props: Object.fromEntries((n.properties || []).map((p) => [p.name, p.value.value])),
    children: (n.childIds || []).map((id) => byId.get(id)).filter(Boolean),
  }));
}

// How soon is a figure (docs/web.md, printed here); the frames of its own
// below hold the reader's delay to half a second on the page's clock.
test('unasked, with nothing done, assistive technology has the prompt', async (t) => {
  const page = await openHeard();
  await page.waitForFunction(() => window.said.length > 0, null, {timeout: 5000});
  const first = await page.evaluate(() => window.spoken[0]);
  assert.deepEqual([first.id, first.text], ['reader-live', 'Anna nimesi:']);
  t.diagnostic(`the prompt said ${Math.round(first.at)} ms after the navigation started`);
  const nodes = await axNodes(page);
  const field = nodes.find((n) => n.role === 'textbox');
  assert.equal(field.name, 'Pelin näppäimistö');
  assert.equal(field.props.focused, true);
  assert.equal(field.description, 'Anna nimesi: F6 vie sivun painikkeisiin ja takaisin peliin.');
  const live = nodes.find((n) => n.props.live === 'polite' && n.role !== 'status');
  assert.deepEqual(live.children.map((c) => c.name?.value), ['Anna nimesi:']);
  // The box of the screen as text is the player's switch, off until asked.
  assert.equal(await page.evaluate(() => document.getElementById('reader-box').hidden), true);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the reader switch is remembered across reloads, and ?lukija turns it on', async () => {
  const context = await shared.browser.browser.newContext();
  const page = await context.newPage();
  const state = () => page.evaluate(() => [document.getElementById('reader').checked,
                                           document.getElementById('reader-box').hidden]);
  await page.goto(shared.server.url);
  await waitForText(page, 'Anna nimesi:');
  assert.deepEqual(await state(), [false, true]);
  await page.click('#reader');
  for (const expected of [[true, false], [false, true]]) {
    await page.reload();
    await waitForText(page, 'Anna nimesi:');
    assert.deepEqual(await state(), expected);
    await page.click('#reader');  // and off again, remembered as off
  }
  await context.close();
  const fresh = await openHeard('?lukija');
  await waitForText(fresh, 'Anna nimesi:');
  assert.deepEqual(await fresh.evaluate(() => [document.getElementById('reader').checked,
                                               document.getElementById('reader-box').hidden]), [true, false]);
  await fresh.close();
});

test('the reader says each new screen once, the echo of typing never, the pictures never', async () => {
  const page = await openHeard();
  await page.waitForFunction(() => window.said.length > 0);
  await page.click('#reader');
  // Turned on, it says the screen once more.
  await page.waitForFunction(() => window.said.length > 1);
  assert.deepEqual(await said(page), ['Anna nimesi:', 'Anna nimesi:']);
  await typeSlowly(page, 'Liisa');
  await page.waitForTimeout(300);
  assert.deepEqual(await said(page), ['Anna nimesi:', 'Anna nimesi:'], 'the typed letters were said');
  // Name to yard, the pauses cut with a key that types nothing (Down): what
  // comes after each is said all the same.
  await page.keyboard.press('Enter');
  await pressUntil(page, 'ArrowDown', 'MK  █████', {every: 400});
  await page.waitForTimeout(400);
  let all = await said(page);
  for (const text of ['Heräsit puhelimen soittoon', 'TUNTIA MYÖHEMMIN'])
    assert.ok(all.some((t) => t.includes(text)), `${text} was not said:\n${all.join('\n')}`);
  // The title's big letters by their name, once.
  assert.equal(all.filter((t) => t.split('\n').includes('VORSKALA')).length, 1, all.join('\n'));
  assert.deepEqual(all.filter((t) => GRAPHICS.test(t)), [], 'pictures were said');
  assert.equal(all.filter((t) => t.includes('Olet pihalla minne menet')).length, 1, 'the yard was said more than once');
  // A command the yard does not know: the yard drawn anew, said whole.
  const mistyped = all.length;
  await typeSlowly(page, 'xyz');
  await page.keyboard.press('Enter');
  await page.waitForFunction((n) => window.said.length > n, mistyped, {timeout: 2000});
  const answer = (await said(page))[mistyped];
  assert.ok(answer.includes('Olet pihalla minne menet') && answer.includes('sinulla on 50 MK'), answer);
  await page.waitForTimeout(300);
  // At the yard: the keys typed are not said; Enter brings the cinema, said once and alone.
  const before = (await said(page)).length;
  await typeSlowly(page, 'bio');
  await page.waitForTimeout(300);
  assert.deepEqual((await said(page)).slice(before), [], 'the typed command was said');
  await page.keyboard.press('Enter');
  await waitForText(page, 'Astut ja näet elokuva valikon');
  await page.waitForTimeout(400);
  all = (await said(page)).slice(before);
  assert.equal(all.filter((t) => t.includes('Astut ja näet elokuva valikon')).length, 1);
  assert.ok(!all.join('\n').includes('dös = dösärille'), 'the old screen was said again');
  assert.deepEqual(all.filter((t) => GRAPHICS.test(t)), []);
  // The whole screen, on demand, in a region that does not speak by itself.
  const whole = await page.evaluate(() => {
    const box = document.getElementById('reader-text');
    return {live: box.closest('[aria-live]') !== null, text: box.textContent};
  });
  assert.equal(whole.live, false);
  assert.ok(whole.text.includes('notre = notre damen kellon soittaja'), whole.text);
  assert.ok(!GRAPHICS.test(whole.text));
  // What was said last, to read again: the cinema the newest.
  const history = await page.evaluate(() => [...document.querySelectorAll('#reader-history li')].map((li) => li.textContent));
  assert.ok(history.length >= 3 && history.length <= 8, history.join('\n---\n'));
  assert.deepEqual(history, (await said(page)).slice(-history.length).map((t) => t.replace(/\u00a0$/, '')));
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The lines of what the live region says now, as the accessibility tree
// lays them out (each a line box of its own, none wrapped).
async function liveLines(page) {
  const cdp = await page.context().newCDPSession(page);
  const {nodes} = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const live = nodes.find((n) => !n.ignored && n.role?.value !== 'status' &&
                                 (n.properties || []).some((p) => p.name === 'live' && p.value.value === 'polite'));
  const lines = [];
  for (const id of live.childIds || [])
    for (const box of byId.get(id)?.childIds || []) lines.push(byId.get(box).name.value.trim());
  return lines.filter(Boolean);
}

// The reader's rules on frames of our own, the game kept out: each step
// types its keys, then shows its rows (row number -> text) with the cursor
// (a new screen: cleared first), and lists what the live region says of it.
test('the reader on frames of its own: echo, a pause cut, pictures, every Enter answered, animations, the end', async () => {
  // The page's clock is the test's, stopped: each step runs it for half a
  // second, so "said within half a second" is exact however busy the machine.
  const context = await shared.browser.browser.newContext();
  await context.clock.install();
  await context.addInitScript(listenFromStart);
  const page = await context.newPage();
  await page.route('**/vorskala.js', (route) => route.abort());
  await page.goto(shared.server.url);
  await page.clock.pauseAt(await page.evaluate(() => Date.now() + 1000));
  const header = readFileSync(join(repo, 'console/cp437.h'), 'utf8');
  const table = [...header.matchAll(/0x([0-9A-F]{4})/g)].slice(0, 256).map((m) => parseInt(m[1], 16));
  await page.evaluate((codes) => {
    const memory = new ArrayBuffer(65536);
    Module.HEAPU8 = new Uint8Array(memory);
    Module.HEAPU32 = new Uint32Array(memory);
    Module.HEAPU32.set(codes, 0);
    Module.page.glyphs(0);
    const byte = new Map(codes.map((u, b) => [String.fromCodePoint(u), b]));
    window.frame = (rows, row, col, cleared) => {
      for (let r = 0; r < 25; ++r) {
        const text = (rows[r + 1] || '').padEnd(80);
        for (let c = 0; c < 80; ++c) Module.HEAPU8.set([byte.get(text[c]) ?? 63, 7], 4096 + 2 * (r * 80 + c));
      }
      Module.page.present(4096, row, col, row > 0 ? 1 : 0, cleared ? 1 : 0);
      return performance.now();
    };
  }, table);
  let screen = {};
  const blank = {};
  const walk = (c) => ({12: `${' '.repeat(c)} o${' '.repeat(34 - c)} 0`, 13: `${' '.repeat(c)}<O>${' '.repeat(31 - c)}<o> <=-viljo`,
                        14: `${' '.repeat(c)}/ \\${' '.repeat(31 - c)}/ \\`});
  const steps = [
    ['a prompt', [], {1: 'Anna nimesi: '}, [1, 14], ['Anna nimesi:']],
    ['a letter typed', ['L'], {1: 'Anna nimesi: L'}, [1, 15], []],
    ['Backspace', ['Backspace'], {1: 'Anna nimesi: '}, [1, 14], []],
    ['a name and Enter; a pause on the next row', ['L', 'e', 'a', 'Enter'], {1: 'Anna nimesi: Lea'}, [2, 1], []],
    ['the pause cut with Down, text where the cursor stood', ['ArrowDown'], {2: 'Heräsit puhelimen soittoon'}, [3, 1],
     ['Heräsit puhelimen soittoon']],
    ['blocks and boxes', [], {4: '╔═══╗ █████ sinulla on  50 MK  █████ ░▒▓'}, [3, 1], ['sinulla on 50 MK']],
    ['a new screen, whole, once', [], Object.fromEntries(Array.from({length: 25}, (_, r) => [r + 1, ''])
      .concat([[1, 'Olet pihalla'], [3, 'bio = bio rex']])), [1, 14], ['Olet pihalla\nbio = bio rex']],
    ['a command rejected: the same screen drawn anew, said whole', ['x', 'y', 'Enter'], 'cleared', [1, 14],
     ['Olet pihalla\nbio = bio rex']],
    ['an Enter answered with nothing new: its prompt', ['Enter'], {}, [1, 14], ['Olet pihalla']],
    ['a line of symbols only', [], {5: ' .  *  .  *  .', 6: ' RIP'}, [1, 14], ['RIP']],
    ['a new screen with letters typed ahead into its prompt', ['b', 'i'], {...blank, 1: 'Minne menet? bi'}, [1, 16],
     ['Minne menet?'], true],
    ['an animation: its first picture', [], {...blank, ...walk(1)}, [0, 0], ['o 0\n<O> <o> <=-viljo'], true],
    ['... drawn anew and moved, no key pressed', [], {...blank, ...walk(2)}, [0, 0], [], true],
    ['... and again', [], {...blank, ...walk(3)}, [0, 0], [], true],
    ['the title banner, by its name', [], {...blank, 1: '█     █   █████   ██████', 2: '█     █  █     █  █     █'},
     [0, 0], ['VORSKALA'], true],
  ];
  for (const [what, keys, rows, [row, col], want, cleared] of steps) {
    const before = (await said(page)).length;
    for (const key of keys) await page.keyboard.press(key);
    if (cleared) screen = {};
    if (rows !== 'cleared') Object.assign(screen, rows);
    await page.evaluate(([r, row, col, c]) => window.frame(r, row, col, c), [screen, row, col, rows === 'cleared' || cleared]);
    await page.clock.runFor(500);
    assert.deepEqual((await said(page)).slice(before), want, `${what}, within half a second`);
    if (what === 'a new screen, whole, once') assert.deepEqual(await liveLines(page), ['Olet pihalla', 'bio = bio rex']);
  }
  // The end: the last screen is said before the end line, not after it.
  await page.evaluate(() => {
    window.spoken.length = 0;
    window.frame({1: 'Kuolit kesken kaiken'}, 0, 0, true);
    Module.page.ended(0, '');
  });
  await page.clock.runFor(500);
  assert.deepEqual(await page.evaluate(() => window.spoken.map((s) => s.id)), ['reader-live', 'status']);
  await context.close();
});

// The screen reader's own keys: Ctrl stops its speech, Shift pauses it. With
// the switch on they are left to it and do not cut the game's pause; any
// other key still does.
test('with the reader on, a lone Ctrl or Shift does not cut a pause; another key does', async () => {
  const page = await openHeard('?lukija');
  await waitForText(page, 'Anna nimesi:');
  await typeLine(page, 'Matti');
  await pressUntil(page, 'ArrowDown', 'Heräsit puhelimen soittoon', {every: 400});
  await page.evaluate(() => {
    window.prevented = [];
    window.addEventListener('keydown', (e) => window.prevented.push([e.key, e.defaultPrevented]));
  });
  for (const key of ['Control', 'Shift', 'Control', 'Shift']) {
    await page.keyboard.press(key);
    await page.waitForTimeout(250);
  }
  assert.ok((await page.evaluate(() => window.vorskala.rows().join('\n'))).includes('Heräsit puhelimen soittoon'),
            'a lone Ctrl or Shift cut the pause');
  assert.deepEqual(await page.evaluate(() => window.prevented.filter(([, p]) => p)), []);
  await page.keyboard.press('ArrowDown');
  await waitForText(page, 'TUNTIA MYÖHEMMIN', 3000);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// With the reader on, its text is in the window and scrolls; the console still fits.
for (const [name, options] of [['desktop', {viewport: {width: 1280, height: 800}}],
                               ['phone', {viewport: {width: 390, height: 844}, ...PHONE}],
                               ['phone-turned', {viewport: {width: 844, height: 390}, ...PHONE}]]) {
  test(`${name}: the reader's text is seen and scrolls`, async () => {
    const page = await openIn(shared, options);
    await page.click('#reader');
    await page.keyboard.type('Liisa');
    await page.waitForTimeout(400);
    const box = await page.evaluate(() => {
      const el = document.getElementById('reader-text'), r = el.getBoundingClientRect();
      const s = document.getElementById('base').getBoundingClientRect();
      return {top: r.top, bottom: r.bottom, height: r.height, overflowY: getComputedStyle(el).overflowY,
              text: el.textContent, consoleBottom: s.bottom, innerHeight: window.innerHeight};
    });
    assert.ok(box.height >= 60 && box.top >= 0 && box.bottom <= box.innerHeight + 0.5,
              `${name}: the reader's text is not in the window ${JSON.stringify(box)}`);
    assert.equal(box.overflowY, 'auto');
    assert.ok(box.text.startsWith('Anna nimesi: Liisa'), box.text);
    assert.ok(box.consoleBottom <= box.top + 0.5, `${name}: the console runs under the reader's text`);
    await page.screenshot({path: join(artifacts, `reader-${name}.png`)});
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

// What the page costs while a player plays slowly or leaves it waiting, in
// each engine: the CPU of everything the browser started (every thread of
// every process, threads.mjs; for WebKitGTK its driver and X server too),
// about:blank and the game taking turns in the same browser, and the
// memory of a tab over a blank page. Each run, in one tab:
//
//   about:blank                 --window s, 2 s after it is loaded
//   a slow player               the name prompt, a key every 3 s (a letter,
//                               then its erasure) for --slow s
//   the prompt left waiting     from 1 s after the cursor settled, --window s
//   the tab hidden              another tab in front of it, --window s
//   the intro's 20-second pause from 1 s into it, 18 s
//   a bare element              an 8 x 2 px box on a black page, shown and
//                               hidden at the cursor's rate, --window s: what
//                               the engine spends on a change of nothing else
//
// and prints each figure's median and range over --repeat runs, as a share
// of one core over about:blank, with about:blank's own. Chromium runs
// without the automation switches that keep hidden pages at full speed.
//
//   node web/bench/waiting.mjs [--repeat N] [--window S] [--slow S] [chromium firefox webkit]
import {createServer} from 'node:http';
import {ENGINES, launchEngine, missing, pressUntil, typeLine, waitForText, waitUntil} from '../tests/engines.mjs';
import {requireSite, serve} from '../tests/lib.mjs';
import {coreShare, memory, threadTimes} from './threads.mjs';

const args = process.argv.slice(2);
const option = (name, otherwise) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? Number(args.splice(i, 2)[1]) : otherwise;
};
const REPEAT = option('repeat', 5), WINDOW = option('window', 20), SLOW = option('slow', 30);
const PAUSE = 18;  // s of the intro's 20-s pause, from 1 s into it
const engines = args.length ? args : ENGINES;
requireSite();

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const pct = (x) => `${(100 * x).toFixed(2)} %`;
const span = (xs) => `${pct(median(xs))} (${pct(Math.min(...xs))} – ${pct(Math.max(...xs))})`;
const mb = (x) => `${(x / 1048576).toFixed(1)} MB`;
const spanMb = (xs) => `${mb(median(xs))} (${mb(Math.min(...xs))} – ${mb(Math.max(...xs))})`;

// The share of a core over `seconds` while `during` runs (by default, nothing).
async function cpu(seconds, during = () => sleep(seconds * 1000)) {
  const a = threadTimes(), t0 = performance.now();
  await during();
  return coreShare(a, threadTimes(), performance.now() - t0);
}

// Another tab in front of the game's, and the game's back in front; each
// engine's own way. Returns false where the engine has no tabs to switch.
async function pageInFront(engine, front, newPage) {
  if (front) {
    engine.other = await newPage();
    await engine.other.bringToFront();
  } else {
    await engine.other.close();
    await engine.page.bringToFront();
  }
  return true;
}
const tabs = {
  chromium: (engine, front) => pageInFront(engine, front, () => engine.b.context.newPage()),
  firefox: (engine, front) => pageInFront(engine, front, () => engine.browser.newPage()),
  async webkit(engine, front) {
    if (front) {
      const mine = await engine.call('GET', `${engine.session}/window`);
      const {handle} = await engine.call('POST', `${engine.session}/window/new`, {type: 'tab'});
      engine.tabs = {mine, handle};
      await engine.call('POST', `${engine.session}/window`, {handle});
    } else {
      await engine.call('DELETE', `${engine.session}/window`);
      await engine.call('POST', `${engine.session}/window`, {handle: engine.tabs.mine});
    }
    return true;
  },
};

const STEP = 457 / 4;  // ms: a flip of the cursor
const BARE_PAGE = (
  '<!doctype html><body style="margin:0;background:#000"><div id="c" style="position:absolute;left:100px;' +
  'top:100px;width:8px;height:2px;background:#aaa"></div><script>const c = document.getElementById("c");' +
  `const tick = () => { c.hidden = !c.hidden; setTimeout(tick, ${STEP} - performance.now() % ${STEP} + 1); };` +
  'tick();</script>');
// Served from a server of its own (WebKit's driver does not run a data: page's script).
const bareServer = createServer((req, res) => {
  res.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
  res.end(BARE_PAGE);
});
await new Promise((ok) => bareServer.listen(0, '127.0.0.1', ok));
const BARE = `http://127.0.0.1:${bareServer.address().port}/`;
const perChange = (xs) => `${(median(xs) * 1000 / (1000 / STEP)).toFixed(2)} ms`;

const table = [];
for (const name of engines) {
  if (missing(name)) {
    console.error(`${name}: needs ${missing(name)}`);
    continue;
  }
  const server = await serve();
  const engine = await launchEngine(name, {asPlayer: true});
  const url = `${server.url}?measure`;
  const f = {blank: [], slow: [], settled: [], hidden: [], pause: [], bare: [], memBlank: [], memGame: []};
  const over = {slow: [], settled: [], hidden: [], pause: [], bare: []};
  let hiddenState = null, pauseEnded = false;
  try {
    for (let r = 0; r < REPEAT; ++r) {
      await engine.open('about:blank');
      await sleep(2000);
      const blank = await cpu(WINDOW);
      f.blank.push(blank);
      f.memBlank.push(memory());

      await engine.open(url);
      await waitForText(engine, 'Anna nimesi:', 30000);
      await sleep(1000);
      const slow = await cpu(SLOW, async () => {
        for (let k = 0; k < SLOW / 3; ++k) {
          await sleep(3000);
          await engine.press(k % 2 ? 'Backspace' : 'a');
        }
      });
      f.slow.push(slow);

      await waitUntil(engine, () => window.vorskala.blink().settled, null, {timeout: 15000, every: 200});
      await sleep(1000);
      f.settled.push(await cpu(WINDOW));
      f.memGame.push(memory());

      await tabs[name](engine, true);
      await sleep(1000);
      hiddenState = await (name === 'webkit'
        ? engine.call('POST', `${engine.session}/window`, {handle: engine.tabs.mine})
          .then(() => engine.evaluate(() => document.visibilityState))
          .then(async (state) => {
            await engine.call('POST', `${engine.session}/window`, {handle: engine.tabs.handle});
            return state;
          })
        : engine.page.evaluate(() => document.visibilityState));
      f.hidden.push(await cpu(WINDOW));
      await tabs[name](engine, false);

      await typeLine(engine, 'Matti');
      await pressUntil(engine, 'ArrowDown', 'Heräsit puhelimen soittoon');
      await sleep(1000);
      f.pause.push(await cpu(PAUSE));
      pauseEnded ||= !(await engine.evaluate(() => window.vorskala.rows().join('\n'))).includes('Heräsit puhelimen');
      await engine.open(BARE);
      await sleep(2000);
      f.bare.push(await cpu(WINDOW));
      for (const k of Object.keys(over)) over[k].push(f[k][r] - blank);
      console.error(`${name} run ${r + 1}: about:blank ${pct(blank)}, slow player ${pct(f.slow[r])}, ` +
                    `settled ${pct(f.settled[r])}, hidden ${pct(f.hidden[r])} (${hiddenState}), pause ${pct(f.pause[r])}, ` +
                    `bare element ${pct(f.bare[r])}`);
    }
  } finally {
    await engine.close();
    await server.close();
  }
  table.push([engine.version, span(f.blank), `${span(over.slow)}: ${perChange(over.slow)} a flip`,
              span(over.settled),
              `${span(over.hidden)}${hiddenState === 'hidden' ? '' : ` (the page saw itself ${hiddenState})`}`,
              `${span(over.pause)}${pauseEnded ? ' (the pause ended early!)' : ''}`,
              `${span(over.bare)}: ${perChange(over.bare)} a flip`,
              `${spanMb(f.memGame.map((m, i) => m - f.memBlank[i]))} (about:blank ${spanMb(f.memBlank)})`]);
  console.error(table[table.length - 1].join(' | '));
}

bareServer.close();
bareServer.closeAllConnections();

console.log(`| engine (${REPEAT} runs: median, range) | about:blank (${WINDOW} s) | over it: a slow player (${SLOW} s) | ` +
            `the prompt left waiting (${WINDOW} s) | the tab hidden (${WINDOW} s) | the 20-s pause (${PAUSE} s) | ` +
            `a bare element at the cursor's rate (${WINDOW} s) | memory (PSS) over about:blank |`);
console.log('| --- | --- | --- | --- | --- | --- | --- | --- |');
for (const r of table) console.log(`| ${r.join(' | ')} |`);

// The browser edition's figures: the site's weight, navigation to the name
// prompt, key to echo, the CPU while the game waits, and memory over a game.
// Runs the built site (scripts/web.sh) in headless Chromium from 127.0.0.1
// and prints a table for docs/performance.md.
//
// The CPU while waiting is the whole browser's: the scheduler's run time of
// every thread of every process this script started (the browser and all
// its descendants: GPU, network, renderers; threads.mjs), over the same
// seconds with one page open, about:blank and the game taking turns in the
// same browser, --repeat times; the renderer's main thread alone
// (Performance.getMetrics TaskDuration) beside it. waiting.mjs measures
// the same in each engine, with a slow player and a hidden tab.
//
//   node web/bench/measure.mjs [--loads N] [--keys N] [--idle SECONDS] [--repeat N]
import {readFileSync, readdirSync, statSync} from 'node:fs';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';
import {enter, launch, openGame, pressUntil, requireSite, serve, site, startGame, typeLine, waitForText}
  from '../tests/lib.mjs';
import {coreShare, threadTimes} from './threads.mjs';

const args = process.argv.slice(2);
const option = (name, otherwise) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? Number(args[i + 1]) : otherwise;
};
const LOADS = option('loads', 20), KEYS = option('keys', 400), IDLE = option('idle', 20);
const REPEAT = option('repeat', 5);

requireSite();
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
const ms = (n) => `${n.toFixed(1)} ms`;
const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.ceil(q * s.length) - 1)];
};
const rows = [];
const row = (what, figure, target = '', mainThread = '') => {
  rows.push([what, figure, mainThread, target]);
  console.error(`${what}: ${figure}${mainThread ? ` (main thread ${mainThread})` : ''}`);
};

// ---- weight ----

const gz = (file) => gzipSync(readFileSync(file), {level: 9}).length;
// The compressed copies are other forms of the same files, not more to load.
const files = readdirSync(site).filter((f) => statSync(join(site, f)).isFile() && !/\.(gz|br)$/.test(f));
const game = gz(join(site, 'vorskala.wasm')) + gz(join(site, 'vorskala.js'));
const whole = files.reduce((sum, f) => sum + gz(join(site, f)), 0);
const raw = files.reduce((sum, f) => sum + statSync(join(site, f)).size, 0);
row('game: vorskala.wasm + vorskala.js, gzip -9', kb(game), '≤ 250 KB');
row(`whole site (${files.length} files), gzip -9`, `${kb(whole)} (${kb(raw)} uncompressed)`, '≤ 450 KB');
row('a DOS emulator page with a game image (3 MB, the low end of "several MB") over the whole site',
    `${(3 * 1024 * 1024 / whole).toFixed(0)}×`);

const server = await serve();
const b = await launch();
const url = `${server.url}?measure`;

// ---- navigation to the name prompt ----

const loads = [];
for (let i = 0; i < LOADS; ++i) {
  const page = await b.context.newPage();
  await page.goto(url);
  await waitForText(page, 'Anna nimesi:');
  loads.push(await page.evaluate(() => performance.getEntriesByName('vorskala-first-present')[0].startTime));
  await page.close();
}
row(`navigation to the name prompt drawn, median of ${LOADS} loads`,
    `${ms(quantile(loads, 0.5))} (min ${ms(Math.min(...loads))}, max ${ms(Math.max(...loads))})`, '≤ 300 ms');

// ---- key to echo ----

{
  const page = await openGame(b.context, url);
  for (let i = 0; i < KEYS; ++i) {
    const before = await page.evaluate(() => window.vorskala.latencies().length);
    await page.keyboard.press(i % 2 ? 'Backspace' : 'KeyA');
    await page.waitForFunction((n) => {
      const l = window.vorskala.latencies();
      return l.length > n && l[n].frame !== undefined;
    }, before, {polling: 'raf'});
  }
  const l = await page.evaluate(() => window.vorskala.latencies());
  const drawn = l.map((x) => x.drawn), frame = l.map((x) => x.frame);
  row(`key event to the cell drawn, ${l.length} keys`,
      `p50 ${ms(quantile(drawn, 0.5))}, p99 ${ms(quantile(drawn, 0.99))}, max ${ms(Math.max(...drawn))}`,
      'p99 ≤ 16 ms');
  row('key event to the next frame that shows it',
      `p50 ${ms(quantile(frame, 0.5))}, p99 ${ms(quantile(frame, 0.99))}`);
  await page.close();
}

// ---- CPU while waiting ----


// Over `seconds`: the whole browser's CPU, and the page's renderer main
// thread (TaskDuration), each as a share of one core.
async function idleCost(page, seconds) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics
    .map((m) => [m.name, m.value]));
  const a = await metric(), ca = threadTimes(), ta = performance.now();
  await page.waitForTimeout(seconds * 1000);
  const z = await metric(), cz = threadTimes(), tz = performance.now();
  await cdp.detach();
  return {all: coreShare(ca, cz, tz - ta), task: (z.TaskDuration - a.TaskDuration) / seconds};
}
const pct = (x) => `${(100 * x).toFixed(2)} %`;
// The median of the runs, and their range (other work on the machine shows in the highest).
const span = (xs) => (xs.length === 1 ? pct(xs[0])
  : `${pct(quantile(xs, 0.5))} (${pct(Math.min(...xs))}–${pct(Math.max(...xs))})`);
{
  const PAUSE = Math.min(IDLE, 15);  // from 1 s into the pause, so within its 20 s
  const BLINKING = Math.min(IDLE, 8);  // from 1 s after the prompt is drawn, before the cursor settles
  const blank = [], prompt = [], pause = [], blankTask = [], promptTask = [], pauseTask = [];
  const overPrompt = [], overPause = [], settled = [], overSettled = [], settledTask = [];
  let early = false;
  for (let r = 0; r < REPEAT; ++r) {
    const empty = await b.context.newPage();
    await empty.goto('about:blank');
    await empty.waitForTimeout(1000);
    const e = await idleCost(empty, IDLE);
    await empty.close();
    blank.push(e.all);
    blankTask.push(e.task);

    const page = await openGame(b.context, url);
    await page.waitForTimeout(1000);
    const t = await idleCost(page, BLINKING);
    prompt.push(t.all);
    promptTask.push(t.task);
    overPrompt.push(t.all - e.all);
    // The same prompt once the cursor has settled (10 s with nothing new): a
    // prompt the player has left.
    await page.waitForFunction(() => window.vorskala.blink().settled, null, {timeout: 15000, polling: 200});
    await page.waitForTimeout(1000);
    const q = await idleCost(page, IDLE);
    settled.push(q.all);
    settledTask.push(q.task);
    overSettled.push(q.all - e.all);
    await typeLine(page, 'Matti');
    await pressUntil(page, 'ArrowDown', 'Heräsit puhelimen soittoon');
    await page.waitForTimeout(1000);  // the keys' last beep and the audio's rest before it sleeps
    const p = await idleCost(page, PAUSE);
    pause.push(p.all);
    pauseTask.push(p.task);
    overPause.push(p.all - e.all);
    console.error(`run ${r + 1}: about:blank ${pct(e.all)}, prompt ${pct(t.all)}, settled ${pct(q.all)}, ` +
                  `pause ${pct(p.all)}`);
    early ||= !(await page.evaluate(() => window.vorskala.rows().join('\n'))).includes('Heräsit puhelimen');
    await page.close();
  }
  row(`the whole browser with about:blank, over ${IDLE} s, ${REPEAT} runs`, `${span(blank)} of a core`, '',
      span(blankTask));
  row(`the whole browser at the name prompt from 1 s after it is drawn (the cursor blinking), over ${BLINKING} s`, `${span(prompt)}; ${span(overPrompt)} over about:blank`,
      '≤ 0.5 % over about:blank', span(promptTask));
  row(`the same prompt from 1 s after the cursor settled (10 s with nothing new), over ${IDLE} s`,
      `${span(settled)}; ${span(overSettled)} over about:blank`, '≤ 0.5 % over about:blank', span(settledTask));
  row(`the whole browser in the intro's 20-second pause, over ${PAUSE} s`,
      `${span(pause)}; ${span(overPause)} over about:blank${early ? ' (the pause ended early!)' : ''}`,
      '≤ 0.5 % over about:blank', span(pauseTask));
}

// ---- memory over a game ----

{
  const page = await openGame(b.context, url);
  const cdp = await page.context().newCDPSession(page);
  const memory = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    const heap = await cdp.send('Runtime.getHeapUsage');
    const wasm = await page.evaluate(() => Module.HEAPU8.buffer.byteLength);
    return {heap: heap.usedSize, wasm};
  };
  await startGame(page, 'Matti');
  const start = await memory();
  // A game to its end: places visited and left, the free film until the
  // lives run out, the gravestone and the credits.
  for (let i = 0; i < 5; ++i) {
    await enter(page, 'bio', 'mihin elokuvaan menet?');
    await enter(page, 'pois', 'Olet pihalla minne menet');
    await enter(page, 'ma', ':');
    await enter(page, 'pois', 'Olet pihalla minne menet');
  }
  for (let i = 0; i < 3; ++i) {
    await enter(page, 'bio', 'mihin elokuvaan menet?');
    await enter(page, 'notre', i < 2 ? 'Olet pihalla minne menet' : 'YOU WERE SO CLOSE');
  }
  while (!(await page.evaluate(() => window.vorskala.ended))) {
    await page.keyboard.press('Shift');
    await page.waitForTimeout(100);
  }
  const end = await memory();
  row('WebAssembly memory after the start / after a game to its end',
      `${kb(start.wasm)} / ${kb(end.wasm)}`);
  row('JS heap in use (after a collection) after the start / after the end',
      `${kb(start.heap)} / ${kb(end.heap)}`);
  row('growth between them, both together', kb(end.wasm + end.heap - start.wasm - start.heap), '≤ 1 MB');
  await cdp.detach();
  await page.close();
}

await b.close();
await server.close();

console.log('| what | figure | renderer main thread (TaskDuration) | target |');
console.log('| --- | --- | --- | --- |');
for (const [what, figure, mainThread, target] of rows) console.log(`| ${what} | ${figure} | ${mainThread} | ${target} |`);

// The browser edition's figures: the site's weight, navigation to the name
// prompt, key to echo, the tab's CPU while the game waits, and memory over a
// game. Runs the built site (scripts/web.sh) in headless Chromium from
// 127.0.0.1 and prints a table for docs/performance.md.
//
//   node web/bench/measure.mjs [--loads N] [--keys N] [--idle SECONDS]
import {readFileSync, readdirSync, statSync} from 'node:fs';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';
import {enter, launch, openGame, pressUntil, requireSite, serve, site, startGame, typeLine, waitForText}
  from '../tests/lib.mjs';

const args = process.argv.slice(2);
const option = (name, otherwise) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? Number(args[i + 1]) : otherwise;
};
const LOADS = option('loads', 20), KEYS = option('keys', 400), IDLE = option('idle', 10);

requireSite();
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
const ms = (n) => `${n.toFixed(1)} ms`;
const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.ceil(q * s.length) - 1)];
};
const rows = [];
const row = (what, figure, target = '') => {
  rows.push([what, figure, target]);
  console.error(`${what}: ${figure}`);
};

// ---- weight ----

const gz = (file) => gzipSync(readFileSync(file), {level: 9}).length;
const files = readdirSync(site).filter((f) => statSync(join(site, f)).isFile());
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

async function taskTime(page, seconds) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics
    .map((m) => [m.name, m.value]));
  const a = await metric();
  await page.waitForTimeout(seconds * 1000);
  const z = await metric();
  await cdp.detach();
  return {task: (z.TaskDuration - a.TaskDuration) / seconds, script: (z.ScriptDuration - a.ScriptDuration) / seconds};
}
const pct = (x) => `${(100 * x).toFixed(3)} %`;
{
  const page = await openGame(b.context, url);
  await page.waitForTimeout(500);
  const t = await taskTime(page, IDLE);
  row(`the tab's task time at the name prompt, over ${IDLE} s`, `${pct(t.task)} of a core (script ${pct(t.script)})`,
      '≤ 1 %');
  await typeLine(page, 'Matti');
  await pressUntil(page, 'ArrowDown', 'Heräsit puhelimen soittoon');
  const p = await taskTime(page, Math.min(IDLE, 15));
  const still = (await page.evaluate(() => window.vorskala.rows().join('\n'))).includes('Heräsit puhelimen');
  row(`in the intro's 20-second pause, over ${Math.min(IDLE, 15)} s`,
      `${pct(p.task)} of a core (script ${pct(p.script)})${still ? '' : ' (the pause ended early!)'}`, '≤ 1 %');
  await page.close();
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

console.log('| what | figure | target |');
console.log('| --- | --- | --- |');
for (const [what, figure, target] of rows) console.log(`| ${what} | ${figure} | ${target} |`);

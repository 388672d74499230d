// Each engine's figures: its version, navigation to the name prompt drawn
// on a cold load (an origin the browser has never seen: nothing cached, no
// worker) and on a later one (served by the service worker), key event to
// the cell drawn, and the bytes the server sends for a first visit (the
// page, then the service worker's copy of the site) and for a later one
// (served from that copy): the bodies, and everything on the wire (status
// lines and headers too). Runs the built site (scripts/web.sh)
// from 127.0.0.1 through web/tests/engines.mjs; prints a table for docs/.
//
// With --validators the server sends ETags and answers 304 to a request
// that has the current one, as static web servers do; without, it lets the
// browser keep nothing in its HTTP cache.
//
//   node web/bench/engines.mjs [--loads N] [--keys N] [--validators] [chromium firefox webkit]
import {ENGINES, launchEngine, missing, waitForText, waitUntil} from '../tests/engines.mjs';
import {requireSite, serve} from '../tests/lib.mjs';

const args = process.argv.slice(2);
const option = (name, otherwise) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? Number(args.splice(i, 2)[1]) : otherwise;
};
const LOADS = option('loads', 10), KEYS = option('keys', 100);
const flag = (name) => args.includes(`--${name}`) && !!args.splice(args.indexOf(`--${name}`), 1);
const VALIDATORS = flag('validators');
const engines = args.length ? args : ENGINES;
requireSite();

const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.ceil(q * s.length) - 1)];
};
const ms = (n) => `${n.toFixed(1)} ms`;
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
const sent = (log, from) => log.slice(from).reduce((sum, r) => sum + r.bytes, 0);
const rows = [];

for (const name of engines) {
  if (missing(name)) {
    console.error(`${name}: needs ${missing(name)}`);
    continue;
  }
  const engine = await launchEngine(name);
  try {
    // A fresh origin for each engine: a server of its own.
    const server = await serve(undefined, {validators: VALIDATORS});
    const url = `${server.url}?measure`;

    // The first visit: the page, then the worker's copy of every file.
    await engine.open(url);
    await waitForText(engine, 'Anna nimesi:');
    await waitUntil(engine, async () => {
      const latest = await (await caches.open('vorskala-latest')).match('release');
      return !!latest && !!navigator.serviceWorker.controller;
    }, null, {timeout: 20000, every: 100});
    await new Promise((ok) => setTimeout(ok, 500));
    const first = sent(server.log, 0), firstWire = server.wire();
    // The page's own requests are each file's first; the worker's copy the second.
    const seen = new Set();
    const page = server.log.reduce((sum, r) => (seen.has(r.path) ? sum : (seen.add(r.path), sum + r.bytes)), 0);

    // Later visits, from the worker's copy.
    const drawnAt = () => engine.evaluate(() => performance.getEntriesByName('vorskala-first-present')[0].startTime);
    const loads = [];
    let later = 0, laterWire = 0;
    for (let i = 0; i < LOADS; ++i) {
      const from = server.log.length, fromWire = server.wire();
      await engine.open(url);
      await waitForText(engine, 'Anna nimesi:');
      loads.push(await drawnAt());
      later = sent(server.log, from);
      laterWire = server.wire() - fromWire;
    }

    // Cold loads: each from a server of its own, a new origin.
    const cold = [];
    for (let i = 0; i < LOADS; ++i) {
      const fresh = await serve(undefined, {validators: VALIDATORS});
      await engine.open(`${fresh.url}?measure`);
      await waitForText(engine, 'Anna nimesi:');
      cold.push(await drawnAt());
      await engine.open('about:blank');
      await fresh.close();
    }
    await engine.open(url);
    await waitForText(engine, 'Anna nimesi:');

    // Key to the cell drawn, a letter and its erasure in turn.
    for (let i = 0; i < KEYS; ++i) {
      const before = await engine.evaluate(() => window.vorskala.latencies().length);
      await engine.press(i % 2 ? 'Backspace' : 'a');
      await waitUntil(engine, (n) => window.vorskala.latencies().length > n, before, {timeout: 5000, every: 5});
    }
    const drawn = (await engine.evaluate(() => window.vorskala.latencies())).map((l) => l.drawn);
    const spread = (xs) => `${ms(quantile(xs, 0.5))} (min ${ms(Math.min(...xs))}, max ${ms(Math.max(...xs))})`;
    rows.push([engine.version, spread(cold), spread(loads),
               `p50 ${ms(quantile(drawn, 0.5))}, p99 ${ms(quantile(drawn, 0.99))} (${drawn.length} keys)`,
               `${kb(first)} (the page ${kb(page)}, the worker's copy ${kb(first - page)}); on the wire ${kb(firstWire)}`,
               `${kb(later)}; on the wire ${kb(laterWire)}`]);
    console.error(rows[rows.length - 1].join(' | '));
    await server.close();
  } finally {
    await engine.close();
  }
}

console.log(`| engine | navigation to the prompt drawn, median of ${LOADS} cold loads | … of ${LOADS} loads served by the worker | ` +
            'key event to the cell drawn | bodies sent for a first visit | for a later visit |');
console.log('| --- | --- | --- | --- | --- | --- |');
for (const r of rows) console.log(`| ${r.join(' | ')} |`);

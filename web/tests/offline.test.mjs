// The page as an app in one engine (VORSKALA_ENGINE, as engines.test.mjs):
// after one visit a new game starts with the server gone, and a new release
// replaces the kept one whole on the next visit.
import assert from 'node:assert/strict';
import {createHash} from 'node:crypto';
import {appendFileSync, cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import {engineUnderTest, launchEngine, pressUntil, typeLine, waitForText, waitUntil} from './engines.mjs';
import {serve, site} from './lib.mjs';

const name = engineUnderTest();

let engine;
const temporary = [];
before(async () => { engine = await launchEngine(name); });
after(async () => {
  await engine?.close();
  for (const dir of temporary) rmSync(dir, {recursive: true, force: true});
});

// The files the worker keeps, as web.sh listed them in it.
const kept = (dir) => JSON.parse(/const FILES = (\[.*\]);/.exec(readFileSync(join(dir, 'sw.js'), 'utf8'))[1]
  .replaceAll("'", '"'));
const release = (dir) => /const RELEASE = '([^']*)'/.exec(readFileSync(join(dir, 'sw.js'), 'utf8'))[1];
const sha = (bytes) => createHash('sha256').update(bytes).digest('hex');

// Once the page's first visit has its release kept whole.
function settled() {
  return waitUntil(engine, async () => {
    if (!navigator.serviceWorker.controller) return false;
    const latest = await (await caches.open('vorskala-latest')).match('release');
    return !!latest && caches.has(await latest.text());
  }, null, {timeout: 20000, every: 100});
}

// What the page gets for each kept file now, through the worker as its own loads go.
const served = (files) => engine.evaluate(async (fs) => {
  const hex = (b) => [...new Uint8Array(b)].map((x) => x.toString(16).padStart(2, '0')).join('');
  const out = {};
  for (const f of fs) out[f] = hex(await crypto.subtle.digest('SHA-256', await (await fetch(f)).arrayBuffer()));
  return out;
}, files);

test(`${name}: after one visit a new game starts with the server gone`, async (t) => {
  const server = await serve();
  t.after(() => server.close());
  await engine.open(server.url);
  await waitForText(engine, 'Anna nimesi:');
  await settled();
  await server.close();
  await engine.evaluate(() => { window.before = true; });
  await engine.open(server.url);
  await waitForText(engine, 'Anna nimesi:');
  assert.equal(await engine.evaluate(() => window.before === undefined), true, 'the page was not loaded again');
  await typeLine(engine, 'Väinö');
  await pressUntil(engine, 'ArrowDown', 'Olet pihalla minne menet');
  assert.deepEqual(await engine.errors(), []);
  // Ended, so that the next visit is not offered this run to continue.
  await engine.press('Control+KeyC');
  await waitUntil(engine, () => window.vorskala.ended, null, {timeout: 5000});
});

// The site again with every file changed, as a new release would be; its
// worker stamped with a release of its own.
function nextRelease() {
  const dir = mkdtempSync(join(tmpdir(), 'vorskala-release-'));
  temporary.push(dir);
  cpSync(site, dir, {recursive: true});
  for (const f of readdirSync(dir)) if (/\.(br|gz)$/.test(f)) rmSync(join(dir, f));
  for (const f of kept(dir)) {
    const file = join(dir, f);
    if (f === 'index.html') writeFileSync(file, readFileSync(file, 'utf8').replace('<title>', '<!-- 2 --><title>'));
    else if (f === 'app.js') appendFileSync(file, "document.documentElement.dataset.release = '2';\n");
    else if (/\.(js|css)$/.test(f)) appendFileSync(file, '\n/* 2 */\n');
    else if (f.endsWith('.wasm')) appendFileSync(file, Buffer.from([0, 2, 1, 0x32]));  // a custom section "2"
    else if (f.endsWith('.html')) appendFileSync(file, '<!-- 2 -->\n');
    else if (f.endsWith('.webmanifest')) writeFileSync(file, readFileSync(file, 'utf8').replace('{', '{"version": "2",'));
    else appendFileSync(file, Buffer.from('2'));  // after a PNG's end
  }
  const old = release(site);
  const sw = readFileSync(join(dir, 'sw.js'), 'utf8');
  writeFileSync(join(dir, 'sw.js'), sw.replace(old, sha(old).slice(0, 16)));
  return dir;
}

// From a server that lets nothing be cached, and from one that lets files
// be kept ten minutes, as common static hosts do: the new release's files
// must not come from the browser's HTTP cache.
for (const [host, options] of [['an uncached host', {}], ['a caching host', {maxAge: 600}]])
test(`${name}: a new release replaces the kept one whole on the next visit, from ${host}`, async (t) => {
  const server = await serve(site, options);
  t.after(() => server.close());
  await engine.open(server.url);
  await waitForText(engine, 'Anna nimesi:');
  await settled();
  const files = kept(site);
  const old = await served(files);
  for (const f of files) assert.equal(old[f], sha(readFileSync(join(site, f))), `${f} before the release`);

  const next = nextRelease();
  server.root = next;
  await engine.open(server.url);
  await waitForText(engine, 'Anna nimesi:');
  // The page itself is the new release's, and so is every file it gets.
  assert.equal(await engine.evaluate(() => document.documentElement.dataset.release), '2');
  assert.ok(await engine.evaluate(() => document.head.innerHTML.includes('<!-- 2 -->')));
  const now = await served(files);
  for (const f of files) assert.equal(now[f], sha(readFileSync(join(next, f))), `${f} after the release`);
  // Only the new release is kept once the old page has gone.
  const want = ['vorskala-latest', `vorskala-${release(next)}`].sort();
  await waitUntil(engine, async (w) => JSON.stringify((await caches.keys()).sort()) === JSON.stringify(w), want,
                  {timeout: 15000, every: 200});
  // What it keeps for the next visit is the new release's bytes, every file.
  const keptNow = await engine.evaluate(async ([cacheName, fs]) => {
    const hex = (b) => [...new Uint8Array(b)].map((x) => x.toString(16).padStart(2, '0')).join('');
    const cache = await caches.open(cacheName), out = {};
    for (const f of fs) {
      const r = await cache.match(new URL(f, location.href).href);
      out[f] = r ? hex(await crypto.subtle.digest('SHA-256', await r.arrayBuffer())) : null;
    }
    return out;
  }, [`vorskala-${release(next)}`, files]);
  for (const f of files) assert.equal(keptNow[f], sha(readFileSync(join(next, f))), `${f} as kept for the next visit`);
  await typeLine(engine, 'Väinö');
  await pressUntil(engine, 'ArrowDown', 'Heräsit puhelimen soittoon');
  assert.deepEqual(await engine.errors(), []);
});

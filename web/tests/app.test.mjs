// The built site as an app and as files to serve: the manifest and its icons,
// Chromium's installability check, the content security policy, the
// compressed copies beside the files, and scripts/web.sh --serve's server
// sending them.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {mkdtempSync, readFileSync, readdirSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {test} from 'node:test';
import {brotliDecompressSync, gunzipSync} from 'node:zlib';
import {chromium} from 'playwright-core';
import {chromiumPath, openGame, repo, site, useBrowser} from './lib.mjs';

const shared = useBrowser();

// A PNG's width and height, from its header.
const pngSize = (bytes) => {
  assert.equal(bytes.subarray(1, 4).toString(), 'PNG');
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
};

test('the manifest: Finnish, standalone, landscape, black, icons of 192 and 512 px and a maskable one', () => {
  const m = JSON.parse(readFileSync(join(site, 'manifest.webmanifest'), 'utf8'));
  assert.equal(m.lang, 'fi');
  assert.match(m.name, /^VORSKALA/);
  assert.equal(m.short_name, 'VORSKALA');
  assert.ok(['standalone', 'fullscreen'].includes(m.display));
  assert.equal(m.orientation, 'landscape');
  assert.equal(m.background_color, '#000000');
  assert.equal(m.theme_color, '#000000');
  const sizes = m.icons.map((i) => [i.sizes, i.purpose, pngSize(readFileSync(join(site, i.src))).join('x')]);
  assert.deepEqual(sizes, [['192x192', 'any', '192x192'], ['512x512', 'any', '512x512'],
                           ['512x512', 'maskable', '512x512']]);
  // A maskable icon is black to its edges (a mask may cut anywhere outside the middle).
  const maskable = readFileSync(join(site, m.icons[2].src));
  assert.equal(maskable[25], 2, 'the maskable icon has transparent parts (colour type with alpha)');
});

test("Chromium finds the page installable, and the page's policy is as strict as before", async (t) => {
  // The check refuses a private window, which a context of the automation
  // library is: a profile of its own on disk instead.
  const profile = mkdtempSync(join(tmpdir(), 'vorskala-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(), headless: true, args: ['--disable-gpu', '--no-first-run'],
  });
  t.after(async () => {
    await context.close();
    rmSync(profile, {recursive: true, force: true});
  });
  const page = await openGame(context, shared.server.url);
  const cdp = await context.newCDPSession(page);
  const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const {errors, url} = await cdp.send('Page.getAppManifest');
  assert.equal(url, `${shared.server.url}manifest.webmanifest`);
  assert.deepEqual(errors, []);
  await cdp.detach();
  assert.equal(await page.evaluate(() => document.querySelector('meta[http-equiv="Content-Security-Policy"]').content),
               "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; img-src 'self' data:; style-src 'self'");
  assert.deepEqual(page.errors, []);
});

const COMPRESSED = /\.(html|js|css|webmanifest|wasm)$/;

test('every text file and the .wasm have .gz and .br copies of the same bytes, made reproducibly', () => {
  const files = readdirSync(site).filter((f) => COMPRESSED.test(f));
  assert.ok(files.includes('vorskala.wasm') && files.includes('index.html') && files.includes('sw.js'));
  for (const f of files) {
    const raw = readFileSync(join(site, f));
    const gz = readFileSync(join(site, `${f}.gz`));
    assert.ok(gunzipSync(gz).equals(raw), `${f}.gz`);
    // No name and no time stamp in the header: the same file gives the same copy.
    assert.equal(gz.readUInt32LE(4), 0, `${f}.gz carries a time`);
    assert.equal(gz[3] & 0x08, 0, `${f}.gz carries a name`);
    assert.ok(brotliDecompressSync(readFileSync(join(site, `${f}.br`))).equals(raw), `${f}.br`);
  }
  assert.deepEqual(readdirSync(site).filter((f) => f.endsWith('.png.gz') || f.endsWith('.png.br')), []);
});

test("web.sh --serve's server sends each file in the encoding the browser takes", async (t) => {
  const server = spawn('python3', [join(repo, 'web/serve.py'), site], {env: {...process.env, PORT: '0'},
                                                                       stdio: ['ignore', 'pipe', 'inherit']});
  t.after(() => server.kill());
  const url = await new Promise((ok, fail) => {
    server.stdout.on('data', (d) => {
      const m = /http:\/\/[0-9.:]+\//.exec(String(d));
      if (m) ok(m[0]);
    });
    server.on('exit', (code) => fail(new Error(`serve.py exited (${code})`)));
  });
  const cases = [
    // path, Accept-Encoding, the encoding sent, its type
    ['vorskala.wasm', 'gzip, deflate, br, zstd', 'br', 'application/wasm'],
    ['vorskala.wasm', 'gzip', 'gzip', 'application/wasm'],
    ['', 'br', 'br', 'text/html'],
    ['app.js', 'br;q=1.0, gzip;q=0.8', 'br', 'text/javascript'],
    ['manifest.webmanifest', 'gzip', 'gzip', 'application/manifest+json'],
    ['page.css', '', null, 'text/css'],
    ['icon-192.png', 'gzip, br', null, 'image/png'],
  ];
  for (const [path, accept, encoding, type] of cases) {
    const r = await fetch(url + path, {headers: {'Accept-Encoding': accept}});
    assert.equal(r.status, 200, path);
    assert.equal(r.headers.get('content-encoding'), encoding, `${path} for ${accept}`);
    assert.ok(r.headers.get('content-type').startsWith(type), `${path}: ${r.headers.get('content-type')}`);
    if (type !== 'image/png') assert.equal(r.headers.get('vary'), 'Accept-Encoding', path);
    // fetch undoes the encoding: the bytes are the file's own.
    assert.ok(Buffer.from(await r.arrayBuffer()).equals(readFileSync(join(site, path || 'index.html'))), path);
    // Asked again with the time it gave: unchanged, so no body; with an older time, the file again.
    const since = r.headers.get('last-modified');
    assert.ok(since, `${path}: no Last-Modified`);
    const again = await fetch(url + path, {headers: {'Accept-Encoding': accept, 'If-Modified-Since': since}});
    assert.equal(again.status, 304, `${path} for ${accept}, unchanged`);
    const older = new Date(Date.parse(since) - 1000).toUTCString();
    const stale = await fetch(url + path, {headers: {'Accept-Encoding': accept, 'If-Modified-Since': older}});
    assert.equal(stale.status, 200, `${path} for ${accept}, changed since`);
    assert.equal(stale.headers.get('content-encoding'), encoding, `${path} for ${accept}, changed since`);
  }
});

// Shared by the browser tests and the measuring script: serves the built
// site from 127.0.0.1, starts Debian's Chromium headless through
// playwright-core, and drives the page with real key events (engines.mjs
// drives Firefox and WebKit too).
import {execFileSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {extname, join, normalize, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {after, before} from 'node:test';
import {chromium} from 'playwright-core';

const here = fileURLToPath(new URL('.', import.meta.url));
export const repo = resolve(here, '../..');
export const site = resolve(process.env.VORSKALA_SITE || join(repo, 'build-web/site'));
export const artifacts = resolve(process.env.VORSKALA_ARTIFACTS || join(repo, 'build/web-artifacts'));

// ctest's code for a skipped test: the site has not been built.
export const SKIP = 77;
export function requireSite() {
  if (!existsSync(join(site, 'index.html')) || !existsSync(join(site, 'vorskala.wasm'))) {
    console.log(`SKIP: no built site in ${site} (scripts/web.sh builds it)`);
    process.exit(SKIP);
  }
}

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// A static server on an ephemeral port of 127.0.0.1, sending a file's .br or
// .gz copy where the browser takes that encoding, as a server with
// precompressed files does. `log` lists what it sent ({path, encoding,
// bytes}); `root` may be changed to serve another release; close() drops
// every connection, so that the server is gone at once. Nothing may be kept
// in the browser's HTTP cache, unless `validators`: then each file goes out
// with an ETag, as a static web server sends it, and a request that has
// the file's current one is answered 304 with no body. With `maxAge` (s),
// as common static hosts send: each file may be kept that long, and goes
// out with its Last-Modified, a request whose If-Modified-Since it has
// not changed since answered 304.
export async function serve(root = site, {validators = false, maxAge = 0} = {}) {
  const log = [];
  const state = {root};
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = normalize(join(state.root, path.endsWith('/') ? `${path}index.html` : path));
    if (!file.startsWith(state.root) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const accepted = (req.headers['accept-encoding'] || '').split(',').map((a) => a.split(';')[0].trim());
    const encoding = [['br', '.br'], ['gzip', '.gz']]
      .find(([name, suffix]) => accepted.includes(name) && existsSync(file + suffix));
    const sent = encoding ? file + encoding[1] : file;
    const headers = {'Content-Type': TYPES[extname(file)] || 'application/octet-stream'};
    if (existsSync(`${file}.gz`)) headers.Vary = 'Accept-Encoding';
    if (encoding) headers['Content-Encoding'] = encoding[0];
    if (maxAge) {
      const modified = new Date(Math.floor(statSync(sent).mtimeMs / 1000) * 1000);
      headers['Cache-Control'] = `max-age=${maxAge}`;
      headers['Last-Modified'] = modified.toUTCString();
      const since = Date.parse(req.headers['if-modified-since'] || '');
      if (since >= modified.getTime()) {
        log.push({path, encoding: encoding ? encoding[0] : null, bytes: 0, status: 304});
        res.writeHead(304, headers);
        res.end();
        return;
      }
    } else if (validators) {
      const {size, mtimeMs} = statSync(sent);
      headers.ETag = `"${size.toString(16)}-${Math.floor(mtimeMs).toString(16)}${encoding ? `-${encoding[0]}` : ''}"`;
      if (req.headers['if-none-match'] === headers.ETag) {
        log.push({path, encoding: encoding ? encoding[0] : null, bytes: 0, status: 304});
        res.writeHead(304, headers);
        res.end();
        return;
      }
    } else {
      headers['Cache-Control'] = 'no-store';
    }
    const body = readFileSync(sent);
    log.push({path, encoding: encoding ? encoding[0] : null, bytes: body.length});
    res.writeHead(200, headers);
    res.end(body);
  });
  // Bytes on the wire: everything written to the connections (status
  // lines, headers and bodies), counted as each one closes or when asked.
  const sockets = new Set();
  let closedBytes = 0;
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => {
      sockets.delete(socket);
      closedBytes += socket.bytesWritten;
    });
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    url, log,
    wire: () => [...sockets].reduce((sum, s) => sum + s.bytesWritten, closedBytes),
    get root() { return state.root; },
    set root(dir) { state.root = resolve(dir); },
    close: () => new Promise((ok) => {
      server.close(ok);
      server.closeAllConnections();
    }),
  };
}

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch { /* not this one */ }
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

// Debian's Chromium, headless, quiet, in a fresh profile of its own (the
// automation library makes one for each launch and removes it after).
// `asPlayer`: without the automation library's switches that keep a hidden
// or covered page's timers and renderer at full speed, so that CPU figures
// are what a player's browser would spend.
export const THROTTLING_OFF = ['--disable-background-timer-throttling', '--disable-backgrounding-occluded-windows',
                               '--disable-renderer-backgrounding'];
// Unless `keepRuns`, every visit in the browser's context begins afresh, as
// these tests are written: a run the page kept on an earlier visit is
// forgotten before the page's own scripts run (runs.test.mjs keeps them).
export async function launch({asPlayer = false, keepRuns = false} = {}) {
  const browser = await chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
    ignoreDefaultArgs: asPlayer ? THROTTLING_OFF : [],
  });
  const context = await browser.newContext({viewport: {width: 1280, height: 800}});
  if (!keepRuns) await context.addInitScript(forgetRuns);
  const close = () => browser.close();
  return {browser, context, close};
}

// Run in each page before its scripts: the kept run gone.
export function forgetRuns() {
  try {
    localStorage.removeItem('vorskala-ajo');
  } catch { /* no storage: nothing kept */ }
}

// Waits until the page's screen shows `text` (a string or a RegExp) somewhere.
export async function waitForText(page, text, timeout = 10000) {
  const source = text instanceof RegExp ? text.source : null;
  const flags = text instanceof RegExp ? text.flags : null;
  await page.waitForFunction(
    ([s, src, fl]) => {
      if (!window.vorskala) return false;
      const screen = window.vorskala.rows().join('\n');
      return src !== null ? new RegExp(src, fl).test(screen) : screen.includes(s);
    },
    [typeof text === 'string' ? text : null, source, flags], {timeout, polling: 20});
}

export const rows = (page) => page.evaluate(() => window.vorskala.rows());
export const screenText = async (page) => (await rows(page)).join('\n');

// Types text and presses Enter, one real key event a character.
export async function typeLine(page, text) {
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

// Presses `key` every `every` ms until the screen shows `text`: cuts the
// pauses on the way, as a player tapping a key would.
export async function pressUntil(page, key, text, {timeout = 30000, every = 150} = {}) {
  const until = Date.now() + timeout;
  for (;;) {
    try {
      await waitForText(page, text, every);
      return;
    } catch (err) {
      if (Date.now() > until) throw new Error(`the screen never showed ${text}:\n${await screenText(page)}`);
    }
    await page.keyboard.press(key);
  }
}

// A page of the game at its name prompt.
export async function openGame(context, url, {viewport, init} = {}) {
  const page = await context.newPage();
  if (viewport) await page.setViewportSize(viewport);
  if (init) await page.addInitScript(init);  // run in the page before its own scripts
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  await page.goto(url);
  await waitForText(page, 'Anna nimesi:');
  return page;
}

// Name to yard: the name typed, the pauses of the start cut with a key the
// line editor ignores (Down), until the yard's money line shows.
export async function startGame(page, name = 'Matti') {
  await typeLine(page, name);
  await pressUntil(page, 'ArrowDown', 'MK  █████');
}

// Types a line at a prompt and waits for `text`, cutting pauses with Shift
// (a lone modifier ends a pause and leaves nothing in the keyboard buffer).
export async function enter(page, line, text, options) {
  await typeLine(page, line);
  await pressUntil(page, 'Shift', text, options);
}

// The terminal edition in tmux, for comparing screens.
export class TerminalEdition {
  constructor(bin) {
    this.sock = `vorskala-web-${process.pid}`;
    // The server's socket in a folder of its own: a tmux-UID folder in /tmp
    // left by another user or run is refused.
    this.dir = mkdtempSync(join(tmpdir(), 'vorskala-tmux-'));
    this.tmux(['new-session', '-d', '-s', 'g', '-x', '80', '-y', '25', `exec ${bin}`]);
  }

  tmux(args) {
    return execFileSync('tmux', ['-L', this.sock, '-f', '/dev/null', ...args],
                        {encoding: 'utf8',
                         env: {...process.env, LANG: 'C.UTF-8', LC_ALL: 'C.UTF-8', TMUX: '', TMUX_TMPDIR: this.dir}});
  }

  rows() { return this.tmux(['capture-pane', '-p', '-t', 'g']).replace(/\n$/, '').split('\n'); }
  keys(...keys) { this.tmux(['send-keys', '-t', 'g', ...keys]); }
  literal(text) { this.tmux(['send-keys', '-t', 'g', '-l', text]); }

  async waitFor(text, {timeout = 30000, press = null} = {}) {
    const until = Date.now() + timeout;
    while (!this.rows().join('\n').includes(text)) {
      if (Date.now() > until) throw new Error(`the terminal never showed ${text}:\n${this.rows().join('\n')}`);
      if (press) this.keys(press);
      await new Promise((ok) => setTimeout(ok, 150));
    }
  }

  close() {
    try {
      this.tmux(['kill-server']);
    } catch { /* already gone */ }
    rmSync(this.dir, {recursive: true, force: true});
  }
}

// One key press through the browser's own input pipeline, for keys the
// automation library's US layout lacks (ä on the Finnish layout's Quote key).
export async function pressKey(page, {key, code, text = '', keyCode = 0}) {
  const cdp = await page.context().newCDPSession(page);
  const common = {key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode};
  await cdp.send('Input.dispatchKeyEvent', {type: text ? 'keyDown' : 'rawKeyDown', text, unmodifiedText: text,
                                            ...common});
  await cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', ...common});
  await cdp.detach();
}

// One server and one browser for a test file's tests: `shared.server`,
// `shared.browser` once its tests run. Skips the file when the site is not built.
export function useBrowser() {
  requireSite();
  const shared = {};
  before(async () => {
    shared.server = await serve();
    shared.browser = await launch();
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
  });
  shared.open = (options) => openGame(shared.browser.context, shared.server.url, options);
  return shared;
}

// Waits for the start of a half of the blink's cycle (0: shown, 1: hidden)
// of the blinking text (what: 'text', halves of 228.5 ms) or the cursor
// ('cursor', 114.5 ms) as the page shows it, for a screenshot of that half;
// returns the page's blink state then.
export function blinkHalf(page, half, what = 'text') {
  return page.evaluate(([h, w]) => new Promise((ok, fail) => {
    const until = performance.now() + 3000;
    const check = () => {
      const state = window.vorskala.blink();
      if (state[w] === (h === 0) && state[`${w}Into`] < 30) ok(state);
      else if (performance.now() > until) fail(new Error(`the ${w} never reached half ${h} of its blink`));
      else setTimeout(check, 2);
    };
    check();
  }), [half, what]);
}

// A phone as Chromium emulates one: touch, a mobile viewport, three device
// pixels a CSS pixel.
export const PHONE = {isMobile: true, hasTouch: true, deviceScaleFactor: 3};

// A page of the game at its name prompt in a browser context of its own
// (`options`: a viewport, device emulation); closing the page closes it.
export async function openIn(shared, options) {
  const context = await shared.browser.browser.newContext(options);
  const page = await openGame(context, shared.server.url);
  page.once('close', () => context.close().catch(() => {}));
  return page;
}

// The console's cell in CSS px and where its rows are, as laid out.
export function consoleBox(page) {
  return page.evaluate(() => {
    const r = document.getElementById('base').getBoundingClientRect();
    return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, cellW: r.width / 80, cellH: r.height / 25,
            innerWidth: window.innerWidth, innerHeight: window.innerHeight};
  });
}

// The colours ([r, g, b]) of a screenshot (a PNG) at `points` (its px),
// decoded by a blank page of the browser's own, so the page under test and
// its clock are left alone.
export async function pixels(context, png, points) {
  const blank = await context.newPage();
  try {
    return await blank.evaluate(async ([base64, pts]) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const image = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
      const canvas = new OffscreenCanvas(image.width, image.height);
      const ctx = canvas.getContext('2d');
      ctx.drawImage(image, 0, 0);
      return pts.map(([x, y]) => [...ctx.getImageData(Math.floor(x), Math.floor(y), 1, 1).data.slice(0, 3)]);
    }, [png.toString('base64'), points]);
  } finally {
    await blank.close();
  }
}

// Every key press as the game takes it: the bytes of each takeInput, as text.
export async function recordInput(page) {
  await page.evaluate(() => {
    const take = Module.page.takeInput;
    window.taken = [];
    Module.page.takeInput = (ptr, capacity) => {
      const n = take(ptr, capacity);
      if (n) window.taken.push(new TextDecoder().decode(Module.HEAPU8.slice(ptr, ptr + n)));
      return n;
    };
  });
  return async () => {
    await page.waitForTimeout(150);
    return page.evaluate(() => window.taken.splice(0).join(''));
  };
}

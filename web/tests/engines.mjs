// One way to drive the page in each of the three browser engines, so that a
// test is written once and run in every one: Debian's Chromium through
// playwright-core, Firefox ESR through puppeteer-core over WebDriver BiDi,
// and WebKitGTK's MiniBrowser through WebKitWebDriver over plain W3C
// WebDriver under xvfb-run. Each engine gives the same few calls:
//
//   open(url)          load the page and wait for its load event
//   evaluate(fn, arg)  run fn(arg) in the page; its result, awaited, as JSON
//   press(key)         one real key press: 'Enter', 'ArrowDown', 'Shift',
//                      'Control+c', a character ('ä' as the Finnish key)
//   type(text)         one real key press a character
//   screenshot(path)   the viewport as a PNG
//   errors()           the page's uncaught errors and rejections so far
//   close()            the browser (and its driver and X server) gone
import {execFileSync, spawn} from 'node:child_process';
import {existsSync, mkdirSync, openSync, closeSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:net';
import {join} from 'node:path';
import {after, before} from 'node:test';
import {SKIP, artifacts, launch as launchChromium, pressKey, requireSite, serve} from './lib.mjs';

export const ENGINES = ['chromium', 'firefox', 'webkit'];
const VIEWPORT = {width: 1280, height: 800};
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

function which(name) {
  try {
    return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
  } catch {
    return null;
  }
}

const WEBKIT_DIRS = ['/usr/lib/x86_64-linux-gnu', '/usr/lib/aarch64-linux-gnu', '/usr/lib']
  .flatMap((d) => ['webkit2gtk-4.1', 'webkit2gtk-4.0', 'webkitgtk-6.0'].map((v) => join(d, v, 'MiniBrowser')));

// What each engine needs on this machine, or why it cannot run here.
export function missing(name) {
  if (name === 'chromium') return process.env.CHROMIUM || which('chromium') || which('chromium-browser') ? null : 'chromium';
  if (name === 'firefox') return firefoxPath() ? null : 'firefox-esr';
  if (name === 'webkit') {
    const need = [];
    if (!which('WebKitWebDriver')) need.push('webkit2gtk-driver');
    if (!miniBrowserPath()) need.push('MiniBrowser (libwebkit2gtk)');
    if (!which('xvfb-run') || !which('xauth')) need.push('xvfb, xauth');
    return need.length ? need.join(', ') : null;
  }
  return `an engine called ${name}`;
}

const firefoxPath = () => process.env.FIREFOX || which('firefox-esr') || which('firefox');
const miniBrowserPath = () => process.env.MINIBROWSER || WEBKIT_DIRS.find((p) => existsSync(p)) || null;

// Keys by the names the page's key events carry.
function chord(key) {
  const parts = key.split('+');
  return key === '+' ? {mods: [], key} : {mods: parts.slice(0, -1), key: parts[parts.length - 1]};
}

// Characters of the Finnish layout that the automation libraries' US
// layout lacks, as the keys they are there.
const FINNISH = {
  'ä': {code: 'Quote', keyCode: 222}, 'Ä': {code: 'Quote', keyCode: 222},
  'ö': {code: 'Semicolon', keyCode: 186}, 'Ö': {code: 'Semicolon', keyCode: 186},
  'å': {code: 'BracketLeft', keyCode: 219}, 'Å': {code: 'BracketLeft', keyCode: 219},
};

class Chromium {
  async start({asPlayer}) {
    this.b = await launchChromium({asPlayer, keepRuns: true});  // a visit as in the other engines
    this.version = `Chromium ${this.b.browser.version()}`;
    this.page = await this.b.context.newPage();
    await this.page.setViewportSize(VIEWPORT);
    this.pageErrors = [];
    this.page.on('pageerror', (e) => this.pageErrors.push(e.message));
  }

  async open(url) { await this.page.goto(url); }
  evaluate(fn, arg) { return this.page.evaluate(fn, arg); }

  async press(key) {
    const k = FINNISH[key];
    if (k) await pressKey(this.page, {key, code: k.code, text: key, keyCode: k.keyCode});
    else await this.page.keyboard.press(key);
  }

  async type(text) { for (const c of text) await this.press(c); }
  async screenshot(path) { await this.page.screenshot({path}); }
  async errors() { return [...this.pageErrors]; }
  async close() { await this.b?.close(); }
}

class Firefox {
  async start() {
    const {default: puppeteer} = await import('puppeteer-core');
    this.browser = await puppeteer.launch({
      browser: 'firefox', protocol: 'webDriverBiDi', executablePath: firefoxPath(), headless: true,
      timeout: 60000, protocolTimeout: 60000,
      // A fresh profile that asks for nothing and fetches nothing.
      extraPrefsFirefox: {'browser.shell.checkDefaultBrowser': false, 'app.update.enabled': false,
                          'datareporting.policy.dataSubmissionEnabled': false},
    });
    this.version = `Firefox ${(await this.browser.version()).replace(/^firefox\//, '')}`;
    this.page = await this.browser.newPage();
    await this.page.setViewport(VIEWPORT);
    this.pageErrors = [];
    this.page.on('pageerror', (e) => this.pageErrors.push(e.message));
  }

  async open(url) { await this.page.goto(url); }
  evaluate(fn, arg) { return this.page.evaluate(fn, arg); }

  async press(key) {
    const {mods, key: k} = chord(key);
    for (const m of mods) await this.page.keyboard.down(m);
    await this.page.keyboard.press(k.length === 1 ? k : k.replace(/^Key([A-Z])$/, (_, c) => c.toLowerCase()));
    for (const m of mods.reverse()) await this.page.keyboard.up(m);
  }

  async type(text) { for (const c of text) await this.press(c); }
  async screenshot(path) { await this.page.screenshot({path}); }
  async errors() { return [...this.pageErrors]; }
  async close() { await this.browser?.close(); }
}

// W3C WebDriver's code points for the keys that have no character.
const WEBDRIVER_KEYS = {
  Backspace: '\uE003', Tab: '\uE004', Enter: '\uE007', Shift: '\uE008', Control: '\uE009', Alt: '\uE00A',
  Escape: '\uE00C', PageUp: '\uE00E', PageDown: '\uE00F', End: '\uE010', Home: '\uE011',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Insert: '\uE016',
  Delete: '\uE017', F1: '\uE031', F6: '\uE036', Space: ' ',
};
const webdriverKey = (k) => WEBDRIVER_KEYS[k] || k.replace(/^Key([A-Z])$/, (_, c) => c.toLowerCase());

function freePort() {
  return new Promise((ok, fail) => {
    const s = createServer();
    s.on('error', fail);
    s.listen(0, '127.0.0.1', () => {
      const {port} = s.address();
      s.close(() => ok(port));
    });
  });
}

// WebKitGTK's MiniBrowser, driven by WebKitWebDriver, on an X server of its
// own (xvfb-run, in a process group of its own so that all of it goes).
class WebKit {
  async start() {
    const port = await freePort();
    mkdirSync(artifacts, {recursive: true});
    const log = openSync(join(artifacts, `webkit-driver-${process.pid}.log`), 'w');
    this.driver = spawn('xvfb-run', ['-a', '-n', String(100 + (process.pid % 800)), '-s', '-screen 0 1280x1024x24',
                                     'WebKitWebDriver', `--port=${port}`],
                        {detached: true, stdio: ['ignore', log, log]});
    closeSync(log);
    this.exited = new Promise((ok) => this.driver.on('exit', ok));
    // The driver, the browser and the X server are in a group of their own,
    // which a test runner's kill of this process does not reach: they go with it.
    const group = this.driver.pid;
    const reap = () => {
      try {
        process.kill(-group, 'SIGKILL');
      } catch { /* gone */ }
    };
    process.once('exit', reap);
    for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) {
      process.once(signal, () => {
        reap();
        process.exit(128 + ({SIGTERM: 15, SIGINT: 2, SIGHUP: 1})[signal]);
      });
    }
    this.base = `http://127.0.0.1:${port}`;
    const until = Date.now() + 30000;
    for (;;) {
      if (this.driver.exitCode !== null) throw new Error(`WebKitWebDriver exited (${this.driver.exitCode})`);
      try {
        if ((await this.call('GET', '/status', undefined, 2000)).ready) break;
      } catch (err) {
        if (Date.now() > until) throw new Error(`WebKitWebDriver did not answer: ${err.message}`);
      }
      await sleep(100);
    }
    // MiniBrowser's default settings (VORSKALA_WEBKIT_ARGS adds to them).
    const args = ['--automation', ...(process.env.VORSKALA_WEBKIT_ARGS || '').split(' ').filter(Boolean)];
    const session = await this.call('POST', '/session', {capabilities: {alwaysMatch: {
      'webkitgtk:browserOptions': {binary: miniBrowserPath(), args},
    }}}, 60000);
    this.session = `/session/${session.sessionId}`;
    this.version = `WebKitGTK ${session.capabilities.browserVersion}`;
    await this.call('POST', `${this.session}/window/rect`, VIEWPORT);
  }

  async call(method, path, body, timeout = 30000) {
    const r = await fetch(this.base + path, {
      method, headers: {'Content-Type': 'application/json; charset=utf-8'},
      body: body === undefined ? undefined : JSON.stringify(body), signal: AbortSignal.timeout(timeout),
    });
    const reply = await r.json();
    if (!r.ok) throw new Error(`WebDriver ${method} ${path}: ${reply.value?.error}: ${reply.value?.message}`);
    return reply.value;
  }

  async open(url) {
    await this.call('POST', `${this.session}/url`, {url}, 60000);
    // What goes wrong in the page from now on, kept for errors().
    await this.evaluate(() => {
      if (window.__errors) return;
      window.__errors = [];
      window.addEventListener('error', (e) => window.__errors.push(e.message));
      window.addEventListener('unhandledrejection', (e) => window.__errors.push(String(e.reason)));
    });
  }

  evaluate(fn, arg) {
    return this.call('POST', `${this.session}/execute/sync`,
                     {script: `return (${fn})(arguments[0]);`, args: [arg === undefined ? null : arg]});
  }

  keys(actions) {
    return this.call('POST', `${this.session}/actions`, {actions: [{type: 'key', id: 'keyboard', actions}]});
  }

  async press(key) {
    const {mods, key: k} = chord(key);
    const down = [...mods, k].map((m) => ({type: 'keyDown', value: webdriverKey(m)}));
    const up = [...mods, k].reverse().map((m) => ({type: 'keyUp', value: webdriverKey(m)}));
    await this.keys([...down, ...up]);
  }

  async type(text) { for (const c of text) await this.press(c); }

  async screenshot(path) {
    writeFileSync(path, Buffer.from(await this.call('GET', `${this.session}/screenshot`), 'base64'));
  }

  errors() { return this.evaluate(() => window.__errors || []); }

  async close() {
    if (this.session) await this.call('DELETE', this.session, undefined, 10000).catch(() => {});
    if (!this.driver || this.driver.exitCode !== null) return;
    const group = (signal) => {
      try {
        process.kill(-this.driver.pid, signal);
      } catch { /* gone */ }
    };
    group('SIGTERM');
    if (await Promise.race([this.exited.then(() => true), sleep(5000).then(() => false)])) return;
    group('SIGKILL');
    await this.exited;
  }
}

const CLASSES = {chromium: Chromium, firefox: Firefox, webkit: WebKit};

// The engine a test runs in (VORSKALA_ENGINE, chromium if unset); the test
// is skipped where that engine is not installed.
export function engineUnderTest() {
  const name = process.env.VORSKALA_ENGINE || 'chromium';
  if (!ENGINES.includes(name)) throw new Error(`VORSKALA_ENGINE=${name}: not one of ${ENGINES.join(', ')}`);
  requireSite();
  const lacking = missing(name);
  if (lacking) {
    console.log(`SKIP: ${name} needs ${lacking} (scripts/setup.sh --web installs it)`);
    process.exit(SKIP);
  }
  return name;
}

// Starts an engine, trying its start-up up to three times (an X server's
// display taken by a parallel test, a port taken between choosing and
// binding it); nothing after the start is retried. `asPlayer`: Chromium
// without the automation switches that stop a hidden page's throttling
// (see lib.mjs), for CPU figures.
export async function launchEngine(name, {tries = 3, asPlayer = false} = {}) {
  for (let i = 1; ; ++i) {
    const engine = new CLASSES[name]();
    engine.name = name;
    try {
      await engine.start({asPlayer});
      return engine;
    } catch (err) {
      await engine.close().catch(() => {});
      if (i >= tries) throw err;
      console.error(`# ${name} did not start (${err.message}); trying again`);
    }
  }
}

// The tests' server and one engine for a test file's tests, handed to
// `take(server, engine)` before they run and closed after them (useBrowser's
// counterpart for the engines).
export function useEngine(name, take) {
  let server, engine;
  before(async () => {
    server = await serve();
    engine = await launchEngine(name);
    mkdirSync(artifacts, {recursive: true});
    take(server, engine);
  });
  after(async () => {
    await engine?.close();
    await server?.close();
  });
}

// Waits until fn(arg) is true in the page, polling.
export async function waitUntil(engine, fn, arg, {timeout = 10000, every = 20} = {}) {
  const until = Date.now() + timeout;
  for (;;) {
    if (await engine.evaluate(fn, arg)) return;
    if (Date.now() > until) throw new Error(`timed out after ${timeout} ms waiting for ${fn}`);
    await sleep(every);
  }
}

export const screen = (engine) => engine.evaluate(() => window.vorskala.rows().join('\n'));

export function waitForText(engine, text, timeout = 10000) {
  return waitUntil(engine, (t) => !!window.vorskala && window.vorskala.rows().join('\n').includes(t), text,
                   {timeout});
}

// Presses `key` every `every` ms until the screen shows `text`.
export async function pressUntil(engine, key, text, {timeout = 30000, every = 150} = {}) {
  const until = Date.now() + timeout;
  for (;;) {
    try {
      await waitForText(engine, text, every);
      return;
    } catch {
      if (Date.now() > until) throw new Error(`the screen never showed ${text}:\n${await screen(engine)}`);
    }
    await engine.press(key);
  }
}

export async function typeLine(engine, text) {
  await engine.type(text);
  await engine.press('Enter');
}

// A line typed at a prompt, then Shift (which ends a pause and leaves
// nothing in the keyboard buffer) until the screen shows `text`.
export async function enter(engine, line, text, options) {
  await typeLine(engine, line);
  await pressUntil(engine, 'Shift', text, options);
}

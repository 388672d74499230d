// Runs in the page, measured in headless Chromium (the built site, as
// measure.mjs): a visit with a kept run, from the navigation to the offer
// ("Jatka peliä") drawn, and from the press of Enter on it to the continued
// screen drawn; and, with --journal, the same for a journal file put in the
// site's storage (the whole game replayed before its screen comes).
//
//   node web/bench/runs.mjs [--loads N] [--journal FILE]
import {readFileSync} from 'node:fs';
import {launch, requireSite, serve, startGame, waitForText} from '../tests/lib.mjs';

const args = process.argv.slice(2);
const option = (name) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? args[i + 1] : null;
};
const LOADS = Number(option('loads') || 10);
const journalFile = option('journal');
requireSite();

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const figure = (xs) => `${median(xs).toFixed(1)} ms (min ${Math.min(...xs).toFixed(1)}, max ${Math.max(...xs).toFixed(1)})`;

// The journal's header names the game's version: a file of another one is
// given this page's, so that it replays here.
function asThisVersion(bytes, version) {
  const length = bytes[4];
  const v = new TextEncoder().encode(version);
  return Uint8Array.from([...bytes.subarray(0, 4), v.length, ...v, ...bytes.subarray(5 + length)]);
}

const server = await serve();
const b = await launch({keepRuns: true});
const page = await b.context.newPage();
page.on('pageerror', (e) => console.error('page error', e.message));
await page.goto(server.url);
await waitForText(page, 'Anna nimesi:');
// The run kept for each visit: the journal file's (a whole game's ends as it
// is continued, and is forgotten), or the game played here to the yard.
let keep = async () => {};
if (journalFile) {
  const version = readFileSync(new URL('../../CMakeLists.txt', import.meta.url), 'utf8')
    .match(/project\(vorskala VERSION ([0-9.]+)/)[1];
  const b64 = Buffer.from(asThisVersion(new Uint8Array(readFileSync(journalFile)), version)).toString('base64');
  keep = () => page.evaluate((j) => localStorage.setItem('vorskala-ajo', JSON.stringify({format: 1, journal: j})), b64);
} else {
  await startGame(page);
}

const offered = [], continued = [];
let shown = '';
for (let i = 0; i < LOADS; ++i) {
  await keep();
  await page.reload();
  // Both moments on the page's clock (from the navigation), at the frame that shows them.
  offered.push(await page.evaluate(() => new Promise((ok) => {
    const look = () => (document.getElementById('offer').hidden ? requestAnimationFrame(look) : ok(performance.now()));
    look();
  })));
  await page.evaluate(() => {
    window.pressedAt = null;
    addEventListener('keydown', (e) => { window.pressedAt = e.timeStamp; }, {capture: true, once: true});
  });
  await page.keyboard.press('Enter');
  const {ms, screen} = await page.evaluate(() => new Promise((ok) => {
    const look = () => {
      if (window.pressedAt !== null && (window.vorskala.rows().join('').trim() !== '' || window.vorskala.ended))
        ok({ms: performance.now() - window.pressedAt, screen: window.vorskala.rows().join('\n')});
      else requestAnimationFrame(look);
    };
    look();
  }));
  continued.push(ms);
  shown = screen;
}
console.log(`navigation to the offer drawn, median of ${LOADS}: ${figure(offered)}`);
console.log(`Enter on "Jatka peliä" to the continued screen drawn: ${figure(continued)}`);
console.log(`load to the continued screen (the two medians): ${(median(offered) + median(continued)).toFixed(1)} ms`);
console.error(shown.split('\n').filter((r) => r.trim()).slice(0, 6).join('\n'));
await b.close();
await server.close();

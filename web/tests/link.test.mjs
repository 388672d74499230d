// The share link's codec in node (whose CompressionStream is the browsers'
// web API): a journal round trip, and a link as outside input: every length,
// character and unpacked size out of bounds refused with a LinkError, and
// thousands of links cut, altered and made up refused or unpacked within the
// bounds, none of them throwing anything else.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {decodeFragment, encodeFragment, linkFor, LinkError, MAX_FRAGMENT, MAX_JOURNAL, PREFIX}
  from '../page/link.js';

const bytes = (n, seed = 1) => {
  const out = new Uint8Array(n);
  let x = seed;
  for (let i = 0; i < n; ++i) {
    x = (x * 1103515245 + 12345) >>> 0;
    out[i] = (x >>> 16) % 7 === 0 ? x >>> 24 : i % 31;  // compressible, not uniform
  }
  return out;
};

async function refused(fragment) {
  try {
    await decodeFragment(fragment);
  } catch (err) {
    assert.ok(err instanceof LinkError, `${err}`);
    return err.kind;
  }
  return null;
}

test('a journal goes into a link and comes back the same', async () => {
  for (const n of [0, 1, 100, 5000, MAX_JOURNAL]) {
    const journal = bytes(n, n + 1);
    const fragment = await encodeFragment(journal);
    assert.match(fragment.slice(PREFIX.length), /^[A-Za-z0-9_-]*$/);
    if (n) assert.deepEqual(await decodeFragment(fragment), journal);
  }
  const link = await linkFor(bytes(10), 'https://example.org/peli/?measure#old');
  assert.ok(link.startsWith(`https://example.org/peli/${PREFIX}`), link);
});

test('links out of bounds: each refused for what it is', async () => {
  const good = await encodeFragment(bytes(3000));
  const cases = [
    ['empty', PREFIX, 'damaged'],
    ['a megabyte', PREFIX + 'A'.repeat(1 << 20), 'long'],
    ['one past the length', PREFIX + 'A'.repeat(MAX_FRAGMENT + 1), 'long'],
    ['markup', `${PREFIX}<img src=x onerror=alert(1)>`, 'damaged'],
    ['escaped markup', `${PREFIX}%3Cscript%3E`, 'damaged'],
    ['padding', `${good}==`, 'damaged'],
    ['a lone last character', `${good.slice(0, PREFIX.length + 4 * 10)}A`, 'damaged'],
    ['cut short', good.slice(0, good.length - 7), 'damaged'],
    ['not deflate', PREFIX + 'AAAAAAAA', 'damaged'],
    // Zeros pack tightly: a short link that unpacks to far too much.
    ['a bomb', await encodeFragment(new Uint8Array(MAX_JOURNAL + 1)), 'heavy'],
  ];
  for (const [what, fragment, kind] of cases) assert.equal(await refused(fragment), kind, what);
});

test('thousands of links cut, altered and made up: refused or within the bounds', async () => {
  const good = await encodeFragment(bytes(4000, 7));
  const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_<>"&%#=+/ ';
  let x = 42;
  const rand = (n) => {
    x = (x * 1103515245 + 12345) >>> 0;
    return (x >>> 8) % n;
  };
  const body = good.slice(PREFIX.length);
  for (let i = 0; i < 3000; ++i) {
    let s = body;
    const edits = 1 + rand(4);
    for (let e = 0; e < edits; ++e) {
      const at = rand(s.length + 1);
      const op = rand(4);
      if (op === 0) s = s.slice(0, at);                                                   // cut
      else if (op === 1) s = s.slice(0, at) + alphabet[rand(alphabet.length)] + s.slice(at + 1);  // altered
      else if (op === 2) s = s.slice(0, at) + alphabet[rand(alphabet.length)] + s.slice(at);      // inserted
      else s = s.slice(0, at) + s.slice(at + 1 + rand(20));                                // a piece lost
    }
    try {
      const out = await decodeFragment(PREFIX + s);
      assert.ok(out.length <= MAX_JOURNAL);
    } catch (err) {
      assert.ok(err instanceof LinkError, `${err} for ${s.slice(0, 40)}`);
    }
  }
});

// The share link of a journal file, as the page makes it ("Jaa"): the
// journal's bytes, packed, and the link's length for a site's address.
//
//   node web/bench/link.mjs JOURNAL [--base https://example.org/vorskala/]
import {readFileSync} from 'node:fs';
import {linkFor, MAX_FRAGMENT, PREFIX} from '../page/link.js';

const args = process.argv.slice(2);
const at = args.indexOf('--base');
const base = at >= 0 ? args.splice(at, 2)[1] : 'https://example.org/vorskala/';
if (args.length !== 1) {
  console.error('usage: node web/bench/link.mjs JOURNAL [--base URL]');
  process.exit(2);
}
const journal = new Uint8Array(readFileSync(args[0]));
const link = await linkFor(journal, base);
const fragment = link.length - link.indexOf(PREFIX) - PREFIX.length;
console.log(`journal ${journal.length} bytes; packed in the fragment ${fragment} characters ` +
            `(${Math.round((fragment * 3) / 4)} bytes, at most ${MAX_FRAGMENT} characters taken)`);
console.log(`link ${link.length} characters with ${base}`);

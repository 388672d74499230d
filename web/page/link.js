// A run as a link: the journal's bytes compressed (deflate-raw) and written
// in base64url into the address's fragment, which no browser sends to the
// server. A link is outside input: its length, its characters and what it
// unpacks to are bounded before anything of it reaches the game, and every
// fault is a LinkError whose message is what the player is told.

export const PREFIX = '#toisto=';
// A whole winning game is a few kilobytes of journal; these leave it room
// many times over and keep what a hostile link can cost small.
export const MAX_FRAGMENT = 64 * 1024;   // characters after the prefix
export const MAX_JOURNAL = 256 * 1024;   // bytes once unpacked

export const MESSAGES = {
  long: 'Linkki on liian pitkä ollakseen pelin linkki, joten sitä ei toisteta.',
  damaged: 'Linkki on katkennut tai muuttunut matkalla, joten peliä ei voi toistaa.',
  version: 'Linkin peli on pelattu pelin toisella versiolla, eikä tämä versio voi toistaa sitä.',
  different: 'Linkin peli ei toistu samanlaisena kuin se pelattiin, joten sitä ei toisteta.',
  heavy: 'Linkin peli on liian suuri toistettavaksi.',
};

export class LinkError extends Error {
  constructor(kind) {
    super(MESSAGES[kind] || MESSAGES.damaged);
    this.kind = kind in MESSAGES ? kind : 'damaged';
  }
}

// The whole of `stream`, or a LinkError once it passes `limit` bytes.
async function readAll(stream, limit) {
  const reader = stream.getReader();
  const parts = [];
  let size = 0;
  for (;;) {
    const {done, value} = await reader.read();
    if (done) break;
    size += value.length;
    if (size > limit) {
      reader.cancel().catch(() => {});
      throw new LinkError('heavy');
    }
    parts.push(value);
  }
  const out = new Uint8Array(size);
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

function through(bytes, transform) {
  const writer = transform.writable.getWriter();
  // Errors surface on the readable side; the writer's own are the same fault.
  writer.write(bytes).catch(() => {});
  writer.close().catch(() => {});
  return transform.readable;
}

function toBase64Url(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) throw new LinkError('damaged');
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// The fragment (prefix included) that carries `journal`.
export async function encodeFragment(journal) {
  const packed = await readAll(through(journal, new CompressionStream('deflate-raw')), Infinity);
  return PREFIX + toBase64Url(packed);
}

// The address of the page with `journal` in its fragment.
export async function linkFor(journal, base = location.href) {
  const url = new URL(base);
  url.hash = '';
  url.search = '';
  return url.href.replace(/#$/, '') + (await encodeFragment(journal));
}

export const isLink = (hash) => typeof hash === 'string' && hash.startsWith(PREFIX);

// The journal a fragment carries; a LinkError if it cannot be one. Its size
// is checked before it is read, and the unpacking stops at MAX_JOURNAL.
export async function decodeFragment(hash) {
  if (!isLink(hash)) throw new LinkError('damaged');
  if (hash.length - PREFIX.length > MAX_FRAGMENT) throw new LinkError('long');
  const packed = fromBase64Url(hash.slice(PREFIX.length));
  if (!packed.length) throw new LinkError('damaged');
  try {
    return await readAll(through(packed, new DecompressionStream('deflate-raw')), MAX_JOURNAL);
  } catch (err) {
    if (err instanceof LinkError) throw err;
    throw new LinkError('damaged');  // not deflate, or cut short
  }
}

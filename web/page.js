// The page's half of the browser edition: draws the game's 80x25 screen on a
// canvas, hands key presses to the game (as the progressive keyboard
// protocol's sequences, which the game's key decoder reads), plays the
// speaker's notes through Web Audio, and exposes the screen read-only as
// window.vorskala for tests and assistive tools.
'use strict';

(function () {
  const ROWS = 25, COLS = 80;
  // The 16 colours of the PC text console.
  const PALETTE = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
                   '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];
  const END_LINE = 'Peli päättyi — lataa sivu uudelleen pelataksesi uudestaan';
  const measuring = new URLSearchParams(location.search).has('measure');

  const $ = (id) => document.getElementById(id);
  const screenBox = $('screen'), base = $('base'), blinkLayer = $('blink'), cursorBox = $('cursor');
  const keys = $('keys'), statusLine = $('status'), readerText = $('reader-text');
  const soundButton = $('sound'), readerBox = $('reader');
  const baseCtx = base.getContext('2d', {alpha: false});
  const blinkCtx = blinkLayer.getContext('2d');

  // ---- the screen ----

  let glyphs = null;                       // CP437 byte -> code point, from the game's own table
  const shown = new Uint8Array(ROWS * COLS * 2);  // what is drawn: code, attribute
  let cursor = null;                       // {row, col} or null
  let ended = false;
  let cellW = 8, cellH = 16, dpr = 1;      // device pixels of one cell
  let font = null;                         // text metrics for the current size
  const patterns = new Map();

  const isBlank = (ch) => ch === 0x20 || ch === 0x00 || ch === 0xff;
  const charOf = (ch) => (isBlank(ch) ? ' ' : String.fromCodePoint(glyphs ? glyphs[ch] : ch));

  // Box drawing, CP437 0xB3-0xDA: the arms up, right, down, left; 1 single, 2 double.
  const BOX = {
    0xb3: '1010', 0xb4: '1011', 0xb5: '1012', 0xb6: '2021', 0xb7: '0021', 0xb8: '0012', 0xb9: '2022',
    0xba: '2020', 0xbb: '0022', 0xbc: '2002', 0xbd: '2001', 0xbe: '1002', 0xbf: '0011', 0xc0: '1100',
    0xc1: '1101', 0xc2: '0111', 0xc3: '1110', 0xc4: '0101', 0xc5: '1111', 0xc6: '1210', 0xc7: '2120',
    0xc8: '2200', 0xc9: '0220', 0xca: '2202', 0xcb: '0222', 0xcc: '2220', 0xcd: '0202', 0xce: '2222',
    0xcf: '1202', 0xd0: '2101', 0xd1: '0212', 0xd2: '0121', 0xd3: '2100', 0xd4: '1200', 0xd5: '0210',
    0xd6: '0120', 0xd7: '2121', 0xd8: '1212', 0xd9: '1001', 0xda: '0110',
  };

  function fitScreen() {
    // The largest whole cell that fits, in the 4:3 shape of the PC screen
    // (a cell 5:12, as 9x16 pixels on a 4:3 monitor).
    const bar = $('top').getBoundingClientRect().height + statusLine.getBoundingClientRect().height;
    const availW = Math.max(80, document.documentElement.clientWidth - 8);
    const availH = Math.max(50, window.innerHeight - bar - 8);
    let h = Math.max(2, Math.floor(availH / ROWS)), w;
    for (; h > 2; --h) {
      w = Math.max(1, Math.round(h * 5 / 12));
      if (w * COLS <= availW) break;
    }
    w = Math.max(1, Math.round(h * 5 / 12));
    if (w * COLS > availW) w = Math.max(1, Math.floor(availW / COLS));
    dpr = window.devicePixelRatio || 1;
    cellW = Math.max(1, Math.round(w * dpr));
    cellH = Math.max(2, Math.round(h * dpr));
    for (const c of [base, blinkLayer]) {
      c.width = cellW * COLS;
      c.height = cellH * ROWS;
      c.style.width = `${(cellW * COLS) / dpr}px`;
      c.style.height = `${(cellH * ROWS) / dpr}px`;
    }
    screenBox.style.width = base.style.width;
    screenBox.style.height = base.style.height;
    measureFont();
    patterns.clear();
    drawAll();
  }

  function measureFont() {
    // Text glyphs: as wide as the cell allows, stretched to the cell's height.
    const family = '"DejaVu Sans Mono", "Liberation Mono", "Cascadia Mono", Menlo, Consolas, monospace';
    let size = cellW / 0.6;
    baseCtx.font = `${size}px ${family}`;
    const m = baseCtx.measureText('M');
    size = (size * cellW) / Math.max(1, m.width);  // an advance of exactly one cell
    baseCtx.font = `${size}px ${family}`;
    const mm = baseCtx.measureText('Mg');
    const ascent = mm.fontBoundingBoxAscent || size * 0.8, descent = mm.fontBoundingBoxDescent || size * 0.2;
    const stretch = Math.max(1, (cellH * 0.96) / (ascent + descent));
    font = {css: `${size}px ${family}`, stretch, baseline: (cellH * 0.02) / stretch + ascent};
  }

  function shade(ctx, ch, fg) {
    // The three shades as the PC's: a quarter, half or three quarters of a
    // checker of the cell's own pixels.
    const key = `${ch}/${fg}/${cellH}`;
    let p = patterns.get(key);
    if (!p) {
      const u = Math.max(1, Math.round(cellH / 16));
      const tile = document.createElement('canvas');
      tile.width = tile.height = 2 * u;
      const t = tile.getContext('2d');
      t.fillStyle = PALETTE[fg];
      const dots = ch === 0xb0 ? [[0, 0]] : ch === 0xb1 ? [[0, 0], [1, 1]] : [[0, 0], [1, 1], [1, 0]];
      for (const [x, y] of dots) t.fillRect(x * u, y * u, u, u);
      p = baseCtx.createPattern(tile, 'repeat');
      patterns.set(key, p);
    }
    return p;
  }

  function drawBox(ctx, arms, x, y) {
    const t = Math.max(1, Math.round(cellW / 8)), d = Math.max(t, Math.round(cellW / 5));
    const cx = x + Math.floor(cellW / 2) - Math.floor(t / 2), cy = y + Math.floor(cellH / 2) - Math.floor(t / 2);
    const [up, right, down, left] = [...arms].map(Number);
    const vDouble = up === 2 || down === 2, hDouble = left === 2 || right === 2;
    // Horizontal arms: for each line (at -d and +d when double), where it
    // meets the vertical ones.
    const hLines = (arm, side) => {
      if (!arm) return;
      const offsets = arm === 2 ? [-d, d] : [0];
      for (const o of offsets) {
        let reach;  // how far past the centre the line runs towards the other side
        if (arm === 2) {
          const sameSide = o < 0 ? up : down;
          reach = sameSide === 2 ? -d : vDouble ? d : 0;
        } else {
          reach = vDouble ? -d : 0;  // to the nearest vertical line, or the centre
        }
        if (side < 0) {
          const end = Math.min(x + cellW, cx + reach + t);
          ctx.fillRect(x, cy + o, Math.max(0, end - x), t);
        } else {
          const start = Math.max(x, cx - reach);
          ctx.fillRect(start, cy + o, Math.max(0, x + cellW - start), t);
        }
      }
    };
    const vLines = (arm, side) => {
      if (!arm) return;
      const offsets = arm === 2 ? [-d, d] : [0];
      for (const o of offsets) {
        let reach;
        if (arm === 2) {
          const sameSide = o < 0 ? left : right;
          reach = sameSide === 2 ? -d : hDouble ? d : 0;
        } else {
          reach = hDouble ? -d : 0;
        }
        if (side < 0) {
          const end = Math.min(y + cellH, cy + reach + t);
          ctx.fillRect(cx + o, y, t, Math.max(0, end - y));
        } else {
          const start = Math.max(y, cy - reach);
          ctx.fillRect(cx + o, start, t, Math.max(0, y + cellH - start));
        }
      }
    };
    hLines(left, -1);
    hLines(right, 1);
    vLines(up, -1);
    vLines(down, 1);
  }

  function drawGlyph(ctx, ch, fg, x, y) {
    ctx.fillStyle = PALETTE[fg];
    const halfW = Math.round(cellW / 2), halfH = Math.round(cellH / 2);
    switch (ch) {
      case 0xdb: ctx.fillRect(x, y, cellW, cellH); return;
      case 0xdc: ctx.fillRect(x, y + halfH, cellW, cellH - halfH); return;
      case 0xdf: ctx.fillRect(x, y, cellW, halfH); return;
      case 0xdd: ctx.fillRect(x, y, halfW, cellH); return;
      case 0xde: ctx.fillRect(x + halfW, y, cellW - halfW, cellH); return;
      case 0xb0: case 0xb1: case 0xb2:
        ctx.save();
        ctx.translate(x, y);  // the checker lines up with every cell
        ctx.fillStyle = shade(ctx, ch, fg);
        ctx.fillRect(0, 0, cellW, cellH);
        ctx.restore();
        return;
      default: break;
    }
    if (BOX[ch]) {
      drawBox(ctx, BOX[ch], x, y);
      return;
    }
    ctx.save();
    ctx.beginPath();
    ctx.rect(x, y, cellW, cellH);
    ctx.clip();
    ctx.font = font.css;
    ctx.textBaseline = 'alphabetic';
    ctx.textAlign = 'center';
    ctx.setTransform(1, 0, 0, font.stretch, x + cellW / 2, y);
    ctx.fillText(charOf(ch), 0, font.baseline);
    ctx.restore();
  }

  let blinking = 0;  // blinking glyphs on the screen; the animation runs only while there are any
  const blinks = (i) => (shown[2 * i + 1] & 0x80) !== 0 && !isBlank(shown[2 * i]);

  function drawCell(i) {
    const ch = shown[2 * i], attr = shown[2 * i + 1];
    const fg = attr & 15, bg = (attr >> 4) & 7, blink = (attr & 0x80) !== 0;
    const x = (i % COLS) * cellW, y = Math.floor(i / COLS) * cellH;
    baseCtx.fillStyle = PALETTE[bg];
    baseCtx.fillRect(x, y, cellW, cellH);
    blinkCtx.clearRect(x, y, cellW, cellH);
    if (isBlank(ch)) return;
    // Blinking text lives on its own layer, which the page's animation turns
    // on and off: no timer of ours wakes for it.
    drawGlyph(blink ? blinkCtx : baseCtx, ch, fg, x, y);
  }

  function placeCursor() {
    if (!cursor) {
      cursorBox.hidden = true;
      return;
    }
    const i = (cursor.row - 1) * COLS + (cursor.col - 1);
    const fg = shown[2 * i + 1] & 15;
    // The PC's underline cursor: two of the sixteen lines, near the bottom.
    const w = cellW / dpr, h = cellH / dpr;
    cursorBox.hidden = false;
    cursorBox.style.left = `${(cursor.col - 1) * w}px`;
    cursorBox.style.top = `${(cursor.row - 1) * h + (h * 13) / 16}px`;
    cursorBox.style.width = `${w}px`;
    cursorBox.style.height = `${Math.max(1, (h * 2) / 16)}px`;
    cursorBox.style.background = PALETTE[fg];
  }

  function drawAll() {
    for (let i = 0; i < ROWS * COLS; ++i) drawCell(i);
    placeCursor();
  }

  function countBlinking() {
    blinkLayer.classList.toggle('blinking', blinking > 0);
  }

  // Measuring (?measure in the address): key-to-echo times, the first frame.
  let keyTime = -1, presented = false;
  const latencies = [];

  function present(ptr, row, col, visible) {
    const cells = Module.HEAPU8.subarray(ptr, ptr + ROWS * COLS * 2);
    for (let i = 0; i < ROWS * COLS; ++i) {
      if (cells[2 * i] === shown[2 * i] && cells[2 * i + 1] === shown[2 * i + 1]) continue;
      blinking -= blinks(i);
      shown[2 * i] = cells[2 * i];
      shown[2 * i + 1] = cells[2 * i + 1];
      blinking += blinks(i);
      drawCell(i);
    }
    countBlinking();
    cursor = visible ? {row, col} : null;
    placeCursor();
    if (measuring) {
      if (!presented) performance.mark('vorskala-first-present');
      if (keyTime >= 0) {
        // Key event to the cells drawn, and to the frame that shows them.
        const from = keyTime;
        latencies.push({drawn: performance.now() - from});
        requestAnimationFrame(() => { latencies[latencies.length - 1].frame = performance.now() - from; });
        keyTime = -1;
      }
    }
    presented = true;
    if (readerOn) scheduleReader();
  }

  function rows() {
    const out = [];
    for (let r = 0; r < ROWS; ++r) {
      let s = '';
      for (let c = 0; c < COLS; ++c) s += charOf(shown[2 * (r * COLS + c)]);
      out.push(s);
    }
    return out;
  }

  // ---- the screen reader's text ----

  let readerOn = false, readerTimer = 0;
  function scheduleReader() {
    if (readerTimer) return;
    readerTimer = setTimeout(() => {
      readerTimer = 0;
      readerText.textContent = rows().map((r) => r.trimEnd()).join('\n').trimEnd();
    }, 200);
  }
  readerBox.addEventListener('change', () => {
    readerOn = readerBox.checked;
    readerText.classList.toggle('visually-hidden', !readerOn);
    readerText.hidden = !readerOn;
    if (readerOn) scheduleReader();
    keys.focus();
  });

  // ---- keys ----

  let input = [];  // bytes for the game, whole key presses only
  let waiter = null, waitTimer = 0;
  const MAX_INPUT = 1 << 16;

  function wake() {
    if (waitTimer) clearTimeout(waitTimer);
    waitTimer = 0;
    const w = waiter;
    waiter = null;
    if (w) w();
  }

  function wait(ms) {
    return new Promise((resolve) => {
      if (input.length || ended) {
        resolve();
        return;
      }
      waiter = resolve;
      if (ms >= 0) waitTimer = setTimeout(wake, ms);
    });
  }

  function takeInput(ptr, capacity) {
    const n = Math.min(capacity, input.length);
    if (!n) return 0;
    Module.HEAPU8.set(input.slice(0, n), ptr);
    input = input.slice(n);
    return n;
  }

  const encoder = new TextEncoder();
  function send(text) {
    if (ended) return;
    const bytes = encoder.encode(text);
    if (input.length + bytes.length > MAX_INPUT) return;
    for (const b of bytes) input.push(b);
    wake();
  }

  // The keyboard protocol's modifier parameter: 1 + Shift 1, Alt 2, Ctrl 4,
  // Caps Lock 64, Num Lock 128.
  function modifiers(e, altGraph) {
    let m = 0;
    if (e.shiftKey) m |= 1;
    if (e.altKey && !altGraph) m |= 2;
    if (e.ctrlKey && !altGraph) m |= 4;
    if (e.getModifierState && e.getModifierState('CapsLock')) m |= 64;
    if (e.getModifierState && e.getModifierState('NumLock')) m |= 128;
    return m + 1;
  }

  const CSI = '\x1b[';
  const FUNCTIONAL = {
    Enter: [13, 'u'], Tab: [9, 'u'], Backspace: [127, 'u'], Escape: [27, 'u'],
    ArrowUp: [1, 'A'], ArrowDown: [1, 'B'], ArrowRight: [1, 'C'], ArrowLeft: [1, 'D'],
    Home: [1, 'H'], End: [1, 'F'], Insert: [2, '~'], Delete: [3, '~'], PageUp: [5, '~'], PageDown: [6, '~'],
    F1: [11, '~'], F2: [12, '~'], F3: [13, '~'], F4: [14, '~'], F6: [17, '~'], F7: [18, '~'],
    F8: [19, '~'], F9: [20, '~'], F10: [21, '~'],
  };
  // Lone modifier keys, by the key's place (left and right differ).
  const MODIFIER_CODES = {
    ShiftLeft: 57441, ControlLeft: 57442, AltLeft: 57443, MetaLeft: 57444,
    ShiftRight: 57447, ControlRight: 57448, AltRight: 57449, MetaRight: 57450,
    CapsLock: 57358, ScrollLock: 57359, NumLock: 57360,
  };

  // The key's own character, whatever Shift, Caps Lock, Alt or Ctrl make of it.
  function baseKey(e) {
    const m = /^Key([A-Z])$/.exec(e.code) || /^Digit([0-9])$/.exec(e.code);
    if (m) return m[1].toLowerCase().codePointAt(0);
    if (e.key.length === 1 || [...e.key].length === 1) return e.key.toLowerCase().codePointAt(0);
    return -1;
  }

  // The sequence for one key press, or null for a key the browser keeps.
  function encode(e) {
    if (e.isComposing || e.keyCode === 229 || e.key === 'Process' || e.key === 'Unidentified' || e.key === 'Dead')
      return null;
    if (e.metaKey) return null;                          // the system's and browser's own shortcuts
    if (e.key === 'F5' || e.key === 'F11' || e.key === 'F12') return null;  // reload, full screen, tools
    if (e.ctrlKey && e.shiftKey && /^Key[IJC]$/.test(e.code)) return null;  // the developer tools
    if (e.ctrlKey && !e.altKey && e.code === 'KeyV') return null;  // paste: the text comes as input
    const altGraph = e.getModifierState && e.getModifierState('AltGraph') && e.key.length === 1;
    const mods = modifiers(e, altGraph);
    if (MODIFIER_CODES[e.code] || e.key === 'AltGraph' || e.key === 'Shift' || e.key === 'Control' ||
        e.key === 'Alt' || e.key === 'CapsLock' || e.key === 'NumLock') {
      const code = MODIFIER_CODES[e.code] || (e.key === 'AltGraph' ? 57453 : MODIFIER_CODES[`${e.key}Left`]);
      return code ? `${CSI}${code};${mods}u` : null;
    }
    const fn = FUNCTIONAL[e.key];
    if (fn) {
      const [n, final] = fn;
      if (final === 'u') return `${CSI}${n};${mods}u`;
      return mods === 1 ? `${CSI}${n}${final}` : `${CSI}${n};${mods}${final}`;
    }
    if ([...e.key].length !== 1) return null;            // media keys and the like
    const typed = e.key.codePointAt(0);
    if ((e.altKey || e.ctrlKey) && !altGraph) {
      const code = baseKey(e);
      return code > 0 ? `${CSI}${code};${mods}u` : null;
    }
    const code = baseKey(e);
    return `${CSI}${code > 0 ? code : typed};${mods};${typed}u`;
  }

  function unlockAudio() {
    if (!actx) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      try {
        actx = new Context();
      } catch (err) {
        return;  // no sound device: silence, the timing stays the game's
      }
      master = actx.createGain();
      master.gain.value = soundOn ? VOLUME : 0;
      master.connect(actx.destination);
    }
    if (actx.state === 'suspended') actx.resume().catch(() => {});
  }

  keys.addEventListener('keydown', (e) => {
    // Audio starts after the key is handed over (the press still counts as
    // the gesture that allows it): making the context takes tens of ms.
    if (!actx || actx.state !== 'running') setTimeout(unlockAudio, 0);
    const seq = encode(e);
    if (seq === null) return;
    e.preventDefault();
    if (measuring && keyTime < 0) keyTime = e.timeStamp;
    send(seq);
  });

  // Input methods, dead keys and on-screen keyboards give text, not keys.
  keys.addEventListener('input', (e) => {
    // A composition's text comes whole with its end.
    if (e.isComposing || e.inputType === 'insertCompositionText') return;
    if (e.inputType === 'insertLineBreak') send(`${CSI}13;1u`);
    else if (e.inputType === 'deleteContentBackward') send(`${CSI}127;1u`);
    else if (e.data) send(e.data);
    else if (keys.value) send(keys.value);  // a paste: typed, as a terminal types it
    keys.value = '';
  });
  keys.addEventListener('compositionend', (e) => {
    if (e.data) send(e.data);
    keys.value = '';
  });

  const focusKeys = () => keys.focus({preventScroll: true});
  screenBox.addEventListener('pointerdown', () => {
    unlockAudio();
    setTimeout(focusKeys, 0);
  });
  window.addEventListener('focus', focusKeys);

  // ---- sound ----

  const VOLUME = 0.25;  // a quarter of full scale, as the terminal edition's
  let actx = null, master = null, soundOn = true;
  let offset = null;    // audio clock = performance clock / 1000 + offset
  const active = new Set();
  const scheduled = [];
  const MAX_NOTES = 4096;

  let lastEnd = -Infinity;  // audio time the last scheduled note ends
  function anchor() {
    // Fixed while tunes follow one another, so their notes keep their exact
    // distances; taken again after a second of silence, so the two clocks
    // never drift apart over a long game.
    if (offset === null || actx.currentTime > lastEnd + 1) offset = actx.currentTime - performance.now() / 1000;
    return offset;
  }

  function note(frequency, startMs, soundingMs) {
    // Audio starts with the first key press: a note due before it is skipped.
    if (!actx || actx.state !== 'running') return;
    const start = startMs / 1000 + anchor(), length = soundingMs / 1000;
    if (start + length <= actx.currentTime) return;
    const osc = actx.createOscillator();
    osc.type = 'square';
    osc.frequency.value = frequency;
    osc.connect(master);
    osc.start(start);
    osc.stop(start + length);
    active.add(osc);
    osc.onended = () => {
      active.delete(osc);
      osc.disconnect();
    };
    lastEnd = Math.max(lastEnd, start + length);
    scheduled.push({frequency, start, length});
    if (scheduled.length > MAX_NOTES) scheduled.splice(0, scheduled.length - MAX_NOTES);
  }

  function stopSound(atMs) {
    if (!actx) return;
    const at = Math.max(actx.currentTime, atMs / 1000 + (offset === null ? 0 : offset));
    for (const osc of active) {
      try {
        osc.stop(at);
      } catch (err) { /* already stopped */ }
    }
  }

  let lastBeep = -1e9;
  function beep() {
    if (!actx || actx.state !== 'running' || !soundOn) return;
    const now = performance.now();
    if (now - lastBeep < 100) return;  // a flood of refused keys stays one beep
    lastBeep = now;
    const osc = actx.createOscillator();
    osc.type = 'square';
    osc.frequency.value = 750;
    osc.connect(master);
    osc.start();
    osc.stop(actx.currentTime + 0.1);
    osc.onended = () => osc.disconnect();
  }

  soundButton.addEventListener('click', () => {
    soundOn = !soundOn;
    soundButton.textContent = soundOn ? 'Ääni: päällä' : 'Ääni: pois';
    soundButton.setAttribute('aria-pressed', String(soundOn));
    unlockAudio();
    if (master) master.gain.value = soundOn ? VOLUME : 0;
    focusKeys();
  });

  // ---- the end ----

  function end(status, failure) {
    ended = true;
    statusLine.textContent = failure ? `${failure} — ${END_LINE}` : END_LINE;
    wake();
  }

  // ---- wiring ----

  window.Module = {
    page: {
      present,
      glyphs: (ptr) => {
        glyphs = Module.HEAPU32.slice(ptr / 4, ptr / 4 + 256);
      },
      wait,
      takeInput,
      beep,
      note,
      stopSound,
      ended: end,
    },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onAbort: (what) => end(1, `vorskala: ${what}`),
  };

  const api = {
    rows,
    cursor: () => (cursor ? {row: cursor.row, col: cursor.col} : null),
    cell: (row, col) => {
      if (!(row >= 1 && row <= ROWS && col >= 1 && col <= COLS)) return null;
      const i = (row - 1) * COLS + (col - 1), attr = shown[2 * i + 1];
      return {ch: charOf(shown[2 * i]), fg: attr & 15, bg: (attr >> 4) & 7, blink: (attr & 0x80) !== 0};
    },
    notes: () => scheduled.map((n) => ({...n})),
    get ended() { return ended; },
  };
  if (measuring) api.latencies = () => latencies.slice();
  Object.defineProperty(window, 'vorskala', {value: Object.freeze(api), writable: false});

  window.addEventListener('resize', fitScreen);
  fitScreen();
  focusKeys();
})();

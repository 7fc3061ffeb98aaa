// What the worker sends the page's console of the program's output
// (web/console_feed.js), under node: the beginning whole, then only ends,
// each after an exact count of what it leaves out, and messages in their
// place.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import test from 'node:test';
import vm from 'node:vm';
import { buildWeb } from './support.mjs';

globalThis.self = globalThis;
vm.runInThisContext(readFileSync(join(buildWeb, 'console_feed.js'), 'utf8'));
const { OutputWindow, counts } = globalThis.TabfuncConsoleFeed;
const encoder = new TextEncoder();

test('the output is sent as its beginning, then ends that follow exact counts of what they leave out', () => {
  // Pieces of ASCII, 2-, 3- and 4-byte characters, of every size against
  // a window of 30 bytes, and now and then a message on standard error.
  let seed = 7;
  const random = (n) => {
    seed = (seed * 16807) % 2147483647;
    return seed % n;
  };
  const words = ['line 1\n', 'é', '…', '😀', 'x', '\n'];
  const head = 40;
  const tail = 30;
  const sent = [];
  const window = new OutputWindow(head, tail, (fd, bytes, skipped) => sent.push({ fd, bytes, skipped }), 200);
  let input = []; // every byte, with its fd
  for (let piece = 0; piece < 400; ++piece) {
    const fd = random(10) === 0 ? 2 : 1;
    let text = '';
    for (let n = random(fd === 2 ? 4 : 30); n >= 0; --n) text += words[random(words.length)];
    const bytes = encoder.encode(text);
    const c = counts(bytes);
    // The window is handed views it must copy: the piece is overwritten.
    const view = new Uint8Array(bytes);
    window.write(fd, view, fd === 1 ? c.units : 0, fd === 1 ? c.lines : 0);
    view.fill(0);
    input = input.concat([...bytes].map((b) => [fd, b]));
    if (random(50) === 0) window.flush();
  }
  window.flush();

  // Each message is the input right after the part it says it leaves out.
  let at = 0;
  let headSent = 0;
  for (const { fd, bytes, skipped } of sent) {
    if (skipped.units > 0) {
      assert.ok(headSent >= head, 'nothing left out before the beginning is sent whole');
      const gap = { units: 0, lines: 0 };
      while (gap.units < skipped.units || (input[at][1] & 0xc0) === 0x80) {
        const c = counts([input[at][1]]);
        gap.units += c.units;
        gap.lines += c.lines;
        assert.equal(input[at][0], 1, 'only the output is left out, never a message');
        ++at;
      }
      assert.deepEqual(gap, skipped, 'the count of what is left out');
      assert.ok(bytes.length >= tail - 3, 'an end after a gap fills the window but for a character');
    }
    const expected = input.slice(at, at + bytes.length);
    assert.deepEqual(
      [...bytes],
      expected.map(([, b]) => b),
      'the bytes after the gap',
    );
    assert.ok(
      expected.every(([f]) => f === fd),
      'a message is sent alone, in its place',
    );
    if (fd === 1) headSent += bytes.length;
    at += bytes.length;
  }
  assert.equal(at, input.length, 'the output ends with what was last sent');
});

// The console's whole text gives way where the storage has no room for it:
// a file of it that takes fewer bytes than it is given is emptied, and
// nothing more is kept; held in memory, it takes none of that room, and a
// call to give way keeps it.
test("the console's whole text gives way to the files where the storage has no room", async () => {
  const { Transcript } = globalThis.TabfuncConsoleFeed;
  // A file of the page's private storage with room for `room` bytes.
  const onDisk = (room) => {
    const file = { bytes: new Uint8Array(0), closed: false };
    file.handle = {
      write(bytes, { at }) {
        const taken = Math.max(0, Math.min(bytes.length, room - at));
        const grown = new Uint8Array(Math.max(file.bytes.length, at + taken));
        grown.set(file.bytes);
        grown.set(bytes.subarray(0, taken), at);
        file.bytes = grown;
        return taken;
      },
      truncate(size) {
        file.bytes = file.bytes.slice(0, size);
      },
      flush() {},
      close() {
        file.closed = true;
      },
    };
    return file;
  };
  const text = async (blob) => (blob === null ? null : Buffer.from(await blob.arrayBuffer()).toString());
  const write = (t, s) => t.write(encoder.encode(s));
  for (const [what, room, giveWay, kept, dropped] of [
    ['a file with room', 100, false, 'abcdefgh', 0],
    ['a file with room, asked to give way', 100, true, null, 1],
    ['a file that fills up', 6, false, null, 1],
    ['in memory, asked to give way', null, true, 'abcdefgh', 0],
  ]) {
    let calls = 0;
    const t = new Transcript(() => ++calls);
    const file = room === null ? null : onDisk(room);
    if (file) {
      t.handle = file.handle;
      t.fileHandle = { getFile: async () => new Blob([file.bytes]) };
    }
    write(t, 'abcd');
    if (giveWay) assert.equal(t.giveWay(), file !== null, what);
    write(t, 'efgh');
    // Given way once, or held in memory: no more room to make.
    if (kept === null || file === null) assert.equal(t.giveWay(), false, what);
    assert.equal(await text(await t.blob()), kept, what);
    assert.equal(calls, dropped, what);
    if (file) {
      assert.equal(file.bytes.length, kept === null ? 0 : kept.length, `${what}: bytes left in the file`);
      assert.ok(file.closed, what);
    }
  }
});

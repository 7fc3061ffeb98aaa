// The page's files (web/chunked_files.js), in the module the page runs,
// loaded here under node, on disk (files of the private storage, here a
// stand-in with the same calls) or in pieces: every file operation the
// programs use gives the bytes a file of one array would, across the
// pieces' borders, and a file's storage goes back to the pool when the
// file is gone.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import test from 'node:test';
import vm from 'node:vm';
import { buildWeb } from './support.mjs';

// The module as the page's worker loads it: its scripts in the global
// scope, where a worker's `self` is.
globalThis.self = globalThis;
globalThis.location = { href: `file://${buildWeb}/` };
vm.runInThisContext(readFileSync(join(buildWeb, 'chunked_files.js'), 'utf8'));
vm.runInThisContext(readFileSync(join(buildWeb, 'tabfunc-web.js'), 'utf8'));
const { DiskFiles, install, partsOf, blobOf, lend, putFile } = globalThis.TabfuncChunkedFiles;
const wasmBinary = readFileSync(join(buildWeb, 'tabfunc-web.wasm'));

// A module whose files have pieces of 7 bytes, so that short files cross
// many borders; with `disk`, the files of that pool first.
async function smallPieces(disk = null) {
  const module = await globalThis.createTabfunc({ wasmBinary });
  install(module.FS, { pieceBytes: 7, disk });
  return module.FS;
}

// A file of the private storage through its synchronous access handle, as
// the browser gives it (read, write at a place, which past the end leaves
// zeros between, truncate to any size, getSize), with room for `room`
// bytes: a write or a truncation beyond it fails as the quota does.
class StandIn {
  constructor(room = Infinity) {
    this.bytes = new Uint8Array(0);
    this.room = room;
  }
  getSize() {
    return this.bytes.length;
  }
  truncate(size) {
    if (size > this.room) throw new DOMException('no room', 'QuotaExceededError');
    const next = new Uint8Array(size);
    next.set(this.bytes.subarray(0, size));
    this.bytes = next;
  }
  write(view, { at }) {
    if (at + view.length > this.room) throw new DOMException('no room', 'QuotaExceededError');
    if (at + view.length > this.bytes.length) this.truncate(at + view.length);
    this.bytes.set(new Uint8Array(view.buffer, view.byteOffset, view.length), at);
    return view.length;
  }
  read(view, { at }) {
    const part = this.bytes.subarray(at, at + view.length);
    new Uint8Array(view.buffer, view.byteOffset, view.length).set(part);
    return part.length;
  }
  flush() {}
  close() {}
}

// A pool of `count` such files; the browser's File of one is a Blob here.
function pool(count, room) {
  const entry = () => {
    const access = new StandIn(room);
    return { access, fileHandle: { getFile: async () => new Blob([access.bytes.slice()]) } };
  };
  return new DiskFiles(null, 'pool', Array.from({ length: count }, entry));
}

const bytes = (...values) => Uint8Array.from(values);
const range = (first, count) => Uint8Array.from({ length: count }, (_, i) => (first + i) % 256);
const joined = (parts) => Uint8Array.from(parts.flatMap((part) => [...part]));

for (const [storage, disk] of [
  ['in pieces', () => null],
  ['on disk', () => pool(1)],
]) test(`writes, reads, truncations and appends ${storage} give the bytes of one array`, async () => {
  const files = disk();
  const FS = await smallPieces(files);
  // A random sequence of what the programs do to a file, held against a
  // plain array; the same seed every run.
  // (mulberry32: its every bit varies, unlike a plain LCG's low bits).
  let seed = 12345;
  const random = (n) => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) % n;
  };
  let model = new Uint8Array(0);
  const stream = FS.open('/f', 'w+');
  for (let step = 0; step < 2000; ++step) {
    const kind = random(4);
    if (kind === 0) {
      // A write anywhere, past the end too, which leaves zeros between.
      const at = random(model.length + 10);
      const data = range(random(256), random(20) + 1);
      FS.write(stream, data, 0, data.length, at);
      const next = new Uint8Array(Math.max(model.length, at + data.length));
      next.set(model);
      next.set(data, at);
      model = next;
    } else if (kind === 1) {
      // A truncation shorter or longer: what grows reads zeros.
      const size = random(model.length + 15);
      FS.ftruncate(stream.fd, size);
      const next = new Uint8Array(size);
      next.set(model.subarray(0, Math.min(size, model.length)));
      model = next;
    } else if (kind === 2) {
      const at = random(model.length + 3);
      const length = random(25);
      const read = new Uint8Array(length);
      const count = FS.read(stream, read, 0, length, at);
      const expected = model.subarray(Math.min(at, model.length), Math.min(at + length, model.length));
      assert.deepEqual(read.subarray(0, count), expected, `step ${step}: read ${length} at ${at}`);
    } else {
      assert.equal(FS.stat('/f').size, model.length, `step ${step}: size`);
      if (files) {
        // The file on disk holds the bytes and nothing more.
        assert.deepEqual(files.entries[0].access.bytes, model, `step ${step}: the file on disk`);
      } else {
        assert.deepEqual(joined(partsOf(FS, '/f')), model, `step ${step}: the parts`);
      }
    }
  }
  FS.close(stream);
  assert.deepEqual(FS.readFile('/f'), model);

  // Appending goes to the end whatever the position.
  const appending = FS.open('/f', 'a');
  FS.write(appending, bytes(1, 2, 3), 0, 3);
  FS.close(appending);
  assert.deepEqual(FS.readFile('/f'), joined([model, bytes(1, 2, 3)]));
});

test('a file keeps its pieces through a rename, and its parts are views of them in order', async () => {
  const FS = await smallPieces();
  FS.writeFile('/new', range(0, 22));
  FS.rename('/new', '/table');
  assert.deepEqual(FS.readFile('/table'), range(0, 22));
  assert.deepEqual(
    partsOf(FS, '/table').map((part) => part.length),
    [7, 7, 7, 1],
  );
  // A file the length of whole pieces ends with a whole one, and an empty
  // file has no parts.
  FS.writeFile('/whole', range(5, 14));
  assert.deepEqual(
    partsOf(FS, '/whole').map((part) => part.length),
    [7, 7],
  );
  FS.writeFile('/empty', new Uint8Array(0));
  assert.deepEqual(partsOf(FS, '/empty'), []);
  // Replaced by putFile, from parts of any sizes.
  await putFile(FS, '/table', [bytes(9), range(0, 10), new Uint8Array(0), bytes(8, 8)]);
  assert.deepEqual(FS.readFile('/table'), joined([bytes(9), range(0, 10), bytes(8, 8)]));
});

test('a file on disk goes back to the pool when it has no name and no stream; with none left, a file lives in pieces', async () => {
  const files = pool(2);
  const FS = await smallPieces(files);
  // A table written beside the old one, then renamed over it, as the
  // program keeps a file: the old one's storage is free again.
  FS.writeFile('/table', range(0, 30));
  FS.writeFile('/table.new', range(3, 40));
  assert.equal(files.free.length, 0);
  FS.rename('/table.new', '/table');
  assert.equal(files.free.length, 1);
  assert.deepEqual(FS.readFile('/table'), range(3, 40));
  // Emptied and unlinked while open: free once the stream closes.
  const open = FS.open('/table', 'r');
  FS.unlink('/table');
  assert.equal(files.free.length, 1);
  const read = new Uint8Array(40);
  assert.equal(FS.read(open, read, 0, 40, 0), 40);
  assert.deepEqual(read, range(3, 40));
  FS.close(open);
  assert.equal(files.free.length, 2);
  assert.ok(files.entries.every((entry) => entry.access.getSize() === 0), 'a file back in the pool is empty');
  // Opened with O_TRUNC and left empty, a file takes none.
  FS.writeFile('/empty', new Uint8Array(0));
  assert.equal(files.free.length, 2);
  // Three files for a pool of two: the third in pieces, all three whole.
  FS.writeFile('/a', range(1, 20));
  FS.writeFile('/b', range(2, 20));
  FS.writeFile('/c', range(3, 20));
  assert.equal(files.free.length, 0);
  assert.deepEqual(partsOf(FS, '/c').map((part) => part.length), [7, 7, 6]);
  for (const [name, first] of [['/a', 1], ['/b', 2], ['/c', 3]]) assert.deepEqual(FS.readFile(name), range(first, 20));
  // As Blobs, the store's copies: from disk and from pieces alike.
  for (const [name, first] of [['/a', 1], ['/c', 3]]) {
    assert.deepEqual(new Uint8Array(await (await blobOf(FS, name)).arrayBuffer()), range(first, 20));
  }
});

test('a full disk says ENOSPC, and the file keeps what it took', async () => {
  const FS = await smallPieces(pool(1, 10));
  const stream = FS.open('/f', 'w');
  FS.write(stream, range(0, 8), 0, 8);
  assert.throws(() => FS.write(stream, range(0, 8), 0, 8), (error) => error.errno === 51);
  assert.throws(() => FS.ftruncate(stream.fd, 11), (error) => error.errno === 51);
  FS.close(stream);
  assert.deepEqual(FS.readFile('/f'), range(0, 8));
});

test('a file lent to another module is the same bytes there, and cannot be changed there', async () => {
  for (const files of [pool(1), null]) {
    const run = await smallPieces(files);
    const plot = await smallPieces(files);
    run.writeFile('/table', range(0, 25));
    lend(run, '/table', plot, '/table');
    assert.deepEqual(plot.readFile('/table'), range(0, 25));
    assert.equal(plot.stat('/table').size, 25);
    assert.throws(() => plot.writeFile('/table', range(0, 3)), (error) => error.errno === 63);
    // Gone from the borrower, the file stays the lender's.
    plot.unlink('/table');
    assert.deepEqual(run.readFile('/table'), range(0, 25));
  }
});

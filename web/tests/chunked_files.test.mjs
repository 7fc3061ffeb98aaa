// The page's files in pieces (web/chunked_files.js), in the module the
// page runs, loaded here under node: every file operation the programs use
// gives the bytes a file of one array would, across the pieces' borders.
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
const { install, partsOf, putFile } = globalThis.TabfuncChunkedFiles;
const wasmBinary = readFileSync(join(buildWeb, 'tabfunc-web.wasm'));

// A module whose files have pieces of 7 bytes, so that short files cross
// many borders.
async function smallPieces() {
  const module = await globalThis.createTabfunc({ wasmBinary });
  install(module.FS, 7);
  return module.FS;
}

const bytes = (...values) => Uint8Array.from(values);
const range = (first, count) => Uint8Array.from({ length: count }, (_, i) => (first + i) % 256);
const joined = (parts) => Uint8Array.from(parts.flatMap((part) => [...part]));

test('writes, reads, truncations and appends across the pieces give the bytes of one array', async () => {
  const FS = await smallPieces();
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
      assert.deepEqual(joined(partsOf(FS, '/f')), model, `step ${step}: the parts`);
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

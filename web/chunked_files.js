// The program's files, each in a file of the page's private storage (the
// origin private file system) held open through a synchronous access
// handle, or, where the browser gives a worker none, in memory as pieces
// of one size that are never moved.
//
// Emscripten's memory file system keeps a file in one array and, as the
// file grows, copies it into one an eighth larger: a 34 MB table written
// in large pieces passes through dozens of arrays, whose garbage outgrew
// the files themselves and whose copying took a quarter of the run. On
// disk, a million-point run's 120 MB of files cost the worker no memory
// at all, and the store copies them from disk to disk (a Blob of a file
// on disk), where a Blob made of memory stayed in the browser's processes
// until it was collected. In pieces, a file grows by one more piece at a
// time, and hands its pieces on as they are.
//
// install(FS, {pieceBytes, disk}) gives every regular file of that
// module's memory file system this storage, from then on: call it before
// any file is made. What the file system offers is unchanged (read, write
// at any place, truncate, grow with zeros), except mmap, which neither
// program uses; a file on disk that finds no room fails with ENOSPC, as a
// full disk does.
self.TabfuncChunkedFiles = (() => {
  const defaultPieceBytes = 1 << 20;
  // The file system's error numbers (WASI's, as emscripten's libc has them).
  const ENODEV = 43;
  const ENOSPC = 51;
  const EPERM = 63;

  // Files of the page's private storage for a module's files to live in,
  // each held open through a synchronous access handle. A file is made
  // synchronously, and such a handle is only had asynchronously, so the
  // handles are opened before the programs run; once all are taken, a new
  // file lives in pieces. Each worker has a folder of its own, removed when
  // it is done; a folder left by a worker that was stopped is removed by
  // the next, unless its files are still held open (another tab's run).
  class DiskFiles {
    static folder = 'scratch';

    // A pool of `count` files; null where the browser gives none.
    static async open(count) {
      try {
        const root = await navigator.storage.getDirectory();
        const scratch = await root.getDirectoryHandle(this.folder, { create: true });
        await this.tidy(scratch);
        const name = crypto.randomUUID();
        const folder = await scratch.getDirectoryHandle(name, { create: true });
        const entries = await Promise.all(
          Array.from({ length: count }, async (_, i) => {
            const fileHandle = await folder.getFileHandle(`${i}`, { create: true });
            return { fileHandle, access: await fileHandle.createSyncAccessHandle() };
          }),
        );
        return new DiskFiles(scratch, name, entries);
      } catch {
        return null;
      }
    }

    // Removing a folder whose files another worker holds open fails, and
    // leaves it as it was.
    static async tidy(scratch) {
      const names = [];
      for await (const [name] of scratch.entries()) names.push(name);
      for (const name of names) {
        try {
          await scratch.removeEntry(name, { recursive: true });
        } catch {
          // In use, or gone meanwhile.
        }
      }
    }

    constructor(scratch, name, entries) {
      this.scratch = scratch;
      this.name = name;
      this.entries = entries;
      this.free = entries.slice().reverse();
    }

    // A file to use, empty; null when none is left.
    take() {
      return this.free.pop() || null;
    }

    // A file no longer used, emptied for the next.
    give(entry) {
      entry.access.truncate(0);
      this.free.push(entry);
    }

    // Every file closed and removed: no file of the pool may be used after.
    async close() {
      for (const entry of this.entries) entry.access.close();
      this.free = [];
      await this.scratch.removeEntry(this.name, { recursive: true });
    }
  }

  function install(FS, { pieceBytes = defaultPieceBytes, disk = null } = {}) {
    const MEMFS = FS.filesystems.MEMFS;
    // The nodes' operations are tables, shared by every file (and every
    // folder) and made when the root is mounted, so they are replaced there.
    const ops = MEMFS.ops_table.file;
    const dirOps = MEMFS.ops_table.dir.node;
    const setattr = ops.node.setattr;
    const unlink = dirOps.unlink;
    const rename = dirOps.rename;

    // A file's storage is settled at its first byte: a file of the pool
    // (node.disk) while there is one, otherwise pieces (node.disk null).
    function onDisk(node) {
      if (node.disk === undefined) node.disk = disk ? disk.take() : null;
      return node.disk;
    }

    const piecesOf = (node) => node.pieces || (node.pieces = []);

    // A file lent to another module (lend) is read there, never changed.
    function changing(node) {
      if (node.lent) throw new FS.ErrnoError(EPERM);
    }

    // Room for `size` bytes: new pieces are zeros, as a file's gap reads.
    function reserve(node, size) {
      const pieces = piecesOf(node);
      while (pieces.length * pieceBytes < size) pieces.push(new Uint8Array(pieceBytes));
    }

    // Each piece that [position, position + length) touches, with the
    // range of the piece and of the run it covers: calls
    // visit(piece, at, from, count) for bytes [at, at + count) of the
    // piece, bytes [from, from + count) of the run.
    function each(node, position, length, visit) {
      let done = 0;
      while (done < length) {
        const at = (position + done) % pieceBytes;
        const count = Math.min(pieceBytes - at, length - done);
        visit(node.pieces[Math.floor((position + done) / pieceBytes)], at, done, count);
        done += count;
      }
    }

    // What a file on disk could not take: the room is the quota's, and a
    // write that fails may have grown the file, whose size then holds.
    function full(node) {
      node.usedBytes = node.disk.access.getSize();
      return new FS.ErrnoError(ENOSPC);
    }

    // A truncated file keeps zeros past its end, so that growing it again
    // reads zeros there, as the file system promises (truncate on disk
    // grows a file with zeros too).
    function resize(node, size) {
      changing(node);
      // Emptied before its first byte (opened with O_TRUNC): its storage
      // is settled later, or never.
      if (size === 0 && node.disk === undefined) return;
      if (onDisk(node)) {
        try {
          node.disk.access.truncate(size);
        } catch {
          throw full(node);
        }
      } else if (size < node.usedBytes) {
        const pieces = piecesOf(node);
        pieces.length = Math.ceil(size / pieceBytes);
        if (size % pieceBytes !== 0) pieces[pieces.length - 1].fill(0, size % pieceBytes);
      } else {
        reserve(node, size);
      }
      node.usedBytes = size;
    }

    ops.stream.read = (stream, buffer, offset, length, position) => {
      const node = stream.node;
      const size = Math.max(0, Math.min(node.usedBytes - position, length));
      if (size === 0) return 0;
      if (node.disk) return node.disk.access.read(buffer.subarray(offset, offset + size), { at: position });
      each(node, position, size, (piece, at, from, count) =>
        buffer.set(piece.subarray(at, at + count), offset + from),
      );
      return size;
    };
    ops.stream.write = (stream, buffer, offset, length, position) => {
      if (!length) return 0;
      const node = stream.node;
      changing(node);
      node.timestamp = Date.now();
      if (onDisk(node)) {
        let written;
        try {
          written = node.disk.access.write(buffer.subarray(offset, offset + length), { at: position });
        } catch {
          throw full(node);
        }
        if (written === 0) throw full(node);
        node.usedBytes = Math.max(node.usedBytes, position + written);
        return written;
      }
      reserve(node, position + length);
      each(node, position, length, (piece, at, from, count) =>
        piece.set(buffer.subarray(offset + from, offset + from + count), at),
      );
      node.usedBytes = Math.max(node.usedBytes, position + length);
      return length;
    };
    ops.stream.allocate = (stream, offset, length) => {
      if (offset + length > stream.node.usedBytes) resize(stream.node, offset + length);
    };
    ops.stream.mmap = () => {
      throw new FS.ErrnoError(ENODEV); // not offered
    };
    ops.stream.msync = ops.stream.mmap;
    ops.node.setattr = (node, attr) => {
      if (attr.size !== undefined) {
        resize(node, attr.size);
        node.timestamp = Date.now();
      }
      setattr(node, { mode: attr.mode, timestamp: attr.timestamp });
    };

    // A file's storage goes back to the pool once it has no name and no
    // stream open on it, as a file's blocks do.
    ops.stream.open = (stream) => {
      stream.node.opened = (stream.node.opened || 0) + 1;
    };
    ops.stream.close = (stream) => {
      const node = stream.node;
      if (--node.opened === 0 && node.unnamed) release(node);
    };
    function forget(node) {
      if (!node || !FS.isFile(node.mode)) return;
      node.unnamed = true;
      if (!node.opened) release(node);
    }
    function release(node) {
      if (node.disk && !node.lent) disk.give(node.disk);
      node.disk = null;
      node.pieces = null;
      node.usedBytes = 0;
    }
    dirOps.unlink = (parent, name) => {
      const node = parent.contents[name];
      unlink(parent, name);
      forget(node);
    };
    dirOps.rename = (node, dir, name) => {
      const replaced = dir.contents[name];
      rename(node, dir, name);
      if (replaced !== node) forget(replaced);
    };
  }

  // The bytes of the file at `path` kept in pieces: views of them, in
  // order, none of them copied (an empty file has none).
  function partsOf(FS, path) {
    const node = FS.lookupPath(path).node;
    const parts = [];
    if (node.usedBytes === 0) return parts;
    const pieces = node.pieces;
    const whole = Math.floor(node.usedBytes / pieces[0].length);
    for (let i = 0; i < whole; ++i) parts.push(pieces[i]);
    const rest = node.usedBytes - whole * pieces[0].length;
    if (rest > 0) parts.push(pieces[whole].subarray(0, rest));
    return parts;
  }

  // The file at `path` as a Blob, as it is now: a file on disk as the
  // browser's File of it (the file on disk is the file's bytes and nothing
  // more), which is read from the disk when it is used; a file in pieces
  // copied into the Blob. The file must not change until whoever takes the
  // Blob has read it (the store: its transaction's end).
  async function blobOf(FS, path) {
    const node = FS.lookupPath(path).node;
    if (!node.disk) return new Blob(partsOf(FS, path));
    node.disk.access.flush();
    return node.disk.fileHandle.getFile();
  }

  // The file at `fromPath` of one module, at `toPath` of another, with the
  // same storage, not a copy: to be read there only, while the first
  // module leaves the file as it is.
  function lend(fromFS, fromPath, toFS, toPath) {
    const source = fromFS.lookupPath(fromPath).node;
    toFS.close(toFS.open(toPath, 'w'));
    const node = toFS.lookupPath(toPath).node;
    node.disk = source.disk || null;
    node.pieces = source.pieces;
    node.usedBytes = source.usedBytes;
    node.timestamp = source.timestamp;
    node.lent = true;
  }

  // A file at `path` made of `parts` (byte arrays, in an array or as they
  // come from an async iterator), replacing any there.
  async function putFile(FS, path, parts) {
    const stream = FS.open(path, 'w');
    try {
      for await (const part of parts) FS.write(stream, part, 0, part.length);
    } finally {
      FS.close(stream);
    }
  }

  return { DiskFiles, install, partsOf, blobOf, lend, putFile };
})();

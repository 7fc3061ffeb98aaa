// The program's files in memory as pieces of one size that are never
// moved. Emscripten's memory file system keeps a file in one array and,
// as the file grows, copies it into one an eighth larger: a 34 MB table
// written in large pieces passes through dozens of arrays, whose garbage
// outgrew the files themselves and whose copying took a quarter of the
// run. Here a file grows by one more piece at a time, and hands its
// pieces on as they are (to a Blob, or to another module's files) where
// it used to be copied whole first.
//
// install(FS) gives every regular file of that module's memory file
// system this storage, from then on: call it before any file is made.
// What the file system offers is unchanged (read, write at any place,
// truncate, grow with zeros), except mmap, which neither program uses.
self.TabfuncChunkedFiles = (() => {
  const defaultPieceBytes = 1 << 20;

  function install(FS, pieceBytes = defaultPieceBytes) {
    const MEMFS = FS.filesystems.MEMFS;
    // The file nodes' operations are one table, shared by every file and
    // made when the root is mounted, so they are replaced there.
    const ops = MEMFS.ops_table.file;
    const setattr = ops.node.setattr;

    const piecesOf = (node) => node.pieces || (node.pieces = []);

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

    // A truncated file keeps zeros past its end, so that growing it again
    // reads zeros there, as the file system promises.
    function resize(node, size) {
      if (size < node.usedBytes) {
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
      each(node, position, size, (piece, at, from, count) =>
        buffer.set(piece.subarray(at, at + count), offset + from),
      );
      return size;
    };
    ops.stream.write = (stream, buffer, offset, length, position) => {
      if (!length) return 0;
      const node = stream.node;
      node.timestamp = Date.now();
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
      throw new FS.ErrnoError(43); // ENODEV: not offered
    };
    ops.stream.msync = ops.stream.mmap;
    ops.node.setattr = (node, attr) => {
      if (attr.size !== undefined) {
        resize(node, attr.size);
        node.timestamp = Date.now();
      }
      setattr(node, { mode: attr.mode, timestamp: attr.timestamp });
    };
  }

  // The bytes of the file at `path`: views of its pieces, in order, none
  // of them copied (an empty file has none).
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

  return { install, partsOf, putFile };
})();

// What the page's worker does with the program's console output: keeps all
// of it for the download, and sends the page only what its console shows.
//
// A million-point run writes some 150 MB to standard output. Sent whole,
// as messages the page decoded and kept, it was most of the page's memory
// and of its main thread's work; the console shows only the beginning and
// the last part of it, with a count of what lies between.
self.TabfuncConsoleFeed = (() => {
  // The console's whole text, the program's output and the lines typed in
  // the order the worker met them, in a file of the page's private storage
  // (the origin private file system) written as it comes, which needs no
  // memory; where the browser gives a worker no such file, in memory.
  // The history of runs names the files it keeps; the others are removed
  // at the start of a run, unless another tab's run still writes one or
  // one has just ended (its history entry may be on its way).
  class Transcript {
    static folder = 'consoles';
    static graceMs = 60 * 1000;

    // The file `name`, or null where it is gone.
    static async file(name) {
      try {
        const root = await navigator.storage.getDirectory();
        const folder = await root.getDirectoryHandle(Transcript.folder);
        return await (await folder.getFileHandle(name)).getFile();
      } catch {
        return null;
      }
    }

    // `onDropped()`: called once, should the text give way (`giveWay`).
    constructor(onDropped = () => {}) {
      this.handle = null;
      this.name = null; // the file's, once there is one
      this.size = 0; // bytes in the file
      this.pieces = []; // the text, while it has no file
      this.dropped = false; // given way: nothing more is kept
      this.onDropped = onDropped;
    }

    // Moves to a file, where the browser gives one; what was written
    // before goes first. `kept`: the names of the files to keep.
    async toFile(kept) {
      try {
        const root = await navigator.storage.getDirectory();
        const folder = await root.getDirectoryHandle(Transcript.folder, { create: true });
        await Transcript.tidy(folder, kept);
        const name = `${crypto.randomUUID()}.txt`;
        this.fileHandle = await folder.getFileHandle(name, { create: true });
        this.handle = await this.fileHandle.createSyncAccessHandle();
        this.name = name;
      } catch {
        this.handle = null; // kept in memory
        return;
      }
      const early = this.pieces;
      this.pieces = [];
      for (const piece of early) this.write(piece);
    }

    // A file another tab's run still writes is locked, and stays.
    static async tidy(folder, kept) {
      const now = Date.now();
      const entries = [];
      for await (const entry of folder.entries()) entries.push(entry);
      for (const [name, handle] of entries) {
        if (kept.has(name)) continue;
        try {
          if (now - (await handle.getFile()).lastModified > Transcript.graceMs) await folder.removeEntry(name);
        } catch {
          // In use, or gone meanwhile.
        }
      }
    }

    // `bytes` may be a view that changes after the call: copied here.
    write(bytes) {
      if (this.dropped) return;
      if (this.handle) {
        let written = 0;
        try {
          written = this.handle.write(bytes, { at: this.size });
        } catch {
          // No room: as a short write.
        }
        this.size += written;
        if (written < bytes.length) this.giveWay();
        return;
      }
      this.pieces.push(bytes.slice());
    }

    // The storage has no room for both the programs' files and this text:
    // the text gives way. A file of it is emptied and nothing more is kept
    // (the console still shows its beginning and its end); held in memory,
    // it takes none of the storage's room, and stays. Whether it made room
    // (once at most).
    giveWay() {
      if (!this.handle || this.dropped) return false;
      this.dropped = true;
      this.handle.truncate(0);
      this.handle.flush();
      this.size = 0;
      this.onDropped();
      return true;
    }

    // All of it, as a Blob, or null where it gave way; nothing more can be
    // written.
    async blob() {
      let parts = this.pieces;
      if (this.handle) {
        this.handle.flush();
        this.handle.close();
        this.handle = null;
        parts = [await this.fileHandle.getFile()];
      }
      return this.dropped ? null : new Blob(parts, { type: 'text/plain' });
    }
  }

  // The counts of UTF-8 text as the program's side counts them: UTF-16
  // code units and line ends.
  function counts(bytes) {
    let units = 0;
    let lines = 0;
    for (const b of bytes) {
      if ((b & 0xc0) !== 0x80) units += b >= 0xf0 ? 2 : 1;
      if (b === 10) ++lines;
    }
    return { units, lines };
  }

  // The program's output as the page's console is sent it: every byte
  // until `headBytes` have been sent, then, at each flush, only the last
  // `tailBytes` (less, to start at a character) with how many characters
  // and lines came before them since the last flush. The console then
  // shows the same beginning and end as if it had been sent everything,
  // since the bytes sent after a gap hold at least as many characters as
  // it shows of the end (a character is at most 3 bytes for each of its
  // UTF-16 units), and it counts the gap as not shown.
  //
  // What is held is flushed, too, every `flushBytes` (so that a long
  // listing shows how far it has come).
  //
  // `send(fd, bytes, skipped)` sends a copy; skipped is {units, lines}.
  class OutputWindow {
    constructor(headBytes, tailBytes, send, flushBytes = 1 << 23) {
      this.headLeft = headBytes;
      this.tail = new Uint8Array(tailBytes);
      this.tailSize = 0; // the last bytes held, at the end of `tail`
      this.held = { units: 0, lines: 0 }; // of everything held since the last flush
      this.heldBytes = 0;
      this.flushBytes = flushBytes;
      this.send = send;
    }

    // The window for a console that shows `shown.head` characters of a
    // long text's beginning and `shown.tail` of its end: at most 3 bytes of
    // UTF-8 for each UTF-16 unit, and a character's start within 4 bytes.
    static forConsole(shown, send, flushBytes) {
      return new OutputWindow(3 * shown.head, 3 * shown.tail + 4, send, flushBytes);
    }

    // A piece the program wrote to `fd`, of `units` characters and `lines`
    // line ends.
    write(fd, bytes, units, lines) {
      if (fd !== 1) {
        // Messages are short and shown whole, in their place.
        this.flush();
        this.send(fd, bytes.slice(), { units: 0, lines: 0 });
        return;
      }
      if (this.headLeft > 0) {
        this.headLeft -= bytes.length;
        this.send(fd, bytes.slice(), { units: 0, lines: 0 });
        return;
      }
      this.held.units += units;
      this.held.lines += lines;
      this.heldBytes += bytes.length;
      const room = this.tail.length;
      if (bytes.length >= room) {
        this.tail.set(bytes.subarray(bytes.length - room));
        this.tailSize = room;
      } else {
        const kept = Math.min(this.tailSize, room - bytes.length);
        this.tail.copyWithin(room - bytes.length - kept, room - kept, room);
        this.tail.set(bytes, room - bytes.length);
        this.tailSize = kept + bytes.length;
      }
      if (this.heldBytes >= this.flushBytes) this.flush();
    }

    // What is held, sent: the end of it, after the count of the rest.
    flush() {
      if (this.heldBytes === 0) return;
      let start = this.tail.length - this.tailSize;
      while (start < this.tail.length && (this.tail[start] & 0xc0) === 0x80) ++start;
      const shown = this.tail.slice(start);
      const own = counts(shown);
      this.send(1, shown, { units: this.held.units - own.units, lines: this.held.lines - own.lines });
      this.held = { units: 0, lines: 0 };
      this.heldBytes = 0;
      this.tailSize = 0;
    }
  }

  return { Transcript, OutputWindow, counts };
})();

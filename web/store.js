// The dialogue's five files, kept in the browser's IndexedDB between runs
// and reloads, as a folder keeps them: the page lists, downloads and clears
// them, the worker puts them in the program's file system before a run and
// keeps what the run changes. Each save is one transaction, so that the
// store holds every file either as it was or as it now is.
//
// Beside them, the history of runs: for each, its answers, when it ended,
// its exit status, its console's text (a Blob, or `consoleFile`, the name
// of the file the worker wrote it to: console_feed.js; `consoleShownOnly`
// where the whole text gave way and the Blob is what the console showed),
// its files' sizes and, while the browser's quota allows, the files as the
// run left them.
self.TabfuncStore = (() => {
  const names = self.TabfuncRunFiles; // run_files.js, made by the build

  function open() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open('tabfunc', 2);
      request.onupgradeneeded = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains('files')) db.createObjectStore('files');
        if (!db.objectStoreNames.contains('runs')) db.createObjectStore('runs', { autoIncrement: true });
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  // `work(store)` on object store `name` in one transaction of `mode`,
  // whose end, all of it done or none, is awaited; what `work` returns.
  async function inTransaction(name, mode, work) {
    const db = await open();
    const transaction = db.transaction(name, mode);
    const result = work(transaction.objectStore(name));
    try {
      await new Promise((resolve, reject) => {
        transaction.oncomplete = () => resolve();
        transaction.onabort = transaction.onerror = () => reject(transaction.error);
      });
    } finally {
      db.close();
    }
    return result;
  }

  // Every file kept: a Map from its name to its bytes, as a Blob, which the
  // browser hands over without reading it: a page that lists files of
  // hundreds of megabytes then reads none of them.
  function loadAll() {
    return inTransaction('files', 'readonly', (store) => {
      const files = new Map();
      for (const name of names) {
        const request = store.get(name);
        request.onsuccess = () => {
          if (request.result !== undefined) files.set(name, request.result);
        };
      }
      return files;
    });
  }

  // The files' version: a number that each save makes larger, so that a
  // run need not read the files again when no other tab has saved since
  // it last read or saved them; undefined before the first save and after
  // a clear.
  const versionKey = '.version';

  async function version() {
    const request = await inTransaction('files', 'readonly', (store) => store.get(versionKey));
    return request.result;
  }

  // Keeps each [name, blob] of `entries` (what follows in an entry is the
  // caller's), all of them or none; the files' version then, or the
  // version unchanged where there is nothing to keep.
  // The store has its own copy of each once this is done, and not before.
  async function save(entries) {
    if (entries.length === 0) return version();
    const next = {};
    await inTransaction('files', 'readwrite', (store) => {
      for (const [name, blob] of entries) store.put(blob, name);
      const request = store.get(versionKey);
      request.onsuccess = () => {
        next.value = (request.result || 0) + 1;
        store.put(next.value, versionKey);
      };
    });
    return next.value;
  }

  // Whether the store keeps its own copy of a File of the page's private
  // storage (the origin private file system), so that the file may change
  // or go once it is kept. A browser that keeps all of a page's storage in
  // memory (a private window) keeps a reference to the file instead, which
  // then reads nothing once the file is gone: there, the files are better
  // kept in memory than on that storage, which is memory all the same.
  //
  // One probe at a time for every tab, under a lock that the browser lets
  // go should the worker be stopped mid-probe. A stopped probe leaves its
  // file and its key; holding the lock, the next probe removes them, which
  // no other probe can be using then. (Without locks, nothing is tidied,
  // and each probe's names are its own.)
  const probePrefix = 'probe-';
  const probeKeys = IDBKeyRange.bound('.probe', '.probe\uffff');

  function copiesFiles() {
    if (!self.navigator || !navigator.locks) return probe(false);
    return navigator.locks.request('tabfunc-probe', () => probe(true));
  }

  async function tidyProbes(root) {
    const names = [];
    for await (const [name] of root.entries()) if (name.startsWith(probePrefix)) names.push(name);
    for (const name of names) await root.removeEntry(name).catch(() => {});
    await inTransaction('files', 'readwrite', (store) => store.delete(probeKeys));
  }

  // `tidy`: whether what stopped probes left is removed first.
  async function probe(tidy) {
    const id = crypto.randomUUID();
    const key = `.probe-${id}`;
    try {
      const root = await navigator.storage.getDirectory();
      if (tidy) await tidyProbes(root).catch(() => {});
      const name = `${probePrefix}${id}`;
      const handle = await root.getFileHandle(name, { create: true });
      const writable = await handle.createWritable();
      await writable.write('kept');
      await writable.close();
      const file = await handle.getFile();
      await inTransaction('files', 'readwrite', (store) => store.put(file, key));
      await root.removeEntry(name);
      const request = await inTransaction('files', 'readonly', (store) => store.get(key));
      return (await request.result.text()) === 'kept';
    } catch {
      return false;
    } finally {
      await inTransaction('files', 'readwrite', (store) => store.delete(key)).catch(() => {});
    }
  }

  async function clear() {
    await inTransaction('files', 'readwrite', (store) => store.clear());
  }

  // Every run of the history, newest first: [key, record].
  function runs() {
    return inTransaction('runs', 'readonly', (store) => {
      const found = [];
      const request = store.openCursor(null, 'prev');
      request.onsuccess = () => {
        const cursor = request.result;
        if (!cursor) return;
        found.push([cursor.key, cursor.value]);
        cursor.continue();
      };
      return found;
    });
  }

  // Adds `record` to the history, and puts back every [key, record] of
  // `changed` (earlier runs whose files were dropped), in one transaction.
  async function addRun(record, changed = []) {
    await inTransaction('runs', 'readwrite', (store) => {
      for (const [key, earlier] of changed) store.put(earlier, key);
      store.add(record);
    });
  }

  async function clearRuns() {
    await inTransaction('runs', 'readwrite', (store) => store.clear());
  }

  return { names, loadAll, version, save, copiesFiles, clear, runs, addRun, clearRuns };
})();

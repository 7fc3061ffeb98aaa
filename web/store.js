// The dialogue's five files, kept in the browser's IndexedDB between runs
// and reloads, as a folder keeps them: the page lists, downloads and clears
// them, the worker puts them in the program's file system before a run and
// keeps what the run changes. Each save is one transaction, so that the
// store holds every file either as it was or as it now is.
//
// Beside them, the history of runs: for each, its answers, when it ended,
// its exit status, its console's text, its files' sizes and, while the
// browser's quota allows, the files as the run left them.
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

  function done(transaction) {
    return new Promise((resolve, reject) => {
      transaction.oncomplete = () => resolve();
      transaction.onabort = transaction.onerror = () => reject(transaction.error);
    });
  }

  // Every file kept: a Map from its name to its bytes, as a Blob, which the
  // browser hands over without reading it: a page that lists files of
  // hundreds of megabytes then reads none of them.
  async function loadAll() {
    const db = await open();
    const transaction = db.transaction('files', 'readonly');
    const store = transaction.objectStore('files');
    const files = new Map();
    for (const name of names) {
      const request = store.get(name);
      request.onsuccess = () => {
        if (request.result !== undefined) files.set(name, request.result);
      };
    }
    await done(transaction);
    db.close();
    return files;
  }

  // Keeps each [name, bytes] of `entries` (bytes a Uint8Array), all of them
  // or none.
  async function save(entries) {
    if (entries.length === 0) return;
    // Copied at once, before anything is awaited: the bytes may be a view
    // of memory that the caller goes on to change.
    const blobs = entries.map(([name, bytes]) => [name, new Blob([bytes])]);
    const db = await open();
    const transaction = db.transaction('files', 'readwrite');
    const store = transaction.objectStore('files');
    for (const [name, blob] of blobs) store.put(blob, name);
    await done(transaction);
    db.close();
  }

  async function clear() {
    const db = await open();
    const transaction = db.transaction('files', 'readwrite');
    transaction.objectStore('files').clear();
    await done(transaction);
    db.close();
  }

  // Every run of the history, newest first: [key, record].
  async function runs() {
    const db = await open();
    const transaction = db.transaction('runs', 'readonly');
    const found = [];
    const request = transaction.objectStore('runs').openCursor(null, 'prev');
    request.onsuccess = () => {
      const cursor = request.result;
      if (!cursor) return;
      found.push([cursor.key, cursor.value]);
      cursor.continue();
    };
    await done(transaction);
    db.close();
    return found;
  }

  // Adds `record` to the history, and puts back every [key, record] of
  // `changed` (earlier runs whose files were dropped), in one transaction.
  async function addRun(record, changed = []) {
    const db = await open();
    const transaction = db.transaction('runs', 'readwrite');
    const store = transaction.objectStore('runs');
    for (const [key, earlier] of changed) store.put(earlier, key);
    store.add(record);
    await done(transaction);
    db.close();
  }

  async function clearRuns() {
    const db = await open();
    const transaction = db.transaction('runs', 'readwrite');
    transaction.objectStore('runs').clear();
    await done(transaction);
    db.close();
  }

  return { names, loadAll, save, clear, runs, addRun, clearRuns };
})();

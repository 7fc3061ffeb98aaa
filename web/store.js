// The dialogue's five files, kept in the browser's IndexedDB between runs
// and reloads, as a folder keeps them: the page lists, downloads and clears
// them, the worker puts them in the program's file system before a run and
// keeps what the run changes. Each save is one transaction, so that the
// store holds every file either as it was or as it now is.
self.TabfuncStore = (() => {
  const names = self.TabfuncRunFiles; // run_files.js, made by the build

  function open() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open('tabfunc', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('files');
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
    const db = await open();
    const transaction = db.transaction('files', 'readwrite');
    const store = transaction.objectStore('files');
    for (const [name, bytes] of entries) store.put(new Blob([bytes]), name);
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

  return { names, loadAll, save, clear };
})();

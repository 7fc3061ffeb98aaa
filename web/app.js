// The page: a console for one run of the program at a time, run in a
// worker (worker.js); the five files it keeps in the browser (store.js);
// and the picture of the run shown (picture.js). A run is over once its
// picture is drawn or refused: only then can the next one start, so that
// no two runs share anything, and the picture and the file list shown are
// always the shown run's.
(() => {
  const consoleView = new TabfuncConsole(document.getElementById('console'), document.getElementById('newest'));
  const stopButton = document.getElementById('stop');
  const againButton = document.getElementById('again');
  const downloadConsole = document.getElementById('download-console');
  const clearButton = document.getElementById('clear');
  const statusText = document.getElementById('status');
  const fileList = document.getElementById('files');
  const zipButton = document.getElementById('zip');
  const viewer = document.getElementById('viewer');
  const viewerHeading = document.getElementById('viewer-heading');
  const figure = document.getElementById('picture');
  const pictureNote = document.getElementById('picture-note');
  const panels = document.getElementById('panels');
  const report = document.getElementById('report');
  const shown = document.getElementById('shown');
  const sharedBox = document.getElementById('shared');
  const shareLink = document.getElementById('share');
  const historyList = document.getElementById('history');
  const historyNote = document.getElementById('history-note');
  let worker = null;
  let typedLines = []; // the lines typed in the run shown, for a link to them
  let drawn = null; // the picture's charts and its zoom

  function say(text) {
    statusText.textContent = text;
  }

  function setRunning(running) {
    stopButton.disabled = !running;
    againButton.disabled = running;
    clearButton.disabled = running;
  }

  function hidePicture(note) {
    figure.hidden = true;
    report.textContent = '';
    if (drawn) drawn.destroy();
    drawn = null;
    pictureShown = null;
    pictureNote.textContent = note;
  }

  // The file that holds the console's text of this tab's run, where the
  // worker writes one (console_feed.js).
  let transcriptFile = null;

  function start() {
    consoleView.clear();
    transcriptFile = null;
    downloadConsole.disabled = false;
    setRunning(true);
    hidePicture('No picture yet: the run is not over.');
    say('Running.');
    const own = new Worker('worker.js');
    worker = own;
    let status = null;
    typedLines = [];
    shareLink.hidden = true;
    consoleView.open((text) => {
      typedLines.push(text);
      own.postMessage({ type: 'answer', text });
    });
    own.onmessage = ({ data }) => {
      // The run's files on disk are removed: nothing more is to come.
      if (data.type === 'done') return own.terminate();
      if (worker !== own) return; // a run stopped meanwhile
      switch (data.type) {
        case 'out':
          consoleView.writeBytes(data.fd, data.bytes, data.skipped);
          break;
        case 'transcript-file':
          transcriptFile = data.name;
          consoleView.fromWorker();
          break;
        case 'transcript-dropped':
          transcriptFile = null;
          consoleView.notKept();
          break;
        case 'transcript':
          if (data.blob) consoleView.useTranscript(data.blob);
          break;
        case 'waiting':
          say('Waiting for the run in another tab of this page to finish with the files.');
          break;
        case 'prompt':
          consoleView.waiting();
          say('Waiting for your answer.');
          listFiles();
          break;
        case 'exit':
          status = data.status;
          // A link that gives these answers again: the page's address
          // with them after #answers=.
          shareLink.href = `#answers=${encodeURIComponent(typedLines.join(' ').trim())}`;
          shareLink.hidden = typedLines.join('').trim() === '';
          consoleView.flush();
          consoleView.announce();
          consoleView.endInput();
          listFiles();
          keepInHistory(status);
          say(`The run ended with exit status ${status}; drawing the picture.`);
          break;
        // The worker still removes its files on disk, and is ended once
        // it has (done).
        case 'picture':
          showPicture(data.picture, data.report);
          finish(`The run ended with exit status ${status}; the picture is drawn.`, { ended: true });
          break;
        case 'no-picture':
          hidePicture(`No picture: ${data.message.trim()}`);
          finish(`The run ended with exit status ${status}; it has no picture.`, { ended: true });
          break;
        case 'failed':
          consoleView.write(`The page could not run the program: ${data.message}\n`, 'error');
          finish('The run could not be made.');
          break;
      }
    };
    storeSpaceLeft().then((room) =>
      own.postMessage({
        type: 'run',
        storeSpaceLeft: room,
        shown: TabfuncConsole.shown,
      }),
    );
  }

  // What the browser's storage quota leaves for the files, or -1.
  async function storeSpaceLeft() {
    try {
      const estimate = await navigator.storage.estimate();
      if (typeof estimate.quota === 'number' && typeof estimate.usage === 'number')
        return Math.max(0, estimate.quota - estimate.usage);
    } catch {
      // No estimate: the disk check takes the room as unknown.
    }
    return -1;
  }

  // The run is over: the next may start. The focus stays where it was, so
  // that an Enter pressed twice on the last answer starts nothing. A worker
  // whose run `ended` is left to tidy up, and ends when it says it is done.
  function finish(text, { ended = false } = {}) {
    consoleView.flush();
    consoleView.endInput();
    if (worker && !ended) worker.terminate();
    worker = null;
    setRunning(false);
    say(text);
    listFiles();
  }

  // The console's text of a run that was stopped, from the file its
  // worker wrote, once the worker's hold on it is gone (which takes a
  // moment after it is ended); null where there is none.
  async function stoppedTranscript(name) {
    if (!name) return null;
    for (let tries = 0; tries < 20; ++tries) {
      const file = await TabfuncConsoleFeed.Transcript.file(name);
      if (file) return file;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    return null;
  }

  stopButton.addEventListener('click', async () => {
    if (worker) worker.terminate();
    worker = null;
    const name = transcriptFile;
    consoleView.keepAgain();
    consoleView.write('\n[stopped]\n', 'error');
    hidePicture('No picture: the run was stopped.');
    finish('Stopped: the files are as the run had left them when it last asked or ended.');
    const shown = consoleView.generation;
    const text = await stoppedTranscript(name);
    if (text && consoleView.generation === shown) consoleView.keepBefore(text);
  });
  againButton.addEventListener('click', start);
  downloadConsole.addEventListener('click', () => save(consoleView.blob(), 'console.txt'));
  clearButton.addEventListener('click', async () => {
    await TabfuncStore.clear();
    await listFiles();
    say('The files are cleared.');
  });

  function save(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // One zip of the files that `blobOf(name)` gives, in the run's order.
  async function zipOf(blobOf) {
    const entries = [];
    for (const name of TabfuncStore.names) {
      const blob = blobOf(name);
      if (blob) entries.push([name, new Uint8Array(await blob.arrayBuffer())]);
    }
    return TabfuncZip.zip(entries);
  }

  let listing = 0; // the newest listing wins, whichever ends first
  async function listFiles() {
    const mine = ++listing;
    const files = await TabfuncStore.loadAll();
    if (mine !== listing) return;
    fileList.replaceChildren();
    if (files.size === 0) {
      const item = document.createElement('li');
      item.textContent = 'No files yet.';
      fileList.append(item);
    }
    for (const name of TabfuncStore.names) {
      if (!files.has(name)) continue;
      const blob = files.get(name);
      const item = document.createElement('li');
      item.append(`${name}, ${blob.size.toLocaleString('en')} bytes`);
      const csv = name.replace(/\.txt$/, '.csv');
      for (const [label, act] of [
        [`Download ${name}`, () => save(blob, name)],
        [`Download ${csv}`, async () => save(new Blob([TabfuncZip.csv(await blob.text())], { type: 'text/csv' }), csv)],
        [`View ${name}`, () => view(name, blob)],
      ]) {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = label;
        button.addEventListener('click', act);
        item.append(button);
      }
      fileList.append(item);
    }
    zipButton.disabled = files.size === 0;
    zipButton.onclick = async () => save(await zipOf((name) => files.get(name)), 'tabfunc-files.zip');
  }

  // ---- The history of runs ----------------------------------------------

  const total = (sizes) => Object.values(sizes).reduce((sum, size) => sum + size, 0);
  const when = (time) => new Date(time).toLocaleString('en');

  // The run that just ended, added to the history with its files as it
  // left them. Where the browser's storage has no room for them, the files
  // of the oldest runs are dropped first, and the page says so; a run whose
  // files alone exceed the room is kept without them.
  async function keepInHistory(status) {
    const files = await TabfuncStore.loadAll();
    const sizes = {};
    for (const [name, blob] of files) sizes[name] = blob.size;
    const text = consoleView.blob();
    // The console's text as its file, where the worker wrote one and it
    // holds all of it, else as a Blob.
    const consoleFile = transcriptFile && consoleView.onlyTranscript() ? transcriptFile : null;
    const record = {
      time: Date.now(),
      answers: typedLines.join(' ').trim(),
      status,
      sizes,
      console: consoleFile ? null : text,
      consoleFile,
      // Only what the console showed, where the whole text gave way.
      consoleShownOnly: !consoleView.wholeKept,
      files: Object.fromEntries(files),
    };
    let room = Infinity;
    try {
      const estimate = await navigator.storage.estimate();
      if (typeof estimate.quota === 'number' && typeof estimate.usage === 'number') room = estimate.quota - estimate.usage;
    } catch {
      // No estimate: the store's own refusal is the limit.
    }
    const need = total(sizes) + text.size;
    const changed = [];
    if (need > room) {
      const oldestFirst = (await TabfuncStore.runs()).reverse();
      for (const [key, run] of oldestFirst) {
        if (need <= room) break;
        if (!run.files) continue;
        room += total(run.sizes);
        changed.push([key, { ...run, files: null }]);
      }
    }
    const words = [];
    if (changed.length > 0)
      words.push(
        changed.length === 1
          ? `The files of the oldest run kept (${when(changed[0][1].time)}) were dropped from the history to make room.`
          : `The files of the ${changed.length} oldest runs kept were dropped from the history to make room.`,
      );
    if (need > room) {
      record.files = null;
      if (text.size > room) {
        record.console = null;
        record.consoleFile = null; // removed with the next run's tidying
      }
      words.push("The browser's storage has no room for this run's files: the history keeps its answers and its files' sizes.");
    }
    try {
      await TabfuncStore.addRun(record, changed);
    } catch (error) {
      words.push(`The run could not be kept in the history: ${error && error.message ? error.message : error}.`);
    }
    historyNote.textContent = words.join(' ');
    await listHistory();
  }

  async function listHistory() {
    const runs = await TabfuncStore.runs();
    historyList.replaceChildren();
    for (const [, run] of runs) {
      const item = document.createElement('li');
      const sizes = Object.entries(run.sizes)
        .map(([name, size]) => `${name} ${size.toLocaleString('en')} bytes`)
        .join(', ');
      item.append(
        `${when(run.time)}: the answers ${run.answers || '(none)'}, exit status ${run.status}; ` +
          `${sizes || 'no files'}${run.files ? '' : ' (the files not kept)'} `,
      );
      const reopen = document.createElement('button');
      reopen.type = 'button';
      reopen.textContent = 'Reopen';
      reopen.setAttribute('aria-label', `Reopen the run of ${when(run.time)}`);
      reopen.addEventListener('click', () => reopenRun(run));
      item.append(reopen);
      if (run.files) {
        const zip = document.createElement('button');
        zip.type = 'button';
        zip.textContent = 'Its files as one zip';
        zip.setAttribute('aria-label', `The files of the run of ${when(run.time)} as one zip`);
        zip.addEventListener('click', async () =>
          save(await zipOf((name) => run.files[name]), 'tabfunc-run-files.zip'),
        );
        item.append(zip);
      }
      historyList.append(item);
    }
  }

  // An earlier run shown again: its console's text, with its files in its
  // entry of the history. A run in progress is stopped first, as Stop
  // stops it, so that nothing of it mixes with the run shown.
  async function reopenRun(run) {
    if (worker) worker.terminate();
    worker = null;
    consoleView.endInput();
    consoleView.clear();
    setRunning(false);
    hidePicture('No picture: this is an earlier run, reopened from the history; Run again starts a new run.');
    shareLink.href = `#answers=${encodeURIComponent(run.answers)}`;
    shareLink.hidden = run.answers === '';
    const text = run.consoleFile ? await TabfuncConsoleFeed.Transcript.file(run.consoleFile) : run.console;
    if (text && run.consoleShownOnly) await consoleView.showAsShown(text);
    else if (text) await consoleView.showBlob(text);
    else consoleView.write("(this run's console text was not kept)\n", 'out');
    consoleView.flush();
    say(`Showing the run of ${when(run.time)} (exit status ${run.status}), reopened from the history.`);
    listFiles();
  }

  document.getElementById('clear-history').addEventListener('click', async () => {
    await TabfuncStore.clearRuns();
    historyNote.textContent = '';
    await listHistory();
  });

  // A file shown in the page: its first 256 KiB, and how much more there is.
  const viewedAtMost = 256 * 1024;
  async function view(name, blob) {
    const shown = await blob.slice(0, viewedAtMost).text();
    viewerHeading.textContent =
      blob.size > viewedAtMost
        ? `${name}: its first ${viewedAtMost.toLocaleString('en')} of ${blob.size.toLocaleString('en')} bytes`
        : name;
    viewer.textContent = shown;
    viewerHeading.hidden = viewer.hidden = false;
    viewer.focus();
  }

  let pictureShown = null; // the series of the picture shown, for its SVG
  function showPicture(picture, text) {
    pictureShown = picture;
    figure.hidden = false;
    pictureNote.textContent = 'The picture of the run above.';
    report.textContent = text;
    const width = Math.max(320, Math.min(1200, panels.clientWidth || 1200));
    if (drawn) drawn.destroy();
    drawn = TabfuncPicture.draw(panels, picture, width, (min, max) => {
      shown.textContent = `Shown: x from ${min.toPrecision(6)} to ${max.toPrecision(6)}.`;
    });
  }
  document.getElementById('zoom-in').addEventListener('click', () => drawn && drawn.zoom(0.5));
  document.getElementById('zoom-out').addEventListener('click', () => drawn && drawn.zoom(2));
  document.getElementById('zoom-reset').addEventListener('click', () => drawn && drawn.zoom(1, true));
  document.getElementById('picture-svg').addEventListener('click', () => {
    if (pictureShown)
      save(new Blob([TabfuncPicture.svg(pictureShown)], { type: 'image/svg+xml' }), 'tabfunc-picture.svg');
  });
  // The three panels as shown, one under the other, with their titles.
  document.getElementById('picture-png').addEventListener('click', () => {
    const canvases = [...panels.querySelectorAll('canvas')];
    if (canvases.length === 0) return;
    const titleHeight = 24;
    const sheet = document.createElement('canvas');
    sheet.width = Math.max(...canvases.map((c) => c.width));
    sheet.height = canvases.reduce((h, c) => h + c.height + titleHeight, 0);
    const context = sheet.getContext('2d');
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, sheet.width, sheet.height);
    context.fillStyle = '#1a1a1a';
    context.font = '14px sans-serif';
    context.textAlign = 'center';
    let y = 0;
    for (const canvas of canvases) {
      const title = canvas.closest('.panel')?.querySelector('h3')?.textContent || '';
      context.fillText(title, sheet.width / 2, y + 17);
      context.drawImage(canvas, 0, y + titleHeight);
      y += canvas.height + titleHeight;
    }
    sheet.toBlob((blob) => blob && save(blob, 'tabfunc-picture.png'), 'image/png');
  });

  // Every asset is cached once loaded, so that the page also opens without
  // a network.
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});

  // Answers from a link (#answers=...): shown, and run with one click, as
  // one line typed into the run.
  const shared = new URLSearchParams(location.hash.slice(1)).get('answers');
  if (shared) {
    document.getElementById('shared-answers').textContent = shared;
    sharedBox.hidden = false;
    // What the grid holds, said first: a link may ask for millions of points.
    const counter = new Worker('worker.js');
    counter.onmessage = ({ data }) => {
      if (data.type === 'count') document.getElementById('shared-count').textContent = data.words;
      counter.terminate();
    };
    counter.postMessage({ type: 'count', text: shared });
    document.getElementById('run-shared').addEventListener('click', () => {
      sharedBox.hidden = true;
      consoleView.type(shared);
    });
  }

  listFiles();
  listHistory();
  start();
})();

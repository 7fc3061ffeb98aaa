// The page's worker: one run of tabfunc, the program itself, then
// tabfunc-plot on the files the run left, each in an instance of its own of
// the one module (tabfunc-web.js), so that the page never waits on either.
// A worker serves one run; Stop ends it with terminate(), and the files
// then stay as the store last kept them.
//
// Messages from the page: {type: 'count', text}, answered by {type:
// 'count', words}, what the grid of the answers in text has; or {type:
// 'run', storeSpaceLeft, shown}, then {type: 'answer',
// text} for each line typed, whenever it is typed: the lines wait, in
// order, for the program's reader. To the page: {type: 'transcript-file',
// name} where the console's whole text is written to a file as it comes;
// {type: 'out', fd, bytes, skipped} as the program writes, what the
// console shows of it (console_feed.js); {type: 'waiting'} while another
// tab's run has the files; {type: 'prompt'} when it waits for an answer
// (its prompt is written by then); {type: 'transcript-dropped'} should
// the storage have no room for that text beside the files; at the end
// {type: 'transcript', blob}, the console's whole text (null where it was
// dropped), and {type: 'exit', status}; then {type: 'picture', picture,
// report} or {type: 'no-picture', message}; last {type: 'done'}, once
// its files on disk are removed, when the page ends it; or, should its
// work fail, {type: 'failed', message} instead, once they are removed.
//
// The store is one folder for every tab of the page: the run holds its
// lock (navigator.locks) while it works, and lets it go while it waits for
// the user; taking it again, it first reads the files another tab's run
// has left meanwhile, so that every run's block reaches Interpol.txt.
importScripts('run_files.js', 'store.js', 'chunked_files.js', 'console_feed.js', 'tabfunc-web.js');

const folder = '/run';
const encoder = new TextEncoder();
const decoder = new TextDecoder();

let typed = new Uint8Array(0); // answers typed and not yet read
let wakeReader = null; // the program's read, waiting for an answer
const answers = []; // the lines typed, for tabfunc-plot, which parts them as the dialogue does
const kept = new Map(); // name -> the stamp of the version the store holds
let letGo = null; // lets the files' lock go, while it is held
let storeVersion; // the store's version of the files the folder holds
// The console's whole text, the lines typed included, for the download.
const transcript = new TabfuncConsoleFeed.Transcript(() => self.postMessage({ type: 'transcript-dropped' }));

// Holds the lock on the store's files, once no other tab's run has it;
// says so when it must wait. Where the browser has no locks, at once.
function holdFiles() {
  if (!self.navigator || !navigator.locks) return Promise.resolve();
  return new Promise((held) => {
    const take = () => new Promise((release) => ((letGo = release), held()));
    navigator.locks.request('tabfunc-files', { ifAvailable: true }, (lock) => {
      if (lock) return take();
      self.postMessage({ type: 'waiting' });
      navigator.locks.request('tabfunc-files', take);
      return null;
    });
  });
}

function releaseFiles() {
  const release = letGo;
  letGo = null;
  if (release) release();
}

// The store's files into the program's folder, as another tab may have
// left them: each one the store holds, and none it does not. Nothing is
// read where the store's files are the version the folder already holds
// (the program's files are read once a run, not once an answer). Called
// with the files' lock held, so that no save comes between.
async function readStore(fs) {
  const now = await TabfuncStore.version();
  if (now !== undefined && now === storeVersion) return;
  const files = await TabfuncStore.loadAll();
  for (const name of TabfuncStore.names) {
    if (files.has(name)) {
      await TabfuncChunkedFiles.putFile(fs, name, partsOfBlob(files.get(name)));
    } else if (stamp(fs, name) !== null) {
      fs.unlink(name);
    }
    kept.set(name, stamp(fs, name));
  }
  storeVersion = now;
}

self.onmessage = ({ data }) => {
  if (data.type === 'run') {
    run(typeof data.storeSpaceLeft === 'number' ? data.storeSpaceLeft : -1, data.shown).catch(fail);
  } else if (data.type === 'count') {
    countGrid(data.text).catch(fail);
  } else if (data.type === 'answer') {
    answers.push(data.text);
    const bytes = encoder.encode(data.text + '\n');
    transcript.write(bytes);
    const joined = new Uint8Array(typed.length + bytes.length);
    joined.set(typed);
    joined.set(bytes, typed.length);
    typed = joined;
    if (wakeReader) {
      const wake = wakeReader;
      wakeReader = null;
      wake();
    }
  }
};

// What the grid of a link's answers has, in the program's own words,
// before anything runs: an instance of the module that runs no main.
async function countGrid(text) {
  const module = await createTabfunc({});
  self.postMessage({ type: 'count', words: module.ccall('tabfunc_grid_words', 'string', ['string'], [text]) });
}

// What ended the worker's work: an Error's message, or whatever was thrown;
// told once the files on disk are removed, as at a run's end.
async function fail(error) {
  await removeDisk();
  self.postMessage({ type: 'failed', message: String(error && error.message ? error.message : error) });
}

// What tells a file's version apart: a replaced file is a new node, an
// appended one grows, and either changes the time.
function stamp(fs, name) {
  try {
    const s = fs.stat(name);
    return `${s.ino}:${s.size}:${s.mtime.getTime()}`;
  } catch {
    return null;
  }
}

// The bytes of a Blob the store keeps, a part at a time, so that the
// whole of it is never in memory twice.
async function* partsOfBlob(blob) {
  const reader = blob.stream().getReader();
  for (let part = await reader.read(); !part.done; part = await reader.read()) yield part.value;
}

// The files of the page's private storage that the programs' files live
// in, while there are any (chunked_files.js); null where there are none.
let disk = null;
// Enough for the five files, each with its new version beside it as it is
// written, and tabfunc-plot's picture.
const diskFiles = 12;

// The files on disk removed, once nothing uses them; a removal that fails
// leaves them to the next run's worker, which removes what it finds.
async function removeDisk() {
  if (disk) await disk.close().catch(() => {});
  disk = null;
}

// A module of the one program, its files on disk or in pieces.
async function startModule(settings) {
  const module = await createTabfunc(settings);
  TabfuncChunkedFiles.install(module.FS, { disk });
  return module;
}

// Keeps in the store every file the run has changed since it was last
// kept: whole files, as the program left them when it asked or ended.
// Where the storage has no room for them, the console's whole text, which
// shares that room, gives way to them (the files are the run's work; the
// console still shows the text's beginning and end), and they are kept
// again.
async function keepChanged(fs) {
  try {
    await keepFiles(fs);
  } catch (error) {
    if (!(error && error.name === 'QuotaExceededError' && transcript.giveWay())) throw error;
    await keepFiles(fs);
  }
}

async function keepFiles(fs) {
  const changed = []; // [name, blob, stamp]
  for (const name of TabfuncStore.names) {
    const now = stamp(fs, name);
    if (now !== null && now !== kept.get(name))
      changed.push([name, await TabfuncChunkedFiles.blobOf(fs, `${folder}/${name}`), now]);
  }
  storeVersion = await TabfuncStore.save(changed);
  // Only once they are in: a save that failed kept nothing.
  for (const [name, , now] of changed) kept.set(name, now);
}

// The next bytes typed, at most `size`, once there are any.
async function nextAnswer(size) {
  while (typed.length === 0) await new Promise((resolve) => (wakeReader = resolve));
  const bytes = typed.slice(0, size);
  typed = typed.slice(bytes.length);
  return bytes;
}

// `storeSpaceLeft`: the room the store has left, as the page asked the
// browser for it (navigator.storage.estimate), which the program's disk
// check takes for the folder's free space; -1 where it is not known.
// `shown`: {head, tail}, the characters the page's console shows of a
// long text's beginning and end.
async function run(storeSpaceLeft, shown) {
  const history = await TabfuncStore.runs();
  await transcript.toFile(new Set(history.map(([, record]) => record.consoleFile).filter(Boolean)));
  if (transcript.name) self.postMessage({ type: 'transcript-file', name: transcript.name });
  const output = TabfuncConsoleFeed.OutputWindow.forConsole(shown, (fd, bytes, skipped) =>
    self.postMessage({ type: 'out', fd, bytes, skipped }, [bytes.buffer]),
  );
  if (await TabfuncStore.copiesFiles()) disk = await TabfuncChunkedFiles.DiskFiles.open(diskFiles);
  await holdFiles();
  let finished;
  const ended = new Promise((resolve) => (finished = resolve));
  const program = await startModule({
    // `bytes`: a view of the program's memory, for this call only.
    consoleWrite(fd, bytes, units, lines) {
      transcript.write(bytes);
      output.write(fd, bytes, units, lines);
    },
    async consoleRead(size) {
      output.flush();
      if (typed.length === 0) {
        // No file is open while the program asks: the files are another
        // tab's to use until the answer comes.
        await keepChanged(program.FS);
        releaseFiles();
        self.postMessage({ type: 'prompt' });
        const bytes = await nextAnswer(size);
        await holdFiles();
        await readStore(program.FS);
        return bytes;
      }
      return nextAnswer(size);
    },
    onExit: (status) => finished(status),
    // On disk, each byte of the files takes the room twice until the worker
    // is done: once where the program writes it, once in the store.
    storeSpaceLeft: disk && storeSpaceLeft > 0 ? Math.floor(storeSpaceLeft / 2) : storeSpaceLeft,
    // The runtime's own words, should it ever fail: on standard error.
    printErr(text) {
      const bytes = encoder.encode(text + '\n');
      transcript.write(bytes);
      output.write(2, bytes, 0, 0);
    },
  });
  program.FS.mkdir(folder);
  program.FS.chdir(folder);
  await readStore(program.FS);
  // main through ccall, as an async call: this emscripten's callMain loses
  // the status of a main that waited (through Asyncify) before it returned.
  // A program that calls exit() ends through onExit instead.
  program.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true }).then(finished, fail);
  const status = await ended;
  output.flush();
  await keepChanged(program.FS);
  releaseFiles();
  self.postMessage({ type: 'transcript', blob: await transcript.blob() });
  self.postMessage({ type: 'exit', status });
  // The picture, or why there is none, in tabfunc-plot's own words, for a
  // run that ended either way.
  try {
    await draw(program.FS);
  } catch (error) {
    self.postMessage({ type: 'no-picture', message: `the picture could not be drawn: ${String(error && error.message ? error.message : error)}` });
  }
  // Then the files on disk go, which for a large run takes a second or
  // more; the page ends the worker once they have, or have failed to.
  await removeDisk();
  self.postMessage({ type: 'done' });
}

// tabfunc-plot on the run's files, as a user would run it after the
// dialogue: its report, and the picture's series from -o picture.json.
async function draw(runFs) {
  const present = TabfuncStore.names.filter((name) => stamp(runFs, name) !== null);
  const out = [];
  const errors = [];
  const plot = await startModule({
    consoleWrite(fd, bytes) {
      (fd === 1 ? out : errors).push(decoder.decode(bytes));
    },
  });
  plot.FS.mkdir(folder);
  plot.FS.chdir(folder);
  // The run's files, read where they are: tabfunc-plot only reads them.
  for (const name of present) TabfuncChunkedFiles.lend(runFs, `${folder}/${name}`, plot.FS, name);
  const status = plot.callMain(['tabfunc-plot', ...answers, '-o', 'picture.json']);
  if (status !== 0) {
    self.postMessage({ type: 'no-picture', message: errors.join('') });
    return;
  }
  const picture = JSON.parse(plot.FS.readFile('picture.json', { encoding: 'utf8' }));
  self.postMessage({ type: 'picture', picture, report: out.join('') });
}

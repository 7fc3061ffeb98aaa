// The web page's benchmark: what a student waits for and downloads.
//
//   node bench/web.mjs [RUNS [ANSWERS]]   (after make web and make
//                                          programs; make bench-web runs
//                                          both first)
//
// Prints, each as the median of RUNS (default 5) in headless chromium
// against the page served from build-web/, with a profile of its own on
// disk as a student's browser has (a private context keeps the page's
// storage in memory, and its figures follow on a line of their own):
// - the first prompt's time after the page is opened;
// - the million-point run (0 1 1e-6 1 5e-7, the five answers typed at once
//   so that no typing is timed) from Enter to its exit status, the files
//   kept in the browser's storage included, against the native program's
//   wall time on the same answers, and their ratio;
// - the picture of that run: from its exit status to the picture drawn,
//   against the native tabfunc-plot's wall time on the same files;
// - the memory: the growth of all the browser's processes' resident sets
//   from Enter, once they have settled after the page opened, to the run's
//   end (sampled every 20 ms), against the native program's peak resident
//   set;
// - the same run in Firefox ESR, where it is installed: its time, its
//   picture's and its memory against chromium's;
// - the page's own code gzipped (-9): the module, its JavaScript and the
//   page's files, without the plotting library.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import * as page_ from '../web/tests/support.mjs';

const runs = Number(process.argv[2] || 5);
// The answers, all on one line: the million-point run's unless given.
const million = process.argv[3] || '0 1 0.000001 1 0.0000005';
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The resident bytes of a process's descendants (Linux /proc), itself not
// counted.
function residentTree(pid) {
  let total = 0;
  const pending = [];
  for (const task of readdirSync(`/proc/${pid}/task`))
    for (const child of readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').split(' '))
      if (child.trim() !== '') pending.push(Number(child));
  while (pending.length > 0) {
    const p = pending.pop();
    try {
      const rss = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${p}/status`, 'utf8'));
      if (rss) total += Number(rss[1]) * 1024;
      for (const task of readdirSync(`/proc/${p}/task`))
        for (const child of readFileSync(`/proc/${p}/task/${task}/children`, 'utf8').split(' '))
          if (child.trim() !== '') pending.push(Number(child));
    } catch {
      // The process ended meanwhile.
    }
  }
  return total;
}

const server = await page_.serve();
// The browsers are children of this process, as the page's server is.
const browserPid = process.pid;

// Waits until the browser's processes have settled after the page opened:
// their resident bytes moving by under 1 MB in a second (at most 15 s).
// Chromium starts a spare renderer in the seconds after a page loads, for
// the next navigation, which grows by some 30 MB with no run at all; a
// student types a million-point dialogue seconds after the first prompt.
async function settled() {
  const pause = () => new Promise((resolve) => setTimeout(resolve, 1000));
  let last = residentTree(browserPid);
  for (let waited = 0; waited < 15; ++waited) {
    await pause();
    const now = residentTree(browserPid);
    if (Math.abs(now - last) < 1e6) return;
    last = now;
  }
}

// One million-point run in a context that `open()` gives ({context,
// close}): the first prompt's time, the run's, its picture's and the
// browser processes' growth from Enter to the run's end.
async function chromiumRun(open) {
  const { context, close } = await open();
  const page = context.pages()[0] || (await context.newPage());
  const opened = Date.now();
  await page.goto(server.address);
  await page.locator('#console input').waitFor();
  const firstPrompt = Date.now() - opened;
  await settled();
  const before = residentTree(browserPid);
  let peak = before;
  const sampler = setInterval(() => (peak = Math.max(peak, residentTree(browserPid))), 20);
  const typed = Date.now();
  await page_.answer(page, million);
  await page_.waitForEnd(page, /exit status/, 600000);
  const ended = Date.now();
  clearInterval(sampler);
  await page_.waitForEnd(page, /picture is drawn|has no picture/, 600000);
  const picture = Date.now() - ended;
  await close();
  return { firstPrompt, run: ended - typed, picture, growth: peak - before };
}

// As a student's browser keeps the page's storage: on disk, in a fresh
// profile each time. Then in private contexts of one browser, which keep
// all of the page's storage (its files, the console's text) in memory.
const normal = [];
for (let i = 0; i < runs; ++i) {
  const dir = mkdtempSync(join(page_.buildWeb, 'bench-profile-'));
  normal.push(
    await chromiumRun(async () => {
      const context = await page_.browserWithProfile(dir);
      return { context, close: async () => (await context.close(), rmSync(dir, { recursive: true, force: true })) };
    }),
  );
}
const browser = await page_.browser();
const private_ = [];
for (let i = 0; i < runs; ++i) {
  private_.push(
    await chromiumRun(async () => {
      const context = await browser.newContext();
      return { context, close: () => context.close() };
    }),
  );
}
await browser.close();
const of = (list, key) => list.map((entry) => entry[key]);
const firstPrompt = of(normal, 'firstPrompt');
const inPage = of(normal, 'run');
const picture = of(normal, 'picture');
const growth = of(normal, 'growth');

// The same run in Debian's Firefox ESR, where it is installed, driven over
// WebDriver BiDi: its time and its picture's, and its processes' growth.
const firefox = { run: [], picture: [], growth: [] };
const fox = await page_.firefox();
if (fox) {
  const statusIs = (page, pattern) =>
    page.waitForFunction((source) => new RegExp(source).test(document.getElementById('status').textContent), { timeout: 600000 }, pattern.source);
  for (let i = 0; i < runs; ++i) {
    const context = await fox.createBrowserContext();
    const page = await context.newPage();
    await page.goto(server.address);
    const input = await page.waitForSelector('#console input[data-waiting]');
    await settled();
    const before = residentTree(browserPid);
    let peak = before;
    const sampler = setInterval(() => (peak = Math.max(peak, residentTree(browserPid))), 20);
    const typed = Date.now();
    await input.type(million);
    await input.press('Enter');
    await statusIs(page, /exit status/);
    const ended = Date.now();
    clearInterval(sampler);
    firefox.run.push(ended - typed);
    firefox.growth.push(peak - before);
    await statusIs(page, /picture is drawn|has no picture/);
    firefox.picture.push(Date.now() - ended);
    await context.close();
  }
  await fox.close();
}
server.close();

const native = [];
const nativePlot = [];
const nativePeak = [];
const answers = million.split(' ');
for (let i = 0; i < runs; ++i) {
  // On the disk that holds the build, as bench/run.sh measures: a tmpfs
  // temporary folder would make the native run's syncs free.
  const dir = mkdtempSync(join(page_.buildWeb, 'bench-native-'));
  let started = process.hrtime.bigint();
  // GNU time's %M: the peak resident set, in kB, on standard error.
  const run = spawnSync('/usr/bin/time', ['-f', '%M', join(page_.nativeBuild, 'tabfunc')], {
    cwd: dir,
    input: million + '\n',
    stdio: ['pipe', 'ignore', 'pipe'],
  });
  native.push(Number(process.hrtime.bigint() - started) / 1e6);
  nativePeak.push(Number(String(run.stderr).trim().split('\n').pop()) * 1024);
  started = process.hrtime.bigint();
  spawnSync(join(page_.nativeBuild, 'tabfunc-plot'), [...answers, '-o', 'picture.json'], { cwd: dir, stdio: 'ignore' });
  nativePlot.push(Number(process.hrtime.bigint() - started) / 1e6);
  rmSync(dir, { recursive: true, force: true });
}

const own = ['tabfunc-web.js', 'tabfunc-web.wasm', 'app.js', 'console.js', 'picture.js', 'store.js', 'chunked_files.js', 'console_feed.js', 'worker.js',
  'sw.js', 'index.html', 'style.css'];
let gzipped = 0;
for (const name of own) gzipped += gzipSync(readFileSync(join(page_.buildWeb, name)), { level: 9 }).length;
const wasm = gzipSync(readFileSync(join(page_.buildWeb, 'tabfunc-web.wasm')), { level: 9 }).length;

const ms = (v) => `${Math.round(v)} ms`;
console.log(`first prompt after opening the page: ${ms(median(firstPrompt))} (median of ${runs})`);
console.log(`million-point run in the page:       ${ms(median(inPage))} (${inPage.map(Math.round).join(', ')})`);
console.log(`million-point run, native:           ${ms(median(native))}`);
console.log(`ratio, page to native:               ${(median(inPage) / median(native)).toFixed(2)}  (target 3)`);
console.log(`its picture in the page:             ${ms(median(picture))} after the run's end (target 3000 ms)`);
console.log(`its picture, native tabfunc-plot:    ${ms(median(nativePlot))}`);
const mb = (v) => `${(v / 1e6).toFixed(0)} MB`;
console.log(`the browser's growth during the run: ${mb(median(growth))} (${growth.map(mb).join(', ')})`);
console.log(`native peak resident set:            ${mb(median(nativePeak))}`);
console.log(`ratio, page to native:               ${(median(growth) / median(nativePeak)).toFixed(2)}  (target 4)`);
console.log(
  `in a private context (storage in memory): the run ${ms(median(of(private_, 'run')))}, its picture ` +
    `${ms(median(of(private_, 'picture')))}, the growth ${mb(median(of(private_, 'growth')))}`,
);
if (firefox.run.length > 0) {
  console.log(`million-point run in Firefox:        ${ms(median(firefox.run))} (${firefox.run.map(Math.round).join(', ')})`);
  console.log(`its picture in Firefox:              ${ms(median(firefox.picture))} after the run's end`);
  console.log(`Firefox's growth during the run:     ${mb(median(firefox.growth))}, ${(median(firefox.growth) / median(growth)).toFixed(2)} times chromium's`);
}
console.log(`the page's own code, gzipped:        ${(gzipped / 1000).toFixed(1)} kB (the module ${(wasm / 1000).toFixed(1)} kB)`);

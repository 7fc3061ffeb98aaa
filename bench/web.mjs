// The web page's benchmark: what a student waits for and downloads.
//
//   node bench/web.mjs [RUNS]      (after make web and make programs;
//                                   make bench-web runs both first)
//
// Prints, each as the median of RUNS (default 5) in headless chromium
// against the page served from build-web/:
// - the first prompt's time after the page is opened;
// - the million-point run (0 1 1e-6 1 5e-7, the five answers typed at once
//   so that no typing is timed) from Enter to its exit status, the files
//   kept in the browser's storage included, against the native program's
//   wall time on the same answers, and their ratio;
// - the page's own code gzipped (-9): the module, its JavaScript and the
//   page's files, without the plotting library.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import * as page_ from '../web/tests/support.mjs';

const runs = Number(process.argv[2] || 5);
const million = '0 1 0.000001 1 0.0000005';
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const server = await page_.serve();
const browser = await page_.browser();
const firstPrompt = [];
const inPage = [];
for (let i = 0; i < runs; ++i) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const opened = Date.now();
  await page.goto(server.address);
  await page.locator('#console input').waitFor();
  firstPrompt.push(Date.now() - opened);
  const typed = Date.now();
  await page_.answer(page, million);
  await page_.waitForEnd(page, /exit status/, 600000);
  inPage.push(Date.now() - typed);
  await context.close();
}
await browser.close();
server.close();

const native = [];
for (let i = 0; i < runs; ++i) {
  const dir = mkdtempSync(join(tmpdir(), 'tabfunc-bench-web-'));
  const started = process.hrtime.bigint();
  spawnSync(join(page_.nativeBuild, 'tabfunc'), [], { cwd: dir, input: million + '\n', stdio: ['pipe', 'ignore', 'ignore'] });
  native.push(Number(process.hrtime.bigint() - started) / 1e6);
  rmSync(dir, { recursive: true, force: true });
}

const own = ['tabfunc-web.js', 'tabfunc-web.wasm', 'app.js', 'console.js', 'picture.js', 'store.js', 'worker.js',
  'sw.js', 'index.html', 'style.css'];
let gzipped = 0;
for (const name of own) gzipped += gzipSync(readFileSync(join(page_.buildWeb, name)), { level: 9 }).length;
const wasm = gzipSync(readFileSync(join(page_.buildWeb, 'tabfunc-web.wasm')), { level: 9 }).length;

const ms = (v) => `${Math.round(v)} ms`;
console.log(`first prompt after opening the page: ${ms(median(firstPrompt))} (median of ${runs})`);
console.log(`million-point run in the page:       ${ms(median(inPage))} (${inPage.map(Math.round).join(', ')})`);
console.log(`million-point run, native:           ${ms(median(native))}`);
console.log(`ratio, page to native:               ${(median(inPage) / median(native)).toFixed(2)}`);
console.log(`the page's own code, gzipped:        ${(gzipped / 1000).toFixed(1)} kB (the module ${(wasm / 1000).toFixed(1)} kB)`);

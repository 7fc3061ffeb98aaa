// The page's dialogue in Debian's Firefox ESR, driven over WebDriver BiDi
// by puppeteer-core (pinned by the lock file): the same bytes as the
// native program, typed answer by answer, refused, ended by NOOOOO, typed
// ahead on one line, appended to by a second run, and the million-point
// run. The tests that measure what only chromium reports are skipped here,
// each saying why. Run by `make test-web` beside the chromium tests.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { existsSync } from 'node:fs';
import { after, before, test } from 'node:test';
import * as page_ from './support.mjs';

const typical = ['0', '1', '0.5', '1', '0.3'];
const names = ['f1.txt', 'f2.txt', 'f3.txt', 'Interpol.txt', 'approximation.txt'];
const missing = existsSync(page_.firefoxPath)
  ? false
  : `${page_.firefoxPath} is not installed (scripts/setup-tests --web installs firefox-esr)`;

let server;
let browser;
before(async () => {
  if (missing) return;
  server = await page_.serve();
  browser = await page_.firefox();
});
after(async () => {
  await browser?.close();
  server?.close();
});

// A page of its own, with an empty store.
async function open() {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(server.address);
  return { page, context };
}

async function answer(page, text) {
  const input = await page.waitForSelector('#console input[data-waiting]', { timeout: 60000 });
  await input.type(text);
  await input.press('Enter');
}

async function waitForEnd(page, timeout = 120000) {
  await page.waitForFunction(
    (source) => new RegExp(source).test(document.getElementById('status').textContent),
    { timeout },
    page_.ended.source,
  );
  return page.evaluate(() => document.getElementById('status').textContent);
}

const consoleText = (page) => page.evaluate(() => document.getElementById('console').textContent);

// Every file the store keeps, as bytes.
async function storedFiles(page) {
  const files = await page.evaluate(async () => {
    const out = {};
    for (const [name, blob] of await TabfuncStore.loadAll()) out[name] = btoa(String.fromCharCode(...new Uint8Array(await blob.arrayBuffer())));
    return out;
  });
  return new Map(Object.entries(files).map(([name, text]) => [name, Buffer.from(text, 'base64')]));
}

function expectedConsole(native, answers) {
  return page_.withEchoedAnswers(native.stdout, page_.prompts.slice(0, answers.length), answers) + native.stderr;
}

test('Firefox: the typical run, answer by answer, writes the native files and draws', { skip: missing }, async () => {
  const { page, context } = await open();
  for (const text of typical) await answer(page, text);
  assert.match(await waitForEnd(page), /exit status 0; the picture is drawn/);
  const native = runAndPlot(typical);
  assert.equal(await consoleText(page), expectedConsole(native, typical));
  assert.deepEqual(await storedFiles(page), native.files);
  assert.equal(await page.evaluate(() => document.getElementById('report').textContent), native.report);
  assert.equal(await page.evaluate(() => document.querySelectorAll('#panels canvas').length), 3);
  await context.close();
});

function runAndPlot(answers) {
  return page_.runNative(answers, { plot: [...answers, '-o', 'picture.json'] });
}

test('Firefox: a refused answer, NOOOOO, answers typed ahead and a second run', { skip: missing }, async () => {
  const { page, context } = await open();
  const refused = ['0', 'one'];
  for (const text of refused) await answer(page, text);
  assert.match(await waitForEnd(page), /exit status 1/);
  assert.equal(await consoleText(page), expectedConsole(page_.runNative(refused), refused));

  const again = async () => {
    await page.click('#again');
    await page.waitForSelector('#console input[data-waiting]');
  };
  await again();
  const no = ['0', '1', '0.5', '7'];
  for (const text of no) await answer(page, text);
  assert.match(await waitForEnd(page), /exit status 0; it has no picture/);
  assert.equal(await consoleText(page), expectedConsole(page_.runNative(no), no));

  // All five on one line, then the typical run again: Interpol.txt holds
  // the blocks of both, as after two native runs in one folder (the
  // NOOOOO run wrote f1.txt and f2.txt only).
  await again();
  await answer(page, typical.join(' '));
  assert.match(await waitForEnd(page), /exit status 0; the picture is drawn/);
  await again();
  for (const text of typical) await answer(page, text);
  assert.match(await waitForEnd(page), /exit status 0; the picture is drawn/);
  assert.deepEqual(await storedFiles(page), page_.runNative(typical, { runs: 2 }).files);
  await context.close();
});

test('Firefox: the million-point run writes the native files', { skip: missing }, async () => {
  const million = ['0', '1', '0.000001', '1', '0.0000005'];
  const { page, context } = await open();
  for (const text of million) await answer(page, text);
  assert.match(await waitForEnd(page, 600000), /exit status 0; the picture is drawn/);
  const native = page_.runNative(million);
  const hashes = await page.evaluate(async () => {
    const out = {};
    for (const [name, blob] of await TabfuncStore.loadAll()) {
      const digest = await crypto.subtle.digest('SHA-256', await blob.arrayBuffer());
      out[name] = [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('');
    }
    return out;
  });
  for (const name of names) assert.equal(hashes[name], createHash('sha256').update(native.files.get(name)).digest('hex'), name);
  await context.close();
});

test('Firefox: the main thread stays free during the million-point run', {
  skip: 'Firefox reports no long-task entries (PerformanceObserver type "longtask" is chromium\'s alone), so the chromium suite alone measures it',
}, () => {});

// The web page in a real browser, as a student uses it: each answer typed
// when the program asks for it, the files downloaded, the picture looked
// at. Run by `make test-web` (node tests/page.test.mjs in web/), against
// the page in build-web/ and the native program in build/.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import * as page_ from './support.mjs';

const { answer, typeAnswer, consoleText, download, openPage, prompts, runNative, typicalData, waitForEnd } =
  page_;
const typical = ['0', '1', '0.5', '1', '0.3'];
const names = ['f1.txt', 'f2.txt', 'f3.txt', 'Interpol.txt', 'approximation.txt'];

let server;
let browser;
before(async () => {
  server = await page_.serve();
  browser = await page_.browser();
});
after(async () => {
  await browser?.close();
  server?.close();
});

// The console's text for a run given these answers: the program's output
// with each answer echoed after the prompt that asked for it, then what it
// said on standard error.
function expectedConsole(native, answers) {
  return page_.withEchoedAnswers(native.stdout, prompts.slice(0, answers.length), answers) + native.stderr;
}

async function listedFiles(page) {
  return page.$$eval('#files li', (items) => items.map((item) => item.firstChild.textContent));
}

test('the typical run, typed answer by answer, writes the files of the native program', async () => {
  const { page, context, errors } = await openPage(browser, server.address);
  for (const text of typical) await typeAnswer(page, text);
  assert.match(await waitForEnd(page), /exit status 0; the picture is drawn/);

  const native = runNative(typical, { plot: [...typical, '-o', 'picture.json'] });
  assert.equal(await consoleText(page), expectedConsole(native, typical));
  assert.equal(native.stdout, typicalData('stdout').toString());
  for (const name of names) assert.deepEqual(await download(page, name), typicalData(name), name);

  // The report is tabfunc-plot's own, word for word, and the picture's one
  // text for a screen reader: its caption, the panels hidden from it.
  assert.equal(await page.textContent('#report'), native.report);
  assert.equal(await page.getAttribute('#panels', 'aria-hidden'), 'true');
  assert.equal(await page.getAttribute('#picture', 'aria-describedby'), null);
  assert.equal(await page.getAttribute('#console', 'role'), 'log');
  // The console itself is not read out as it grows: the newest lines are,
  // in a region of their own, a long listing summed up.
  assert.equal(await page.getAttribute('#console', 'aria-live'), 'off');
  assert.match(await page.textContent('#newest'), /^\d+ lines, the last: end of appox$/);

  // Three panels, each with drawn pixels.
  const drawn = await page.$$eval('#panels canvas', (canvases) =>
    canvases.map((canvas) => {
      const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let count = 0;
      for (let i = 3; i < pixels.length; i += 4) if (pixels[i] !== 0) ++count;
      return count;
    }),
  );
  assert.equal(drawn.length, 3);
  for (const count of drawn) assert.ok(count > 1000, `a panel has only ${count} drawn pixels`);
  page_.writeBeside('screenshot.png', await page.screenshot({ fullPage: true }));

  // The zoom buttons, and the range shown as they leave it.
  const shown = async () => (await page.textContent('#shown')).match(/-?\d+(\.\d+)?(e[+-]?\d+)?/g).map(Number);
  const [min, max] = await shown();
  assert.ok(min < 0 && max > 1, `the whole picture shows ${min} to ${max}`);
  await page.getByRole('button', { name: 'Zoom in' }).click();
  const [zoomedMin, zoomedMax] = await shown();
  assert.ok(Math.abs(zoomedMax - zoomedMin - (max - min) / 2) < 1e-4, `zoomed in to ${zoomedMin} to ${zoomedMax}`);
  await page.getByRole('button', { name: 'Whole interval' }).click();
  assert.deepEqual(await shown(), [min, max]);
  // Zoomed out, it stops at the whole interval; in a narrower window the
  // panels are drawn again, narrower.
  await page.getByRole('button', { name: 'Zoom out' }).click();
  assert.deepEqual(await shown(), [min, max]);
  const wide = await page.$eval('#panels canvas', (canvas) => canvas.clientWidth);
  await page.setViewportSize({ width: 700, height: 900 });
  await page.waitForFunction((before) => document.querySelector('#panels canvas').clientWidth < before, wide);

  assert.deepEqual(errors, []);
  await context.close();
});

// The menu's other operations, each answer typed at its prompt: the
// program waits at every prompt from within each of them, and gives the
// native program's console and files. A page of its own for each: chromium
// refused every other time the eleventh download one page made within
// seconds.
test("the menu's difference, quotient and product give the native program's console and files", async () => {
  for (const choice of ['2', '3', '4']) {
    const { page, context, errors } = await openPage(browser, server.address);
    const answers = ['0', '1', '0.5', choice, '0.3'];
    for (const text of answers) await typeAnswer(page, text);
    assert.match(await waitForEnd(page), /exit status 0; the picture is drawn/, `choice ${choice}`);
    const native = runNative(answers);
    assert.equal(await consoleText(page), expectedConsole(native, answers), `choice ${choice}`);
    for (const name of ['f1.txt', 'f2.txt', 'f3.txt', 'approximation.txt'])
      assert.deepEqual(await download(page, name), native.files.get(name), `choice ${choice}: ${name}`);
    assert.deepEqual(errors, [], `choice ${choice}`);
    await context.close();
  }
});

// The console shows its first 100,000 characters and its last 50,000: a
// text of 114,567 characters (801 points, and 1251 on the new grid), more
// than the beginning and less than both, is shown whole, with no words of
// anything left out.
test('a console text longer than its shown beginning and shorter than the beginning and end is shown whole', async () => {
  const { page, context } = await openPage(browser, server.address);
  const answers = ['0', '1', '0.0008', '1', '0.0008'];
  for (const text of answers) await answer(page, text);
  assert.match(await waitForEnd(page), /exit status 0; the picture is drawn/);
  const whole = expectedConsole(runNative(answers), answers);
  assert.ok(whole.length > 100000 && whole.length < 150000, `${whole.length} characters`);
  assert.equal(await consoleText(page), whole);
  await context.close();
});

test('a refused answer shows the one-line message, and NOOOOO ends a run', async () => {
  const { page, context } = await openPage(browser, server.address);
  const refused = ['0', 'one'];
  for (const text of refused) await answer(page, text);
  assert.match(await waitForEnd(page), /exit status 1/);
  const native = runNative(refused);
  assert.equal(native.status, 1);
  assert.match(native.stderr, /^tabfunc: [^\n]*\n$/);
  assert.equal(await consoleText(page), expectedConsole(native, refused));

  await page.getByRole('button', { name: 'Run again' }).click();
  const no = ['0', '1', '0.5', '7'];
  for (const text of no) await answer(page, text);
  assert.match(await waitForEnd(page), /exit status 0; it has no picture/);
  const nativeNo = runNative(no);
  assert.match(nativeNo.stdout, /NOOOOO/);
  assert.equal(await consoleText(page), expectedConsole(nativeNo, no));
  for (const [name, bytes] of nativeNo.files) assert.deepEqual(await download(page, name), bytes, name);

  // An empty grid: the run ends normally with empty tables (and no
  // Interpol.txt lines), and the picture's absence is told in
  // tabfunc-plot's words.
  await page.getByRole('button', { name: 'Run again' }).click();
  const empty = ['1', '0', '0.5', '1', '0.3'];
  for (const text of empty) await answer(page, text);
  assert.match(await waitForEnd(page), /exit status 0; it has no picture/);
  assert.equal(
    await page.textContent('#picture-note'),
    "No picture: tabfunc-plot: the grid from 1 to 0 by 0.5 has no points, so the run's tables are empty; expected an end at or above the beginning",
  );
  for (const name of ['f1.txt', 'f2.txt', 'f3.txt', 'approximation.txt'])
    assert.equal((await download(page, name)).length, 0, name);
  await context.close();
});

test('a second run appends to Interpol.txt, a reload keeps the files, Stop and Clear', async () => {
  const { page, context } = await openPage(browser, server.address);
  for (const text of typical) await answer(page, text);
  await waitForEnd(page);
  await page.getByRole('button', { name: 'Run again' }).click();
  for (const text of typical) await answer(page, text);
  await waitForEnd(page);
  const twice = runNative(typical, { runs: 2 });
  assert.ok(twice.files.get('Interpol.txt').length > typicalData('Interpol.txt').length);

  // A reload starts a new run with the files as they were kept.
  await page.reload();
  await page.locator('#console input').waitFor();
  await page.waitForFunction(() => document.querySelectorAll('#files li').length === 5);
  for (const [name, bytes] of twice.files) assert.deepEqual(await download(page, name), bytes, name);

  // Stopped while it asks: the files stay as they were.
  await answer(page, '0');
  await page.getByRole('button', { name: 'Stop' }).click();
  assert.match(await waitForEnd(page), /Stopped/);
  assert.match(await consoleText(page), /\[stopped\]\n$/);
  for (const [name, bytes] of twice.files) assert.deepEqual(await download(page, name), bytes, name);

  await page.getByRole('button', { name: 'Clear the files' }).click();
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('cleared'));
  assert.deepEqual(await listedFiles(page), ['No files yet.']);
  await page.reload();
  await page.locator('#console input').waitFor();
  assert.deepEqual(await listedFiles(page), ['No files yet.']);
  await context.close();
});

test('lines typed ahead wait for the program, and a second Enter starts nothing', async () => {
  const { page, context, errors } = await openPage(browser, server.address);
  // All five answers on one line, before the program has asked anything.
  const input = page.locator('#console input');
  await input.waitFor();
  await input.fill(typical.join(' '));
  await input.press('Enter');
  assert.match(await waitForEnd(page), /exit status 0; the picture is drawn/);
  for (const name of names) assert.deepEqual(await download(page, name), typicalData(name), name);
  const shown = await consoleText(page);
  assert.ok(shown.includes('end of appox'), shown);

  // A run answered one line at a time, the last with Enter twice: the
  // second press neither clears the console nor starts another run.
  await page.getByRole('button', { name: 'Run again' }).click();
  for (const text of typical.slice(0, 4)) await answer(page, text);
  const last = page.locator('#console input[data-waiting]');
  await last.waitFor();
  await last.fill(typical[4]);
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  assert.match(await waitForEnd(page), /exit status 0; the picture is drawn/);
  // And once more after the run is over, as a user who waits and presses
  // Enter again would.
  await page.keyboard.press('Enter');
  await page.waitForTimeout(500);
  assert.match(await page.textContent('#status'), /exit status 0; the picture is drawn/);
  assert.ok((await consoleText(page)).includes('end of appox'));
  assert.equal(await page.getByRole('button', { name: 'Run again' }).isEnabled(), true);
  assert.deepEqual(errors, []);
  await context.close();
});

test("the answer field is named by its question, the menu's too", async () => {
  const { page, context } = await openPage(browser, server.address);
  const field = page.locator('#console input[data-waiting]');
  await field.waitFor();
  assert.equal(await field.getAttribute('aria-label'), 'enter the beginning of the  function');
  for (const text of typical.slice(0, 3)) await answer(page, text);
  await field.waitFor();
  assert.equal(
    await field.getAttribute('aria-label'),
    'choose 1 - sum , 2 - subtract, 3 - division, 4 - multiply',
  );
  await context.close();
});

// By the keyboard alone: the answers typed where the focus is put, a
// paste of several lines as that many answers, the controls reached with
// Tab and pressed with Enter; and axe finds nothing to fault, in the
// dialogue or with the picture shown.
test('the page by keyboard alone, a paste of several lines, and no accessibility fault', async () => {
  const { page, context, errors } = await openPage(browser, server.address);
  const faults = async () => {
    await page.addScriptTag({ path: page_.axeScript });
    const result = await page.evaluate(() => self.axe.run(document));
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  };
  await page.locator('#console input[data-waiting]').waitFor();
  assert.deepEqual(await faults(), []);
  for (const text of typical) await typeAnswer(page, text);
  assert.match(await waitForEnd(page), /exit status 0; the picture is drawn/);
  assert.deepEqual(await faults(), []);

  // Tab until the focus is on the control, then Enter.
  const press = async (label) => {
    for (let i = 0; i < 60; ++i) {
      await page.keyboard.press('Tab');
      if ((await page.evaluate(() => document.activeElement?.textContent)) === label) {
        await page.keyboard.press('Enter');
        return;
      }
    }
    assert.fail(`Tab never reached ${label}`);
  };
  await press('Run again');
  await page.waitForFunction(() => document.activeElement?.matches('#console input[data-waiting]'));
  // Five answers on four lines, pasted at once, the last line ended too.
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.setData('text/plain', '0 1\r\n0.5\n1\n0.3\n');
    document.activeElement.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  });
  assert.match(await waitForEnd(page), /exit status 0; the picture is drawn/);
  const [file] = await Promise.all([page.waitForEvent('download'), press('Download Interpol.txt')]);
  const chunks = [];
  for await (const chunk of await file.createReadStream()) chunks.push(chunk);
  assert.deepEqual(Buffer.concat(chunks), runNative(typical, { runs: 2 }).files.get('Interpol.txt'));
  assert.deepEqual(errors, []);
  await context.close();
});

// The history: every run that ended, newest first, reopened with one
// click, its files kept while the storage has room and, when it has none,
// the oldest run's files dropped first, with a word. The browser's estimate
// of the room is set by the test (self.tabfuncRoom).
test('runs are kept in the history, reopened with one click, the oldest files dropped first', async () => {
  const context = await browser.newContext({ acceptDownloads: true });
  await context.addInitScript(() => {
    const real = navigator.storage.estimate.bind(navigator.storage);
    navigator.storage.estimate = async () =>
      self.tabfuncRoom === undefined ? real() : { quota: 1e12, usage: 1e12 - self.tabfuncRoom };
  });
  const page = await context.newPage();
  await page.goto(server.address);
  const items = () => page.$$eval('#history li', (list) => list.map((item) => item.textContent));
  const kept = async (count) => {
    await page.waitForFunction((n) => document.querySelectorAll('#history li').length === n, count);
    return items();
  };
  // A: 1001 points, some 60 kB of files; then B and C, the typical run.
  for (const text of ['0', '1', '0.001', '1', '0.001']) await answer(page, text);
  await waitForEnd(page);
  await kept(1);
  await page.getByRole('button', { name: 'Run again' }).click();
  for (const text of typical) await answer(page, text);
  await waitForEnd(page);
  await kept(2);
  const consoleOfB = await consoleText(page);
  await page.getByRole('button', { name: 'Run again' }).click();
  await page.evaluate(() => (self.tabfuncRoom = 0));
  for (const text of typical) await answer(page, text);
  await waitForEnd(page);
  const [c, b, a] = await kept(3);
  // f1.txt of the typical run is "0 0 \n1 0.125 \n2 1 \n": 5 + 9 + 5 bytes.
  assert.match(c, /the answers 0 1 0\.5 1 0\.3, exit status 0; f1\.txt 19 bytes, /);
  assert.doesNotMatch(c, /files not kept/);
  assert.doesNotMatch(b, /files not kept/);
  assert.match(a, /the answers 0 1 0\.001 1 0\.001, exit status 0; f1\.txt [0-9,]+ bytes, .*\(the files not kept\)/);
  assert.match(await page.textContent('#history-note'), /^The files of the oldest run kept \(.*\) were dropped from the history to make room\.$/);

  // B reopened: its console's text, and its files as one zip.
  await page.locator('#history li').nth(1).getByRole('button', { name: /^Reopen/ }).click();
  await page.waitForFunction(() => /reopened from the history/.test(document.getElementById('status').textContent));
  assert.equal(await consoleText(page), consoleOfB);
  const [file] = await Promise.all([
    page.waitForEvent('download'),
    page.locator('#history li').nth(1).getByRole('button', { name: /as one zip$/ }).click(),
  ]);
  const chunks = [];
  for await (const chunk of await file.createReadStream()) chunks.push(chunk);
  const zipped = page_.storedZipEntries(Buffer.concat(chunks));
  assert.deepEqual([...zipped.keys()], names);
  assert.deepEqual(zipped.get('f1.txt'), typicalData('f1.txt'));
  await context.close();
});

// The room for the files is what the browser's quota leaves: a grid whose
// files need more is refused up front, in the program's words. f1.txt and
// f2.txt of 1001 points need 4 bytes a line and the digits of the indices,
// 4004 + 10 + 180 + 2700 + 4 = 6898 bytes at the least; 1000 are left.
test('the disk check takes the room that the storage quota leaves, half of it where the files are on disk', async () => {
  // 10 kB left: room for the 6898 bytes of 1001 points where the worker
  // keeps the files in memory (a private context), not where it writes
  // them to the page's storage as well as keeping them in the store.
  const refusal = (free) =>
    `tabfunc: not enough disk space for the files of 1001 points: they need at least 6.9 kB where ${free} kB are free; expected a larger step or a shorter interval\n`;
  const profile = mkdtempSync(join(tmpdir(), 'tabfunc-profile-'));
  for (const [where, open, room, refused] of [
    ['in memory', () => browser.newContext(), 1000, refusal(1)],
    ['in memory', () => browser.newContext(), 10000, null],
    ['on disk', () => page_.browserWithProfile(profile), 10000, refusal(5)],
  ]) {
    const context = await open();
    try {
      await context.addInitScript((left) => {
        navigator.storage.estimate = async () => ({ quota: 50000, usage: 50000 - left });
      }, room);
      const page = await context.newPage();
      await page.goto(server.address);
      for (const text of ['0', '1', '0.001']) await answer(page, text);
      const text = () => consoleText(page);
      if (refused) {
        assert.match(await waitForEnd(page), /exit status 1/, `${where}, ${room} bytes left`);
        assert.ok((await text()).endsWith(refused), `${where}, ${room} bytes left: ${await text()}`);
        assert.deepEqual(await listedFiles(page), ['No files yet.']);
      } else {
        await page.waitForFunction(() => document.getElementById('console').textContent.includes('choose 1 - sum'));
        assert.ok(!(await text()).includes('not enough disk space'), `${where}, ${room} bytes left: ${await text()}`);
      }
    } finally {
      await context.close();
    }
  }
  rmSync(profile, { recursive: true, force: true });
});

// The console's whole text shares the storage's room with the files: where
// the room holds only one of them, the text gives way, and the files are
// kept. The store here refuses a save, as a full quota does, while the
// console's text takes any of the room (a private window's quota is of
// this kind: its estimate says 10 GB, and a save of 1.2 GB beside 1.5 GB of
// text fails). 10001 points: a console of some 650 kB, only its beginning
// and end shown.
test("where the storage has room for the files or the console's whole text, the text gives way", async () => {
  const context = await browser.newContext({ acceptDownloads: true, serviceWorkers: 'block' });
  try {
    await context.route(/\/store\.js$/, async (route) => {
      const response = await route.fetch();
      const full = `
        const realSave = TabfuncStore.save;
        TabfuncStore.save = async (entries) => {
          const consoles = await (await navigator.storage.getDirectory()).getDirectoryHandle('consoles', { create: true });
          for await (const [, handle] of consoles.entries())
            if (entries.length > 0 && (await handle.getFile()).size > 0) throw new DOMException('no room', 'QuotaExceededError');
          return realSave(entries);
        };`;
      await route.fulfill({ response, body: (await response.text()) + full });
    });
    const page = await context.newPage();
    await page.goto(server.address);
    const answers = ['0', '1', '0.0001', '1', '0.00005'];
    for (const text of answers) await answer(page, text);
    assert.match(await waitForEnd(page), /exit status 0; the picture is drawn/);
    const native = runNative(answers);
    for (const name of names) assert.ok((await download(page, name)).equals(native.files.get(name)), name);
    const shown = await consoleText(page);
    assert.match(shown, /\[… \d+ characters \(\d+ lines\) not shown here: the browser's storage had no room to keep them beside the files …\]/);
    // What the console shows is all that is left of the text, and what its
    // download gives; no file of it takes any room.
    assert.equal(String(await download(page, "the console's text")), shown);
    const left = await page.evaluate(async () => {
      const consoles = await (await navigator.storage.getDirectory()).getDirectoryHandle('consoles');
      let bytes = 0;
      for await (const [, handle] of consoles.entries()) bytes += (await handle.getFile()).size;
      return bytes;
    });
    assert.equal(left, 0);
    // Reopened from the history, it shows the same, not cut again.
    await page.locator('#history li').first().getByRole('button', { name: /^Reopen/ }).click();
    await page.waitForFunction(() => /reopened from the history/.test(document.getElementById('status').textContent));
    assert.equal(await consoleText(page), shown);
    assert.equal(String(await download(page, "the console's text")), shown);
  } finally {
    await context.close();
  }
});

// Whether the store copies a file of the private storage is probed as a
// run starts, with a file and a key of the probe's own. A worker stopped
// mid-probe leaves them, and the next probe removes them; probes of
// several tabs at once neither remove nor read back each other's files.
// On disk, as a student's browser keeps the storage, where every probe
// must find that the store copies files.
test("the store's probe leaves nothing, and probes at once leave each other's files alone", async () => {
  const profile = mkdtempSync(join(tmpdir(), 'tabfunc-profile-'));
  const context = await page_.browserWithProfile(profile);
  try {
    const page = await context.newPage();
    await page.goto(server.address);
    // The page's run has probed by its first prompt.
    await page.locator('#console input[data-waiting]').waitFor();
    const probesLeft = () =>
      page.evaluate(async () => {
        const files = [];
        for await (const [name] of (await navigator.storage.getDirectory()).entries())
          if (name.startsWith('probe-')) files.push(name);
        const db = await new Promise((resolve) => (indexedDB.open('tabfunc', 2).onsuccess = (e) => resolve(e.target.result)));
        const keys = await new Promise((resolve) => {
          const request = db.transaction('files').objectStore('files').getAllKeys(IDBKeyRange.bound('.probe', '.probe\uffff'));
          request.onsuccess = () => resolve(request.result);
        });
        db.close();
        return [...files, ...keys];
      });
    assert.deepEqual(
      // A few milliseconds apart, so that each probe starts while others
      // are under way.
      await page.evaluate(() =>
        Promise.all(
          Array.from({ length: 8 }, (_, i) =>
            new Promise((resolve) => setTimeout(resolve, 3 * i)).then(() => TabfuncStore.copiesFiles()),
          ),
        ),
      ),
      Array(8).fill(true),
    );
    // What a stopped probe leaves: its file, and its key in the store.
    await page.evaluate(async () => {
      const root = await navigator.storage.getDirectory();
      const file = await (await root.getFileHandle('probe-stopped', { create: true })).getFile();
      const db = await new Promise((resolve) => (indexedDB.open('tabfunc', 2).onsuccess = (e) => resolve(e.target.result)));
      const transaction = db.transaction('files', 'readwrite');
      transaction.objectStore('files').put(file, '.probe-stopped');
      await new Promise((resolve) => (transaction.oncomplete = resolve));
      db.close();
    });
    assert.deepEqual(await probesLeft(), ['probe-stopped', '.probe-stopped']);
    // The page's run probed as it opened: the next run, of the page
    // opened again, probes after them.
    await page.reload();
    for (const text of typical) await answer(page, text);
    assert.match(await waitForEnd(page), /exit status 0; the picture is drawn/);
    assert.deepEqual(await probesLeft(), []);
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
});

// The worker removes its files on disk once the picture is drawn, and the
// page ends it only then: here the disk takes its time to remove them, and
// they go all the same.
test("the worker's files on disk go once the run is over, however slowly they are removed", async () => {
  const profile = mkdtempSync(join(tmpdir(), 'tabfunc-profile-'));
  // No service worker, which would serve the page's files past the route.
  const context = await page_.browserWithProfile(profile, { serviceWorkers: 'block' });
  try {
    await context.route(/\/chunked_files\.js$/, async (route) => {
      const response = await route.fetch();
      const slow = `
        const realClose = TabfuncChunkedFiles.DiskFiles.prototype.close;
        TabfuncChunkedFiles.DiskFiles.prototype.close = async function () {
          await new Promise((resolve) => setTimeout(resolve, 500));
          return realClose.call(this);
        };`;
      await route.fulfill({ response, body: (await response.text()) + slow });
    });
    const page = await context.newPage();
    await page.goto(server.address);
    for (const text of typical) await answer(page, text);
    assert.match(await waitForEnd(page), /exit status 0; the picture is drawn/);
    const folders = () =>
      page.evaluate(async () => {
        const names = [];
        const scratch = await (await navigator.storage.getDirectory()).getDirectoryHandle('scratch');
        for await (const name of scratch.keys()) names.push(name);
        return names;
      });
    for (let waited = 0; waited < 10000 && (await folders()).length > 0; waited += 100)
      await new Promise((resolve) => setTimeout(resolve, 100));
    assert.deepEqual(await folders(), []);
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
});

test('two tabs running at once each add their block to Interpol.txt', async () => {
  const context = await browser.newContext({ acceptDownloads: true });
  const first = await context.newPage();
  const second = await context.newPage();
  await first.goto(server.address);
  // The first tab's run waits at the menu, its tables written; the second
  // tab runs the whole dialogue meanwhile; then the first goes on.
  for (const text of typical.slice(0, 3)) await answer(first, text);
  await first.locator('#console input[data-waiting]').waitFor();
  await second.goto(server.address);
  for (const text of typical) await answer(second, text);
  assert.match(await waitForEnd(second), /exit status 0; the picture is drawn/);
  for (const text of typical.slice(3)) await answer(first, text);
  assert.match(await waitForEnd(first), /exit status 0; the picture is drawn/);
  const twice = runNative(typical, { runs: 2 });
  assert.deepEqual(await download(first, 'Interpol.txt'), twice.files.get('Interpol.txt'));
  await context.close();
});

// The files beyond downloading them one by one: all in one zip, a table
// as CSV, a file viewed in the page; and the page dark where the system is.
test('a zip of the files, a table as CSV, a file viewed, the picture as PNG and SVG, a dark theme', async () => {
  const context = await browser.newContext({ acceptDownloads: true, colorScheme: 'dark' });
  const page = await context.newPage();
  await page.goto(server.address);
  for (const text of typical) await answer(page, text);
  assert.match(await waitForEnd(page), /exit status 0; the picture is drawn/);
  assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgb(22, 22, 22)');

  const [file] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('button', { name: 'Download all as one zip' }).click(),
  ]);
  const chunks = [];
  for await (const chunk of await file.createReadStream()) chunks.push(chunk);
  const zipped = page_.storedZipEntries(Buffer.concat(chunks));
  assert.deepEqual([...zipped.keys()], names);
  for (const name of names) assert.deepEqual(zipped.get(name), typicalData(name), name);

  assert.equal((await download(page, 'f1.csv')).toString(), 'index,value\n0,0\n1,0.125\n2,1\n');
  await page.getByRole('button', { name: 'View f2.txt' }).click();
  await page.waitForFunction(() => !document.getElementById('viewer').hidden);
  assert.equal(await page.textContent('#viewer'), typicalData('f2.txt').toString());
  assert.equal(await page.textContent('#viewer-heading'), 'f2.txt');

  const [picture] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('button', { name: 'Download the picture as PNG' }).click(),
  ]);
  const png = [];
  for await (const chunk of await picture.createReadStream()) png.push(chunk);
  const image = Buffer.concat(png);
  assert.ok(image.subarray(0, 8).equals(Buffer.from('\x89PNG\r\n\x1a\n', 'latin1')), 'a PNG');
  assert.ok(image.readUInt32BE(20) > 600, `the picture is ${image.readUInt32BE(20)} pixels high`);

  // The SVG: well formed, the three panels' titles, the combined table's
  // three points as marks at x = 0, 0.5 and 1 of 0 to 1 (80 + 760 x), and
  // one unbroken line for each of the other six series.
  const [vector] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('button', { name: 'Download the picture as SVG' }).click(),
  ]);
  const svgChunks = [];
  for await (const chunk of await vector.createReadStream()) svgChunks.push(chunk);
  const parsed = await page.evaluate((text) => {
    const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
    return {
      root: doc.documentElement.nodeName,
      errors: doc.getElementsByTagName('parsererror').length,
      texts: [...doc.getElementsByTagName('text')].map((t) => t.textContent),
      marks: [...doc.getElementsByTagName('circle')].map((c) => c.getAttribute('cx')),
      lines: doc.getElementsByTagName('polyline').length,
    };
  }, Buffer.concat(svgChunks).toString());
  assert.equal(parsed.root, 'svg');
  assert.equal(parsed.errors, 0);
  for (const title of [
    'x³ and sin x on the grid by 0.5 (3 points)',
    'x³ + sin x: its table, resampled by 0.3 (4 points), the least-squares line',
    'residuals: the resampled table minus the least-squares line (4 points)',
  ])
    assert.ok(parsed.texts.includes(title), title);
  assert.deepEqual(parsed.marks, ['80.00', '460.00', '840.00']);
  assert.equal(parsed.lines, 6);
  await context.close();
});

// A run's answers as a link, which opens the page with them ready to run
// with one click.
test('a link carries the answers, and runs them with one click', async () => {
  const { page, context } = await openPage(browser, server.address);
  for (const text of typical) await answer(page, text);
  await waitForEnd(page);
  const href = await page.getAttribute('#share', 'href');
  assert.equal(href, '#answers=0%201%200.5%201%200.3');
  const other = await context.newPage();
  await other.goto(server.address + href);
  assert.equal(await other.textContent('#shared-answers'), '0 1 0.5 1 0.3');
  // The grid's size first, in the program's words: (1 - 0) / 0.5 + 1 points.
  await other.waitForFunction(() => document.getElementById('shared-count').textContent === 'the grid has 3 points');
  await other.getByRole('button', { name: 'Run these answers' }).click();
  assert.match(await waitForEnd(other), /exit status 0; the picture is drawn/);
  const native = runNative(typical, { runs: 2 });
  assert.deepEqual(await download(other, 'Interpol.txt'), native.files.get('Interpol.txt'));
  // A grid the program would refuse is refused before anything runs.
  const large = await context.newPage();
  await large.goto(server.address + '#answers=' + encodeURIComponent('0 1 1e-12 1 0.3'));
  await large.waitForFunction(() => /points; expected at most/.test(document.getElementById('shared-count').textContent));
  assert.equal(
    await large.textContent('#shared-count'),
    'the grid from 0 to 1 by 1e-12 has 1000000000001 points; expected at most 2147483647 points: a larger step or a shorter interval',
  );
  await context.close();
});

test('opened once, the page runs offline', async () => {
  // A server of its own, stopped once the page is open: nothing then
  // answers at the page's address.
  const own = await page_.serve();
  const { page, context } = await openPage(browser, own.address);
  await page.locator('#console input').waitFor();
  await page.evaluate(() => navigator.serviceWorker.ready);
  await own.close();
  await page.reload();
  for (const text of typical) await answer(page, text);
  assert.match(await waitForEnd(page), /exit status 0; the picture is drawn/);
  assert.deepEqual(await download(page, 'Interpol.txt'), typicalData('Interpol.txt'));
  await context.close();
});

// The largest total of the worker's files on disk (its folder of the
// page's private storage) seen until `ended` settles, polled as the run
// goes; and whether any such file is left at the end.
async function filesOnDisk(page, ended) {
  const total = () =>
    page.evaluate(async () => {
      const root = await navigator.storage.getDirectory();
      let scratch;
      try {
        scratch = await root.getDirectoryHandle('scratch');
      } catch {
        return { bytes: 0, files: 0 };
      }
      let bytes = 0;
      let files = 0;
      // The worker may remove its folder while it is read: what is gone by
      // then counts as nothing.
      try {
        for await (const folder of scratch.values()) {
          for await (const file of folder.values()) {
            bytes += (await file.getFile()).size;
            ++files;
          }
        }
      } catch (error) {
        if (error.name !== 'NotFoundError') throw error;
      }
      return { bytes, files };
    });
  let done = false;
  ended.finally(() => (done = true));
  let largest = 0;
  while (!done) {
    largest = Math.max(largest, (await total()).bytes);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  await ended;
  return { largest, left: (await total()).files };
}

test('the million-point run keeps the page responsive and writes the native files', async () => {
  const million = ['0', '1', '0.000001', '1', '0.0000005'];
  // A profile on disk, as a student's browser has: the worker's files are
  // then on disk, not in memory (a private context keeps them in memory).
  const profile = mkdtempSync(join(tmpdir(), 'tabfunc-profile-'));
  const context = await page_.browserWithProfile(profile);
  try {
    const page = await context.newPage();
    // Every task of the main thread longer than 50 ms, as the browser
    // reports it.
    await page.addInitScript(() => {
      self.longestTask = 0;
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) self.longestTask = Math.max(self.longestTask, entry.duration);
      }).observe({ type: 'longtask', buffered: true });
    });
    await page.goto(server.address);
    for (const text of million) await answer(page, text);
    const disk = await filesOnDisk(page, waitForEnd(page, page_.ended, 600000));
    assert.match(await page.textContent('#status'), /exit status 0; the picture is drawn/);
    // f1.txt alone is 34 MB; the worker removes its files once it is done.
    assert.ok(disk.largest > 30e6, `the worker's files on disk came to ${disk.largest} bytes at most`);
    assert.equal(disk.left, 0, "the worker's files left on disk");
    const longest = await page.evaluate(() => self.longestTask);
    assert.ok(longest <= 200, `the main thread was blocked for ${longest} ms`);

    const native = runNative(million);
    const hash = (bytes) => createHash('sha256').update(bytes).digest('hex');
    for (const name of names)
      assert.equal(hash(await download(page, name)), hash(native.files.get(name)), name);
    // The console shows the listing's beginning and end, not its millions of
    // lines, and counts exactly what lies between; its download is all of it.
    const shown = await consoleText(page);
    assert.ok(shown.length < 400000, `the console holds ${shown.length} characters`);
    assert.ok(shown.startsWith(native.stdout.slice(0, 30)));
    assert.ok(shown.endsWith(native.stdout.slice(-200)));
    const whole = expectedConsole(native, million);
    assert.equal(hash(await download(page, "the console's text")), hash(whole), "the console's text");
    // Kept by the worker in a file of the page's private storage, not in memory.
    const kept = await page.evaluate(async () => {
      const folder = await (await navigator.storage.getDirectory()).getDirectoryHandle('consoles');
      const sizes = [];
      for await (const handle of folder.values()) sizes.push((await handle.getFile()).size);
      return sizes;
    });
    assert.deepEqual(kept, [Buffer.byteLength(whole)]);
    const gap = /\n\[… (\d+) characters \((\d+) lines\) not shown here: [^\]]*\]\n/.exec(shown);
    assert.ok(gap, 'the console says what it does not show');
    const rest = shown.slice(0, gap.index) + shown.slice(gap.index + gap[0].length);
    const lineEnds = (text) => text.split('\n').length - 1;
    assert.equal(Number(gap[1]) + rest.length, whole.length, 'the characters not shown');
    assert.equal(Number(gap[2]) + lineEnds(rest), lineEnds(whole), 'the lines not shown');
    // Reopened from the history, it shows the same, read from its file.
    await page.locator('#history li').first().getByRole('button', { name: /^Reopen/ }).click();
    await page.waitForFunction(() => /reopened from the history/.test(document.getElementById('status').textContent));
    assert.equal(await consoleText(page), shown);
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
});

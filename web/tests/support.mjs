// What the page's tests share: the page served from build-web/ on a free
// port, Debian's chromium driven headless by playwright-core, and the steps
// a student takes (answering each prompt, downloading a file).
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import puppeteer from 'puppeteer-core';

export const projectRoot = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const buildWeb = process.env.TABFUNC_WEB_BUILD || join(projectRoot, 'build-web');
const browserPath = process.env.TABFUNC_CHROMIUM || '/usr/bin/chromium';

// axe-core, the accessibility checker, from web/node_modules (pinned by the
// lock file), put into a page under test.
export const axeScript = join(projectRoot, 'web', 'node_modules', 'axe-core', 'axe.min.js');

export function typicalData(name) {
  return readFileSync(join(projectRoot, 'tests', 'data', 'typical', name));
}

// The server of `make serve`, on a port of its own; its address once it
// listens.
export async function serve() {
  const server = spawn(process.execPath, [join(projectRoot, 'web', 'serve.mjs'), '--port', '0', '--root', buildWeb], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const address = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(text);
      if (found) resolve(found[0]);
    });
    server.on('exit', (code) => reject(new Error(`the server ended with status ${code}`)));
  });
  return { address, close: () => new Promise((resolve) => (server.kill(), server.on('exit', resolve))) };
}

// A browser with a profile of its own, so that each test starts with no
// files kept. As root, chromium runs only without its sandbox.
export async function browser() {
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  return chromium.launch({ executablePath: browserPath, headless: true, args });
}

// A browser as a student's is, its storage on disk in the profile folder
// `dir`: one context, whose storage a private context (newContext) would
// keep in memory instead; `options`, the context's (playwright's).
export async function browserWithProfile(dir, options = {}) {
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  return chromium.launchPersistentContext(dir, { executablePath: browserPath, headless: true, args, ...options });
}

// Debian's Firefox ESR, driven over WebDriver BiDi by puppeteer-core; null
// where it is not installed.
export const firefoxPath = process.env.TABFUNC_FIREFOX || '/usr/bin/firefox-esr';
export async function firefox() {
  if (!existsSync(firefoxPath)) return null;
  return puppeteer.launch({ browser: 'firefox', executablePath: firefoxPath, headless: true, protocol: 'webDriverBiDi' });
}

// Opens the page in a new context (an empty store) and waits for the
// first prompt.
export async function openPage(b, address) {
  const context = await b.newContext({ acceptDownloads: true, viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  // So is what the browser reports as an error, a request refused among
  // them (the page's icon, which no response event reports).
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`${message.text()} (${message.location().url})`);
  });
  await page.goto(address);
  return { page, context, errors };
}

// Types one answer when the program asks for it, as a student would.
export async function answer(page, text) {
  const input = page.locator('#console input[data-waiting]');
  await input.waitFor({ state: 'visible', timeout: 60000 });
  await input.fill(text);
  await input.press('Enter');
}

// Types one answer with the keyboard alone: the page puts the focus in the
// answer field when the program asks.
export async function typeAnswer(page, text) {
  await page.waitForFunction(() => document.activeElement?.matches('#console input[data-waiting]'), null, {
    timeout: 60000,
  });
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

export async function answerAll(page, answers) {
  for (const text of answers) await answer(page, text);
}

// The status line once it says the run ended (and, for a run that draws,
// once the picture is drawn or refused).
export const ended = /picture is drawn|has no picture|exit status [1-9]|Stopped|could not/;

export async function waitForEnd(page, pattern = ended, timeout = 120000) {
  await page.waitForFunction(
    (source) => new RegExp(source).test(document.getElementById('status').textContent),
    pattern.source,
    { timeout },
  );
  return page.textContent('#status');
}

export async function consoleText(page) {
  return page.evaluate(() => document.getElementById('console').textContent);
}

// A file's bytes as its Download button gives them (`name` the file's, or
// "the console's text").
export async function download(page, name) {
  const [file] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('button', { name: `Download ${name}`, exact: true }).click(),
  ]);
  const stream = await file.createReadStream();
  const chunks = [];
  for await (const chunk of stream) chunks.push(chunk);
  return Buffer.concat(chunks);
}

// The program's standard output with each answer and its line end put
// where the program read it: after each of the prompts that ask.
export function withEchoedAnswers(stdout, prompts, answers) {
  let text = '';
  let rest = stdout;
  prompts.forEach((prompt, i) => {
    const at = rest.indexOf(prompt);
    if (at < 0) throw new Error(`the prompt ${JSON.stringify(prompt)} is not in the output`);
    text += rest.slice(0, at + prompt.length) + answers[i] + '\n';
    rest = rest.slice(at + prompt.length);
  });
  return text + rest;
}

export const prompts = [
  'enter the beginning of the  function ',
  ' enter the end of the  function ',
  ' enter the step of the 1st function ',
  'choose 1 - sum , 2 - subtract, 3 - division, 4 - multiply \n',
  'enter new step',
];

// The native program (built as make run builds it) run in a fresh folder
// with the answers on standard input, `runs` times over: its standard
// output and error of the last run, its status, and every file it left.
export const nativeBuild = process.env.TABFUNC_NATIVE_BUILD || join(projectRoot, 'build');

export function runNative(answers, { runs = 1, plot = null } = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'tabfunc-web-'));
  try {
    let result;
    for (let i = 0; i < runs; ++i) {
      result = spawnSync(join(nativeBuild, 'tabfunc'), [], {
        cwd: dir,
        input: answers.map((a) => a + '\n').join(''),
        maxBuffer: 1 << 30,
      });
    }
    let report = null;
    if (plot) {
      const drawn = spawnSync(join(nativeBuild, 'tabfunc-plot'), plot, { cwd: dir, maxBuffer: 1 << 28 });
      report = drawn.stdout.toString();
    }
    const files = new Map();
    for (const name of readdirSync(dir)) if (name.endsWith('.txt')) files.set(name, readFileSync(join(dir, name)));
    return { stdout: result.stdout.toString(), stderr: result.stderr.toString(), status: result.status, files, report };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

export function writeBeside(name, bytes) {
  writeFileSync(join(buildWeb, name), bytes);
}

// The entries of a zip whose files are stored (method 0), by its central
// directory, each checked against its CRC-32: a Map of name to bytes.
export function storedZipEntries(zip) {
  const crcTable = new Uint32Array(256).map((_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc32 = (bytes) => {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  if (end < 0) throw new Error('no end of central directory');
  const count = zip.readUInt16LE(end + 10);
  let at = zip.readUInt32LE(end + 16);
  const entries = new Map();
  for (let i = 0; i < count; ++i) {
    if (zip.readUInt32LE(at) !== 0x02014b50) throw new Error('a central directory entry is broken');
    const method = zip.readUInt16LE(at + 10);
    const crc = zip.readUInt32LE(at + 16);
    const size = zip.readUInt32LE(at + 20);
    const nameLength = zip.readUInt16LE(at + 28);
    const local = zip.readUInt32LE(at + 42);
    const name = zip.subarray(at + 46, at + 46 + nameLength).toString();
    const start = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    const bytes = zip.subarray(start, start + size);
    if (method !== 0 || crc32(bytes) !== crc) throw new Error(`${name}: not stored, or its CRC differs`);
    entries.set(name, Buffer.from(bytes));
    at += 46 + nameLength + zip.readUInt16LE(at + 30) + zip.readUInt16LE(at + 32);
  }
  return entries;
}

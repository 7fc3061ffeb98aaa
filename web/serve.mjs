// Serves the built page (build-web/) on this machine:
//
//   node web/serve.mjs [--port N] [--root DIR]
//
// at http://127.0.0.1:N/ (8000 unless given; 0 takes a free port), and
// prints that address once it listens. The page's files alone, as the
// build lists them (page.list): not the build tree around them, whose
// cache holds this machine's paths. Each as it is, with its type and no
// caching, so that a rebuilt page is the page shown.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = fileURLToPath(new URL('.', import.meta.url));
let port = 8000;
let root = resolve(here, '..', 'build-web');
const args = process.argv.slice(2);
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--port' && i + 1 < args.length) port = Number(args[++i]);
  else if (args[i] === '--root' && i + 1 < args.length) root = resolve(args[++i]);
  else {
    console.error(`serve: ${args[i]} is not understood; expected --port N or --root DIR`);
    process.exit(2);
  }
}
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error(`serve: the port must be a whole number from 0 to 65535`);
  process.exit(2);
}

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

let page;
try {
  page = new Set((await readFile(join(root, 'page.list'), 'utf8')).split('\n').filter((name) => name !== ''));
} catch {
  console.error(`serve: ${join(root, 'page.list')} is missing; expected the page built there (make web)`);
  process.exit(1);
}

const server = createServer(async (request, response) => {
  let path;
  try {
    path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  } catch {
    response.writeHead(400).end();
    return;
  }
  // Only the page's own files, by name.
  const name = path === '/' ? 'index.html' : path.slice(1);
  if (!page.has(name)) {
    response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n');
    return;
  }
  const file = join(root, name);
  try {
    if (!(await stat(file)).isFile()) throw new Error('not a file');
    const body = await readFile(file);
    response.writeHead(200, {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
    });
    response.end(body);
  } catch {
    response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n');
  }
});
server.listen(port, '127.0.0.1', () => {
  console.log(`Serving the page at http://127.0.0.1:${server.address().port}/`);
});

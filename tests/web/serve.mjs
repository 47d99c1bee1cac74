// A static file server for the web build's folder (build/web/): the page, its module and its
// data, with the types browsers need (application/wasm for streaming compilation).
//   node tests/web/serve.mjs FOLDER [HOST] [PORT]    serves until stopped, printing the address
// The browser test imports serveFolder() and serves on a free loopback port.
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
};

// `answers` maps a path to a fixed answer ({ status, type, body }) served instead of a file:
// the browser tests' remote-configuration server, on the page's own origin.
export function serveFolder(folder, host = '127.0.0.1', port = 0, answers = {}) {
  const root = resolve(folder);
  const server = createServer((req, res) => {
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (Object.hasOwn(answers, path)) {
      const a = answers[path];
      res.writeHead(a.status, { 'content-type': a.type || 'application/json' }).end(a.body);
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    // Only files inside the folder: the path is normalised before it is checked.
    const file = normalize(join(root, path));
    let stat = null;
    try {
      stat = statSync(file);
    } catch {}
    if (!file.startsWith(root + sep) || !stat || !stat.isFile() || (req.method !== 'GET' && req.method !== 'HEAD')) {
      res.writeHead(404, { 'content-type': 'text/plain' }).end('not found\n');
      return;
    }
    res.writeHead(200, {
      'content-type': types[extname(file)] || 'application/octet-stream',
      'content-length': stat.size,
      'cache-control': 'no-cache',
    });
    if (req.method === 'HEAD') res.end();
    else createReadStream(file).pipe(res);
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => done(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [folder, host = '127.0.0.1', port = '8080'] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node tests/web/serve.mjs FOLDER [HOST] [PORT]');
    process.exit(2);
  }
  const server = await serveFolder(folder, host, Number(port));
  const { port: bound } = server.address();
  const shown = host === '0.0.0.0' || host === '::' ? 'this-machines-address' : host.includes(':') ? `[${host}]` : host;
  console.log(`Depot Drive is served at http://${shown}:${bound}/ (Ctrl+C stops)`);
}

// The game in headless chromium (SwiftShader) beside the desktop game (under xvfb-run, Mesa's
// llvmpipe), in one run: download sizes, time to the first frame, frames per second of the
// town at 1280 x 720 (career level 1 standing at its start) and memory.
//   node bench/web_page.mjs [PAGE_DIR] [NATIVE_BINARY]    (defaults: build/web, build/default/depotdrive)
// Both sides run the same script: probes at 5 s and at 15 s of the game's clock, whose frame
// numbers give the frames per second between them.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync, brotliCompressSync } from 'node:zlib';
import { launch } from '../tests/web/browser.mjs';
import { serveFolder } from '../tests/web/serve.mjs';

const [pageDir = 'build/web', native = 'build/default/depotdrive'] = process.argv.slice(2);
const script = [5, 15].map((t) => JSON.stringify({ t, probe: ['pref:LevelID'] })).join('\n') + '\n';
const args = ['--level', '1', '--fps', '1000'];

function rate(lines) {
  const probes = lines.filter((l) => l.includes('"event":"probe"')).map((l) => JSON.parse(l));
  if (probes.length < 2) return null;
  return (probes[1].frame - probes[0].frame) / (probes[1].t - probes[0].t);
}
const firstFrame = (lines) => Number((lines.find((l) => l.includes('First frame shown')) || '').match(/shown (\d+) ms/)?.[1]);

const sizes = {};
for (const file of ['depotdrive.wasm', 'depotdrive.data', 'depotdrive.js', 'index.html']) {
  const bytes = readFileSync(join(pageDir, file));
  sizes[file] = { bytes: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length, brotli: brotliCompressSync(bytes).length };
}

// The desktop game.
const profile = mkdtempSync(join(tmpdir(), 'depotdrive-bench-'));
writeFileSync(join(profile, 'fps.jsonl'), script);
const env = { ...process.env, XDG_DATA_HOME: profile, XDG_STATE_HOME: profile, XDG_CACHE_HOME: profile };
const run = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1280x720x24', '/usr/bin/time', '-f', 'maxrss %M',
  native, ...args, '--verbose', '--script', join(profile, 'fps.jsonl'), '--trace', '-'],
{ env, encoding: 'utf8', maxBuffer: 64 << 20 });
const nativeLines = (run.stdout || '').split('\n');
const nativeRss = Number((run.stderr || '').match(/maxrss (\d+)/)?.[1]) * 1024 || null;

// The page.
const server = await serveFolder(pageDir);
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await launch();
const page = browser.page;
await page.send('Page.addScriptToEvaluateOnNewDocument', {
  source: `window.Module = { preRun: [() => Module.FS.writeFile('/tmp/fps.jsonl', ${JSON.stringify(script)})] };`,
});
await page.send('Performance.enable');
const started = Date.now();
await page.goto(base + 'index.html?args=' + encodeURIComponent([...args, '--verbose', '--script', '/tmp/fps.jsonl', '--trace', '-'].join(' ')));
await page.waitFor('Module.depotdriveFrames >= 1', 60, 'a first frame');
const pageFirstFrame = Date.now() - started;
await page.waitFor('window.depotdriveExitCode !== undefined', 120, 'the end of the run');
const metrics = Object.fromEntries((await page.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
const wasmMemory = await page.evaluate('Module.HEAP8.length');
await browser.close();
server.close();
rmSync(profile, { recursive: true, force: true });

const mb = (n) => (n >= 1048576 ? (n / 1048576).toFixed(1) + ' MiB' : (n / 1024).toFixed(0) + ' KiB');
console.log('download (bytes, gzip -9, brotli):');
for (const [file, s] of Object.entries(sizes)) console.log(`  ${file.padEnd(16)} ${mb(s.bytes).padStart(10)} ${mb(s.gzip).padStart(10)} ${mb(s.brotli).padStart(10)}`);
const total = Object.values(sizes).reduce((a, s) => ({ bytes: a.bytes + s.bytes, gzip: a.gzip + s.gzip, brotli: a.brotli + s.brotli }), { bytes: 0, gzip: 0, brotli: 0 });
console.log(`  ${'all'.padEnd(16)} ${mb(total.bytes).padStart(10)} ${mb(total.gzip).padStart(10)} ${mb(total.brotli).padStart(10)}`);
console.log('                          desktop (llvmpipe)   page (SwiftShader)');
console.log(`first frame, game's clock ${String(firstFrame(nativeLines)).padStart(10)} ms ${String(firstFrame(page.console)).padStart(17)} ms`);
console.log(`first frame from loading  ${'-'.padStart(13)} ${String(pageFirstFrame).padStart(17)} ms`);
console.log(`town fps, 1280 x 720      ${rate(nativeLines)?.toFixed(1).padStart(13)} ${rate(page.console)?.toFixed(1).padStart(20)}`);
console.log(`memory                    ${('max rss ' + (nativeRss ? mb(nativeRss) : '?')).padStart(17)}   wasm ${mb(wasmMemory)}, JS heap ${mb(metrics.JSHeapTotalSize)}`);

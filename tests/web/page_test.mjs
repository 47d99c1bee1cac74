// The web build (build/web/) in headless chromium, beside the desktop game:
//   node tests/web/page_test.mjs CASE PAGE_DIR NATIVE_BINARY
// CASE is one of
//   consent  the page shows the consent screen as the desktop game does at the same moment
//   level1   the autopilot completes level 1 with the desktop's result, lives and unlock
//   touch    taps on the HUD's clutch and gear buttons select gear 1; a device tilt steers
//   saves    a preference written in the page is there after the page is loaded again
//   fetch    the remote configuration comes through the browser's fetch, with its body cap
//   links    a link opens in a new tab; the game pauses while its tab is hidden
// Prints "1 passed, 0 failed" or the reason it failed (and exits 1).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch } from './browser.mjs';
import { compare, decodePng, spread } from './png.mjs';
import { serveFolder } from './serve.mjs';

const [kase, pageDir, native] = process.argv.slice(2);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
function check(ok, what) {
  if (!ok) throw new Error(what);
}

// The desktop game with a profile of its own (the folder `profile`); its standard output.
function runNative(profile, args, { window = false } = {}) {
  const env = { ...process.env, XDG_DATA_HOME: profile, XDG_STATE_HOME: profile, XDG_CACHE_HOME: profile };
  const command = window && !process.env.DISPLAY ? ['xvfb-run', ['-a', native, ...args]] : [native, args];
  return execFileSync(command[0], command[1], { env, encoding: 'utf8', maxBuffer: 64 << 20 });
}

function traceLines(lines) {
  return lines.filter((l) => l.startsWith('{"t"')).map((l) => JSON.parse(l));
}

// Loads the page with this command line and waits for the game to end; its console lines.
async function runPage(page, base, args, seconds = 90) {
  await page.goto(base + 'index.html?args=' + encodeURIComponent(args));
  await page.waitFor('window.depotdriveExitCode !== undefined', seconds, `end of "${args}"`);
  const code = await page.evaluate('window.depotdriveExitCode');
  check(code === 0, `"${args}" in the page ended with exit code ${code}:\n${page.console.join('\n')}`);
  return [...page.console];
}

async function consent(page, base, profile) {
  runNative(profile, ['--screenshot', join(profile, 'native.png'), '--at', '1'], { window: true });
  const desktop = decodePng(readFileSync(join(profile, 'native.png')));
  await runPage(page, base, '--screenshot /tmp/consent.png --at 1');
  const inPage = decodePng(Buffer.from(await page.evaluate(
    "btoa(Array.from(Module.FS.readFile('/tmp/consent.png'), (b) => String.fromCharCode(b)).join(''))"), 'base64'));
  const shown = decodePng(await page.screenshot());
  const same = compare(desktop, inPage), onScreen = compare(desktop, shown);
  console.log(`consent screen: page frame vs desktop ${JSON.stringify(same)}; what the page shows vs desktop ${JSON.stringify(onScreen)}; spread ${spread(shown).toFixed(1)}`);
  check(spread(shown) > 10, 'the page shows a blank screen');
  check(same.meanDifference < 3 && same.farShare < 0.01, 'the page draws the consent screen unlike the desktop');
  check(onScreen.meanDifference < 3 && onScreen.farShare < 0.01, 'the page shows something else than its frame');
}

// The level's outcome in a trace: the autopilot's verdict and the unlock it stored.
function outcome(events) {
  const level = events.find((e) => e.event === 'autopilot' && e.what === 'level');
  const unlock = events.filter((e) => e.event === 'pref' && e.key === 'UnlockedLevel').map((e) => e.value);
  check(level, 'no level verdict in the trace');
  return { level: level.level, result: level.result, lives: level.lives, unlock };
}

async function level1(page, base, profile) {
  // The level selection opens level 1 for a new profile; completing it unlocks level 2.
  const open = '--headless --scene LevelSelection --seconds 0.5';
  const play = '--headless --autopilot --level 1 --trace -';
  runNative(profile, open.split(' '));
  const desktop = outcome(traceLines(runNative(profile, play.split(' ')).split('\n')));
  await runPage(page, base, open);
  const inPage = outcome(traceLines(await runPage(page, base, play)));
  console.log(`level 1: desktop ${JSON.stringify(desktop)}, page ${JSON.stringify(inPage)}`);
  check(desktop.result === 'LevelComplete' && JSON.stringify(desktop.unlock) === '[2]', 'the desktop game did not complete level 1');
  check(JSON.stringify(inPage) === JSON.stringify(desktop), 'the page ends level 1 unlike the desktop game');
}

// The latest probe of the running page's trace.
function lastProbe(page) {
  const probes = traceLines(page.console).filter((e) => e.event === 'probe');
  return probes.length ? probes[probes.length - 1] : null;
}

async function touch(page, base) {
  const items = ['static:UIManager.gear', '/Vehicles/FuelTruck:VehicleControl.steer'];
  const script = Array.from({ length: 400 }, (_, i) => JSON.stringify({ t: 0.25 * (i + 1), probe: items })).join('\n');
  // A page that embeds the game may set Module's options first: the script goes into its files.
  await page.send('Page.addScriptToEvaluateOnNewDocument', {
    source: `window.Module = { preRun: [() => Module.FS.writeFile('/tmp/probe.jsonl', ${JSON.stringify(script)})] };`,
  });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await page.send('Emulation.setDeviceMetricsOverride', {
    width: 1280, height: 720, deviceScaleFactor: 1, mobile: false,
    screenOrientation: { type: 'landscapePrimary', angle: 90 },
  });
  await page.goto(base + 'index.html?args=' + encodeURIComponent('--level 1 --script /tmp/probe.jsonl --trace -'));
  const probeAfter = async (test, seconds, what) => {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const p = lastProbe(page);
      if (p && test(p.values)) return p.values;
      if (Date.now() > until) throw new Error(`${what} within ${seconds} s (last probe ${JSON.stringify(p)}):\n${page.console.filter((l) => !l.includes('"probe"')).slice(-20).join('\n')}`);
      await sleep(100);
    }
  };
  await probeAfter(() => true, 60, 'the level did not start');
  await sleep(1500);
  // The clutch, then gear 1 (the HUD at 1280 x 720), each a finger of its own.
  const before = await probeAfter(() => true, 5, 'no probe');
  check(before[items[0]] !== 1, 'gear 1 before any tap');
  await page.tap(68, 625, 2);
  await sleep(1000);
  await page.tap(158, 617, 3);
  if (process.env.WEB_TEST_SHOTS) (await import('node:fs')).writeFileSync('/tmp/touch.png', await page.screenshot());
  const geared = await probeAfter((v) => v[items[0]] === 1, 20, 'gear 1 was not selected');
  // The device as a phone reports it (platform/window/tilt.h): level first (the rest the
  // game calibrates to), then rolled 30 degrees to the right and to the left, in landscape.
  const motion = (x, y) => page.evaluate(`window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
      accelerationIncludingGravity: { x: ${x}, y: ${y}, z: 0 }, interval: 16 })), true`);
  const g = 9.81, roll = Math.PI / 6;
  const hold = async (x, y, test, what) => {
    const until = Date.now() + 20000;
    for (;;) {
      await motion(x, y);
      const p = lastProbe(page);
      if (p && test(p.values[items[1]])) return p.values[items[1]];
      if (Date.now() > until) throw new Error(`${what} (last probe ${JSON.stringify(p)})`);
      await sleep(50);
    }
  };
  await hold(g, 0, (s) => Math.abs(s) < 0.05, 'a level device steers');
  const right = await hold(g * Math.cos(roll), g * Math.sin(roll), (s) => s > 0.3, 'tilting right does not steer right');
  const left = await hold(g * Math.cos(roll), -g * Math.sin(roll), (s) => s < -0.3, 'tilting left does not steer left');
  console.log(`touch: gear ${before[items[0]]} -> ${geared[items[0]]}; steer with a right tilt ${right}, a left tilt ${left}`);
}

async function saves(page, base) {
  await page.goto(base + 'index.html?args=' + encodeURIComponent('--trace -'));
  await page.waitFor('Module.depotdriveFrames > 10', 60, 'frames of the consent screen');
  // "I agree" on the consent screen (1280 x 720).
  for (const type of ['mousePressed', 'mouseReleased'])
    await page.send('Input.dispatchMouseEvent', { type, x: 810, y: 520, button: 'left', clickCount: 1 });
  const until = Date.now() + 20000;
  while (!page.console.some((l) => l.includes('"key":"userConsent","value":1'))) {
    check(Date.now() < until, `the consent was not stored:\n${page.console.slice(-20).join('\n')}`);
    await sleep(50);
  }
  // Durable before the next frame: two frames on, the page is left for a new load.
  const frame = await page.evaluate('Module.depotdriveFrames');
  await page.waitFor(`Module.depotdriveFrames >= ${frame + 2}`, 10, 'the next frames');
  const again = await runPage(page, base, '--headless --seconds 0.5 --trace -');
  check(again.some((l) => l.includes('Setting User Consent For Tardune: True')),
    `the page loaded again did not find the stored consent:\n${again.join('\n')}`);
  console.log('saves: the consent given in the page was there when it was loaded again');
}

// The remote configuration through the browser's fetch: an answer past the body cap is
// refused as on the desktop (nothing kept), a good one is taken and kept in the saves.
async function fetching(page, base) {
  const kept = "Module.FS.readFile('/save/data/depotdrive/remote_config.json', { encoding: 'utf8' })";
  const refused = await runPage(page, base, `--seconds 2 --remote-config ${base}huge.json --trace -`);
  check(refused.some((l) => l.includes('larger than')), `an answer past the cap was taken:\n${refused.join('\n')}`);
  check(!(await page.evaluate(`Module.FS.analyzePath('/save/data/depotdrive/remote_config.json').exists`)),
    'a refused answer was kept');
  await runPage(page, base, `--seconds 2 --remote-config ${base}config.json --trace -`);
  const values = JSON.parse(await page.evaluate(kept)).values;
  check(values && String(values.AdDelay) === '45', `the fetched values were not kept: ${JSON.stringify(values)}`);
  console.log('fetch: an answer past the cap refused, a good one kept');
}

// A link of the consent screen opens in a new tab, where the game's hidden page stands still.
async function links(page, base, profile, browser) {
  const opened = [];
  browser.onBrowser((m) => {
    // A new tab is made blank, then named by its address.
    if (['Target.targetCreated', 'Target.targetInfoChanged'].includes(m.method) && m.params.targetInfo.type === 'page')
      opened.push(m.params.targetInfo.url);
  });
  await browser.send('Target.setDiscoverTargets', { discover: true });
  await page.goto(base + 'index.html?args=' + encodeURIComponent('--trace -'));
  await page.waitFor('Module.depotdriveFrames > 10', 60, 'frames of the consent screen');
  // "Terms of Use" under the consent text (1280 x 720).
  for (const type of ['mousePressed', 'mouseReleased'])
    await page.send('Input.dispatchMouseEvent', { type, x: 510, y: 430, button: 'left', clickCount: 1 });
  const until = Date.now() + 10000;
  while (!opened.some((u) => u.startsWith('https://depotdrive.example.com/terms'))) {
    check(Date.now() < until, `no tab opened for the terms (tabs: ${JSON.stringify(opened)}):\n${page.console.slice(-10).join('\n')}`);
    await sleep(50);
  }
  // Behind the new tab the game stands still (its tab is hidden), and goes on in front again.
  await sleep(500);
  const hidden = await page.evaluate('Module.depotdriveFrames');
  await sleep(1000);
  const still = (await page.evaluate('Module.depotdriveFrames')) - hidden;
  check(still <= 1, `the hidden game drew ${still} frames in a second`);
  await page.send('Page.bringToFront');
  await page.waitFor(`Module.depotdriveFrames > ${hidden + 5}`, 10, 'frames back in front');
  check(page.console.some((l) => l.includes('"event":"url","url":"https://depotdrive.example.com/terms"')), 'no url event');
  console.log(`links: the terms opened in a new tab; the game drew ${still} frames behind it, then went on in front`);
}

const cases = { consent, level1, touch, saves, fetch: fetching, links };
if (!cases[kase] || !pageDir || !native) {
  console.error('usage: node tests/web/page_test.mjs consent|level1|touch|saves|fetch|links PAGE_DIR NATIVE_BINARY');
  process.exit(2);
}
const profile = mkdtempSync(join(tmpdir(), 'depotdrive-web-test-'));
const server = await serveFolder(pageDir, '127.0.0.1', 0, {
  '/config.json': { status: 200, body: '{"AdDelay": 45, "AdIds": "a,b"}' },
  '/huge.json': { status: 200, body: JSON.stringify({ AdIds: 'x'.repeat(200000) }) },
});
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await launch();
let failed = false;
try {
  await cases[kase](browser.page, base, profile, browser);
} catch (e) {
  failed = true;
  console.error(`web.${kase}: ${e.message}`);
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(failed ? '0 passed, 1 failed' : '1 passed, 0 failed');
process.exit(failed ? 1 : 0);

// The page in headless Chromium with touch at a phone's size (915x412 CSS pixels, device pixel
// ratio 2.625): consent on fresh storage, a setting dragged in the menu, real taps into a level,
// held and two-finger touches on the drive controls, the hidden-page pause, replays saved, kept
// and downloaded from the pause panel, a level finished by touches that replay its demo plan, a
// reload that skips consent and keeps the setting, the replays and the unlocked level, a second
// load with the network cut, the low picture quality a software renderer starts at, and a page
// without IndexedDB. Prints sizes, load times and frame rates (the menu, level 1, and the
// busiest level at the default quality and at the other of low and medium).
//   node page_test.js PAGE_DIR
'use strict';
const { chromium } = require('playwright-core');
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const pageDir = path.resolve(process.argv[2] || path.join(__dirname, '../../build/web/page'));
const serve = path.join(__dirname, '../../tools/web-serve.py');
// The level with the most to draw and simulate, measured in the page (meshes and bodies).
const BUSIEST = [1, 8];
const PHONE = { viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };

function findChromium() {
  if (process.env.GROUNDWORK_CHROMIUM) return process.env.GROUNDWORK_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('sh', ['-c', 'command -v ' + name]).toString().trim(); } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH (run ./deps.sh --web)');
}

let failures = 0;
function check(ok, what, detail) {
  console.log((ok ? 'ok    ' : 'FAIL  ') + what + (detail !== undefined ? ' (' + detail + ')' : ''));
  if (!ok) failures++;
}

function startServer() {
  return new Promise((resolve, reject) => {
    const p = spawn('python3', [serve, pageDir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    p.stdout.on('data', d => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(d.toString());
      if (m) resolve({ proc: p, url: m[0] });
    });
    p.on('exit', c => reject(new Error('server exited ' + c)));
  });
}

const api = (page, f, ...args) => page.evaluate(([f, args]) => window.groundwork && window.groundwork[f](...args), [f, args]);
const sleep = ms => new Promise(r => setTimeout(r, ms));

async function waitFor(page, what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const v = await test().catch(() => undefined);
    if (v) return v;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await sleep(100);
  }
}
const waitScene = (page, name, seconds) => waitFor(page, 'scene ' + name, async () => (await api(page, 'scene')) === name, seconds);
const waitRect = (page, p, seconds) => waitFor(page, p, () => api(page, 'rect', p), seconds);
const centre = r => ({ x: r.x + r.w / 2, y: r.y + r.h / 2 });

async function tap(page, p) {
  const r = await waitRect(page, p, 20);
  const c = centre(r);
  await page.touchscreen.tap(c.x, c.y);
}

// The full-screen house ad may come up between screens: a player closes it with its button.
async function closeAd(page, seconds) {
  const r = await waitRect(page, '#ad-close', seconds).catch(() => null);
  if (!r) return false;
  const c = centre(r);
  await page.touchscreen.tap(c.x, c.y);
  await sleep(300);
  return true;
}

// Frames the page's animation callback ran per second over `seconds`.
async function fps(page, seconds) {
  const a = await api(page, 'stats');
  await sleep(seconds * 1000);
  const b = await api(page, 'stats');
  return (b.frames - a.frames) / seconds;
}

// Navigation to the first shown frame of the scene (consent or menu), milliseconds.
async function load(page, url, scenes) {
  const t0 = Date.now();
  await page.goto(url);
  await waitFor(page, 'a first scene', async () => scenes.includes(await api(page, 'scene')), 30);
  await page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
  return Date.now() - t0;
}

// A level's demo plan (content/templates/levels/NAME.json, its DemoPlayer), as lines.
function demoPlan(name) {
  const file = path.join(__dirname, '../../content/templates/levels', name + '.json');
  let plan = null;
  (function walk(o) {
    if (plan || !o || typeof o !== 'object') return;
    if (o.type === 'DemoPlayer' && o.fields && Array.isArray(o.fields.plan)) { plan = o.fields.plan; return; }
    Object.values(o).forEach(walk);
  })(JSON.parse(fs.readFileSync(file, 'utf8')));
  if (!plan) throw new Error('no demo plan in ' + file);
  return plan;
}

// Whether a plan's "until" condition holds now, read through the page's interface:
//   active PATH BOOL | field PATH Type.field VALUE [~TOL] | position PATH X Y Z [~TOL]
async function holds(page, words) {
  const tolWord = words.find(w => w.startsWith('~'));
  const tol = tolWord ? +tolWord.slice(1) : undefined;
  const args = words.filter(w => !w.startsWith('~'));
  const same = (want, got, t) => {
    if (typeof want === 'number' && typeof got === 'number') return Math.abs(want - got) <= t;
    if (Array.isArray(want) && Array.isArray(got)) return want.length === got.length && want.every((w, i) => same(w, got[i], t));
    return JSON.stringify(want) === JSON.stringify(got);
  };
  if (args[0] === 'active') return (await api(page, 'active', args[1])) === (args[2] === 'true');
  if (args[0] === 'field') {
    let want;
    try { want = JSON.parse(args.slice(3).join(' ')); } catch (e) { want = args.slice(3).join(' '); }
    return same(want, await api(page, 'read', args[1], args[2]), tol === undefined ? 1e-4 : tol);
  }
  if (args[0] === 'position') {
    const p = await api(page, 'position', args[1]);
    return !!p && Math.hypot(p[0] - +args[2], p[1] - +args[3], p[2] - +args[4]) <= (tol === undefined ? 0.5 : tol);
  }
  throw new Error('a plan condition the page cannot read: ' + words.join(' '));
}

// Plays a level's demo plan with real touches: "press" holds a finger on the control's rect
// until "release", "click" taps it, "wait" and "until ... within S" follow the game's own
// unscaled clock (with a little slack for the page's round trips). Throws on a step it cannot
// play or a condition that never came.
async function playPlan(page, cdp, plan) {
  const held = new Map();
  let nextId = 20;
  const fingers = () => [...held.values()];
  const lift = () => cdp.send('Input.dispatchTouchEvent', held.size ? { type: 'touchMove', touchPoints: fingers() } : { type: 'touchEnd', touchPoints: [] });
  const point = async p => ({ ...centre(await waitRect(page, p, 10)), id: nextId++ });
  const clock = async () => (await api(page, 'time')).unscaled;
  for (const line of plan) {
    const words = line.trim().split(/\s+/);
    const [verb, target] = words;
    const began = await clock();
    if (verb === 'press') {
      held.set(target, await point(target));
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers() });
    } else if (verb === 'release') {
      held.delete(target);
      await lift();
    } else if (verb === 'click') {
      const p = await point(target);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [...fingers(), p] });
      await sleep(60);
      await lift();
    } else if (verb === 'wait') {
      while ((await clock()) - began < +target) await sleep(30);
    } else if (verb === 'until') {
      const w = words.indexOf('within');
      const within = w > 0 ? +words[w + 1] : 0;
      const condition = words.slice(1, w > 0 ? w : undefined);
      while (!(await holds(page, condition))) {
        if ((await clock()) - began > within + 3) throw new Error('the plan waited in vain: ' + line);
        await sleep(30);
      }
    } else {
      throw new Error('a plan step touches cannot play: ' + line);
    }
  }
  if (held.size) { held.clear(); await lift(); }
}

// A device whose stored progress already holds these ints (consent given, levels open): the
// settings file is put into the page's IndexedDB folder before the game's first load, the way
// the page's file system keeps it.
async function seedProgress(page, url, ints) {
  await page.goto(url + 'manifest.webmanifest');   // the origin, without starting the game
  await page.evaluate(async text => {
    const db = await new Promise((resolve, reject) => {
      const r = indexedDB.open('/data', 21);
      r.onupgradeneeded = () => r.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
    await new Promise((resolve, reject) => {
      const t = db.transaction(['FILE_DATA'], 'readwrite');
      const files = t.objectStore('FILE_DATA'), now = new Date();
      files.put({ timestamp: now, mode: 0o40777 }, '/data');
      files.put({ timestamp: now, mode: 0o100666, contents: new TextEncoder().encode(text) }, '/data/settings.json');
      t.oncomplete = resolve;
      t.onerror = () => reject(t.error);
    });
    db.close();
  }, JSON.stringify({ ints }));
}

// From the menu to mode M's level strip by taps; the strip's path.
async function openStrip(page, mode) {
  await closeAd(page, 1);
  await tap(page, '/Canvas/MainMenu/Play');
  await tap(page, `/Canvas/ModeSelection/Mode${mode}`);
  await closeAd(page, 4);
  const strip = `/Canvas/LevelSelectionPanel/LevelMode${mode}`;
  await waitRect(page, strip + '/Strip/L1', 10);
  return strip;
}

// From the menu into level M:N by taps (the strip's Next arrow brings its tile to the centre);
// returns once the level's own interface shows and its opening cards are closed.
async function enterLevel(page, mode, level) { await startTile(page, await openStrip(page, mode), level); }

async function startTile(page, strip, level) {
  for (let i = 1; i < level; i++) { await tap(page, strip + '/Next'); await sleep(400); }
  await tap(page, `${strip}/Strip/L${level}`);
  await waitScene(page, 'GamePlay', 30);
  await waitRect(page, '/MainCanvas/InPlay/Pause', 40);
  await closeAd(page, 3);
  if (await waitRect(page, '/MainCanvas/Briefing/Panel/Close', 2).catch(() => null)) await tap(page, '/MainCanvas/Briefing/Panel/Close');
  await closeAd(page, 2);
}

async function leaveLevel(page) {
  await tap(page, '/MainCanvas/InPlay/Pause');
  await tap(page, '/MainCanvas/Pause/MainMenu');
  await waitScene(page, 'MainMenu', 30);
  await sleep(500);
}

// The settings panel's picture quality ("Low", "Medium", "High"), stepped by taps to `want`
// when given.
async function pictureQuality(page, want) {
  const label = () => api(page, 'read', '/Canvas/Settings/Quality/Label', 'Text.text');
  await closeAd(page, 1);
  await tap(page, '/Canvas/MainMenu/Settings');
  await waitRect(page, '/Canvas/Settings/Quality', 10);
  for (let i = 0; want && i < 3 && (await label()) !== 'Picture: ' + want; i++) {
    await tap(page, '/Canvas/Settings/Quality');
    await sleep(200);
  }
  const now = (await label()).replace('Picture: ', '');
  await tap(page, '/Canvas/Settings/Close');
  await sleep(300);
  return now;
}

function sizes() {
  let raw = 0, gz = 0;
  const rows = [];
  for (const f of fs.readdirSync(pageDir)) {
    const data = fs.readFileSync(path.join(pageDir, f));
    const z = /\.(png)$/.test(f) ? data.length : zlib.gzipSync(data, { level: 6 }).length;
    raw += data.length; gz += z;
    if (data.length > 100000) rows.push(`${f} ${(data.length / 1e6).toFixed(2)} MB (${(z / 1e6).toFixed(2)} MB gzipped)`);
  }
  return { raw, gz, rows };
}

(async () => {
  const server = await startServer();
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');   // chromium refuses its sandbox as root
  const browser = await chromium.launch({ executablePath: findChromium(), args });
  const report = {};
  try {
    const context = await browser.newContext(PHONE);
    // Counts the haptic buzzes the page asks for.
    await context.addInitScript(() => {
      window.__buzzes = 0;
      Object.defineProperty(navigator, 'vibrate', { configurable: true, value: () => { window.__buzzes++; return true; } });
    });
    let page = await context.newPage();
    page.on('pageerror', e => console.log('page error: ' + e.message));

    // Fresh storage: consent.
    report.firstLoadMs = await load(page, server.url, ['Consent', 'MainMenu']);
    check(await api(page, 'scene') === 'Consent', 'fresh storage shows consent', await api(page, 'scene'));
    check(await api(page, 'storage') === 'kept', 'progress is kept in IndexedDB', await api(page, 'storage'));

    // Real taps: consent -> menu -> a level.
    await tap(page, '/Canvas/Consent/Agree');
    await waitScene(page, 'MainMenu', 30);
    check(true, 'agree leads to the menu');
    report.menuFps = await fps(page, 3);

    // A setting changed in play (the music slider dragged down, then Close stores it).
    const cdp0 = await context.newCDPSession(page);
    await tap(page, '/Canvas/MainMenu/Settings');
    const slider = await waitRect(page, '/Canvas/Settings/Music/Slider', 10);
    const sy = slider.y + slider.h / 2;
    await cdp0.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: slider.x + slider.w - 2, y: sy, id: 5 }] });
    for (let i = 1; i <= 8; i++)
      await cdp0.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: slider.x + slider.w - 2 - i * (slider.w * 0.8 / 8), y: sy, id: 5 }] });
    await cdp0.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await sleep(200);
    const music = await api(page, 'read', '/Canvas/Settings/Music/Slider', 'Slider.value');
    check(music < 0.5, 'a drag moves the music slider', music);
    await tap(page, '/Canvas/Settings/Close');
    await sleep(300);
    await tap(page, '/Canvas/MainMenu/Play');
    await tap(page, '/Canvas/ModeSelection/Mode1');
    await closeAd(page, 4);
    await tap(page, '/Canvas/LevelSelectionPanel/LevelMode1/Strip/L1');
    await waitScene(page, 'GamePlay', 30);
    const buzzes = await page.evaluate(() => window.__buzzes);
    check(buzzes > 0, 'sounded button presses buzz', buzzes + ' buzzes');
    check(!!(await api(page, 'position', '/Levels/L1/Machine')), 'the tapped level starts', 'GamePlay');
    // Its cut-scene, then the interface and the driver's briefing.
    await waitRect(page, '/MainCanvas/InPlay/CountingBar', 40);
    await closeAd(page, 4);
    if (await waitRect(page, '/MainCanvas/Briefing/Panel/Close', 3).catch(() => null)) await tap(page, '/MainCanvas/Briefing/Panel/Close');
    await closeAd(page, 3);
    await sleep(500);

    // Held touch on the drive control moves the machine; release stops it.
    const cdp = await context.newCDPSession(page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const fwd = centre(await waitRect(page, '/Levels/L1/DrivePanel/Forward', 40));
    const left = centre(await waitRect(page, '/Levels/L1/DrivePanel/SteerLeft', 5));
    await sleep(500);
    report.gameplayFps = await fps(page, 3);
    const machine = '/Levels/L1/Machine';
    const p0 = await api(page, 'position', machine);
    await touch('touchStart', [{ x: fwd.x, y: fwd.y, id: 1 }]);
    await sleep(1500);
    if (process.env.GW_SHOT) await page.screenshot({ path: process.env.GW_SHOT });
    const held = await api(page, 'read', machine, 'Vehicle.throttle');
    const p1 = await api(page, 'position', machine);
    const moved = Math.hypot(p1[0] - p0[0], p1[2] - p0[2]);
    check(held > 0 && moved > 0.2, 'a held touch on Forward drives the machine', `throttle ${held}, moved ${moved.toFixed(2)} m`);
    await touch('touchEnd', []);
    await sleep(300);
    check(await api(page, 'read', machine, 'Vehicle.throttle') === 0, 'releasing stops the drive');

    // Two fingers at once: steer and drive.
    await touch('touchStart', [{ x: fwd.x, y: fwd.y, id: 1 }]);
    await touch('touchStart', [{ x: fwd.x, y: fwd.y, id: 1 }, { x: left.x, y: left.y, id: 2 }]);
    await sleep(500);
    const both = [await api(page, 'read', '/Levels/L1/DrivePanel/Forward', 'HoldButton.held'),
                  await api(page, 'read', '/Levels/L1/DrivePanel/SteerLeft', 'HoldButton.held'),
                  await api(page, 'read', machine, 'Vehicle.throttle')];
    check(both[0] === true && both[1] === true && both[2] > 0, 'two fingers at once both act', JSON.stringify(both));
    await touch('touchEnd', []);

    // Hidden page: game time stands still; visible again: it goes on.
    const hide = h => page.evaluate(h => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => h ? 'hidden' : 'visible' });
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      document.dispatchEvent(new Event('visibilitychange'));
    }, h);
    await hide(true);
    const t0 = await api(page, 'time');
    await sleep(700);
    const t1 = await api(page, 'time');
    check(t1.game === t0.game, 'a hidden page pauses game time', `${t0.game.toFixed(3)} -> ${t1.game.toFixed(3)}`);
    await hide(false);
    await sleep(500);
    const t2 = await api(page, 'time');
    check(t2.game > t1.game, 'a visible page goes on', `${t1.game.toFixed(3)} -> ${t2.game.toFixed(3)}`);

    // Replays: a long press on the pause button saves one (and opens the panel); the panel
    // offers the newest as a download. With "Keep replays" on, the level's end keeps one more.
    const pause = centre(await waitRect(page, '/MainCanvas/InPlay/Pause', 10));
    await touch('touchStart', [{ x: pause.x, y: pause.y, id: 3 }]);
    await sleep(1400);
    await touch('touchEnd', []);
    if (!(await waitRect(page, '/MainCanvas/Pause/KeepReplays', 2).catch(() => null))) await tap(page, '/MainCanvas/InPlay/Pause');
    await waitRect(page, '/MainCanvas/Pause/KeepReplays', 10);
    const saved = await api(page, 'replays');
    check(saved.some(n => /^replay-\d{8}-\d{6}(-\d+)?\.gwr$/.test(n)), 'a long press on pause saves a replay', saved.join(' '));
    const button = await waitFor(page, 'the download button', () => page.evaluate(() => {
      const b = document.getElementById('replay-download');
      if (!b.classList.contains('shown')) return null;
      const r = b.getBoundingClientRect();
      return { x: r.x, y: r.y, w: r.width, h: r.height };
    }), 5).catch(() => null);
    check(!!button, 'the pause panel offers the replay as a download');
    if (button) {
      const [download] = await Promise.all([page.waitForEvent('download', { timeout: 5000 }), page.touchscreen.tap(button.x + button.w / 2, button.y + button.h / 2)]);
      const file = await download.path();
      const size = file ? fs.statSync(file).size : 0;
      check(download.suggestedFilename() === saved[saved.length - 1] && size > 16, 'the download is the newest replay', `${download.suggestedFilename()}, ${size} bytes`);
    }
    await tap(page, '/MainCanvas/Pause/KeepReplays');
    await sleep(300);
    check(await api(page, 'read', '/MainCanvas/Pause/KeepReplays/Label', 'Text.text') === 'Keep replays: On', 'the pause panel turns Keep replays on');
    await tap(page, '/MainCanvas/Pause/MainMenu');
    await waitFor(page, 'the level to end', async () => (await api(page, 'scene')) !== 'GamePlay', 20);
    await sleep(500);
    check((await api(page, 'replays')).some(n => n.startsWith('session-')), 'the level\'s end keeps its replay', (await api(page, 'replays')).join(' '));

    // A level finished by real touches: mode 2's first (the dozer's four pushes) replays its
    // demo plan as held and tapped fingers on the controls. Its end unlocks the next level.
    const tile = n => `/Canvas/LevelSelectionPanel/LevelMode2/Strip/L${n}`;
    const strip2 = await openStrip(page, 2);
    check(await api(page, 'read', tile(2), 'Button.enabled') === false, 'mode 2 level 2 starts locked');
    await startTile(page, strip2, 1);
    const played = Date.now();
    let finished = null;
    try {
      await playPlan(page, cdp, demoPlan('m2_l01'));
      await waitRect(page, '/MainCanvas/LevelComplete/MainMenu', 20);
      finished = `${((Date.now() - played) / 1000).toFixed(1)} s of play`;
    } catch (e) { finished = e.message; }
    check(/of play$/.test(finished), 'real touches finish mode 2 level 1', finished);
    report.levelByTouchS = (Date.now() - played) / 1000;
    await tap(page, '/MainCanvas/LevelComplete/MainMenu');
    await waitScene(page, 'MainMenu', 30);
    await sleep(500);

    // Reload: no consent again; what was stored stays.
    report.reloadMs = await load(page, server.url, ['Consent', 'MainMenu', 'SplashScene', 'LoadingScene']);
    await waitFor(page, 'menu', async () => (await api(page, 'scene')) !== 'SplashScene' && (await api(page, 'scene')) !== 'LoadingScene', 30);
    check(await api(page, 'scene') === 'MainMenu', 'a reload skips consent', await api(page, 'scene'));
    const kept = await api(page, 'read', '/Canvas/Settings/Music/Slider', 'Slider.value');
    check(Math.abs(kept - music) < 1e-3, 'a reload keeps the setting changed in play', kept);
    const afterReload = await api(page, 'replays');
    check(afterReload.some(n => n.startsWith('session-')) && afterReload.some(n => n.startsWith('replay-')), 'a reload keeps the replays', afterReload.join(' '));
    await openStrip(page, 2);
    const unlocked = [await api(page, 'read', tile(2), 'Button.enabled'), await api(page, 'active', tile(2) + '/lock'),
                      await api(page, 'read', tile(3), 'Button.enabled')];
    check(unlocked[0] === true && unlocked[1] === false && unlocked[2] === false, 'a reload keeps the level unlocked in play (and only that one)',
          `L2 enabled ${unlocked[0]}, padlock shown ${unlocked[1]}, L3 enabled ${unlocked[2]}`);

    // The network cut: the service worker serves the page.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await context.setOffline(true);
    let offline = null;
    try {
      report.offlineLoadMs = await load(page, server.url, ['Consent', 'MainMenu', 'SplashScene', 'LoadingScene']);
      offline = await api(page, 'scene');
    } catch (e) { offline = e.message; }
    check(['MainMenu', 'SplashScene', 'LoadingScene'].includes(offline), 'a second load works offline', offline);
    await context.setOffline(false);
    await context.close();

    // The busiest level's frame rate (a device whose progress opens every level): at the
    // page's own default quality (nothing stored), then at the other of low and medium.
    const busy = await browser.newContext(PHONE);
    page = await busy.newPage();
    await seedProgress(page, server.url, { agreed: 1, First: 1, levelUnlock: 10, levelUnlockTwo: 10 });
    await load(page, server.url, ['MainMenu']);
    await sleep(500);
    const chosen = await pictureQuality(page);
    check(chosen === 'Low', 'on a software renderer with no stored quality the page starts at low', chosen);
    for (const quality of [chosen, ...['Low', 'Medium'].filter(q => q !== chosen)]) {
      if (quality !== chosen) await pictureQuality(page, quality);
      await enterLevel(page, BUSIEST[0], BUSIEST[1]);
      await sleep(1000);
      const counts = await api(page, 'counts');
      const rate = await fps(page, 4);
      report[`busiestFps${quality}${quality === chosen ? 'Default' : ''}`] = rate;
      if (quality === chosen) report.busiest = `${BUSIEST.join(':')}, ${counts.meshes} meshes, ${counts.bodies} bodies`;
      await leaveLevel(page);
    }
    await load(page, server.url, ['MainMenu']);
    await sleep(500);
    const keptQuality = await pictureQuality(page);
    check(keptQuality !== chosen, 'a quality chosen in the settings outlasts a reload', keptQuality);
    await busy.close();

    // IndexedDB unavailable: the game plays on and says so once.
    const ctx2 = await browser.newContext(PHONE);
    await ctx2.addInitScript(() => { Object.defineProperty(window, 'indexedDB', { value: undefined }); });
    page = await ctx2.newPage();
    await load(page, server.url, ['Consent', 'MainMenu']);
    check(await api(page, 'storage') === 'lost' && await page.evaluate(() => document.getElementById('notice').classList.contains('shown')),
          'without IndexedDB the game starts and says progress is not kept');
    await ctx2.close();

    // A phone held upright: the card asking to turn it.
    const upright = await browser.newContext({ ...PHONE, viewport: { width: 412, height: 915 } });
    page = await upright.newPage();
    await page.goto(server.url);
    check(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none'), 'an upright phone shows the turn card');
    await upright.close();

    // No WebGL2: one clear message instead of a blank page.
    const noGl = await browser.newContext(PHONE);
    await noGl.addInitScript(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) { return kind === 'webgl2' ? null : get.call(this, kind, ...rest); };
    });
    page = await noGl.newPage();
    await page.goto(server.url);
    const message = await page.evaluate(() => document.getElementById('fail').classList.contains('shown') && document.getElementById('fail-text').textContent);
    check(/WebGL2/.test(message || ''), 'without WebGL2 the page says so', message);
    await noGl.close();
  } catch (e) {
    check(false, 'the page test ran to its end', e.message);
  } finally {
    await browser.close();
    server.proc.kill();
  }
  const s = sizes();
  console.log('--- report');
  for (const r of s.rows) console.log('  ' + r);
  console.log(`  page total ${(s.raw / 1e6).toFixed(2)} MB, ${(s.gz / 1e6).toFixed(2)} MB gzipped (first-load transfer)`);
  for (const [k, v] of Object.entries(report)) console.log(`  ${k} ${typeof v === 'number' ? v.toFixed(1) : v}`);
  process.exit(failures ? 1 : 0);
})();

// The page's glue, run before the game's program: storage, the hidden page, the automation
// interface. The page (index.html) has set up the canvas and the cards before this runs.
(function () {
  'use strict';
  var DATA = '/data';
  var session = 0;            // the running play session's address, once it started
  var storage = 'loading';    // 'loading' | 'kept' | 'lost'
  var syncing = false, again = false;

  Module.arguments = ['play', '--content', '/content', '--data-dir', DATA];
  Module.canvas = document.getElementById('canvas');
  Module.print = function (t) { console.log(t); };
  Module.printErr = function (t) { console.warn(t); };

  function page() { return window.groundworkPage || { notice: function () {}, fail: function () {} }; }

  function storageLost(why) {
    if (storage === 'lost') return;
    storage = 'lost';
    console.warn('groundwork: storage unavailable (' + why + ')');
    page().notice('Progress will not be kept on this device.');
  }

  // Writes the data folder to IndexedDB; a sync asked for while one runs runs after it.
  function sync() {
    if (storage !== 'kept') return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) storageLost(err);
      if (again) { again = false; sync(); }
    });
  }
  Module.gwSync = sync;

  // On a weak device (page.js tells) a settings file without a picture quality gets the low
  // one ("Quality" 0), before the game reads it; a quality the player chose is left alone, and
  // so is a file that does not parse (the game's store sets that aside itself). Written to a
  // temp file and renamed over, as the store writes.
  var SETTINGS = DATA + '/settings.json';
  function lowQualityOnWeakDevice() {
    if (!page().weakDevice) return;
    var doc = { ints: {} };
    try {
      if (FS.analyzePath(SETTINGS).exists) doc = JSON.parse(UTF8ArrayToString(FS.readFile(SETTINGS), 0));
    } catch (e) { return; }
    if (!doc || typeof doc !== 'object' || Array.isArray(doc)) return;
    if (doc.ints === undefined) doc.ints = {};
    if (!doc.ints || typeof doc.ints !== 'object' || 'Quality' in doc.ints) return;
    doc.ints.Quality = 0;
    try {
      FS.writeFile(SETTINGS + '.tmp-page', JSON.stringify(doc, null, 2) + '\n');
      FS.rename(SETTINGS + '.tmp-page', SETTINGS);
    } catch (e) { console.warn('groundwork: the low quality default was not stored (' + e + ')'); }
  }

  // The data folder on IndexedDB, loaded before main() runs.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(DATA);
    var mounted = false;
    try {
      if (!window.indexedDB) throw new Error('no IndexedDB');
      FS.mount(IDBFS, {}, DATA);
      mounted = true;
    } catch (e) {
      storageLost(e && e.message || e);
    }
    if (!mounted) { lowQualityOnWeakDevice(); return; }
    addRunDependency('gw-storage');
    FS.syncfs(true, function (err) {
      if (err) storageLost(err && err.message || err);
      else storage = 'kept';
      lowQualityOnWeakDevice();
      removeRunDependency('gw-storage');
    });
  });

  function takeText(ptr) {
    if (!ptr) return null;
    var s = UTF8ToString(ptr);
    _free(ptr);
    return JSON.parse(s);
  }
  function withString(s, f) {
    var n = lengthBytesUTF8(s) + 1, p = _malloc(n);
    stringToUTF8(s, p, n);
    try { return f(p); } finally { _free(p); }
  }

  // A UI node's rectangle on the page, CSS pixels; null when missing or not active.
  function rectOf(path) {
    if (!session) return null;
    var r = withString(path, function (p) { return takeText(Module._gw_page_rect(session, p)); });
    if (!r) return null;
    var c = Module.canvas, box = c.getBoundingClientRect();
    var sx = box.width / c.width, sy = box.height / c.height;
    return { x: box.left + r.x * sx, y: box.top + r.y * sy, w: r.w * sx, h: r.h * sy };
  }

  // The replays in the data folder (saved by a long press on the pause button or kept by the
  // "Keep replays" setting), oldest first.
  var REPLAYS = DATA + '/replays';
  function replayFiles() {
    var out = [];
    try {
      FS.readdir(REPLAYS).forEach(function (name) {
        if (!/^[A-Za-z0-9_-]+\.gwr$/.test(name)) return;
        var st = FS.stat(REPLAYS + '/' + name);
        if (FS.isFile(st.mode)) out.push({ name: name, time: +st.mtime });
      });
    } catch (e) { /* no replay saved yet */ }
    out.sort(function (a, b) { return a.time - b.time || (a.name < b.name ? -1 : a.name > b.name ? 1 : 0); });
    return out;
  }

  // The newest replay handed to the browser as a download; its name, or null.
  function downloadLastReplay() {
    var files = replayFiles();
    if (!files.length) return null;
    var name = files[files.length - 1].name;
    var blob = new Blob([FS.readFile(REPLAYS + '/' + name)], { type: 'application/octet-stream' });
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    a.click();   // outside the document: the page's handler for outward links never sees it
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 60000);
    return name;
  }

  // The download button beside the pause panel's "Keep replays" row, while the panel shows and
  // there is a replay to give. Taps reach it as pointer events (the page cancels touch clicks).
  var PAUSE_ROW = '/MainCanvas/Pause/KeepReplays';
  function placeDownload() {
    var b = document.getElementById('replay-download');
    if (!b) return;
    var r = rectOf(PAUSE_ROW);
    var show = !!r && replayFiles().length > 0;
    if (show) {
      b.style.left = (r.x + r.w + r.h * 0.3) + 'px';
      b.style.top = r.y + 'px';
      b.style.width = (r.w * 0.6) + 'px';
      b.style.height = r.h + 'px';
      b.style.fontSize = (r.h * 0.24) + 'px';
    }
    b.classList.toggle('shown', show);
  }
  function watchDownload() {
    var b = document.getElementById('replay-download');
    if (!b) return;
    b.addEventListener('pointerup', function (e) { e.preventDefault(); e.stopPropagation(); downloadLastReplay(); });
    setInterval(placeDownload, 250);
  }

  function hidden(isHidden) {
    if (!session) return;
    Module._gw_page_hidden(session, isHidden ? 1 : 0);
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx) { if (isHidden) ctx.suspend(); else ctx.resume(); }
    sync();
  }
  document.addEventListener('visibilitychange', function () { hidden(document.visibilityState === 'hidden'); });
  window.addEventListener('pagehide', function () { hidden(true); });
  window.addEventListener('pageshow', function (e) { if (e.persisted) hidden(false); });

  var started = 0, frames = 0;
  Module.gwStarted = function (ptr) {
    session = ptr;
    started = performance.now();
    (function count() { frames++; requestAnimationFrame(count); })();
    watchDownload();
    var api = {
      scene: function () { return session ? takeText(Module._gw_page_scene(session)) : null; },
      rect: rectOf,
      position: function (path) {
        if (!session) return null;
        return withString(path, function (p) { return takeText(Module._gw_page_position(session, p)); });
      },
      read: function (path, member) {
        if (!session) return null;
        return withString(path, function (p) {
          return withString(member, function (m) { return takeText(Module._gw_page_read(session, p, m)); });
        });
      },
      active: function (path) {
        if (!session) return null;
        return withString(path, function (p) { return takeText(Module._gw_page_active(session, p)); });
      },
      counts: function () { return session ? takeText(Module._gw_page_counts(session)) : null; },
      time: function () { return session ? takeText(Module._gw_page_time(session)) : null; },
      storage: function () { return storage; },
      // The replay files in the data folder, oldest first.
      replays: function () { return replayFiles().map(function (f) { return f.name; }); },
      stats: function () { return { startedMs: started, frames: frames }; }
    };
    Object.defineProperty(window, 'groundwork', { value: Object.freeze(api), writable: false, configurable: false });
    page().started && page().started();
  };
  Module.gwEnded = function (code) {
    var was = session;
    session = 0;
    sync();
    if (!was && code !== 0) page().fail('The game could not start on this browser (it needs WebGL2).');
  };
})();

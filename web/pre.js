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
    if (!mounted) return;
    addRunDependency('gw-storage');
    FS.syncfs(true, function (err) {
      if (err) storageLost(err && err.message || err);
      else storage = 'kept';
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
    var api = {
      scene: function () { return session ? takeText(Module._gw_page_scene(session)) : null; },
      // A UI node's rectangle on the page, CSS pixels; null when missing or not active.
      rect: function (path) {
        if (!session) return null;
        var r = withString(path, function (p) { return takeText(Module._gw_page_rect(session, p)); });
        if (!r) return null;
        var c = Module.canvas, box = c.getBoundingClientRect();
        var sx = box.width / c.width, sy = box.height / c.height;
        return { x: box.left + r.x * sx, y: box.top + r.y * sy, w: r.w * sx, h: r.h * sy };
      },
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
      time: function () { return session ? takeText(Module._gw_page_time(session)) : null; },
      storage: function () { return storage; },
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

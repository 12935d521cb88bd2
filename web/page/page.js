// The page around the game: checks, cards, touch and fullscreen, the offline cache; then it
// loads the game's program (groundwork.js, whose glue is web/pre.js).
(function () {
  'use strict';
  var DPR_CAP = 2;   // drawable pixels per CSS pixel at most: beyond it the GPU cost outgrows the gain
  var $ = function (id) { return document.getElementById(id); };

  function fail(text) {
    $('loading').classList.remove('shown');
    $('fail-text').textContent = text;
    $('fail').classList.add('shown');
  }
  var noticeShown = false;
  function notice(text) {   // said once per page load
    if (noticeShown) return;
    noticeShown = true;
    var n = $('notice');
    n.textContent = text;
    n.classList.add('shown');
    setTimeout(function () { n.classList.remove('shown'); }, 6000);
  }
  var probe = document.createElement('canvas').getContext('webgl2');

  // A device that draws the game slowly: a software renderer (no GPU), or a phone with four
  // cores or fewer (the low end, whose GPUs are as small). It starts at the low picture quality.
  function weakDevice() {
    var info = probe.getExtension('WEBGL_debug_renderer_info');
    var renderer = String(probe.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : probe.RENDERER) || '');
    if (/swiftshader|llvmpipe|softpipe|software/i.test(renderer)) return true;
    var cores = navigator.hardwareConcurrency || 0;
    return matchMedia('(pointer: coarse)').matches && cores > 0 && cores <= 4;
  }

  window.groundworkPage = Object.freeze({
    fail: fail, notice: notice,
    started: function () { $('loading').classList.remove('shown'); },
    weakDevice: !!probe && weakDevice()
  });

  if (!probe) { fail('This browser cannot show the game: it needs WebGL2.'); return; }

  // A phone (touch, small screen) held upright gets the card; a desktop window never does.
  if (matchMedia('(pointer: coarse)').matches) $('turn').classList.add('phone');

  // The canvas follows the device pixel ratio up to the cap (SDL reads it for the drawable size).
  var realRatio = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio');
  try {
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true,
      get: function () { var r = realRatio && realRatio.get ? realRatio.get.call(window) : 1; return Math.min(r || 1, DPR_CAP); }
    });
  } catch (e) { /* a browser that refuses keeps its full ratio */ }

  // No browser gesture on the game: scrolling, pinch and double-tap zoom, pull-to-refresh, the
  // long-press menu.
  ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'dblclick', 'contextmenu'].forEach(function (type) {
    document.addEventListener(type, function (e) { if (e.cancelable) e.preventDefault(); }, { passive: false });
  });

  // The first tap asks for fullscreen and landscape (where the browser allows it) and wakes audio.
  function firstTap() {
    document.removeEventListener('pointerup', firstTap, true);
    var root = document.documentElement;
    var full = root.requestFullscreen ? root.requestFullscreen({ navigationUI: 'hide' }) :
               root.webkitRequestFullscreen ? root.webkitRequestFullscreen() : null;
    var lock = function () {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
    };
    if (full && full.then) full.then(lock, function () {}); else lock();
    var ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  document.addEventListener('pointerup', firstTap, true);
  document.addEventListener('pointerdown', function () {
    var ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }, true);

  // Outward links open in a new tab, never in place of the game.
  document.addEventListener('click', function (e) {
    var a = e.target.closest && e.target.closest('a[href]');
    if (a) { e.preventDefault(); window.open(a.href, '_blank', 'noopener'); }
  }, true);

  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(function () {});

  window.Module = {};
  var s = document.createElement('script');
  s.src = 'groundwork.js';
  s.onerror = function () { fail('The game could not be loaded. Check the connection and reload.'); };
  document.body.appendChild(s);
})();

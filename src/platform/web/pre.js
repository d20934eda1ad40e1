// Runs in the page before the game's main(). Kept to what the browser owns and the C++ side cannot reach.

// Preferences live in IndexedDB, mounted where the game keeps its store, and read back before main runs:
// the first frame already sees the stored settings.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/persist');
  FS.mount(IDBFS, {}, '/persist');
  addRunDependency('persist-load');
  FS.syncfs(true, function (err) {
    if (err) console.warn('prefs: cannot read the stored settings: ' + err);
    removeRunDependency('persist-load');
  });
});

// The game calls this after each save. Syncs never overlap: one asked for while another runs starts when
// that one ends, so the last save always reaches the store.
(function () {
  var running = false, again = false;
  function sync() {
    if (running) { again = true; return; }
    running = true;
    FS.syncfs(false, function (err) {
      if (err) console.warn('prefs: cannot store the settings: ' + err);
      running = false;
      if (again) { again = false; sync(); }
    });
  }
  Module['persist'] = sync;
})();

// A browser lets sound start only inside a gesture, which a touch grants at touchend, not at touchstart
// (where the OpenAL library tries once and gives up): resume the audio on every release until it runs.
(function () {
  if (typeof document === 'undefined') return;
  function unlock() {
    var ctx = (typeof AL !== 'undefined' && AL.currentCtx) ? AL.currentCtx.audioCtx : null;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (t) {
    document.addEventListener(t, unlock, true);
  });
})();

// A phone's back gesture leaves the page unless the page has an entry of its own to go back over: keep
// one pushed, and let each back press Escape, the game's own back (pause, close a panel, leave a menu).
(function () {
  if (typeof window === 'undefined' || !window.history || !history.pushState) return;
  function press(type) {
    window.dispatchEvent(new KeyboardEvent(type, { key: 'Escape', code: 'Escape', keyCode: 27, which: 27 }));
  }
  window.addEventListener('load', function () { history.pushState({ houseEscape: true }, ''); });
  window.addEventListener('popstate', function () {
    history.pushState({ houseEscape: true }, '');
    press('keydown');
    // Released a few frames later, so the game sees a press rather than a down and up in one frame.
    setTimeout(function () { press('keyup'); }, 100);
  });
})();

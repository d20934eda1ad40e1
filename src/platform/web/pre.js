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

// The page's side of the game (linked in front of the game's module): its command line from
// the address, its folders, and the end of each frame.
//
// index.html?args=<URL-encoded command line> runs the game with that command line, e.g.
// ?args=--autopilot%20--level%201. The game's data is packed beside the module and appears
// under /game; the player's data folder (saves and preferences) lives in the browser's
// IndexedDB under /save, read in before the game starts and written back after every frame
// that changed it; the log and the caches stay in memory.

// Words of the command line: split at spaces, with "double" or 'single' quotes around a word
// that holds spaces.
function depotdriveSplitArgs(line) {
  const words = [];
  let word = null, quote = null;
  for (const c of line) {
    if (quote) {
      if (c === quote) quote = null;
      else word += c;
    } else if (c === '"' || c === "'") {
      quote = c;
      word = word === null ? '' : word;
    } else if (/\s/.test(c)) {
      if (word !== null) words.push(word);
      word = null;
    } else {
      word = (word === null ? '' : word) + c;
    }
  }
  if (word !== null) words.push(word);
  return words;
}

Module['arguments'] = depotdriveSplitArgs(new URLSearchParams(location.search).get('args') || '');
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ENV['DEPOTDRIVE_ROOT'] = '/game';
  ENV['XDG_DATA_HOME'] = '/save/data';
  ENV['XDG_STATE_HOME'] = '/tmp/state';
  ENV['XDG_CACHE_HOME'] = '/tmp/cache';
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('saves');
  FS.syncfs(true, function (error) {
    if (error) err('The saved games could not be read from the browser (' + error + '): this visit starts afresh');
    depotdriveSaves.seen = depotdriveSaves.signature();
    removeRunDependency('saves');
  });
});

// What the saves folder holds, as one string of names, sizes and times: a frame that wrote
// anything changes it.
var depotdriveSaves = {
  seen: '',
  signature: function () {
    const parts = [];
    (function walk(path) {
      for (const name of FS.readdir(path)) {
        if (name === '.' || name === '..') continue;
        const child = path + '/' + name;
        const stat = FS.stat(child);
        if (FS.isDir(stat.mode)) walk(child);
        else parts.push(child + ':' + stat.size + ':' + stat.mtime.getTime());
      }
    })('/save');
    return parts.join('|');
  },
  // Writes the saves back to IndexedDB when the frame changed them; resolves once they are
  // there, so the next frame starts only after what this one saved is durable.
  flush: function () {
    const now = depotdriveSaves.signature();
    if (now === depotdriveSaves.seen) return Promise.resolve();
    return new Promise(function (resolve) {
      FS.syncfs(false, function (error) {
        if (error) err('The saved games could not be written to the browser (' + error + ')');
        else depotdriveSaves.seen = now;
        resolve();
      });
    });
  },
};

// The end of each windowed frame (platform/window/window_web.cpp): saves made durable, then
// the browser's turn until its next animation frame, or the first one `minMs` after the last
// frame's (--fps). Module.depotdriveFrames counts them.
var depotdriveLastFrame = 0;
Module['depotdriveEndFrame'] = function (minMs) {
  Module['depotdriveFrames'] = (Module['depotdriveFrames'] || 0) + 1;
  return depotdriveSaves.flush().then(function () {
    return new Promise(function (resolve) {
      (function next() {
        requestAnimationFrame(function (now) {
          // A millisecond early still counts: animation frames come at the display's pace.
          if (minMs > 0 && now - depotdriveLastFrame < minMs - 1) return next();
          depotdriveLastFrame = now;
          resolve();
        });
      })();
    });
  });
};

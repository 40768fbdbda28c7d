// storage.js: the data folder kept in the browser's IndexedDB (app_shell_web.cpp calls it). The folder
// is copied in before the game starts; every durable write of the game, and the page being hidden
// or left, copies it back in one IndexedDB transaction, so a reload reads the whole folder as it stood
// after a write, never half of one. A copy that fails prints "Saves not kept in the browser: <reason>"
// and fires the window event "ropeguard-saves-failed" (detail: the reason); the next that succeeds
// prints "Saves kept in the browser again" and fires "ropeguard-saves-kept".
(function () {
  var kept = null;  // the folder mounted on IndexedDB, once filled from it
  var copying = false;
  var copyAgain = false;
  var scheduled = false;
  var failing = false;

  function tell(name, detail) {
    if (typeof window !== 'undefined' && typeof CustomEvent !== 'undefined')
      window.dispatchEvent(new CustomEvent(name, {detail: detail}));
  }
  function failed(reason) {
    failing = true;
    err('Saves not kept in the browser: ' + reason);
    tell('ropeguard-saves-failed', String(reason));
  }
  function describe(error) {
    return error && (error.message || error.name || error.errno) ? (error.message || error.name || 'error ' + error.errno) : String(error);
  }

  // A copy lists the folder, then reads each file while the game goes on: a file the game removed in
  // between (a finished journal, a renamed temporary) fails that copy, and the next one, just after,
  // takes the folder as it then stands. Only a copy failing three times running is reported.
  var failuresRunning = 0;
  function copyOut() {
    if (!kept) return;
    if (copying) {
      copyAgain = true;
      return;
    }
    copying = true;
    FS.syncfs(false, function (error) {
      copying = false;
      if (error) {
        if (++failuresRunning >= 3) failed(describe(error));
        else copyAgain = true;
      } else {
        failuresRunning = 0;
        if (failing) {
          failing = false;
          out('Saves kept in the browser again');
          tell('ropeguard-saves-kept', '');
        }
      }
      if (copyAgain) {
        copyAgain = false;
        setTimeout(copyOut, error ? 50 : 0);
      }
    });
  }

  // Many writes in one frame make one copy, after them.
  Module.ropeguardKeepSaves = function () {
    if (scheduled) return;
    scheduled = true;
    setTimeout(function () {
      scheduled = false;
      copyOut();
    }, 0);
  };

  // 0 once `folder` holds what IndexedDB kept; 1 where there is no IndexedDB; 2 when it cannot be read
  // (the folder then stays in memory only, and nothing is written over what IndexedDB holds).
  Module.ropeguardOpenStorage = function (folder) {
    return new Promise(function (resolve) {
      if (typeof IDBFS === 'undefined' || typeof indexedDB === 'undefined') {
        resolve(1);
        return;
      }
      folder = folder.replace(/\/+$/, '') || '/';
      try {
        FS.mkdirTree(folder);
        FS.mount(IDBFS, {}, folder);
      } catch (error) {
        failed(describe(error));
        resolve(2);
        return;
      }
      FS.syncfs(true, function (error) {
        if (error) {
          failed(describe(error));
          resolve(2);
          return;
        }
        kept = folder;
        resolve(0);
      });
    });
  };

  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') copyOut();
    });
    window.addEventListener('pagehide', copyOut);
  }
})();

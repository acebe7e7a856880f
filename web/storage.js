// Saved progress in the browser (linked with --pre-js web/storage.js -lidbfs.js).
// The game's data folder is /persist: an IDBFS mount, so the stores' files live in memory and
// a copy of the folder is kept in IndexedDB. Before main() runs the copy is read in; after
// each commit of a store (and when the page is hidden or goes away) the folder is copied out,
// one copy at a time, a change during a copy asking for one more.
//
// The copies are made here rather than by FS.syncfs: this Emscripten's IDBFS loses the error
// of a failed request (it reads `this.error` inside arrow functions) and never calls back when
// a transaction aborts (a full quota aborts at commit), so a full storage would look like a
// copy still under way for ever. The database layout is IDBFS's own (one database named after
// the mount point, store FILE_DATA, index timestamp).
//
// A storage that cannot be opened (no IndexedDB, a blocked or private one) leaves /persist an
// ordinary folder in memory: the game runs on defaults, keeps its changes for the session and
// says so in one line, as a native store that cannot be opened does. A copy that fails (a
// full quota) is said once and tried again, with a pause that doubles, like a native commit
// refused by a full disk; the game keeps running on what it has in memory.
(function () {
  var MOUNT = "/persist";
  var STORE = "FILE_DATA";
  var VERSION = 21;  // IDBFS's database version
  var FIRST_RETRY_MS = 250;
  var LAST_RETRY_MS = 4000;

  var db = null;          // the open database while the copy is kept
  var isCopying = false;
  var isWanted = false;   // a change came during a copy
  var isFailing = false;
  var retryMs = 0;
  var retryTimer = 0;

  function say(line) {
    (typeof err == "function" ? err : console.error)(line);
  }

  function why(error) {
    if (!error) return "no reason given";
    return error.name && error.message ? error.name + ": " + error.message : String(error);
  }

  function open(done) {
    var request;
    try {
      var factory = typeof indexedDB != "undefined" ? indexedDB : null;
      if (!factory) return done("IndexedDB is not available");
      request = factory.open(MOUNT, VERSION);
    } catch (e) {
      return done(e);
    }
    request.onupgradeneeded = function () {
      var store = request.result.objectStoreNames.contains(STORE)
        ? request.transaction.objectStore(STORE)
        : request.result.createObjectStore(STORE);
      if (!store.indexNames.contains("timestamp"))
        store.createIndex("timestamp", "timestamp", { unique: false });
    };
    request.onsuccess = function () { done(null, request.result); };
    request.onerror = function (e) { e.preventDefault(); done(request.error); };
    request.onblocked = function () { done("IndexedDB is blocked by another page"); };
  }

  // The paths kept in IndexedDB with their times.
  function remoteSet(done) {
    var entries = {};
    var transaction;
    try {
      transaction = db.transaction([STORE], "readonly");
    } catch (e) {
      return done(e);
    }
    transaction.onabort = function () { done(transaction.error || "reading was aborted"); };
    var cursor = transaction.objectStore(STORE).index("timestamp").openKeyCursor();
    cursor.onsuccess = function () {
      var at = cursor.result;
      if (!at) return;
      entries[at.primaryKey] = { timestamp: at.key };
      at.continue();
    };
    transaction.oncomplete = function () { done(null, entries); };
  }

  // The paths in the folder with their times (IDBFS reads them at once).
  function localSet() {
    var entries = null;
    IDBFS.getLocalSet(FS.lookupPath(MOUNT).node.mount, function (error, set) {
      if (error) throw error;
      entries = set.entries;
    });
    return entries;
  }

  function differs(from, to) {
    return !to || from.timestamp.getTime() != to.timestamp.getTime();
  }

  // Makes IndexedDB (out) or the folder (in) what the other side is, in one transaction.
  function copy(isOut, done) {
    remoteSet(function (error, remote) {
      if (error) return done(error);
      var local;
      try {
        local = localSet();
      } catch (e) {
        return done(e);
      }
      var from = isOut ? local : remote;
      var to = isOut ? remote : local;
      var create = Object.keys(from).filter(function (p) { return differs(from[p], to[p]); });
      var remove = Object.keys(to).filter(function (p) { return !from[p]; });
      if (!create.length && !remove.length) return done(null);
      var transaction = db.transaction([STORE], isOut ? "readwrite" : "readonly");
      var store = transaction.objectStore(STORE);
      var failure = null;
      transaction.oncomplete = function () { done(failure); };
      transaction.onabort = function () {
        done(failure || transaction.error || "the copy was aborted");
      };
      function fail(error) {
        if (!failure) failure = error || "the copy failed";
        try { transaction.abort(); } catch (e) { /* already ended */ }
      }
      try {
        // Folders before the files in them; removals the other way round.
        create.sort().forEach(function (path) {
          if (isOut) {
            IDBFS.loadLocalEntry(path, function (e, entry) {
              if (e) return fail(e);
              store.put(entry, path).onerror = function (ev) { ev.preventDefault(); fail(this.error); };
            });
          } else {
            store.get(path).onsuccess = function () {
              IDBFS.storeLocalEntry(path, this.result, function (e) { if (e) fail(e); });
            };
          }
        });
        remove.sort().reverse().forEach(function (path) {
          if (isOut) store.delete(path);
          else IDBFS.removeLocalEntry(path, function (e) { if (e) fail(e); });
        });
      } catch (e) {
        fail(e);
      }
    });
  }

  function copyOut() {
    if (!db) return;
    if (isCopying) {
      isWanted = true;
      return;
    }
    clearTimeout(retryTimer);
    isCopying = true;
    isWanted = false;
    copy(true, function (error) {
      isCopying = false;
      if (error) {
        if (!isFailing)
          say("storage: cannot save " + MOUNT + " to IndexedDB (" + why(error) +
              "); changes wait in memory and are tried again");
        isFailing = true;
        retryMs = Math.min(Math.max(retryMs * 2, FIRST_RETRY_MS), LAST_RETRY_MS);
        retryTimer = setTimeout(copyOut, retryMs);
        return;
      }
      if (isFailing)
        say("storage: " + MOUNT + " saved to IndexedDB again; the changes that waited are saved");
      isFailing = false;
      retryMs = 0;
      if (isWanted) copyOut();
    });
  }

  // The page may not come back: the stores commit what they hold, then one more copy.
  function leaving() {
    try {
      if (typeof ABORT == "undefined" || !ABORT) Module["_spinsight_persist_flush"]();
    } catch (e) { /* the runtime is gone; copy what the folder has */ }
    copyOut();
  }

  function mount() {
    FS.mkdir(MOUNT);
    FS.mount(IDBFS, {}, MOUNT);
    addRunDependency("spinsight-persist");
    var started = function (error) {
      if (error) {
        if (db) db.close();
        db = null;
        // An ordinary folder in memory: nothing pretends to be kept.
        FS.unmount(MOUNT);
        say("storage: cannot open the saved progress in IndexedDB (" + why(error) +
            "); this session runs on defaults in memory");
      }
      removeRunDependency("spinsight-persist");
    };
    open(function (error, opened) {
      if (error) return started(error);
      db = opened;
      copy(false, started);
    });
    addEventListener("pagehide", leaving);
    document.addEventListener("visibilitychange", function () {
      if (document.visibilityState == "hidden") leaving();
    });
  }

  Module["spinsightStorage"] = {
    changed: copyOut,
    // True when IndexedDB holds the folder as the stores last committed it (a test waits on
    // it before reloading); false while a copy runs or waits, or without IndexedDB.
    isSaved: function () { return !!db && !isCopying && !isWanted && !isFailing; },
  };
  if (!Module["preRun"]) Module["preRun"] = [];
  else if (typeof Module["preRun"] == "function") Module["preRun"] = [Module["preRun"]];
  Module["preRun"].push(mount);
})();

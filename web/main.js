// The page's side of the game. It starts the program once its files are in (and, with
// ?scriptUrl=, the script fetched), passes on the page's visibility, wakes the sound at the
// player's first gesture, and gives automation its way in:
//   ?script=TEXT      a script (URL-encoded), run headless on the simulated clock
//   ?scriptUrl=FILE   the same, from a file served beside the page
//   ?args=A+B         more command-line arguments (space-separated), e.g. --seed 7
//   spinsight.runScript(text)   starts a script run now, in place of what runs
//   spinsight.dump(), spinsight.set(name, value), spinsight.screenshotPng(file)
// Each dump goes to the console and, one JSON line each, to <pre id="spinsight-dumps">; when
// a script ends the title becomes "spinsight: done CODE" and window.spinsightExit is CODE.
(function () {
  "use strict";
  var params = new URLSearchParams(window.location.search);
  var dumps = document.getElementById("spinsight-dumps");
  var statusLine = document.getElementById("spinsight-status");
  var runs = 0;
  var isStarted = false;

  function extraArgs() {
    var text = params.get("args");
    return text ? text.split(/\s+/).filter(function (a) { return a.length > 0; }) : [];
  }

  // A script run starts with a folder of its own, as a fresh desktop run in a test does, so
  // the player's saved progress is neither used nor touched.
  function scriptArgs(text) {
    runs += 1;
    var file = "/tmp/spinsight-" + runs + ".script";
    Module.FS.writeFile(file, text);
    return ["--headless", "--script", file, "--data-dir", "/tmp/spinsight-run-" + runs].concat(extraArgs());
  }

  function setStatus(text) {
    if (!statusLine) return;
    if (text) {
      statusLine.textContent = text;
    } else {
      statusLine.remove();
      statusLine = null;
    }
  }

  function base64Of(bytes) {
    var text = "";
    for (var i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  var pendingScript = params.get("script");
  var scriptUrl = params.get("scriptUrl");

  window.spinsight = {
    dumps: [],
    errors: [],
    runScript: function (text) {
      if (!isStarted) {
        pendingScript = String(text);
        return true;
      }
      document.title = "Spinsight";
      window.spinsightExit = undefined;
      return Module.ccall("spinsight_restart", "number", ["string"], [scriptArgs(String(text)).join("\n")]) === 1;
    },
    // A dump of the game now (the player's or a script's), as a script's `dump` writes it:
    // the JSON line, also added to the dumps; null before the game runs. {places: true} adds
    // where the buttons and spins are (the control dump.places).
    dump: function (options) {
      if (!isStarted) return null;
      var places = !!(options && options.places);
      if (places) window.spinsight.set("dump.places", "1");
      var done = Module._spinsight_dump() === 1;
      if (places) window.spinsight.set("dump.places", "0");
      return done ? window.spinsight.dumps[window.spinsight.dumps.length - 1] : null;
    },
    // An automation control, as `set NAME VALUE`: "" when done, else why not.
    set: function (name, value) {
      if (!isStarted) return "the game is not running";
      return Module.ccall("spinsight_set", "string", ["string", "string"], [String(name), String(value)]);
    },
    // A screenshot a script wrote (its FILE, relative to the root), as base64 PNG; null if none.
    screenshotPng: function (name) {
      try {
        return base64Of(Module.FS.readFile(name.charAt(0) === "/" ? name : "/" + name));
      } catch (e) {
        return null;
      }
    },
  };

  var Module = (window.Module = window.Module || {});
  Module.canvas = document.getElementById("canvas");
  Module.noInitialRun = true;
  Module.setStatus = function (text) { if (!isStarted) setStatus(text); };
  // The game's log goes to standard error; only its error lines are console errors.
  Module.printErr = function (text) {
    window.spinsight.errors.push(text);
    if (/^(ERROR: |spinsight: )/.test(text)) console.error(text);
    else console.log(text);
  };
  // The program stopped on a fault: where, for whoever reads the console.
  Module.onAbort = function (what) {
    Module.printErr("spinsight: aborted (" + what + ")\n" + new Error().stack);
    Module.onExit(134);
  };
  Module.onDump = function (line) {
    window.spinsight.dumps.push(line);
    console.log(line);
    dumps.appendChild(document.createTextNode(line + "\n"));
  };
  Module.onExit = function (code) {
    window.spinsightExit = code;
    document.title = "spinsight: done " + code;
  };
  Module.onRuntimeInitialized = function () {
    isStarted = true;
    setStatus("");
    var args = pendingScript !== null && pendingScript !== undefined ? scriptArgs(pendingScript) : extraArgs();
    Module.callMain(args);
  };

  // A hidden page pauses the game, as a minimised window does; a page put in the browser's
  // back-forward cache is hidden too.
  function tellVisible(isVisible) {
    if (isStarted) Module._spinsight_set_visible(isVisible ? 1 : 0);
  }
  document.addEventListener("visibilitychange", function () { tellVisible(!document.hidden); });
  window.addEventListener("pagehide", function () { tellVisible(false); });
  window.addEventListener("pageshow", function () { tellVisible(!document.hidden); });

  // Browsers keep sound off until the player does something; the first press or key wakes it
  // (and any later one, should the browser have suspended it again).
  function wakeSound() {
    var sdl = Module.SDL2;
    var context = sdl && sdl.audioContext;
    if (context && context.state === "suspended") context.resume();
  }
  ["pointerdown", "pointerup", "touchend", "mousedown", "keydown", "click"].forEach(function (name) {
    window.addEventListener(name, wakeSound, true);
  });

  function loadProgram() {
    var script = document.createElement("script");
    script.src = "spinsight.js";
    document.body.appendChild(script);
  }

  if (scriptUrl && !pendingScript) {
    fetch(scriptUrl, { cache: "no-store" })
      .then(function (answer) {
        if (!answer.ok) throw new Error("HTTP " + answer.status);
        return answer.text();
      })
      .then(function (text) {
        pendingScript = text;
        loadProgram();
      })
      .catch(function (error) {
        Module.printErr("spinsight: cannot fetch script '" + scriptUrl + "': " + error.message);
        Module.onExit(2);
      });
  } else {
    loadProgram();
  }
})();

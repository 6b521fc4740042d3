// Page-side bridge of the Pelko desktop shell. It runs at the start of every
// document of a shell window, after the window's own globals, and has two
// independent parts, each in its own scope and each installed once per
// document:
// - speech_bridge turns the panel's "pelko.tts.*" messages into the shell's
//   speech commands;
// - launcher_guard sends the window back to its panel when it lands on the
//   platform's launcher entry page.
// Nothing here may throw into the page or show an error: every failure ends
// the step quietly, and the page keeps its own behaviour.

(function speech_bridge() {
  "use strict";
  try {
    if (window.__PELKO_DESKTOP_BRIDGE_INSTALLED__) return;
    window.__PELKO_DESKTOP_BRIDGE_INSTALLED__ = true;
    window.__PELKO_DESKTOP__ = true;

    // Filled in when the shell is built.
    var MAKER_DOMAIN = "@PELKO_MAKER_DOMAIN@";
    // Longest text passed on, in UTF-16 code units.
    var MAX_TEXT = 400;
    var TYPE_PREFIX = "pelko.tts.";

    var probed = false;
    var available = false;

    // Calls a shell command through the window shell's page API. Without the
    // API (a page the shell does not serve) or when the call throws, there is
    // no promise and the panel keeps its own browser speech.
    function invoke(command, args) {
      try {
        var ipc = window.__PELKO_IPC__;
        if (!ipc || typeof ipc.invoke !== "function") return undefined;
        return ipc.invoke(command, args);
      } catch (e) {
        return undefined;
      }
    }

    function isPromise(value) {
      return !!value && (typeof value === "object" || typeof value === "function") &&
          typeof value.then === "function";
    }

    // Commands whose result is not looked at still get a rejection handler, so
    // that a refused call never surfaces as an unhandled rejection.
    function ignoreResult(value) {
      try {
        if (isPromise(value)) value.then(undefined, function () {});
      } catch (e) {
      }
    }

    // Answers whether native speech is available. Only the first call asks
    // the shell; later calls answer at once with what is known so far, which
    // is false while the first answer is still pending.
    function probeNativeTts() {
      if (probed) return Promise.resolve(available);
      probed = true;
      var pending = invoke("tts_available", {});
      if (!isPromise(pending)) {
        available = false;
        return Promise.resolve(false);
      }
      return Promise.resolve(pending).then(
          function (result) {
            available = !!result;
            return available;
          },
          function () {
            available = false;
            return false;
          });
    }

    function pageOrigin() {
      var own = window.origin;
      if (typeof own === "string") return own;
      return String(window.location.origin);
    }

    // Every opaque origin reads "null", so the text alone cannot tell this
    // document from a sandboxed frame of anyone: "null" counts as the page's
    // own only for a message that this very window sent.
    function isTrustedOrigin(origin, source) {
      if (origin === "null") return pageOrigin() === "null" && source === window;
      if (origin === pageOrigin()) return true;
      var host;
      try {
        host = new URL(origin).hostname;
      } catch (e) {
        return false;
      }
      var suffix = "." + MAKER_DOMAIN;
      return host === MAKER_DOMAIN ||
          host.slice(-suffix.length) === suffix ||
          host === "localhost" || host === "127.0.0.1";
    }

    // The first MAX_TEXT code units, less the first half of a surrogate pair
    // that the cut would split: a lone surrogate cannot travel to the shell
    // as text, and the shell's channel drops a call that carries one.
    function cutText(text) {
      if (text.length <= MAX_TEXT) return text;
      var end = MAX_TEXT;
      var last = text.charCodeAt(end - 1);
      var next = text.charCodeAt(end);
      if (last >= 0xd800 && last <= 0xdbff && next >= 0xdc00 && next <= 0xdfff) end -= 1;
      return text.slice(0, end);
    }

    function onSpeak(data) {
      var text = typeof data.text === "string" ? cutText(data.text).trim() : "";
      if (!text) return;
      var lang = typeof data.lang === "string" ? data.lang : "fa-IR";
      var rate = data.rate;
      if (typeof rate !== "number" || !(rate > 0 && rate <= 2)) rate = 1;
      probeNativeTts().then(function (ok) {
        if (ok) ignoreResult(invoke("tts_speak", {text: text, lang: lang, rate: rate}));
      }).catch(function () {});
    }

    function onStop() {
      // No probe: a page that never spoke through the shell has nothing to stop.
      if (available) ignoreResult(invoke("tts_stop", {}));
    }

    function onPing(event) {
      var target = event.source || window;
      var origin = event.origin === "null" ? "*" : event.origin;
      probeNativeTts().then(function (ok) {
        // Silence tells the panel to use its own speech.
        if (!ok) return;
        try {
          target.postMessage({type: "pelko.tts.pong"}, origin);
        } catch (e) {
        }
      }).catch(function () {});
    }

    function onMessage(event) {
      try {
        var data = event.data;
        if (!data || typeof data !== "object") return;
        var type = data.type;
        if (typeof type !== "string" || type.slice(0, TYPE_PREFIX.length) !== TYPE_PREFIX) return;
        if (!isTrustedOrigin(event.origin, event.source)) return;
        if (type === "pelko.tts.speak") {
          onSpeak(data);
        } else if (type === "pelko.tts.stop") {
          onStop();
        } else if (type === "pelko.tts.ping") {
          onPing(event);
        }
      } catch (e) {
      }
    }

    window.addEventListener("message", onMessage);
  } catch (e) {
  }
})();

(function launcher_guard() {
  "use strict";
  try {
    if (window.__QV_SCOPE_GUARD__) return;
    window.__QV_SCOPE_GUARD__ = true;
  } catch (e) {
    return;
  }

  // Query parameters of sign-in and hand-off routes, which are never bounced.
  var KEEP_PARAMS = ["auth", "next", "redirect", "share", "pelko_sso", "signin", "login", "ticket"];
  var LAUNCHER_ENTRY_PATHS = ["", "/", "/index.html", "/index.htm", "/home"];
  // The browser panel opens other sites' pages by design; it is never guarded.
  var BROWSER_PANEL = "/app/browser";
  var BOUNCE_KEY = "pelko.scope.bounce";
  var BOUNCE_WINDOW_MS = 15000;
  var MAX_STORED_BOUNCES = 3;
  var MAX_ADDRESS_BOUNCES = 2;

  function parseUrl(text) {
    try {
      return new URL(text);
    } catch (e) {
      return null;
    }
  }

  // An opaque origin ("null") is never the same as another one.
  function sameOrigin(a, b) {
    return a.origin !== "null" && a.origin === b.origin;
  }

  function isLauncherEntry(path) {
    return LAUNCHER_ENTRY_PATHS.indexOf(path) >= 0;
  }

  // The address to send the window back to, or "" to stay. Pure: it reads
  // nothing but its arguments and changes nothing.
  function scopeTarget(start, here, referrer) {
    try {
      var startUrl = parseUrl(start);
      var hereUrl = parseUrl(here);
      if (!startUrl || !hereUrl) return "";
      if (!sameOrigin(startUrl, hereUrl)) return "";
      var panel = /^\/app\/([^\/]+)/.exec(startUrl.pathname);
      if (!panel) return "";
      var own = "/app/" + panel[1];
      if (own === BROWSER_PANEL) return "";
      var path = hereUrl.pathname;
      if (path === own || path.slice(0, own.length + 1) === own + "/") return "";
      for (var i = 0; i < KEEP_PARAMS.length; i++) {
        if (hereUrl.searchParams.has(KEEP_PARAMS[i])) return "";
      }
      if (isLauncherEntry(path)) return startUrl.href;
      // A page that the launcher entry page led to belongs to the launcher,
      // whatever panel it names.
      if (typeof referrer === "string" && referrer !== "") {
        var from = parseUrl(referrer);
        if (from && sameOrigin(from, startUrl) && isLauncherEntry(from.pathname)) return startUrl.href;
      }
      return "";
    } catch (e) {
      return "";
    }
  }

  try {
    window.__qvScopeTarget = scopeTarget;
  } catch (e) {
  }

  // The query with `qvb` set to `value`: the first `qvb` takes the value in
  // its place, later ones go, and without one it is added at the end. The
  // other parameters stay exactly as written; searchParams would re-encode
  // them all ("%20" as "+", "~" as "%7E", "flag" as "flag=").
  function withBounceCount(query, value) {
    var kept = [];
    var placed = false;
    var pairs = query === "" ? [] : query.split("&");
    for (var i = 0; i < pairs.length; ++i) {
      if (pairs[i].split("=", 1)[0] !== "qvb") {
        kept.push(pairs[i]);
      } else if (!placed) {
        kept.push("qvb=" + value);
        placed = true;
      }
    }
    if (!placed) kept.push("qvb=" + value);
    return kept.join("&");
  }

  // Without session storage the bounce count travels in the address.
  function bounceCountedInAddress(here, target) {
    try {
      var found = /[?&]qvb=(\d*)/.exec(here);
      var seen = found && found[1] ? parseInt(found[1], 10) : 0;
      if (seen >= MAX_ADDRESS_BOUNCES) return;
      var next = new URL(target);
      next.search = "?" + withBounceCount(next.search.slice(1), String(seen + 1));
      window.location.replace(next.href);
    } catch (e) {
    }
  }

  try {
    if (window.top !== window) return;
    var start = window.__QV_PANEL_URL;
    if (typeof start !== "string" || start === "") return;
    var here = String(window.location.href);
    var referrer;
    try {
      referrer = String(document.referrer);
    } catch (e) {
      referrer = "";
    }
    var target = scopeTarget(start, here, referrer);
    if (!target) return;
    try {
      var storage = window.sessionStorage;
      var now = Date.now();
      var n = 0;
      var stored = storage.getItem(BOUNCE_KEY);
      if (stored !== null) {
        var record = JSON.parse(stored);
        if (record && typeof record.t === "number" && now - record.t < BOUNCE_WINDOW_MS &&
            typeof record.n === "number") {
          n = record.n | 0;
        }
      }
      if (n >= MAX_STORED_BOUNCES) return;
      storage.setItem(BOUNCE_KEY, JSON.stringify({n: n + 1, t: now}));
      window.location.replace(target);
    } catch (e) {
      bounceCountedInAddress(here, target);
    }
  } catch (e) {
  }
})();

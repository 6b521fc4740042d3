// Runs the page commands of ?steps=[[command, args], ...] one after another
// and reports how each settled, with what the shell put into the window, to
// the test service (so that windows the access table refuses report too).
// A step ["wait", PATH] polls PATH on the service until it answers 200.
// ?after=[command, args] is called after the report.
(function () {
  "use strict";
  var g = window.__E2E_GRANTS__;
  var own = function (name) {
    return Object.prototype.hasOwnProperty.call(window, name);
  };
  var globals = {
    panel_url: own("__QV_PANEL_URL") ? window.__QV_PANEL_URL : null,
    boot_lang_set: own("__QV_BOOT_LANG"),
  };

  function pause() {
    return new Promise(function (resolve) {
      setTimeout(resolve, 100);
    });
  }

  async function wait(path) {
    for (;;) {
      var reply = await fetch(path, { cache: "no-store" });
      if (reply.ok) return { ok: true, value: null };
      await pause();
    }
  }

  async function run() {
    var steps = JSON.parse(g.params.get("steps") || "[]");
    var results = [];
    for (var i = 0; i < steps.length; ++i) {
      var step = steps[i];
      results.push(step[0] === "wait" ? await wait(step[1]) : await g.settle(step[0], step[1] || {}));
    }
    await g.report({
      run: g.params.get("run"),
      href: location.href,
      panel_url: globals.panel_url,
      boot_lang_set: globals.boot_lang_set,
      results: results,
    });
    // ?after=[command, args]: one more command once the report is out, for
    // commands that may never answer (a window closing itself).
    var after = JSON.parse(g.params.get("after") || "null");
    if (after) await g.settle(after[0], after[1] || {});
  }
  run().catch(function (error) {
    g.report({ run: g.params.get("run"), error: String(error) });
  });
})();

// Stands in for the panel page in the sign-in tests. It runs the page
// commands the query lists, one after the other, and reports how each one
// settled to the test service (a POST, so windows whose test commands are
// refused can report too):
//   ?run=ID&calls=[[command, args], ...]&open=[[label, url], ...]
(function () {
  "use strict";
  var params = new URLSearchParams(location.search);
  var api = window.__PELKO_IPC__;

  function report(body) {
    return fetch("/signin/result", {
      method: "POST",
      body: JSON.stringify(body),
      headers: { "Content-Type": "application/json" },
    });
  }
  function settle(command, args) {
    if (!api) return Promise.resolve({ ok: false, value: "no page API" });
    return api.invoke(command, args || {}).then(
      function (value) {
        return { ok: true, value: value === undefined ? null : value };
      },
      function (error) {
        return { ok: false, value: typeof error === "string" ? error : String(error) };
      }
    );
  }

  async function run() {
    var base = { run: params.get("run"), href: location.href, panel_url: window.__QV_PANEL_URL || null };
    await report(Object.assign({ step: "loaded" }, base));
    var calls = JSON.parse(params.get("calls") || "[]");
    for (var i = 0; i < calls.length; ++i) {
      var outcome = await settle(calls[i][0], calls[i][1]);
      await report(Object.assign({ step: "call", index: i, command: calls[i][0], outcome: outcome }, base));
    }
    var open = JSON.parse(params.get("open") || "[]");
    for (var j = 0; j < open.length; ++j) await settle("test_open_window", { label: open[j][0], url: open[j][1] });
  }
  run().catch(function (error) {
    report({ run: params.get("run"), step: "error", error: String(error) });
  });
})();

// Calls a fixed set of commands from whatever window and address this page is
// shown in and reports how each one settled. Then, when asked:
//   ?open=[[label, url], ...]  opens further windows through the driver;
//   ?next=URL                  moves this window on to the next address.
(function () {
  "use strict";
  var g = window.__E2E_GRANTS__;
  var calls = [
    "pelko_app_ready",
    "pelko_gate_show",
    "plugin:app|identifier",
    "rilo_devtools",
    "rilo_private_window",
    "rilo_set_options",
    // Built in, but outside every default set.
    "plugin:window|set_size",
    // Near-copies of a granted name.
    "Pelko_app_ready",
    "pelko_app_ready ",
  ];

  async function run() {
    var results = {};
    for (var i = 0; i < calls.length; ++i) results[calls[i]] = await g.settle(calls[i], {});
    await g.report({ run: g.params.get("run"), href: location.href, ipc: typeof window.__PELKO_IPC__, results: results });

    var open = JSON.parse(g.params.get("open") || "[]");
    var opened = {};
    for (var j = 0; j < open.length; ++j) {
      opened[open[j][0]] = await g.settle("test_open_window", { label: open[j][0], url: open[j][1] });
    }
    if (open.length) await g.report({ run: g.params.get("run") + ":opened", results: opened });

    if (g.params.get("next")) location.assign(g.params.get("next"));
  }
  run().catch(function (error) {
    g.report({ run: g.params.get("run"), error: String(error) });
  });
})();

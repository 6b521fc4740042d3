// Event listening across windows.
//   ?role=main&run=R&open=[[label, url], ...]
//     listens to pelko://update-progress and e2e://listening, opens the
//     listener windows, and emits pelko://update-progress once the window
//     named by ?await=LABEL says it listens; reports what it received.
//   ?role=listener&run=R
//     listens to pelko://update-progress, says so with e2e://listening and
//     reports the event it receives, or the refusal of its listen.
(function () {
  "use strict";
  var g = window.__E2E_GRANTS__;
  var run = g.params.get("run");
  var api = window.__PELKO_IPC__;
  var progress = { received: 5, total: 10, percent: 50 };

  function fail(what) {
    return function (error) {
      g.report({ run: run, error: what + ": " + String(error) });
    };
  }

  if (g.params.get("role") === "listener") {
    api.listen("pelko://update-progress", function (event) {
      g.report({ run: run, got: event });
    }).then(function () {
      return api.emit("e2e://listening", { run: run });
    }).catch(function (error) {
      g.report({ run: run, listen_error: String(error) });
    });
    return;
  }

  var awaited = g.params.get("await");
  api.listen("pelko://update-progress", function (event) {
    g.report({ run: run, got: event });
  })
    .then(function () {
      return api.listen("e2e://listening", function (event) {
        if (event.payload && event.payload.run === awaited) {
          api.emit("pelko://update-progress", progress).catch(fail("emit"));
        }
      });
    })
    .then(async function () {
      var open = JSON.parse(g.params.get("open") || "[]");
      for (var i = 0; i < open.length; ++i) {
        var opened = await g.settle("test_open_window", { label: open[i][0], url: open[i][1] });
        if (!opened.ok) throw new Error("open " + open[i][0] + ": " + opened.value);
      }
    })
    .catch(fail("main"));
})();

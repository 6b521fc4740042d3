// Times sequential round trips of one native call and posts them to the
// test service, like bench.js, for three kinds of call:
//   ?mode=app    the application command pelko_app_ready through the page
//                API: the program's access table, the dispatcher and the
//                own-page check; it resolves with null;
//   ?mode=echo   the driver's test_echo through the page API (no access
//                table: the driver runs with --allow-all);
//   ?mode=bare   the bare program's script message handler with reply.
(function () {
  "use strict";
  var params = new URLSearchParams(location.search);
  var mode = params.get("mode");
  var run = params.get("run") || "";
  function number(name, fallback) {
    return params.has(name) ? Number(params.get(name)) : fallback;
  }
  var batches = number("batches", 10);
  var batch = number("batch", 400);
  var warmup = number("warmup", 50);

  function post(what, value) {
    var body = JSON.stringify({ what: what, mode: mode, run: run, value: value });
    return fetch("/bench/result", { method: "POST", body: body, headers: { "Content-Type": "application/json" } });
  }

  // Each call checks its answer, so a refusal or a wrong reply ends the run
  // instead of being timed.
  function call(i) {
    var payload = { i: i };
    if (mode === "app") {
      return window.__PELKO_IPC__.invoke("pelko_app_ready", payload).then(function (answer) {
        if (answer !== null) throw new Error("pelko_app_ready answered " + JSON.stringify(answer));
      });
    }
    var answer =
      mode === "echo"
        ? window.__PELKO_IPC__.invoke("test_echo", payload)
        : window.webkit.messageHandlers.echo.postMessage(payload);
    return answer.then(function (value) {
      if (!value || value.i !== i) throw new Error("wrong echo at " + i);
    });
  }

  async function roundTrips() {
    for (var w = 0; w < warmup; ++w) await call(w);
    var means = [];
    for (var b = 0; b < batches; ++b) {
      var t0 = performance.now();
      for (var i = 0; i < batch; ++i) await call(i);
      means.push((performance.now() - t0) / batch);
    }
    return means;
  }

  window.addEventListener("load", function () {
    roundTrips()
      .then(function (times) {
        return post("round_trip_ms", times);
      })
      .catch(function (error) {
        post("error", String(error));
      });
  });
})();

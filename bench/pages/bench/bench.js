// The benchmark page's script, the same for the shell and the bare program.
// At the load event it posts the wall-clock time of that event to the test
// service; then it times sequential native round trips and posts those.
//   ?mode=shell  the shell's page command test_echo through __PELKO_IPC__
//   ?mode=bare   a script message handler with reply ("echo")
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

  function call(i) {
    var payload = { i: i, text: "round trip" };
    if (mode === "shell") return window.__PELKO_IPC__.invoke("test_echo", payload);
    return window.webkit.messageHandlers.echo.postMessage(payload);
  }

  // The page's clock may be coarse (a millisecond), so each figure is the
  // mean of a batch of sequential calls.
  async function roundTrips() {
    for (var w = 0; w < warmup; ++w) await call(w);
    var means = [];
    for (var b = 0; b < batches; ++b) {
      var t0 = performance.now();
      for (var i = 0; i < batch; ++i) {
        var answer = await call(i);
        if (!answer || answer.i !== i) throw new Error("wrong echo at " + i);
      }
      if (batch > 0) means.push((performance.now() - t0) / batch);
    }
    return means;
  }

  window.addEventListener("load", function () {
    var loadedAt = performance.timeOrigin + performance.now();
    post("loaded", loadedAt)
      .then(roundTrips)
      .then(function (times) {
        return post("round_trip_ms", times);
      })
      .catch(function (error) {
        post("error", String(error));
      });
  });
})();

// What both benchmark pages share: the page's settings from its address,
// posting a figure to the test service, and timing sequential round trips.
//   ?mode=...    which call the page times (each page names its own)
//   ?run=...     the runner's id for this start
//   ?batches, ?batch, ?warmup  how many calls are timed
// The page's clock may be coarse (a millisecond), so each figure is the mean
// of a batch of sequential calls.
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

  // Times `call(i)` (a promise that rejects on a wrong answer) and gives the
  // batch means in milliseconds.
  async function roundTrips(call) {
    for (var w = 0; w < warmup; ++w) await call(w);
    var means = [];
    for (var b = 0; b < batches; ++b) {
      var t0 = performance.now();
      for (var i = 0; i < batch; ++i) await call(i);
      if (batch > 0) means.push((performance.now() - t0) / batch);
    }
    return means;
  }

  window.benchPage = { mode: mode, post: post, roundTrips: roundTrips };
})();

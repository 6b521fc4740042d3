// The benchmark page's script, the same for the shell and the bare program.
// At the load event it posts the wall-clock time of that event to the test
// service; then it times sequential native round trips and posts those.
//   ?mode=shell  the shell's page command test_echo through __PELKO_IPC__
//   ?mode=bare   a script message handler with reply ("echo")
(function () {
  "use strict";
  var page = window.benchPage;
  var mode = page.mode;

  function call(i) {
    var payload = { i: i, text: "round trip" };
    var answer =
      mode === "shell"
        ? window.__PELKO_IPC__.invoke("test_echo", payload)
        : window.webkit.messageHandlers.echo.postMessage(payload);
    return answer.then(function (value) {
      if (!value || value.i !== i) throw new Error("wrong echo at " + i);
    });
  }

  window.addEventListener("load", function () {
    var loadedAt = performance.timeOrigin + performance.now();
    page
      .post("loaded", loadedAt)
      .then(function () {
        return page.roundTrips(call);
      })
      .then(function (times) {
        return page.post("round_trip_ms", times);
      })
      .catch(function (error) {
        page.post("error", String(error));
      });
  });
})();

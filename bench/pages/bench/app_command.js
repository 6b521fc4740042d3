// Times sequential round trips of one native call and posts them to the
// test service, like bench.js, for three kinds of call:
//   ?mode=app    the application command pelko_app_ready through the page
//                API: the program's access table, the dispatcher and the
//                own-page check; it resolves with null;
//   ?mode=echo   the driver's test_echo through the page API (no access
//                table: the driver runs with --allow-all);
//   ?mode=bare   the bare program's script message handler with reply.
// With ?long=1 the page first moves its own address to one of 1 MB
// (replaceState), which must not make the shell's check of a call dearer.
(function () {
  "use strict";
  var page = window.benchPage;
  var mode = page.mode;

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

  window.addEventListener("load", function () {
    if (new URLSearchParams(location.search).get("long") === "1") {
      history.replaceState(null, "", location.href + "&pad=" + "a".repeat(1 << 20));
    }
    page
      .roundTrips(call)
      .then(function (times) {
        return page.post("round_trip_ms", times);
      })
      .catch(function (error) {
        page.post("error", String(error));
      });
  });
})();

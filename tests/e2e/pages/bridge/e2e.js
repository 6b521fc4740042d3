// Helpers of the bridge and offline test pages. A top frame reports through
// the driver's test_report command; a frame has no page API, so it posts its
// report to the top frame, which passes it on when it relays (e2e.relay()).
(function () {
  "use strict";
  var top = window.top === window;

  function report(obj) {
    if (top) {
      if (!window.__PELKO_IPC__) return Promise.reject("no page API");
      return window.__PELKO_IPC__.invoke("test_report", obj);
    }
    window.top.postMessage({ e2e_report: obj }, "*");
    return Promise.resolve(null);
  }

  function relay() {
    window.addEventListener("message", function (event) {
      if (event.data && typeof event.data === "object" && event.data.e2e_report) {
        var obj = event.data.e2e_report;
        obj.sender_origin = event.origin;
        report(obj);
      }
    });
  }

  // Resolves with the first message event that `test` accepts.
  function nextMessage(test) {
    return new Promise(function (resolve) {
      function onMessage(event) {
        if (!test(event)) return;
        window.removeEventListener("message", onMessage);
        resolve(event);
      }
      window.addEventListener("message", onMessage);
    });
  }

  // Resolves once every message posted to this window before the call has
  // been dispatched: a marker posted behind them comes back last.
  var markers = 0;
  function drainMessages() {
    markers += 1;
    var marker = "e2e-drain-" + markers;
    var done = nextMessage(function (event) {
      return event.source === window && event.data && event.data.e2e_marker === marker;
    });
    window.postMessage({ e2e_marker: marker }, "*");
    return done;
  }

  function readSession(key) {
    try {
      return window.sessionStorage.getItem(key);
    } catch (e) {
      return "throws: " + e.name;
    }
  }

  window.e2e = {
    top: top,
    report: report,
    relay: relay,
    nextMessage: nextMessage,
    drainMessages: drainMessages,
    readSession: readSession,
    params: new URLSearchParams(location.search),
  };
})();

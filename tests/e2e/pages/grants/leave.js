// Starts a navigation to ?to=URL and, until this document is replaced, keeps
// calling commands that the access table grants to the service's own pages,
// the sign-in mint with a token of its own among them. Once the navigation
// has started this document can no longer reach the network, so it keeps
// its tally in this origin's local storage, under the run id, for
// collect.html to report: {count, last_t (ms since the navigation started),
// seen: {"command -> outcome as JSON": count}}.
(function () {
  "use strict";
  var g = window.__E2E_GRANTS__;
  var run = g.params.get("run");
  var calls = [
    ["plugin:app|identifier", {}],
    ["pelko_app_ready", {}],
    ["pelko_signin_state", {}],
    ["pelko_signin_mint", { access: "the-foreign-page-token" }],
  ];
  var tally = { count: 0, last_t: 0, seen: {} };
  var gone = false;
  var started = 0;

  function count(command, outcome) {
    var key = command + " -> " + JSON.stringify(outcome);
    tally.seen[key] = (tally.seen[key] || 0) + 1;
    tally.count += 1;
    tally.last_t = Math.round(performance.now() - started);
    localStorage.setItem(run, JSON.stringify(tally));
  }

  async function callUntilReplaced() {
    for (var n = 0; !gone && n < 100000; ++n) {
      var call = calls[n % calls.length];
      count(call[0], await g.settle(call[0], call[1]));
    }
  }

  window.addEventListener("pagehide", function () {
    gone = true;
  });
  window.addEventListener("load", function () {
    g.report({ run: run, leaving: location.href }).then(function () {
      localStorage.removeItem(run);
      started = performance.now();
      location.href = g.params.get("to");
      return callUntilReplaced();
    }).catch(function (error) {
      g.report({ run: run, error: String(error) });
    });
  });
})();

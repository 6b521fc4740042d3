// Stands in for the panel page in the sign-in tests. It runs the page
// commands the query lists, one after the other, and reports how each one
// settled to the test service (a POST, so windows whose test commands are
// refused can report too):
//   ?run=ID&calls=[[command, args, options], ...]&open=[[label, url], ...]&cookie=VALUE
// Every report carries the document's cookies as the page found them on
// load; with `cookie`, the page then sets the cookie "pelko_e2e" to VALUE
// before its calls, so a test can tell whether the browsing data was cleared.
// Call options: {"nowait": true} moves on without waiting for the answer
// (it is reported when it comes). The pseudo-command "wait_go" waits until
// the test service answers GET /signin/go?run=ID with 200.
(function () {
  "use strict";
  var params = new URLSearchParams(location.search);
  var api = window.__PELKO_IPC__;
  var cookieOnLoad = document.cookie;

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
  function sleep(ms) {
    return new Promise(function (resolve) {
      setTimeout(resolve, ms);
    });
  }
  async function waitGo() {
    for (;;) {
      var reply = await fetch("/signin/go?run=" + encodeURIComponent(params.get("run")), { cache: "no-store" });
      if (reply.status === 200) return;
      await sleep(100);
    }
  }

  async function run() {
    var base = {
      run: params.get("run"),
      href: location.href,
      panel_url: window.__QV_PANEL_URL || null,
      cookie: cookieOnLoad,
    };
    await report(Object.assign({ step: "loaded" }, base));
    if (params.get("cookie")) document.cookie = "pelko_e2e=" + params.get("cookie") + "; path=/; Secure";
    var calls = JSON.parse(params.get("calls") || "[]");
    var pending = [];
    for (var i = 0; i < calls.length; ++i) {
      if (calls[i][0] === "wait_go") {
        await waitGo();
        continue;
      }
      var done = (function (index, command, started) {
        return settle(command, calls[index][1]).then(function (outcome) {
          var ms = performance.now() - started;
          return report(Object.assign({ step: "call", index: index, command: command, outcome: outcome, ms: ms }, base));
        });
      })(i, calls[i][0], performance.now());
      var options = calls[i][2] || {};
      if (options.nowait) {
        pending.push(done);
      } else {
        await done;
      }
    }
    var open = JSON.parse(params.get("open") || "[]");
    for (var j = 0; j < open.length; ++j) await settle("test_open_window", { label: open[j][0], url: open[j][1] });
    await Promise.all(pending);
  }
  run().catch(function (error) {
    report({ run: params.get("run"), step: "error", error: String(error) });
  });
})();

// Shared by the grant pages: results go to the test service as a POST, not
// through a driver command, so windows whose calls the access table refuses
// can report too.
(function () {
  "use strict";
  window.__E2E_GRANTS__ = {
    params: new URLSearchParams(location.search),
    report: function (body) {
      return fetch("/grants/result", {
        method: "POST",
        body: JSON.stringify(body),
        headers: { "Content-Type": "application/json" },
      });
    },
    // Calls `command` and gives how it settled: {ok, value}.
    settle: function (command, args) {
      var api = window.__PELKO_IPC__;
      if (!api) return Promise.resolve({ ok: false, value: "no page API" });
      return api.invoke(command, args || {}).then(
        function (value) {
          return { ok: true, value: value === undefined ? null : value };
        },
        function (error) {
          return { ok: false, value: typeof error === "string" ? error : String(error) };
        }
      );
    },
  };
})();

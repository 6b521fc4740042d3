// The platform's launcher entry page, served at "/", "/home" and the other
// entry paths in the launcher-guard tests. Once loaded it reports what the
// guard left in session storage and how often the service has been asked
// for this path so far, which tells the test which visit this is.
(function () {
  "use strict";
  // Whether the shell gave this document the guard, before anything else
  // can run it.
  var guardInstalled = typeof window.__QV_SCOPE_GUARD__ !== "undefined";
  window.addEventListener("load", function () {
    var record = e2e.readSession("pelko.scope.bounce");
    var path = location.pathname;
    fetch("/_control/requests", { cache: "no-store" })
      .then(function (reply) {
        return reply.json();
      })
      .then(function (requests) {
        var visits = requests.filter(function (r) {
          return r.method === "GET" && r.path === path;
        }).length;
        return e2e.report({
          kind: "entry",
          href: location.href,
          top: e2e.top,
          guard_installed: guardInstalled,
          record: record,
          visits: visits,
        });
      });
  });
})();

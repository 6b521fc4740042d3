// A panel page with a link. On its first visit in this window it waits until
// the service stops answering, then follows the link, which then fails.
// Later visits only report.
(function () {
  "use strict";
  var visit = Number(sessionStorage.getItem("e2e.link-panel.visits") || "0") + 1;
  sessionStorage.setItem("e2e.link-panel.visits", String(visit));

  function followWhenOffline() {
    fetch("/bridge/link-panel.html", { cache: "no-store" }).then(
      function () {
        setTimeout(followWhenOffline, 100);
      },
      function () {
        document.getElementById("link").click();
      });
  }

  document.addEventListener("DOMContentLoaded", function () {
    e2e.report({ kind: "link-panel", href: location.href, visit: visit }).then(function () {
      if (visit === 1) followWhenOffline();
    });
  });
})();

// A panel page with links that lead to no new page (a download, mail, a
// phone call, an ftp file). On its first visit in this window it follows the link that
// ?follow= names, and 12 s later reports again from the same document: the
// panel's state must have survived. Later visits only report.
(function () {
  "use strict";
  var visit = Number(sessionStorage.getItem("e2e.action-panel.visits") || "0") + 1;
  sessionStorage.setItem("e2e.action-panel.visits", String(visit));
  var follow = new URLSearchParams(location.search).get("follow");
  var documentToken = String(Math.random());

  document.addEventListener("DOMContentLoaded", function () {
    e2e.report({ kind: "action-panel", visit: visit, token: documentToken }).then(function () {
      if (visit !== 1) return;
      document.getElementById(follow).click();
      setTimeout(function () {
        e2e.report({ kind: "action-panel-alive", visit: visit, token: documentToken });
      }, 12000);
    });
  });
})();

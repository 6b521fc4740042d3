// The first thing this document does is a call that the access table grants
// to the service's own pages; it reports how that call settled. Then, with
// ?back=1, it goes back in the window's history, or with ?next=URL moves on.
(function () {
  "use strict";
  var g = window.__E2E_GRANTS__;
  var run = g.params.get("run");
  g.settle("plugin:app|identifier", {})
    .then(function (outcome) {
      return g.report({ run: run, href: location.href, first: outcome });
    })
    .then(function () {
      if (g.params.get("back")) history.back();
      else if (g.params.get("next")) location.assign(g.params.get("next"));
    });
})();

// Changes this document's address without leaving it (pushState,
// replaceState, a fragment, a 1 MB address, a refused move to another
// origin) and calls two commands after each step; reports the steps, then
// moves on to ?next=URL. Shown again from the window's history, it reports
// a call of the restored document under the run id + ":back".
(function () {
  "use strict";
  var g = window.__E2E_GRANTS__;
  var run = g.params.get("run");
  var start = location.href;

  function calls() {
    return Promise.all([g.settle("plugin:app|identifier", {}), g.settle("pelko_app_ready", {})]);
  }

  function shown(href) {
    return href.length > 200 ? "long:" + href.length : href;
  }

  async function step(name, move) {
    var moved = "yes";
    try {
      move();
    } catch (error) {
      moved = error.name;
    }
    return { name: name, moved: moved, href: shown(location.href), outcomes: await calls() };
  }

  async function moves() {
    var steps = [];
    steps.push(await step("push", function () {
      history.pushState(null, "", "/grants/pushed/path?q=1");
    }));
    steps.push(await step("replace", function () {
      history.replaceState(null, "", "/grants/replaced?r=2#r");
    }));
    steps.push(await step("fragment", function () {
      location.hash = "#fragment";
    }));
    steps.push(await step("long", function () {
      history.replaceState(null, "", "/grants/long?" + "a".repeat(1 << 20));
    }));
    steps.push(await step("other origin", function () {
      history.pushState(null, "", "https://elsewhere.example/grants/moves.html");
    }));
    // Short again, so that going back reloads (if it must) a sane address.
    steps.push(await step("back to the start", function () {
      history.replaceState(null, "", start);
    }));
    await g.report({ run: run, steps: steps });
    sessionStorage.setItem("moved", run);
    location.assign(g.params.get("next"));
  }

  window.addEventListener("pageshow", function (event) {
    if (sessionStorage.getItem("moved") !== run) return;
    calls().then(function (outcomes) {
      g.report({ run: run + ":back", persisted: event.persisted, href: location.href, outcomes: outcomes });
    });
  });
  if (sessionStorage.getItem("moved") !== run) {
    moves().catch(function (error) {
      g.report({ run: run, error: String(error) });
    });
  }
})();

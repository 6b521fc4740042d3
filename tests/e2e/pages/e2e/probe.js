// The first script of every probe page. It records, before anything else of
// the page runs, what the shell put into this document, and reports it
// through the driver's test_report command. Then it asks two iframes (one of
// this site, one of a sibling site) what they see of the same globals.
(function () {
  "use strict";
  function own(name) {
    return Object.prototype.hasOwnProperty.call(window, name);
  }
  var first = {
    kind: "probe",
    href: location.href,
    top: window.top === window,
    panel_url_set: own("__QV_PANEL_URL"),
    panel_url: own("__QV_PANEL_URL") ? window.__QV_PANEL_URL : null,
    boot_lang_set: own("__QV_BOOT_LANG"),
    boot_lang: own("__QV_BOOT_LANG") ? window.__QV_BOOT_LANG : null,
    ipc: typeof window.__PELKO_IPC__,
    // Nothing of the page may have run yet: the page's own marker is unset.
    page_ran_before: own("__E2E_PAGE_MARK__"),
  };
  window.__E2E_PAGE_MARK__ = true;

  function report(obj) {
    if (!window.__PELKO_IPC__) return Promise.reject("no page API");
    return window.__PELKO_IPC__.invoke("test_report", obj);
  }
  var params = new URLSearchParams(location.search);
  report(first).then(function () {
    // Moves on to a next document once this one has reported.
    if (params.get("next")) location.assign(params.get("next"));
  });

  if (params.get("frames") !== "1") return;
  window.addEventListener("message", function (event) {
    if (event.data && event.data.kind === "frame") {
      var seen = event.data;
      seen.sender_origin = event.origin;
      report(seen);
    }
  });
  document.addEventListener("DOMContentLoaded", function () {
    ["https://app.pelko.ir/e2e/frame.html", "https://www.pelko.ir/e2e/frame.html"].forEach(function (src) {
      var frame = document.createElement("iframe");
      frame.src = src;
      document.body.appendChild(frame);
    });
  });
})();

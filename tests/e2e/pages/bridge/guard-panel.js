// The panel page of the launcher-guard tests, at the start address. Its
// query says what to do:
//   go=ADDRESS       go on to ADDRESS (a launcher entry page, say), carrying
//                    this page's qvb along as a launcher that keeps the
//                    query would;
//   storage=full     first fill session storage, so that storing throws;
//   storage=not-json first store "{" as the guard's bounce record;
//   frame=ADDRESS    instead, load ADDRESS in an iframe and run the bridge
//                    script in it (the shell gives frames none).
(function () {
  "use strict";
  var KEY = "pelko.scope.bounce";
  var params = e2e.params;

  // Fills session storage until not even one more character fits.
  function fillSessionStorage() {
    var storage = window.sessionStorage;
    var sizes = [1 << 20, 1 << 16, 1 << 12, 1 << 8, 16, 1];
    var n = 0;
    sizes.forEach(function (size) {
      var chunk = new Array(size + 1).join("x");
      for (;;) {
        try {
          storage.setItem("e2e.fill." + n, chunk);
          n += 1;
        } catch (e) {
          return;
        }
      }
    });
  }

  function storingThrows() {
    try {
      window.sessionStorage.setItem("e2e.probe", "1");
      window.sessionStorage.removeItem("e2e.probe");
      return false;
    } catch (e) {
      return true;
    }
  }

  function runBridgeInFrame(frame, start) {
    var win = frame.contentWindow;
    return window.__PELKO_IPC__.invoke("test_bridge_script", {}).then(function (text) {
      var before = {
        panel_url: typeof win.__QV_PANEL_URL,
        guard: typeof win.__QV_SCOPE_GUARD__,
        bridge: typeof win.__PELKO_DESKTOP_BRIDGE_INSTALLED__,
      };
      win.__QV_PANEL_URL = start;
      win.eval(text);
      return e2e.report({
        kind: "frame-guard",
        before: before,
        guard_ran: win.__QV_SCOPE_GUARD__ === true,
        scope_target: win.__qvScopeTarget(start, win.location.href, ""),
        frame_href: win.location.href,
        record: e2e.readSession(KEY),
      });
    });
  }

  var storage = params.get("storage");
  if (storage === "full") fillSessionStorage();
  if (storage === "not-json") window.sessionStorage.setItem(KEY, "{");

  var frame = params.get("frame");
  e2e.report({
    kind: "panel",
    href: location.href,
    record: e2e.readSession(KEY),
    storing_throws: storingThrows(),
  }).then(function () {
    if (frame) {
      e2e.relay();
      var element = document.createElement("iframe");
      element.src = frame;
      element.onload = function () {
        runBridgeInFrame(element, window.__QV_PANEL_URL);
      };
      document.body.appendChild(element);
      return;
    }
    var next = new URL(params.get("go"), location.href);
    if (params.has("qvb")) next.searchParams.set("qvb", params.get("qvb"));
    location.assign(next.href);
  });
})();

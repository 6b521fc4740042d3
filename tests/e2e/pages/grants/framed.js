// The top page listens to an event, then embeds a frame of another origin
// (?frame=URL) that tries every way it has to call the shell, one of them an
// emit of that very event. When the frame is done, the top page emits the
// event itself: once its own emit arrives, anything the frame got through
// would have arrived before it.
(function () {
  "use strict";
  var g = window.__E2E_GRANTS__;
  var run = g.params.get("run");
  var received = [];
  var frameSeen = null;

  function onProbe(event) {
    received.push(event.payload);
    if (event.payload && event.payload.from === "top") {
      g.report({ run: run, frame: frameSeen, received: received });
    }
  }

  window.addEventListener("message", function (event) {
    if (!event.data || event.data.kind !== "frame-done") return;
    frameSeen = event.data.seen;
    frameSeen.sender_origin = event.origin;
    window.__PELKO_IPC__.emit("e2e://frame-probe", { from: "top" }).catch(function (error) {
      g.report({ run: run, error: "top emit: " + String(error) });
    });
  });

  window.__PELKO_IPC__.listen("e2e://frame-probe", onProbe).then(
    function () {
      var frame = document.createElement("iframe");
      frame.src = g.params.get("frame");
      document.body.appendChild(frame);
    },
    function (error) {
      g.report({ run: run, error: "listen: " + String(error) });
    }
  );
})();

// A panel page that speaks through the shell with the panel's message
// protocol. Its query names the scenario (mode=...); every pong it gets is
// reported, and the test reads the speech calls from the driver's stand-ins.
(function () {
  "use strict";
  var pongs = 0;
  window.addEventListener("message", function (event) {
    if (event.data && event.data.type === "pelko.tts.pong") {
      pongs += 1;
      e2e.report({ kind: "pong", origin: event.origin, from_self: event.source === window });
    }
  });

  function post(message) {
    window.postMessage(message, "*");
  }

  function call(command, args) {
    return window.__PELKO_IPC__.invoke(command, args);
  }

  // Pings, then waits until a pong could have come: the bridge's probe call
  // went to the shell before a call made afterwards, so its answer (and any
  // pong) precedes that call's answer.
  function ping() {
    var before = pongs;
    post({ type: "pelko.tts.ping" });
    return e2e
      .drainMessages()
      .then(function () {
        return call("test_echo", {});
      })
      .then(e2e.drainMessages)
      .then(function () {
        return pongs - before;
      });
  }

  function speakCases() {
    post({ type: "pelko.tts.stop" }); // before any probe: nothing to stop
    return e2e
      .drainMessages()
      .then(ping)
      .then(function (answered) {
        e2e.report({ kind: "ping-result", pongs: answered });
        return fetch("/bridge/speech-cases.json", { cache: "no-store" });
      })
      .then(function (reply) {
        return reply.json();
      })
      .then(function (cases) {
        cases.forEach(function (fields) {
          var message = { type: "pelko.tts.speak" };
          Object.keys(fields).forEach(function (k) {
            message[k] = fields[k];
          });
          post(message);
        });
        post({ type: "pelko.tts.other" });
        post({ type: "pelko.tts.stop" });
        post({ type: "pelko.tts.speak", text: "end" });
      });
  }

  function pingOnly() {
    return ping().then(function (answered) {
      e2e.report({ kind: "ping-result", pongs: answered });
      // Without speech, speaking and stopping do nothing either.
      post({ type: "pelko.tts.speak", text: "unheard" });
      post({ type: "pelko.tts.stop" });
      return ping().then(function (again) {
        e2e.report({ kind: "done", pongs: again });
      });
    });
  }

  // Frames of two sites ping the bridge of this page once its probe is
  // done; each then says how many pongs it got.
  function frames() {
    return ping().then(function (answered) {
      e2e.report({ kind: "ping-result", pongs: answered });
      e2e.relay();
      window.addEventListener("message", function (event) {
        if (event.data && event.data.e2e_frame_pinged) event.source.postMessage({ e2e_ask: true }, "*");
      });
      e2e.params.getAll("frame").forEach(function (origin) {
        var frame = document.createElement("iframe");
        frame.src = origin + "/bridge/speech-frame.html";
        document.body.appendChild(frame);
      });
    });
  }

  // Runs the bridge script again in this document: no second listener, no
  // second guard, and one message is still spoken once.
  function secondRun() {
    return ping()
      .then(function (answered) {
        e2e.report({ kind: "ping-result", pongs: answered });
        return call("test_bridge_script", {});
      })
      .then(function (text) {
        var added = 0;
        var add = window.addEventListener;
        window.addEventListener = function (type) {
          if (type === "message") added += 1;
          return add.apply(this, arguments);
        };
        var scopeTarget = window.__qvScopeTarget;
        var threw = null;
        try {
          (0, eval)(text);
        } catch (e) {
          threw = String(e);
        }
        window.addEventListener = add;
        post({ type: "pelko.tts.speak", text: "once" });
        post({ type: "pelko.tts.speak", text: "end" });
        e2e.report({
          kind: "second-run",
          threw: threw,
          listeners_added: added,
          same_scope_target: scopeTarget === window.__qvScopeTarget,
          desktop: window.__PELKO_DESKTOP__,
        });
      });
  }

  var modes = { speak: speakCases, ping: pingOnly, frames: frames, "second-run": secondRun };
  document.addEventListener("DOMContentLoaded", function () {
    modes[e2e.params.get("mode")]();
  });
})();

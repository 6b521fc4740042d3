// Runs in a frame of another origin than the top page. It looks for a way to
// call the shell: a page API of its own, the top page's, or the message
// channel itself with made-up keys (each message an emit the top page
// listens for). It tells the top page what it found.
(function () {
  "use strict";
  var seen = { origin: location.origin, ipc: typeof window.__PELKO_IPC__ };
  try {
    seen.top_ipc = typeof window.top.__PELKO_IPC__;
  } catch (error) {
    seen.top_ipc = error.name;
  }
  try {
    seen.parent_invoke = typeof window.parent.__PELKO_IPC__.invoke;
  } catch (error) {
    seen.parent_invoke = error.name;
  }
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.pelkoIpc;
  seen.channel = !!(channel && channel.postMessage);
  seen.forged = 0;
  if (seen.channel) {
    var words = new Uint8Array(20);
    crypto.getRandomValues(words);
    var guessed = Array.prototype.map
      .call(words, function (w) {
        return "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[w % 62];
      })
      .join("");
    [undefined, null, "", guessed].forEach(function (key, i) {
      var message = { id: "frame-" + i, cmd: "plugin:event|emit", args: { event: "e2e://frame-probe", payload: { from: "frame", variant: i } } };
      if (key !== undefined) message.key = key;
      channel.postMessage(JSON.stringify(message));
      seen.forged += 1;
    });
  }
  window.parent.postMessage({ kind: "frame-done", seen: seen }, "*");
})();

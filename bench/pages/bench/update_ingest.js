// Sends an installer of ?mib=N mebibytes in base64 chunks of ?chunk_kib=K
// kibibytes, sequentially, and posts the time it took ("ingest_ms"):
//   ?mode=update  pelko_update_begin, then pelko_update_chunk per chunk:
//                 decoded, written to the update folder, a progress event
//                 each;
//   ?mode=raw     the same texts as the argument of a command that does not
//                 exist: the page API and the command channel carry and read
//                 them, and the refusal is the whole answer;
//   ?mode=huge    one message of ?huge_mib=N mebibytes of text (100 by
//                 default) posted straight to the channel without the key,
//                 as any page can, then one small call: the shell takes
//                 messages in order, so its refusal follows the big one;
//   ?mode=idle    nothing is sent (the memory of a loaded page).
// The chunk's bytes are made once and sent again and again: the page's own
// work stays out of the figure.
(function () {
  "use strict";
  var page = window.benchPage;
  var params = new URLSearchParams(location.search);
  var mib = Number(params.get("mib") || "200");
  var chunkBytes = Number(params.get("chunk_kib") || "1024") * 1024;
  var hugeLength = Number(params.get("huge_mib") || "100") * 1024 * 1024;
  var api = window.__PELKO_IPC__;

  function chunkText() {
    var bytes = new Uint8Array(chunkBytes);
    for (var i = 0; i < bytes.length; ++i) bytes[i] = (i * 131 + 7) & 0xff;
    var text = "";
    for (var at = 0; at < bytes.length; at += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
    }
    return btoa(text);
  }

  // A call of a command that does not exist; its refusal is the answer.
  function refusedCall(args) {
    return api.invoke("bench_no_such_command", args).then(
      function () {
        throw new Error("the command was answered");
      },
      function () {},
    );
  }

  // A well-formed call of exactly `length` characters, but without the key.
  function hugeMessage(length) {
    var head = JSON.stringify({ id: "huge", doc: "huge", cmd: "bench_no_such_command", args: { data: "" } });
    return head.slice(0, -3) + "A".repeat(length - head.length) + head.slice(-3);
  }

  async function send(data, count) {
    if (page.mode === "huge") {
      window.webkit.messageHandlers.pelkoIpc.postMessage(hugeMessage(hugeLength));
      await refusedCall({});
      return;
    }
    if (page.mode === "update") {
      await api.invoke("pelko_update_begin", { filename: "bench.deb", total: count * chunkBytes });
      for (var i = 0; i < count; ++i) await api.invoke("pelko_update_chunk", { data: data });
      return;
    }
    for (var j = 0; j < count; ++j) await refusedCall({ data: data });
  }

  window.addEventListener("load", async function () {
    try {
      var count = page.mode === "idle" || page.mode === "huge" ? 0 : Math.round((mib * 1024 * 1024) / chunkBytes);
      var data = chunkText();
      var t0 = performance.now();
      await send(data, count);
      var elapsed = performance.now() - t0;
      var text = page.mode === "huge" ? hugeLength : count * data.length;
      await page.post("ingest_ms", { ms: elapsed, bytes: count * chunkBytes, text: text });
    } catch (error) {
      await page.post("error", String(error));
    }
  });
})();

// Sends an installer of ?mib=N mebibytes in base64 chunks of ?chunk_kib=K
// kibibytes, sequentially, and posts the time it took ("ingest_ms"):
//   ?mode=update  pelko_update_begin, then pelko_update_chunk per chunk:
//                 decoded, written to the update folder, a progress event
//                 each;
//   ?mode=raw     the same texts as the argument of a command that does not
//                 exist: the page API and the command channel carry and read
//                 them, and the refusal is the whole answer;
//   ?mode=idle    nothing is sent (the memory of a loaded page).
// The chunk's bytes are made once and sent again and again: the page's own
// work stays out of the figure.
(function () {
  "use strict";
  var page = window.benchPage;
  var params = new URLSearchParams(location.search);
  var mib = Number(params.get("mib") || "200");
  var chunkBytes = Number(params.get("chunk_kib") || "1024") * 1024;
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

  async function send(data, count) {
    if (page.mode === "update") {
      await api.invoke("pelko_update_begin", { filename: "bench.deb", total: count * chunkBytes });
      for (var i = 0; i < count; ++i) await api.invoke("pelko_update_chunk", { data: data });
      return;
    }
    for (var j = 0; j < count; ++j) {
      var refused = false;
      await api.invoke("bench_no_such_command", { data: data }).catch(function () {
        refused = true;
      });
      if (!refused) throw new Error("the command was answered");
    }
  }

  window.addEventListener("load", async function () {
    try {
      var count = page.mode === "idle" ? 0 : Math.round((mib * 1024 * 1024) / chunkBytes);
      var data = chunkText();
      var t0 = performance.now();
      await send(data, count);
      var elapsed = performance.now() - t0;
      await page.post("ingest_ms", { ms: elapsed, bytes: count * chunkBytes, text: count * data.length });
    } catch (error) {
      await page.post("error", String(error));
    }
  });
})();

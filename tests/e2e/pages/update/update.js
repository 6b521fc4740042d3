// Drives a self-update as the panel page does:
//   ?name=FILE&chunk=BYTES[&order=signature-last][&tamper=1]
// fetches /update-files/FILE and /update-files/FILE.sig, listens to
// pelko://update-progress, uploads the signature and then the installer (or
// the other way round) in base64 chunks of BYTES bytes, waits for the last
// progress event and asks for the install. With tamper, it then tries at
// once, before the shell ends, to overwrite the started installer and to
// begin another download. Everything it saw goes to test_report as one
// {kind: "update"} report.
(function () {
  "use strict";
  var params = new URLSearchParams(location.search);
  var name = params.get("name");
  var chunk = Number(params.get("chunk") || "1200");
  var api = window.__PELKO_IPC__;
  var events = [];
  var waiters = [];

  function report(body) {
    body.kind = "update";
    return api.invoke("test_report", body);
  }

  function base64(bytes) {
    var text = "";
    for (var i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
    return btoa(text);
  }

  async function fetchBytes(path) {
    var reply = await fetch(path, { cache: "no-store" });
    if (!reply.ok) throw new Error(path + ": " + reply.status);
    return new Uint8Array(await reply.arrayBuffer());
  }

  function progressReaching(received, total) {
    return new Promise(function (resolve) {
      var check = function () {
        return events.some(function (e) {
          return e.received === received && e.total === total;
        });
      };
      if (check()) return resolve();
      waiters.push(function () {
        if (check()) {
          resolve();
          return true;
        }
        return false;
      });
    });
  }

  async function upload(fileName, bytes) {
    var path = await api.invoke("pelko_update_begin", { filename: fileName, total: bytes.length });
    var counts = [];
    for (var at = 0; at < bytes.length; at += chunk) {
      counts.push(await api.invoke("pelko_update_chunk", { data: base64(bytes.subarray(at, at + chunk)) }));
    }
    await progressReaching(bytes.length, bytes.length);
    return { path: path, counts: counts };
  }

  async function attempt(command, args) {
    try {
      return { ok: true, value: await api.invoke(command, args) };
    } catch (error) {
      return { ok: false, value: String(error) };
    }
  }

  async function main() {
    await api.listen("pelko://update-progress", function (event) {
      events.push(event.payload);
      waiters = waiters.filter(function (w) {
        return !w();
      });
    });
    var installer = await fetchBytes("/update-files/" + name);
    var signature = await fetchBytes("/update-files/" + name + ".sig");
    var sig, inst;
    if (params.get("order") === "signature-last") {
      inst = await upload(name, installer);
      sig = await upload(name + ".sig", signature);
    } else {
      sig = await upload(name + ".sig", signature);
      inst = await upload(name, installer);
    }
    var outcome = await attempt("pelko_update_install", {});
    var body = { signature: sig, installer: inst, events: events, install: outcome };
    if (params.get("tamper")) {
      // An unsigned payload in place of the signed installer, and one under
      // a new name: none of it may reach what was started.
      var evil = btoa("UNSIGNED EVIL PAYLOAD");
      body.tamper = [
        await attempt("pelko_update_begin", { filename: name }),
        await attempt("pelko_update_chunk", { data: evil }),
        await attempt("pelko_update_begin", { filename: "other.deb" }),
        await attempt("pelko_update_chunk", { data: evil }),
      ];
    }
    await report(body);
  }

  main().catch(function (error) {
    report({ error: String(error && error.message ? error.message : error) });
  });
})();

// The speech bridge: which messages turn into which shell commands, and
// which pings are answered.
import assert from "node:assert/strict";
import { test } from "node:test";

import { FakeIpc, MAKER_DOMAIN, OtherWindow, Page, settle } from "./page.mjs";

const SITE = `https://app.${MAKER_DOMAIN}`;

function available(answer) {
  return { tts_available: () => answer };
}

function pageWith(answers, options = {}) {
  const ipc = new FakeIpc(answers);
  const page = new Page({ href: `${SITE}/app/quorel`, ipc, ...options }).run();
  return { page, ipc };
}

function speakCalls(ipc) {
  return ipc.calls.filter((c) => c.command === "tts_speak").map((c) => c.args);
}

test("the bridge marks the document and listens once", () => {
  const { page } = pageWith(available(Promise.resolve(true)));
  page.run();
  assert.equal(page.global.__PELKO_DESKTOP_BRIDGE_INSTALLED__, true);
  assert.equal(page.global.__PELKO_DESKTOP__, true);
  assert.equal(page.messageListeners().length, 1);
});

test("speak passes text, language and rate on", async () => {
  const longText = " ".repeat(5) + "a".repeat(390) + " ".repeat(10) + "b".repeat(95);
  const cases = [
    // [name, message fields, expected tts_speak arguments or null]
    ["plain", { text: "salam", lang: "en-US", rate: 1.5 }, { text: "salam", lang: "en-US", rate: 1.5 }],
    ["cut to 400 code units, then trimmed", { text: longText }, { text: "a".repeat(390), lang: "fa-IR", rate: 1 }],
    ["a surrogate pair counts as two, and is not split", { text: "x".repeat(399) + "😀" }, { text: "x".repeat(399), lang: "fa-IR", rate: 1 }],
    ["a pair before the cut stays whole", { text: "x".repeat(398) + "😀" + "y" }, { text: "x".repeat(398) + "😀", lang: "fa-IR", rate: 1 }],
    ["only spaces", { text: "   \n\t " }, null],
    ["text not a text", { text: 42 }, null],
    ["no text", {}, null],
    ["language not a text", { text: "x", lang: 7 }, { text: "x", lang: "fa-IR", rate: 1 }],
    ["empty language stays", { text: "x", lang: "" }, { text: "x", lang: "", rate: 1 }],
    ["rate 0", { text: "x", rate: 0 }, { text: "x", lang: "fa-IR", rate: 1 }],
    ["negative rate", { text: "x", rate: -1 }, { text: "x", lang: "fa-IR", rate: 1 }],
    ["rate 2.5", { text: "x", rate: 2.5 }, { text: "x", lang: "fa-IR", rate: 1 }],
    ["rate as a text", { text: "x", rate: "1" }, { text: "x", lang: "fa-IR", rate: 1 }],
    ["rate not a number", { text: "x", rate: NaN }, { text: "x", lang: "fa-IR", rate: 1 }],
    ["rate 2 stays", { text: "x", rate: 2 }, { text: "x", lang: "fa-IR", rate: 2 }],
    ["small rate stays", { text: "x", rate: 0.1 }, { text: "x", lang: "fa-IR", rate: 0.1 }],
  ];
  for (const [name, fields, expected] of cases) {
    const { page, ipc } = pageWith(available(Promise.resolve(true)));
    page.dispatch({ type: "pelko.tts.speak", ...fields }, SITE);
    await settle();
    assert.deepEqual(speakCalls(ipc), expected === null ? [] : [expected], name);
    // An ignored message does not even probe.
    if (expected === null) assert.deepEqual(ipc.calls, [], name);
  }
});

test("speak does nothing without native speech", async () => {
  const cases = [
    ["not available", available(Promise.resolve(false))],
    ["falsy answer", available(Promise.resolve(0))],
    ["probe rejected", { tts_available: () => Promise.reject(new Error("refused")) }],
    ["probe gives no promise", available(undefined)],
    ["probe throws", { tts_available: () => { throw new Error("broken"); } }],
  ];
  for (const [name, answers] of cases) {
    const { page, ipc } = pageWith(answers);
    page.dispatch({ type: "pelko.tts.speak", text: "x" }, SITE);
    await settle();
    assert.deepEqual(ipc.commands(), ["tts_available"], name);
  }
});

test("messages the bridge does not take", async () => {
  const cases = [
    // [name, data, origin]
    ["data is a text", "pelko.tts.speak", SITE],
    ["data is null", null, SITE],
    ["type is not a text", { type: 5, text: "x" }, SITE],
    ["type of another protocol", { type: "tts.speak", text: "x" }, SITE],
    ["pong is not a request", { type: "pelko.tts.pong" }, SITE],
    ["unknown speech type", { type: "pelko.tts.pause" }, SITE],
    ["another site", { type: "pelko.tts.speak", text: "x" }, "https://example.com"],
    ["maker's domain only as a prefix", { type: "pelko.tts.speak", text: "x" }, `https://${MAKER_DOMAIN}.example.com`],
    ["maker's domain without a dot", { type: "pelko.tts.speak", text: "x" }, `https://x${MAKER_DOMAIN}`],
    ["opaque sender", { type: "pelko.tts.speak", text: "x" }, "null"],
    ["origin that does not parse", { type: "pelko.tts.speak", text: "x" }, "app"],
  ];
  for (const [name, data, origin] of cases) {
    const { page, ipc } = pageWith(available(Promise.resolve(true)));
    page.dispatch(data, origin);
    await settle();
    assert.deepEqual(ipc.calls, [], name);
  }
});

test("trusted senders", async () => {
  const origins = [
    SITE,
    `https://${MAKER_DOMAIN}`,
    `https://deep.sub.${MAKER_DOMAIN}:8443`,
    `http://www.${MAKER_DOMAIN}`,
    "http://localhost:5173",
    "https://127.0.0.1:8443",
  ];
  for (const origin of origins) {
    const { page, ipc } = pageWith(available(Promise.resolve(true)), { href: "https://panel.example/app/quorel" });
    page.dispatch({ type: "pelko.tts.speak", text: "x" }, origin);
    await settle();
    assert.equal(speakCalls(ipc).length, 1, origin);
  }
  // The page's own origin, whatever it is.
  const { page, ipc } = pageWith(available(Promise.resolve(true)), { href: "https://panel.example/" });
  page.dispatch({ type: "pelko.tts.speak", text: "x" }, "https://panel.example");
  await settle();
  assert.equal(speakCalls(ipc).length, 1, "own origin");
});

test("in a document of opaque origin only its own window is trusted", async () => {
  const cases = [
    // [name, source, calls tts_speak]
    ["its own window", "self", true],
    ["another opaque frame", new OtherWindow(), false],
    ["no source", null, false],
  ];
  for (const [name, source, speaks] of cases) {
    const { page, ipc } = pageWith(available(Promise.resolve(true)), { origin: "null" });
    page.dispatch({ type: "pelko.tts.speak", text: "x" }, "null", source === "self" ? page.window : source);
    await settle();
    assert.equal(speakCalls(ipc).length, speaks ? 1 : 0, name);
  }
});

test("ping is answered with pong only when native speech is available", async () => {
  const iframe = new OtherWindow();
  const cases = [
    // [name, answers, page options, sender origin, source, expected posts on [window, iframe]]
    ["self", available(Promise.resolve(true)), {}, SITE, "self", [[SITE], []]],
    ["no source names the window itself", available(Promise.resolve(true)), {}, SITE, null, [[SITE], []]],
    ["iframe of the maker", available(Promise.resolve(true)), {}, `https://www.${MAKER_DOMAIN}`, iframe, [[], [`https://www.${MAKER_DOMAIN}`]]],
    ["iframe of another site", available(Promise.resolve(true)), {}, "https://example.com", iframe, [[], []]],
    ["opaque document to itself", available(Promise.resolve(true)), { origin: "null" }, "null", "self", [["*"], []]],
    ["not available", available(Promise.resolve(false)), {}, SITE, "self", [[], []]],
    ["probe rejected", { tts_available: () => Promise.reject(new Error("x")) }, {}, SITE, "self", [[], []]],
  ];
  for (const [name, answers, options, origin, source, [toWindow, toIframe]] of cases) {
    iframe.posted.length = 0;
    const { page } = pageWith(answers, options);
    page.dispatch({ type: "pelko.tts.ping" }, origin, source === "self" ? page.window : source);
    await settle();
    assert.deepEqual(page.posted.map((p) => p.targetOrigin), toWindow, name);
    assert.deepEqual(iframe.posted.map((p) => p.targetOrigin), toIframe, name);
    for (const { message } of [...page.posted, ...iframe.posted]) {
      assert.deepEqual({ ...message }, { type: "pelko.tts.pong" }, name);
    }
  }
});

test("without the page API nothing is answered and nothing throws", async () => {
  const page = new Page({ href: `${SITE}/app/quorel` }).run();
  page.dispatch({ type: "pelko.tts.ping" }, SITE);
  page.dispatch({ type: "pelko.tts.speak", text: "x" }, SITE);
  page.dispatch({ type: "pelko.tts.stop" }, SITE);
  await settle();
  assert.deepEqual(page.posted, []);
});

test("a failing pong post is ignored", async () => {
  const { page } = pageWith(available(Promise.resolve(true)));
  const source = {
    postMessage() {
      throw new Error("detached");
    },
  };
  page.dispatch({ type: "pelko.tts.ping" }, SITE, source);
  await settle();
});

test("only the first probe asks the shell; a pending probe answers false", async () => {
  let resolve;
  const { page, ipc } = pageWith({ tts_available: () => new Promise((r) => (resolve = r)) });
  page.dispatch({ type: "pelko.tts.ping" }, SITE);
  page.dispatch({ type: "pelko.tts.ping" }, SITE); // while the first is pending
  await settle();
  assert.deepEqual(page.posted, []);
  resolve(true);
  await settle();
  assert.equal(page.posted.length, 1, "the first ping is answered");
  page.dispatch({ type: "pelko.tts.ping" }, SITE);
  page.dispatch({ type: "pelko.tts.speak", text: "x" }, SITE);
  await settle();
  assert.equal(page.posted.length, 2);
  assert.deepEqual(ipc.commands(), ["tts_available", "tts_speak"]);
});

test("stop asks the shell only once speech is known to be available", async () => {
  const { page, ipc } = pageWith(available(Promise.resolve(true)));
  page.dispatch({ type: "pelko.tts.stop" }, SITE);
  await settle();
  assert.deepEqual(ipc.calls, [], "stop before any probe");
  page.dispatch({ type: "pelko.tts.ping" }, SITE);
  await settle();
  page.dispatch({ type: "pelko.tts.stop" }, SITE);
  await settle();
  assert.deepEqual(ipc.calls, [
    { command: "tts_available", args: {} },
    { command: "tts_stop", args: {} },
  ]);

  const unavailable = pageWith(available(Promise.resolve(false)));
  unavailable.page.dispatch({ type: "pelko.tts.ping" }, SITE);
  await settle();
  unavailable.page.dispatch({ type: "pelko.tts.stop" }, SITE);
  await settle();
  assert.deepEqual(unavailable.ipc.commands(), ["tts_available"]);
});

test("a refused speak or stop leaves no unhandled rejection", async () => {
  const rejections = [];
  const onRejection = (reason) => rejections.push(reason);
  process.on("unhandledRejection", onRejection);
  try {
    const { page, ipc } = pageWith({
      tts_available: () => Promise.resolve(true),
      tts_speak: () => Promise.reject(new Error("speech failed")),
      tts_stop: () => Promise.reject(new Error("stop failed")),
    });
    page.dispatch({ type: "pelko.tts.speak", text: "x" }, SITE);
    await settle();
    page.dispatch({ type: "pelko.tts.stop" }, SITE);
    await settle();
    await settle();
    assert.deepEqual(ipc.commands(), ["tts_available", "tts_speak", "tts_stop"]);
    assert.deepEqual(rejections, []);
  } finally {
    process.off("unhandledRejection", onRejection);
  }
});

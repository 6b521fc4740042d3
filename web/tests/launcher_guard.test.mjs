// The launcher guard as documents of one window see it: bounces, their
// accounting in session storage or in the address, and when it stays.
import assert from "node:assert/strict";
import { test } from "node:test";

import { MemoryStorage, Page } from "./page.mjs";

const SITE = "https://app.pelko.ir";
const START = `${SITE}/app/quorel?standalone=1&sv=1.1.0.15`;
const KEY = "pelko.scope.bounce";

function load(options) {
  return new Page({ panelUrl: START, ...options }).run();
}

test("the launcher page bounces back to the start address", () => {
  const storage = new MemoryStorage();
  const page = load({ href: `${SITE}/home`, storage, now: 1700000000000 });
  assert.deepEqual(page.replaced, [START]);
  assert.equal(storage.getItem(KEY), '{"n":1,"t":1700000000000}');
});

test("the guard stays where it has nothing to do", () => {
  const cases = [
    // [name, options]
    ["own panel", { href: `${SITE}/app/quorel?standalone=1` }],
    ["another site", { href: "https://example.com/" }],
    ["sign-in route", { href: `${SITE}/?auth=1` }],
    ["iframe on the launcher page", { href: `${SITE}/`, inFrame: true }],
    ["no panel address", { href: `${SITE}/`, panelUrl: undefined }],
    ["empty panel address", { href: `${SITE}/`, panelUrl: "" }],
    ["panel address that is no text", { href: `${SITE}/`, panelUrl: 42 }],
  ];
  for (const [name, options] of cases) {
    const storage = new MemoryStorage();
    const page = load({ storage, ...options });
    assert.deepEqual(page.replaced, [], name);
    assert.equal(storage.map.size, 0, name);
  }
});

test("a page the launcher led to bounces; a referrer that throws counts as none", () => {
  let page = load({ href: `${SITE}/app/other`, referrer: `${SITE}/`, storage: new MemoryStorage() });
  assert.deepEqual(page.replaced, [START]);
  page = load({
    href: `${SITE}/app/other`,
    referrer: () => {
      throw new Error("no referrer");
    },
    storage: new MemoryStorage(),
  });
  assert.deepEqual(page.replaced, []);
});

test("session storage allows 3 bounces, each within 15 s of the last", () => {
  const storage = new MemoryStorage();
  // [now, bounces]
  const steps = [
    [1000, true],
    [2000, true],
    [16999, true], // 14999 ms after the previous bounce
    [20000, false], // the fourth within 15 s of the third
    [31998, false], // still within 15 s of the third (t = 16999)
    [31999, true], // the record is 15 s old: it counts as none
  ];
  for (const [now, bounces] of steps) {
    const page = load({ href: `${SITE}/`, storage, now });
    assert.deepEqual(page.replaced, bounces ? [START] : [], `at ${now}`);
  }
  assert.equal(storage.getItem(KEY), '{"n":1,"t":31999}');
});

test("stored records that do not count", () => {
  const cases = [
    // [stored, expected record after the bounce]
    ['{"n":"7","t":1000}', '{"n":1,"t":2000}'], // n not a number
    ['{"n":7}', '{"n":1,"t":2000}'], // no time
    ['{"n":2.9,"t":1500}', '{"n":3,"t":2000}'], // n as a 32-bit integer
    ["null", '{"n":1,"t":2000}'],
    ["[]", '{"n":1,"t":2000}'],
  ];
  for (const [stored, expected] of cases) {
    const storage = new MemoryStorage({ [KEY]: stored });
    const page = load({ href: `${SITE}/`, storage, now: 2000 });
    assert.deepEqual(page.replaced, [START], stored);
    assert.equal(storage.getItem(KEY), expected, stored);
  }
});

test("without usable storage the count travels in the address", () => {
  const cases = [
    // [name, storage, here, expected replacement or none]
    ["storage refused", "throws", `${SITE}/`, `${START}&qvb=1`],
    ["storage missing", null, `${SITE}/home`, `${START}&qvb=1`],
    ["stored value not JSON", new MemoryStorage({ [KEY]: "{" }), `${SITE}/`, `${START}&qvb=1`],
    ["second time", "throws", `${SITE}/?qvb=1`, `${START}&qvb=2`],
    ["third time stays", "throws", `${SITE}/?qvb=2`, null],
    ["count after another parameter", "throws", `${SITE}/?x=1&qvb=1`, `${START}&qvb=2`],
    ["no digits", "throws", `${SITE}/?qvb=x`, `${START}&qvb=1`],
    ["first occurrence counts", "throws", `${SITE}/?qvb=&qvb=5`, `${START}&qvb=1`],
    ["name must follow ? or &", "throws", `${SITE}/?aqvb=5`, `${START}&qvb=1`],
  ];
  for (const [name, storage, href, expected] of cases) {
    const page = load({ href, storage });
    assert.deepEqual(page.replaced, expected === null ? [] : [expected], name);
  }
});

test("a start address that already carries qvb gets it replaced", () => {
  const start = `${SITE}/app/quorel?qvb=9&x=1`;
  const page = new Page({ href: `${SITE}/`, panelUrl: start, storage: "throws" }).run();
  assert.deepEqual(page.replaced, [`${SITE}/app/quorel?qvb=1&x=1`]);
});

test("the count in the address leaves the rest of the start address as written", () => {
  const cases = [
    // [start address, expected replacement]
    [`${SITE}/app/quorel?a=b%20c&t=~x&flag`, `${SITE}/app/quorel?a=b%20c&t=~x&flag&qvb=1`],
    [`${SITE}/app/quorel?q=1+2&e=%7E#top`, `${SITE}/app/quorel?q=1+2&e=%7E&qvb=1#top`],
    [`${SITE}/app/quorel?x=1&qvb=7&y&qvb=8`, `${SITE}/app/quorel?x=1&qvb=1&y`],
    [`${SITE}/app/quorel`, `${SITE}/app/quorel?qvb=1`],
    [`${SITE}/app/quorel?`, `${SITE}/app/quorel?qvb=1`],
  ];
  for (const [start, expected] of cases) {
    const page = new Page({ href: `${SITE}/`, panelUrl: start, storage: "throws" }).run();
    assert.deepEqual(page.replaced, [expected], start);
  }
});

test("a navigation that throws never reaches the page", () => {
  const page = new Page({ href: `${SITE}/`, panelUrl: START, storage: new MemoryStorage() });
  page.window.location.replace = () => {
    throw new Error("navigation refused");
  };
  assert.doesNotThrow(() => page.run());
});

test("a second run in the same document runs no second guard", () => {
  const storage = new MemoryStorage();
  const page = load({ href: `${SITE}/`, storage, now: 5000 });
  page.run();
  assert.deepEqual(page.replaced, [START]);
  assert.equal(storage.getItem(KEY), '{"n":1,"t":5000}');
  assert.equal(page.global.__QV_SCOPE_GUARD__, true);
});

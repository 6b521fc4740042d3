// The launcher guard's decision function, called as the page global.
import assert from "node:assert/strict";
import { test } from "node:test";

import { MemoryStorage, Page } from "./page.mjs";

const SITE = "https://app.pelko.ir";
const START = `${SITE}/app/quorel?standalone=1&sv=1.1.0.15`;

function scopeTarget() {
  // No panel address: the guard itself stays idle, only the function is
  // exported.
  const page = new Page({ href: `${SITE}/`, storage: new MemoryStorage() }).run();
  return { page, fn: page.global.__qvScopeTarget };
}

test("scopeTarget decides where the window goes back to", () => {
  const { fn } = scopeTarget();
  const cases = [
    // [name, start, here, referrer, expected]
    ["own panel", START, `${SITE}/app/quorel`, "", ""],
    ["own panel with its query", START, `${SITE}/app/quorel?standalone=1`, "", ""],
    ["below own panel", START, `${SITE}/app/quorel/edit/7`, "", ""],
    ["own panel from the launcher", START, `${SITE}/app/quorel`, `${SITE}/`, ""],
    ["root", START, `${SITE}/`, "", START],
    ["site without path", START, SITE, "", START],
    ["home", START, `${SITE}/home`, "", START],
    ["index.html", START, `${SITE}/index.html`, "", START],
    ["index.htm", START, `${SITE}/index.htm`, "", START],
    ["home with a trailing slash is no entry", START, `${SITE}/home/`, "", ""],
    ["entry paths compare exactly", START, `${SITE}/HOME`, "", ""],
    ["root with a fragment", START, `${SITE}/#top`, "", START],
    ["another parameter does not keep", START, `${SITE}/?qvb=1&x=2`, "", START],
    ["a parameter named like a kept one", START, `${SITE}/?authority=1`, "", START],
    ["other path of the site", START, `${SITE}/about`, "", ""],
    ["panel name as a prefix only", START, `${SITE}/app/quorelx`, "", ""],
    ["another panel", START, `${SITE}/app/other`, "", ""],
    ["another panel led to by the root", START, `${SITE}/app/other`, `${SITE}/`, START],
    ["another panel led to by home", START, `${SITE}/app/other`, `${SITE}/home?x=1`, START],
    ["another panel led to by another page", START, `${SITE}/app/other`, `${SITE}/about`, ""],
    ["referrer on another site", START, `${SITE}/app/other`, "https://www.pelko.ir/", ""],
    ["referrer that does not parse", START, `${SITE}/app/other`, "not a url", ""],
    ["another site", START, "https://www.pelko.ir/", "", ""],
    ["another scheme", START, "http://app.pelko.ir/", "", ""],
    ["another port", START, "https://app.pelko.ir:8443/", "", ""],
    ["browser panel", `${SITE}/app/browser`, `${SITE}/`, "", ""],
    ["browser panel with a path", `${SITE}/app/browser/tab?x=1`, `${SITE}/home`, `${SITE}/`, ""],
    ["start below its panel", `${SITE}/app/quorel/deep`, `${SITE}/app/quorel/other`, "", ""],
    ["start below its panel, root", `${SITE}/app/quorel/deep`, `${SITE}/`, "", `${SITE}/app/quorel/deep`],
    ["start outside any panel", `${SITE}/`, `${SITE}/home`, "", ""],
    ["start with an empty panel name", `${SITE}/app/`, `${SITE}/`, "", ""],
    ["start with an empty panel segment", `${SITE}/app//x`, `${SITE}/`, "", ""],
    ["start in normalised form", "HTTPS://App.Pelko.IR:443/app/quorel?a=1", `${SITE}/`, "", `${SITE}/app/quorel?a=1`],
    ["start that does not parse", "app/quorel", `${SITE}/`, "", ""],
    ["here that does not parse", START, "::", "", ""],
    ["no arguments", undefined, undefined, undefined, ""],
    ["opaque origins are never the same", "data:/app/quorel", "data:/", "", ""],
  ];
  for (const [name, start, here, referrer, expected] of cases) {
    assert.equal(fn(start, here, referrer), expected, name);
  }
});

test("a sign-in or hand-off parameter keeps the launcher page", () => {
  const { fn } = scopeTarget();
  for (const key of ["auth", "next", "redirect", "share", "pelko_sso", "signin", "login", "ticket"]) {
    assert.equal(fn(START, `${SITE}/?${key}=1`, ""), "", key);
    assert.equal(fn(START, `${SITE}/home?x=1&${key}`, ""), "", `${key} without a value`);
    assert.equal(fn(START, `${SITE}/app/other?${key}=x`, `${SITE}/`), "", `${key} led to by the root`);
  }
});

test("scopeTarget has no side effects", () => {
  const storage = new MemoryStorage();
  const page = new Page({ href: `${SITE}/`, storage }).run();
  const fn = page.global.__qvScopeTarget;
  assert.equal(fn(START, `${SITE}/`, ""), START);
  assert.deepEqual(page.replaced, []);
  assert.equal(storage.map.size, 0);
});

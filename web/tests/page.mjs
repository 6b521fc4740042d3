// A fake page for running the bridge script in a Node `vm` context: a window
// with location, document, session storage, message listeners, postMessage
// and the window shell's page API, each recording what the script does.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import vm from "node:vm";

// The maker's domain the shipped script was built with.
export const MAKER_DOMAIN = process.env.PELKO_MAKER_DOMAIN || "pelko.ir";

// The shipped script from the build when CTest runs us; otherwise the source
// with the domain filled in the way the build fills it.
export function bridgeScriptText() {
  if (process.env.PELKO_BRIDGE_SCRIPT) return readFileSync(process.env.PELKO_BRIDGE_SCRIPT, "utf8");
  const source = readFileSync(fileURLToPath(new URL("../bridge_script.js", import.meta.url)), "utf8");
  return source.replaceAll("@PELKO_MAKER_DOMAIN@", MAKER_DOMAIN);
}

const script = new vm.Script(bridgeScriptText(), { filename: "bridge_script.js" });

// Session storage of one window: shared by the documents loaded in it.
export class MemoryStorage {
  constructor(entries = {}) {
    this.map = new Map(Object.entries(entries));
  }
  getItem(key) {
    return this.map.has(key) ? this.map.get(key) : null;
  }
  setItem(key, value) {
    this.map.set(key, String(value));
  }
}

// A window that is not the page's own: an iframe or another tab.
export class OtherWindow {
  constructor() {
    this.posted = [];
  }
  postMessage(message, targetOrigin) {
    this.posted.push({ message, targetOrigin });
  }
}

// The window shell's page API. `answers` maps a command to a function that
// gives its result (a promise, a value, or throws).
export class FakeIpc {
  constructor(answers = {}) {
    this.answers = answers;
    this.calls = [];
  }
  invoke(command, args) {
    this.calls.push({ command, args: JSON.parse(JSON.stringify(args)) });
    const answer = this.answers[command];
    return answer ? answer(args) : Promise.resolve(null);
  }
  commands() {
    return this.calls.map((c) => c.command);
  }
}

// Options:
//   href          the document's address
//   origin        the document's own origin (default: that of href)
//   panelUrl      window.__QV_PANEL_URL (left unset when undefined)
//   referrer      document.referrer, or a function that throws
//   storage       a MemoryStorage, or "throws" for storage that refuses access
//   inFrame       true for a document in an iframe
//   ipc           the page API (left unset when undefined)
//   now           the page clock in milliseconds
export class Page {
  constructor({ href, origin, panelUrl, referrer = "", storage, inFrame = false, ipc, now = 0 } = {}) {
    this.listeners = [];
    this.replaced = [];
    this.posted = [];
    this.ipc = ipc;
    const page = this;
    const win = {
      URL,
      Date: { now: () => now },
      location: {
        href,
        origin: new URL(href).origin,
        replace(url) {
          page.replaced.push(String(url));
        },
      },
      origin: origin ?? new URL(href).origin,
      document: {},
      addEventListener(type, listener) {
        page.listeners.push({ type, listener });
      },
      postMessage(message, targetOrigin) {
        page.posted.push({ message, targetOrigin });
      },
    };
    win.window = win;
    win.self = win;
    win.top = inFrame ? new OtherWindow() : win;
    Object.defineProperty(win.document, "referrer", {
      get() {
        if (typeof referrer === "function") return referrer();
        return referrer;
      },
    });
    Object.defineProperty(win, "sessionStorage", {
      get() {
        if (storage === "throws") throw new Error("SecurityError: storage refused");
        return storage ?? null;
      },
    });
    if (panelUrl !== undefined) win.__QV_PANEL_URL = panelUrl;
    if (ipc !== undefined) win.__PELKO_IPC__ = ipc;
    this.window = win;
    this.context = vm.createContext(win);
    // Inside the context the window is the context's global proxy, not the
    // object above: what `event.source === window` compares against.
    this.scriptWindow = vm.runInContext("window", this.context);
  }

  // Runs the bridge script in this document, as the shell's initialization
  // script does (or as a page that evaluates it again).
  run() {
    script.runInContext(this.context);
    return this;
  }

  get global() {
    return this.window;
  }

  messageListeners() {
    return this.listeners.filter((l) => l.type === "message");
  }

  // Delivers a message event to every listener; `source` defaults to the
  // window itself, as for a message a top frame posts to itself.
  dispatch(data, origin, source = this.window) {
    if (source === this.window) source = this.scriptWindow;
    for (const { listener } of this.messageListeners()) listener({ data, origin, source });
  }
}

// Lets every pending promise reaction of the script run.
export function settle() {
  return new Promise((resolve) => setImmediate(resolve));
}

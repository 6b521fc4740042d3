// The window shell's page API: window.__PELKO_IPC__ with invoke(command,
// args), listen(event, handler), emit(event, payload) and
// emitTo(target, event, payload).
//
// The shell injects this script into the top frame only, at document start,
// before any other script of the page. Everything it relies on is captured
// here, before page scripts can replace it, and the invoke key lives only in
// this closure: frames (cross-origin ones included) can reach the message
// channel but not the key, and the shell drops every message without it.
(function () {
  "use strict";
  if (window.top !== window) return;
  if (Object.getOwnPropertyDescriptor(window, "__PELKO_IPC__")) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.pelkoIpc;
  if (!channel) return;

  var key = "@PELKO_INVOKE_KEY@";
  // The longest message text that the shell reads (max_message_length in
  // the shell's page API header). It drops a longer one unanswered, so such
  // a call is refused here, where its caller can be told.
  var maxMessageLength = 16777216;
  var tooLargeText = "call too large: at most " + maxMessageLength + " characters of message text per call";
  var post = channel.postMessage;
  var apply = Reflect.apply;
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var create = Object.create;
  var freeze = Object.freeze;
  var defineProperty = Object.defineProperty;
  var PromiseType = Promise;
  var then = Promise.prototype.then;
  var rejected = Promise.reject;
  var TypeErrorType = TypeError;
  var StringType = String;
  var getRandomValues = Crypto.prototype.getRandomValues;
  var consoleError = console.error;
  var consoleObject = console;

  // The shell checks every call against the address of the document that
  // made it, and this is where that address comes from. The Location object
  // and its href getter are taken here, before any script of the page runs
  // (and both are unforgeable properties besides), so page scripts cannot
  // bend what they return. What they return is this document's own address:
  // it moves with the document's own same-origin changes (pushState,
  // replaceState, the fragment), never with a navigation that is pending,
  // redirected or about to replace the document, and a document that has
  // been replaced still reports its own. Only this closure holds the key,
  // so no call reaches the shell with an address that another document
  // reported.
  var locationObject = window.location;
  var hrefGetter = Object.getOwnPropertyDescriptor(locationObject, "href").get;

  // The document's id, unique across documents: the shell keys the address
  // by it, and ids of calls and handlers are made from it, so an event meant
  // for an earlier document can never reach a listener of this one.
  var nonceWords = new Uint32Array(4);
  apply(getRandomValues, crypto, [nonceWords]);
  var nonce = "";
  for (var w = 0; w < nonceWords.length; ++w) nonce += ("0000000" + nonceWords[w].toString(16)).slice(-8);
  var counter = 0;
  function nextId() {
    counter += 1;
    return nonce + "-" + counter;
  }

  // The address the shell was last told. It goes along with a call only
  // when it changed since, so a long address that stays costs nothing per
  // call; the shell asks for it again when it heard from another document
  // of the window in between (say before this page came back from the
  // back-forward cache).
  var toldHref = null;

  var listeners = create(null);

  function invoke(command, args) {
    return new PromiseType(function (resolve, reject) {
      // A prototype-less message: no toJSON of the page sees the key.
      var message = create(null);
      message.key = key;
      message.id = nextId();
      message.doc = nonce;
      message.cmd = StringType(command);
      message.args = args === undefined ? create(null) : args;
      send(message, false, resolve, reject);
    });
  }

  function send(message, withAddress, resolve, reject) {
    var href = apply(hrefGetter, locationObject, []);
    if (withAddress || href !== toldHref) message.url = href;
    var text;
    try {
      text = stringify(message);
    } catch (error) {
      reject(error);
      return;
    }
    if (text.length > maxMessageLength) {
      reject(tooLargeText);
      return;
    }
    // The shell answers with the text {"ok": ..., "value": ...}, or with
    // {"resend": true} when it needs the address again; a call it dropped
    // comes back undefined and stays pending, as does anything that is not
    // an answer.
    var answered = apply(post, channel, [text]);
    toldHref = href;
    apply(then, answered, [
      function (reply) {
        if (typeof reply !== "string") return;
        var parsed;
        try {
          parsed = parse(reply);
        } catch (error) {
          return;
        }
        if (parsed === null || typeof parsed !== "object") return;
        if (parsed.ok === true) {
          resolve(parsed.value);
        } else if (parsed.ok === false) {
          reject(parsed.value);
        } else if (parsed.resend === true && !withAddress) {
          send(message, true, resolve, reject);
        }
      },
      function () {},
    ]);
  }

  function listen(event, handler) {
    if (typeof handler !== "function") {
      return apply(rejected, PromiseType, [new TypeErrorType("listen: the handler must be a function")]);
    }
    var handlerId = nextId();
    listeners[handlerId] = handler;
    var registered = invoke("plugin:event|listen", { event: event, handler: handlerId });
    return apply(then, registered, [
      function (eventId) {
        return function unlisten() {
          delete listeners[handlerId];
          return invoke("plugin:event|unlisten", { event: event, eventId: eventId });
        };
      },
      function (error) {
        delete listeners[handlerId];
        throw error;
      },
    ]);
  }

  function emit(event, payload) {
    return invoke("plugin:event|emit", { event: event, payload: payload === undefined ? null : payload });
  }

  function emitTo(target, event, payload) {
    return invoke("plugin:event|emit_to", {
      target: target,
      event: event,
      payload: payload === undefined ? null : payload,
    });
  }

  // Called by the shell with an event for the listener `handlerId`.
  function deliver(handlerId, event) {
    var handler = listeners[handlerId];
    if (!handler) return;
    try {
      handler(event);
    } catch (error) {
      apply(consoleError, consoleObject, [error]);
    }
  }

  var api = create(null);
  api.invoke = invoke;
  api.listen = listen;
  api.emit = emit;
  api.emitTo = emitTo;
  api.__event = deliver;
  defineProperty(window, "__PELKO_IPC__", {
    value: freeze(api),
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();

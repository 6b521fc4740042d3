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

  // Ids are unique across documents, so an event meant for an earlier
  // document can never reach a listener of this one.
  var nonceWords = new Uint32Array(2);
  apply(getRandomValues, crypto, [nonceWords]);
  var nonce = nonceWords[0].toString(36) + nonceWords[1].toString(36);
  var counter = 0;
  function nextId() {
    counter += 1;
    return nonce + "-" + counter;
  }

  var listeners = create(null);

  function invoke(command, args) {
    return new PromiseType(function (resolve, reject) {
      var id = nextId();
      // A prototype-less message: no toJSON of the page sees the key.
      var message = create(null);
      message.key = key;
      message.id = id;
      message.cmd = StringType(command);
      message.args = args === undefined ? create(null) : args;
      var text;
      try {
        text = stringify(message);
      } catch (error) {
        reject(error);
        return;
      }
      // The shell answers with the text {"ok": ..., "value": ...}; a call
      // it dropped comes back undefined and stays pending, as does anything
      // that is not an answer.
      var answered = apply(post, channel, [text]);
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
          }
        },
        function () {},
      ]);
    });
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

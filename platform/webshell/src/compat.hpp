// WebKitGTK API differences in one place.
#pragma once

#include <webkit2/webkit2.h>

namespace webshell::detail {

// The message of WebKitUserContentManager::script-message-received. The
// 4.1 API passes it wrapped in a WebKitJavascriptResult (the 6.0 API passes
// the JSCValue itself); the wrapper owns the value.
using ScriptMessage = WebKitJavascriptResult;
inline JSCValue* script_message_value(ScriptMessage* message) {
  return webkit_javascript_result_get_js_value(message);
}

}  // namespace webshell::detail

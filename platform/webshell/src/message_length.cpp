#include "message_length.hpp"

#include "gobject_ptr.hpp"

namespace webshell::detail {
namespace {

// Where the length reader lives in the context's global object: it is
// compiled once per context, not once per message. The context is the UI
// process's own, which no page can reach.
constexpr const char* reader_name = "__webshellStringLength";
constexpr const char* reader_source = "(function (s) { return s.length; })";

GObjectPtr<JSCValue> length_reader(JSCContext* context) {
  auto reader = GObjectPtr<JSCValue>::adopt(jsc_context_get_value(context, reader_name));
  if (reader && jsc_value_is_function(reader.get())) return reader;
  reader = GObjectPtr<JSCValue>::adopt(jsc_context_evaluate(context, reader_source, -1));
  if (!reader || !jsc_value_is_function(reader.get())) return {};
  jsc_context_set_value(context, reader_name, reader.get());
  return reader;
}

}  // namespace

std::optional<std::size_t> js_string_length(JSCValue* text) {
  JSCContext* context = jsc_value_get_context(text);
  if (context == nullptr) return std::nullopt;
  const auto reader = length_reader(context);
  if (!reader) return std::nullopt;
  const auto length =
      GObjectPtr<JSCValue>::adopt(jsc_value_function_call(reader.get(), JSC_TYPE_VALUE, text, G_TYPE_NONE));
  if (!length || !jsc_value_is_number(length.get())) return std::nullopt;
  const double units = jsc_value_to_double(length.get());
  if (!(units >= 0)) return std::nullopt;
  return static_cast<std::size_t>(units);
}

}  // namespace webshell::detail

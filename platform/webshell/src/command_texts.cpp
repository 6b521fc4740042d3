/*
 * Builds the refusal and not-found messages for a command, with the command name copied in
 * unchanged.
 */
#include <string>
#include <string_view>

#include "webshell/app.hpp"

namespace webshell {

std::string refusal_text(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

std::string not_found_text(std::string_view command) {
  return "Command " + std::string(command) + " not found";
}

}  // namespace webshell

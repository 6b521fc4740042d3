// Ownership of GLib-allocated strings.
#pragma once

#include <glib.h>

#include <memory>

namespace platform::url::detail {

// Runs only for non-null pointers, as unique_ptr skips null.
struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
using GString = std::unique_ptr<char, GFreeDeleter>;

// Frees the message together with the error; a plain g_free would leak it.
struct GErrorDeleter {
  void operator()(GError* e) const { g_error_free(e); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

}  // namespace platform::url::detail

// The image area and the resources area: images made from pixels, encoded
// bytes or a file, held by the document that made them until it closes them
// or goes away.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <filesystem>

#include "builtin/area_support.hpp"
#include "builtin/base_dirs.hpp"

namespace webshell::detail::builtin {
namespace {

// 2^28 = 268,435,456 pixels, which take 1 GiB at four bytes each.
constexpr std::uint64_t max_pixels = 16384ull * 16384ull;

// The loop stops at the first element that is not a whole number from 0 to 255, leaving `out`
// shorter than the input. The size comparison then detects it: [1, 300, 2] yields one byte against
// three elements and is rejected. An empty array passes as zero bytes.
std::optional<std::vector<std::uint8_t>> read_bytes(const Caller& c, std::string_view key) {
  auto value = take(c, c.call.args().value(key));
  if (!value) return std::nullopt;
  std::vector<std::uint8_t> out;
  if (value->is_array()) {
    out.reserve(value->size());
    for (const Json& b : *value) {
      if (!b.is_number_unsigned() || b.get<std::uint64_t>() > 255) break;
      out.push_back(static_cast<std::uint8_t>(b.get<std::uint64_t>()));
    }
    if (out.size() == value->size()) return out;
  }
  c.call.reject(c.call.command() + ": argument " + std::string(key) + " must be an array of bytes");
  return std::nullopt;
}

// Hands the image to the calling window's resource table and answers the call with its number. The
// counter moves on with each image, so closing one does not free its number for the next.
void keep(const Caller& c, std::shared_ptr<Image> image) {
  const std::uint32_t rid = c.window->next_resource++;
  c.window->resources.emplace(rid, std::move(image));
  c.call.resolve(rid);
}

// Copies the pixels into an Image as tightly packed RGBA. Either branch yields a reference owned
// here, an extra one on the source or a new pixbuf with opaque alpha, so the single unref below
// fits both. The caller keeps its own claim on `source`.
std::shared_ptr<Image> from_pixbuf(GdkPixbuf* source) {
  GdkPixbuf* rgba = gdk_pixbuf_get_has_alpha(source) ? GDK_PIXBUF(g_object_ref(source))
                                                     : gdk_pixbuf_add_alpha(source, FALSE, 0, 0, 0);
  auto image = std::make_shared<Image>();
  image->width = static_cast<std::uint32_t>(gdk_pixbuf_get_width(rgba));
  image->height = static_cast<std::uint32_t>(gdk_pixbuf_get_height(rgba));
  const int stride = gdk_pixbuf_get_rowstride(rgba);
  const guint8* pixels = gdk_pixbuf_read_pixels(rgba);
  image->rgba.reserve(std::size_t{image->width} * image->height * 4);
  // Rows are copied one by one because a pixbuf may pad them: with width 3 and a stride of 16, 12
  // bytes are taken and 4 skipped. One block copy would shift every later row.
  for (std::uint32_t y = 0; y < image->height; ++y) {
    const guint8* row = pixels + static_cast<std::size_t>(y) * stride;
    image->rgba.insert(image->rgba.end(), row, row + std::size_t{image->width} * 4);
  }
  g_object_unref(rgba);
  return image;
}

// A null result means that the call has been answered, so callers only have to return.
std::shared_ptr<Image> find(const Caller& c) {
  auto rid = take(c, c.call.args().opt_whole("rid"));
  if (!rid) return nullptr;
  if (!*rid) {
    c.call.reject(c.call.command() + ": argument rid is missing");
    return nullptr;
  }
  const auto it = c.window->resources.find(static_cast<std::uint32_t>(**rid));
  // The range check is needed because the lookup above uses a narrowed number: 4294967297 becomes
  // 1 and could find resource 1, which the page did not name.
  if (**rid > UINT32_MAX || it == c.window->resources.end()) {
    c.call.reject(c.call.command() + ": no such resource");
    return nullptr;
  }
  return it->second;
}

// Files are read only inside the application's own folders: a page names
// the file, and must not reach the rest of the user's files.
bool inside_own_dirs(const std::filesystem::path& file, const std::string& identifier) {
  for (const std::string& dir : own_dirs(identifier)) {
    std::error_code error;
    // `file` arrives in canonical form, so the root must be too, or a symlink in the folder's path
    // would make the comparison fail. A folder that does not exist is skipped.
    const auto root = std::filesystem::canonical(dir, error);
    if (error) continue;
    // The comparison goes by path component, not by text prefix. With root /d/app, the file
    // /d/app/x.png gives "x.png", while /d/app2/x.png gives "../app2/x.png" and is refused.
    const auto rel = file.lexically_relative(root);
    if (!rel.empty() && *rel.begin() != "..") return true;
  }
  return false;
}

}  // namespace

void image_new(const Caller& c) {
  auto rgba = read_bytes(c, "rgba");
  if (!rgba) return;
  auto width = take(c, c.call.args().opt_whole("width"));
  if (!width) return;
  auto height = take(c, c.call.args().opt_whole("height"));
  if (!height) return;
  if (!*width || !*height || **width == 0 || **height == 0 || **width * **height > max_pixels ||
      rgba->size() != **width * **height * 4) {
    return c.call.reject(c.call.command() + ": rgba must hold width x height x 4 bytes");
  }
  auto image = std::make_shared<Image>();
  image->width = static_cast<std::uint32_t>(**width);
  image->height = static_cast<std::uint32_t>(**height);
  image->rgba = std::move(*rgba);
  keep(c, std::move(image));
}

void image_from_bytes(const Caller& c) {
  auto bytes = read_bytes(c, "bytes");
  if (!bytes) return;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GError* error = nullptr;
  // Closing marks the end of the data and can itself fail, for instance on a truncated image, so
  // both steps must succeed before the pixbuf is fetched.
  const bool decoded = gdk_pixbuf_loader_write(loader, bytes->data(), bytes->size(), &error) &&
                       gdk_pixbuf_loader_close(loader, &error);
  // Takes over freeing the error, while the raw pointer stays usable for the message until the
  // function returns.
  GErrorPtr owned(error);
  GdkPixbuf* pixbuf = decoded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (pixbuf == nullptr) {
    // A loader should be closed before its last reference goes. The second error is ignored
    // because the first is the one reported.
    if (!decoded) (void)gdk_pixbuf_loader_close(loader, nullptr);
    g_object_unref(loader);
    return c.call.reject(c.call.command() + ": " + (error ? error->message : "not an image"));
  }
  // The pixbuf belongs to the loader, so its pixels must be copied before the loader is released.
  keep(c, from_pixbuf(pixbuf));
  g_object_unref(loader);
}

void image_from_path(const Caller& c) {
  auto path = take(c, c.call.args().text("path"));
  if (!path) return;
  std::error_code failure;
  // Resolving symlinks and ".." first means the folder check sees the file's real location; the
  // same resolved path is then opened. A missing file fails here and gets the same answer as one
  // outside the folders.
  const auto file = std::filesystem::canonical(*path, failure);
  if (failure || !inside_own_dirs(file, c.app.context.config.identifier)) {
    return c.call.reject(c.call.command() + ": only files in the application's own folders can be read");
  }
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(file.c_str(), &error);
  GErrorPtr owned(error);
  if (pixbuf == nullptr)
    return c.call.reject(c.call.command() + ": " + (error ? error->message : "not an image"));
  keep(c, from_pixbuf(pixbuf));
  // Unlike the loader's pixbuf, this one is owned by the function and must be released here.
  g_object_unref(pixbuf);
}

void image_rgba(const Caller& c) {
  if (const auto image = find(c)) c.call.resolve(image->rgba);
}

void image_size(const Caller& c) {
  if (const auto image = find(c)) c.call.resolve({{"width", image->width}, {"height", image->height}});
}

void resources_close(const Caller& c) {
  if (!find(c)) return;
  // find has already shown that rid is present and in range, so value() and the narrowing are
  // valid.
  c.window->resources.erase(static_cast<std::uint32_t>(*c.call.args().opt_whole("rid").value()));
  c.call.resolve(nullptr);
}

}  // namespace webshell::detail::builtin

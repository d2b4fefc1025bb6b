#include "support/ByteCount.h"

#include <glib.h>

namespace quorvel {

std::string byteCount(int64_t bytes) {
  // GLib's own wording, so that sizes read as the desktop's file manager shows them.
  if (bytes < 0) return "-" + byteCount(bytes == INT64_MIN ? INT64_MAX : -bytes);
  gchar* text = g_format_size(static_cast<guint64>(bytes));
  std::string result = text;
  g_free(text);
  // GLib puts a no-break space before the unit; logs and terminals get a plain one.
  if (const auto nbsp = result.find("\xC2\xA0"); nbsp != std::string::npos) result.replace(nbsp, 2, " ");
  return result;
}

}  // namespace quorvel

/*
 * Blocks sleep by asking logind for an inhibitor lock and keeping the file descriptor it hands
 * back. Failure never reaches the caller as an exception: `begin` returns a token without a
 * handle, which `end` ignores, and the reason passes through `reportOnce` on the bus and call
 * errors.
 */
#include "engine/ActivityKeeper.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "support/NoteFile.h"

namespace quorvel {

namespace {

// The system bus, or none with the reason in `why`.
GDBusConnection* systemBus(std::string& why) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
  // Copied into `why` before the error, which owns the message, is freed.
  if (!bus) why = error ? error->message : "unknown";
  if (error) g_error_free(error);
  return bus;
}

}  // namespace

void ProcessActivityKeeper::checkBus() {
  std::string why;
  GDBusConnection* bus = systemBus(why);
  if (bus) {
    g_object_unref(bus);
    return;
  }
  reportMissingBus(why);
}

void ProcessActivityKeeper::reportMissingBus(const std::string& why) {
  reportOnce("no system bus, sleep is not held off while sending (" + why + ")");
}

ActivityToken ProcessActivityKeeper::begin(const std::string& reason) {
  std::string why;
  GDBusConnection* bus = systemBus(why);
  if (!bus) {
    reportMissingBus(why);
    return {};
  }
  GError* error = nullptr;
  GUnixFDList* fds = nullptr;
  GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
      bus, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "Inhibit",
      g_variant_new("(ssss)", "sleep:idle", "Quorvel", reason.c_str(), "block"), G_VARIANT_TYPE("(h)"),
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &fds, nullptr, &error);
  g_object_unref(bus);
  if (!reply) {
    reportOnce(std::string("sleep is not held off while sending (") + (error ? error->message : "unknown") + ")");
    if (error) g_error_free(error);
    return {};
  }
  // The reply carries an index into the descriptor list, not a descriptor. `g_unix_fd_list_get`
  // duplicates the entry, so the lock outlives the list released below.
  gint32 index = -1;
  g_variant_get(reply, "(h)", &index);
  g_variant_unref(reply);
  const int fd = fds ? g_unix_fd_list_get(fds, index, nullptr) : -1;
  if (fds) g_object_unref(fds);
  if (fd < 0) return {};
  if (noteFile_) NoteFile::forget(*noteFile_);  // a later failure is worth saying again
  return ActivityToken{fd};
}

void ProcessActivityKeeper::reportOnce(const std::string& line) {
  // Set before the note file is asked, so one process consults that file at most once.
  if (reported_) return;
  reported_ = true;
  // Only the first command to find the bus missing says so.
  if (noteFile_ && !NoteFile::firstTime(*noteFile_)) return;
  log_(line);
}

// The token keeps its number after the close, so end each token once: a second close could hit a
// descriptor reused since.
void ProcessActivityKeeper::end(const ActivityToken& token) {
  if (token.raw) ::close(*token.raw);
}

}  // namespace quorvel

#include "support/LockedKeyring.h"

#include <gio/gio.h>

#include <cstdlib>
#include <iostream>
#include <stdexcept>

namespace quorvel::test {

namespace {

constexpr const char* kSecrets = "org.freedesktop.secrets";
constexpr const char* kServicePath = "/org/freedesktop/secrets";
constexpr const char* kService = "org.freedesktop.Secret.Service";
// gnome-keyring's own interface for unlocking with a password instead of a prompt.
constexpr const char* kInternal = "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface";

// The password with-keyring created the keyring with.
std::string password() {
  const char* chosen = std::getenv("QUORVEL_TEST_KEYRING_PASSWORD");
  return chosen ? chosen : "quorvel-test";
}

// A method call on the keyring; raises std::runtime_error naming the method.
// Takes `parameters` (floating) and gives the reply, to be unreffed.
GVariant* call(const char* path, const char* interface, const char* method, GVariant* parameters) {
  if (parameters) g_variant_ref_sink(parameters);
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  GVariant* reply = bus ? g_dbus_connection_call_sync(bus, kSecrets, path, interface, method, parameters, nullptr,
                                                      G_DBUS_CALL_FLAGS_NONE, 10'000, nullptr, &error)
                        : nullptr;
  if (bus) g_object_unref(bus);
  if (parameters) g_variant_unref(parameters);
  if (!reply) {
    const std::string message = std::string(method) + ": " + (error ? error->message : "no answer");
    if (error) g_error_free(error);
    throw std::runtime_error(message);
  }
  return reply;
}

// The first value of a reply as an object path.
std::string firstPath(GVariant* reply) {
  const gchar* path = nullptr;
  g_variant_get_child(reply, 0, "&o", &path);
  std::string text = path ? path : "";
  g_variant_unref(reply);
  return text;
}

GVariant* bytes(const std::string& value) {
  return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, value.data(), value.size(), 1);
}

}  // namespace

LockedKeyring::LockedKeyring() {
  collection_ = firstPath(call(kServicePath, kService, "ReadAlias", g_variant_new("(s)", "default")));
  if (collection_.empty() || collection_ == "/") throw std::runtime_error("the keyring has no default collection");
  const gchar* objects[] = {collection_.c_str()};
  GVariant* reply = call(kServicePath, kService, "Lock", g_variant_new("(@ao)", g_variant_new_objv(objects, 1)));
  g_variant_unref(reply);
  locked_ = true;
}

LockedKeyring::~LockedKeyring() {
  if (!locked_) return;
  try {
    unlock();
  } catch (const std::exception& error) {
    std::cerr << "the test keyring stays locked: " << error.what() << "\n";
  }
}

void LockedKeyring::unlock() {
  // A plain session: the password travels unencrypted, on a private bus.
  const std::string session = [] {
    GVariant* reply = call(kServicePath, kService, "OpenSession",
                           g_variant_new("(sv)", "plain", g_variant_new_string("")));
    const gchar* path = nullptr;
    g_variant_get_child(reply, 1, "&o", &path);
    std::string text = path ? path : "";
    g_variant_unref(reply);
    return text;
  }();
  GVariant* master = g_variant_new("(o@ay@ays)", session.c_str(), bytes(""), bytes(password()), "text/plain");
  g_variant_unref(call(kServicePath, kInternal, "UnlockWithMasterPassword",
                       g_variant_new("(o@(oayays))", collection_.c_str(), master)));
  g_variant_unref(call(session.c_str(), "org.freedesktop.Secret.Session", "Close", nullptr));
  locked_ = false;
}

}  // namespace quorvel::test

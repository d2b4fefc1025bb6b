#include "loop/PathMonitor.h"

#include <gio/gio.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <set>

#include "state/SyncError.h"
#include "support/Cancelled.h"
#include "support/Threads.h"
#include "support/Wait.h"

namespace quorvel {

bool PathState::update(PathSnapshot snapshot) {
  std::sort(snapshot.interfaces.begin(), snapshot.interfaces.end());
  Lock hold(lock_);
  const bool changed = last_ && !(*last_ == snapshot);
  const bool usable = snapshot.usable;
  last_ = std::move(snapshot);
  return changed && usable;
}

std::optional<NetworkConditions> PathState::conditions() const {
  Lock hold(lock_);
  if (!last_) return std::nullopt;
  return last_->conditions;
}

NetworkConditions PathState::awaitConditions(const std::stop_token& stop, int looks, double every) const {
  for (int look = 0; look < looks; ++look) {
    if (const auto known = conditions()) return *known;
    if (stop.stop_requested()) continue;  // a cancelled wait counts as a finished one
    try {
      sleepFor(every, stop);
    } catch (const Cancelled&) {
      // the looks go on without waiting
    }
  }
  return NetworkConditions::open();
}

std::vector<std::string> upInterfaces() {
  std::set<std::string> names;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return {};
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    const unsigned flags = entry->ifa_flags;
    if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) names.insert(entry->ifa_name);
  }
  freeifaddrs(list);
  return {names.begin(), names.end()};
}

namespace {

struct Delivery {
  GNetworkMonitor* monitor;
  PathState* state;
  std::function<void()>* onChange;
};

void deliver(Delivery* delivery) {
  PathSnapshot snapshot;
  // Any network counts, a LAN-only one too: the library service may be on the home network.
  snapshot.usable = g_network_monitor_get_network_available(delivery->monitor);
  snapshot.interfaces = upInterfaces();
  snapshot.conditions.isExpensive = g_network_monitor_get_network_metered(delivery->monitor);
  if (delivery->state->update(std::move(snapshot))) (*delivery->onChange)();
}

void onNetworkChanged(GNetworkMonitor*, gboolean, gpointer data) { deliver(static_cast<Delivery*>(data)); }
void onPropertyChanged(GObject*, GParamSpec*, gpointer data) { deliver(static_cast<Delivery*>(data)); }

// A network monitor of its own, bound to the calling thread's main context. The
// process-wide default monitor delivers its signals only to the context of
// the thread that first asked for it, so a second PathMonitor (after a
// restart of the loop) would never hear from it.
GNetworkMonitor* newMonitor() {
  g_network_monitor_get_default();  // loads the implementations
  GIOExtensionPoint* point = g_io_extension_point_lookup(G_NETWORK_MONITOR_EXTENSION_POINT_NAME);
  for (GList* item = point ? g_io_extension_point_get_extensions(point) : nullptr; item; item = item->next) {
    const GType type = g_io_extension_get_type(static_cast<GIOExtension*>(item->data));
    GError* error = nullptr;
    auto* monitor = static_cast<GNetworkMonitor*>(g_initable_new(type, nullptr, &error, nullptr));
    if (monitor) return monitor;
    if (error) g_error_free(error);  // not usable here (no NetworkManager, say): try the next kind
  }
  return static_cast<GNetworkMonitor*>(g_object_ref(g_network_monitor_get_default()));
}

gboolean quitLoop(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

}  // namespace

PathMonitor::PathMonitor() = default;

PathMonitor::~PathMonitor() { stop(); }

void PathMonitor::start(std::function<void()> onChange) {
  Lock hold(mutex_);
  if (thread_.joinable() || stopped_) return;
  thread_ = std::thread([this, onChange = std::move(onChange)]() mutable { run(std::move(onChange)); });
}

void PathMonitor::run(std::function<void()> onChange) {
  nameThisThread(queueLabel);
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  GMainLoop* loop = g_main_loop_new(context, FALSE);
  {
    Lock hold(mutex_);
    if (stopped_) {
      g_main_loop_unref(loop);
      g_main_context_pop_thread_default(context);
      g_main_context_unref(context);
      return;
    }
    loop_ = loop;
  }
  GNetworkMonitor* monitor = newMonitor();
  Delivery delivery{monitor, &state_, &onChange};
  const gulong changed = g_signal_connect(monitor, "network-changed", G_CALLBACK(onNetworkChanged), &delivery);
  const gulong metered = g_signal_connect(monitor, "notify::network-metered", G_CALLBACK(onPropertyChanged), &delivery);
  const gulong connectivity =
      g_signal_connect(monitor, "notify::network-available", G_CALLBACK(onPropertyChanged), &delivery);
  deliver(&delivery);  // the first snapshot: never a change
  g_main_loop_run(loop);
  g_signal_handler_disconnect(monitor, changed);
  g_signal_handler_disconnect(monitor, metered);
  g_signal_handler_disconnect(monitor, connectivity);
  g_object_unref(monitor);
  {
    Lock hold(mutex_);
    loop_ = nullptr;
  }
  g_main_loop_unref(loop);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
}

void PathMonitor::stop() {
  {
    Lock hold(mutex_);
    stopped_ = true;
    // Runs inside the loop, so that a stop that comes before the loop runs is not lost.
    if (loop_) g_main_context_invoke(g_main_loop_get_context(static_cast<GMainLoop*>(loop_)), quitLoop, loop_);
  }
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

NetworkConditions PathMonitor::conditions(std::stop_token stop) { return state_.awaitConditions(stop); }

}  // namespace quorvel

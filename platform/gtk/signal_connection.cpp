/*
 * Ties a GObject signal handler to the lifetime of a C++ object, and checks a handler's shape
 * before connecting it. A connection pairs a handler id with a weak reference; both move together,
 * and an empty connection has no weak reference. Teardown upgrades the weak reference to a strong
 * one before it touches the instance.
 */
#include "platform/gtk/signal_connection.h"

namespace inkveil::gtk {

SignalConnection::SignalConnection(gpointer instance, gulong id)
    : instance_(std::make_unique<GWeakRef>().release()), id_(id) {
  // GLib records the address of an initialised GWeakRef, so it lives on the heap and a move of the
  // connection passes on only the pointer.
  g_weak_ref_init(instance_.get(), instance);
}

SignalConnection::SignalConnection(SignalConnection&& other) noexcept
    : instance_(std::move(other.instance_)), id_(std::exchange(other.id_, 0)) {}

SignalConnection& SignalConnection::operator=(SignalConnection&& other) noexcept {
  if (this != &other) {
    disconnect();
    instance_ = std::move(other.instance_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void SignalConnection::WeakRefClear::operator()(GWeakRef* ref) const {
  // Clearing comes before freeing, or GLib would later write to the freed weak reference when the
  // instance dies.
  g_weak_ref_clear(ref);
  std::default_delete<GWeakRef>()(ref);
}

void SignalConnection::disconnect() {
  if (!instance_) return;
  if (gpointer instance = g_weak_ref_get(instance_.get())) {
    // The handler may already have been disconnected by its id elsewhere, and GLib warns when
    // asked to disconnect an unknown one.
    if (g_signal_handler_is_connected(instance, id_) != FALSE) {
      g_signal_handler_disconnect(instance, id_);
    }
    g_object_unref(instance);
  }
  instance_.reset();
  id_ = 0;
}

bool SignalConnection::connected() const {
  if (!instance_) return false;
  gpointer instance = g_weak_ref_get(instance_.get());
  if (instance == nullptr) return false;
  const bool connected = g_signal_handler_is_connected(instance, id_) != FALSE;
  g_object_unref(instance);
  return connected;
}

namespace signal_detail {

gulong connect_checked(gpointer instance, const char* signal, GCallback callback, gpointer data,
                       GClosureNotify free_data, std::size_t arity, bool returns_value) {
  guint signal_id = 0;
  GQuark detail = 0;
  if (!G_IS_OBJECT(instance) ||
      g_signal_parse_name(signal, G_OBJECT_TYPE(instance), &signal_id, &detail, FALSE) == FALSE) {
    g_critical("no signal \"%s\" on this instance", signal);
    return 0;
  }
  GSignalQuery query;
  g_signal_query(signal_id, &query);
  const bool signal_returns = G_TYPE_FUNDAMENTAL(query.return_type) != G_TYPE_NONE;
  // n_params leaves out the emitting instance, hence the + 1: "focus-in-event" has one parameter,
  // so its handler must take two. Only the count and the presence of a return value are compared,
  // not the types.
  if (query.n_params + 1 != arity || signal_returns != returns_value) {
    g_critical("the handler for \"%s\" takes %zu parameters and %s; the signal passes %u and %s",
               signal, arity, returns_value ? "returns a value" : "returns nothing",
               query.n_params + 1, signal_returns ? "expects a value" : "expects none");
    return 0;
  }
  return g_signal_connect_data(instance, signal, callback, data, free_data, GConnectFlags{});
}

}  // namespace signal_detail
}  // namespace inkveil::gtk

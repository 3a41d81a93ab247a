/*
 * Blocks on D-Bus calls to hand KDE's shortcut service our actions and keys, and runs a stored
 * handler when the service signals a press. The object subscribes to the press signal of its own
 * component path on construction and unsubscribes on destruction. Binding registers the action,
 * sets its default keys, then its active keys, and stores the handler only once all of that has
 * succeeded. A press is looked up by action id in that same handler table, so an id without an
 * entry is ignored.
 */
#include "platform/gtk/kglobalaccel.h"

#include <cctype>
#include <vector>

#include "core/desktop_key_codes.h"
#include "core/shortcut_bindings.h"

namespace inkveil::gtk {
namespace {

constexpr const char* kService = "org.kde.kglobalaccel";
// The calls are synchronous, so this is also the longest one call can hold up the calling thread.
constexpr int kCallTimeoutMs = 5000;
// setShortcut flags: IsDefault sets the default keys only; SetPresent marks the action present;
// NoAutoloading makes our keys win over keys remembered from an earlier run.
constexpr unsigned kIsDefault = 1;
constexpr unsigned kSetPresent = 2;
constexpr unsigned kNoAutoloading = 4;

// Asks the bus itself, not the service, so the question does not start a service that is not
// running. A failed call counts as no owner.
bool name_has_owner(GDBusConnection* bus, const char* name) {
  ErrorSlot error;
  const VariantPtr reply(g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
      nullptr, error.out()));
  if (!reply) return false;
  gboolean owned = FALSE;
  g_variant_get(reply.get(), "(b)", &owned);
  return owned != FALSE;
}

}  // namespace

std::string kglobalaccel_component_path(std::string_view component) {
  std::string path = "/component/";
  for (const char c : component) {
    // Works byte by byte: "my-app.1" gives "/component/my_app_1". The cast matters because isalnum
    // is undefined for a negative char.
    path += std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' ? c : '_';
  }
  return path;
}

std::unique_ptr<KGlobalAccel> KGlobalAccel::connect(GDBusConnection* bus, std::string component,
                                                    std::string friendly_name) {
  if (bus == nullptr || !name_has_owner(bus, kService)) return nullptr;
  return std::make_unique<KGlobalAccel>(Token{}, bus, std::move(component),
                                        std::move(friendly_name));
}

KGlobalAccel::KGlobalAccel(Token, GDBusConnection* bus, std::string component,
                           std::string friendly_name)
    : bus_(retain(bus)),
      component_(std::move(component)),
      friendly_name_(std::move(friendly_name)) {
  const auto path = kglobalaccel_component_path(component_);
  // The bus keeps a bare pointer to this object, so the object must stay at its address until the
  // destructor unsubscribes.
  subscription_ = g_dbus_connection_signal_subscribe(
      bus_.get(), kService, "org.kde.kglobalaccel.Component", "globalShortcutPressed", path.c_str(),
      nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &KGlobalAccel::on_pressed, this, nullptr);
}

KGlobalAccel::~KGlobalAccel() { g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_); }

// Returns the whole reply tuple, checked against reply_type; a reply of another type is an error
// like a timeout. Floating parameters are consumed by the call, so callers build them inline and
// do not free them.
platform::Result<VariantPtr> KGlobalAccel::call(const char* method, GVariant* parameters,
                                                const char* reply_type) const {
  ErrorSlot error;
  VariantPtr reply(g_dbus_connection_call_sync(
      bus_.get(), kService, "/kglobalaccel", "org.kde.KGlobalAccel", method, parameters,
      G_VARIANT_TYPE(reply_type), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, error.out()));
  if (!reply) {
    return platform::fail(std::string("KDE's shortcut service did not answer ") + method + ": " +
                          (error ? error.message() : "no reply"));
  }
  return reply;
}

platform::Status KGlobalAccel::set_keys(std::string_view id, std::string_view title, int key,
                                        unsigned flags) {
  // Copied because a string_view need not end in a null byte, which the C string array below
  // requires.
  const std::string action(id);
  const std::string shown(title);
  const char* names[] = {component_.c_str(), action.c_str(), friendly_name_.c_str(), shown.c_str(),
                         nullptr};
  GVariantBuilder keys;
  g_variant_builder_init(&keys, G_VARIANT_TYPE("ai"));
  // Key 0 stands for no key: the array stays empty, which is how unbind takes the keys away.
  if (key != 0) g_variant_builder_add(&keys, "i", key);
  auto reply = call("setShortcut", g_variant_new("(^asaiu)", names, &keys, flags), "(ai)");
  if (!reply) return std::unexpected(reply.error());
  // Only a request for a real active key has an answer to compare; setting defaults or clearing
  // the keys is done once the call succeeds.
  if ((flags & kIsDefault) != 0 || key == 0) return {};
  // The keys the action has now: none when another action holds them.
  const VariantPtr given(g_variant_get_child_value(reply->get(), 0));
  gsize count = 0;
  const auto* codes =
      static_cast<const gint32*>(g_variant_get_fixed_array(given.get(), &count, sizeof(gint32)));
  // The call can succeed without granting the key, so the reply decides: asking for 80 and getting
  // [80] is success, getting [] is a refusal.
  for (gsize i = 0; i < count; ++i) {
    if (codes[i] == key) return {};
  }
  return platform::fail("KDE gives the combination to another shortcut");
}

platform::Status KGlobalAccel::bind(std::string_view id, std::string_view title,
                                    const std::string& accelerator,
                                    std::function<void(platform::KeyEvent)> handler) {
  // Translated before any call, so a combination without a code leaves nothing registered with
  // KDE.
  const auto key = kde_key_code(accelerator);
  if (!key) return platform::fail("\"" + accelerator + "\" has no key code KDE knows");
  const std::string action(id);
  const std::string shown(title);
  const char* names[] = {component_.c_str(), action.c_str(), friendly_name_.c_str(), shown.c_str(),
                         nullptr};
  auto registered = call("doRegister", g_variant_new("(^as)", names), "()");
  if (!registered) return std::unexpected(registered.error());
  const auto* known = find_shortcut_action(id);
  // An id missing from the table, or a default without a key code, falls back to 0 and so
  // registers an empty default.
  const auto fallback = known ? kde_key_code(known->default_accelerator) : std::nullopt;
  if (auto set = set_keys(id, title, fallback.value_or(0), kIsDefault); !set) return set;
  if (auto set = set_keys(id, title, *key, kSetPresent | kNoAutoloading); !set) return set;
  // Reached only when KDE granted the key. Binding an id again replaces its handler, while a
  // failed attempt leaves the earlier handler in the table.
  handlers_.insert_or_assign(action, std::move(handler));
  return {};
}

platform::Status KGlobalAccel::unbind(std::string_view id) {
  const auto found = handlers_.find(id);
  if (found == handlers_.end()) return platform::fail("\"" + std::string(id) + "\" is not bound");
  // Dropped before the D-Bus call, so even if that call fails a later press of this action runs
  // nothing.
  handlers_.erase(found);
  const auto* known = find_shortcut_action(id);
  return set_keys(id, known ? known->title : id, 0, kSetPresent | kNoAutoloading);
}

void KGlobalAccel::on_pressed(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                              const gchar*, GVariant* parameters, gpointer self) {
  auto& accel = *static_cast<KGlobalAccel*>(self);
  // g_variant_get needs a value that matches its format string, so a signal of another shape is
  // dropped first.
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssx)"))) return;
  const gchar* component = nullptr;
  const gchar* action = nullptr;
  gint64 timestamp = 0;
  // The & forms borrow the strings from parameters instead of copying them; they must not be kept
  // beyond this callback.
  g_variant_get(parameters, "(&s&sx)", &component, &action, &timestamp);
  // Different names can share one object path ("a-b" and "a.b" both become "a_b"), so the name in
  // the signal is compared too.
  if (accel.component_ != component) return;
  const auto found = accel.handlers_.find(std::string_view(action));
  if (found == accel.handlers_.end()) return;
  // Copied: the handler may rebind, which replaces the stored one.
  const auto handler = found->second;
  handler(platform::KeyEvent::press);
}

}  // namespace inkveil::gtk

/*
 * Drives the portal's two-step exchange: a method call starts a request, and its outcome arrives
 * later as a Response signal on an object path worked out beforehand. connect() probes the portal
 * with blocking calls; binding is asynchronous. bind_all() chains CreateSession into BindShortcuts
 * through request(), which parks each answer in pending_ under that path. on_signal() takes the
 * answer out when the Response comes, on_reply() when the call itself failed, so an answer runs at
 * most once. session_ decides which activations and key changes reach the listeners.
 */
#include "platform/gtk/portal_shortcuts.h"

#include "core/desktop_key_codes.h"

namespace inkveil::gtk {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kInterface = "org.freedesktop.portal.GlobalShortcuts";
constexpr int kProbeTimeoutMs = 3000;

// Blocks the caller for up to 3000 ms. A timeout, a D-Bus error and a reply of another type than
// reply_type all come back as null, with the error text dropped.
VariantPtr call_sync(GDBusConnection* bus, const char* interface, const char* method,
                     GVariant* parameters, const char* reply_type) {
  ErrorSlot error;
  return VariantPtr(g_dbus_connection_call_sync(bus, kPortal, kPath, interface, method, parameters,
                                                G_VARIANT_TYPE(reply_type), G_DBUS_CALL_FLAGS_NONE,
                                                kProbeTimeoutMs, nullptr, error.out()));
}

// ":1.42" → "1_42", as the portal names request objects.
std::string request_sender(GDBusConnection* bus) {
  std::string name = g_dbus_connection_get_unique_name(bus);
  if (name.starts_with(':')) name.erase(0, 1);
  // A D-Bus object path element may hold underscores but no dots.
  for (auto& c : name) {
    if (c == '.') c = '_';
  }
  return name;
}

}  // namespace

// User data of one asynchronous call: path is the pending_ key to give up on failure, and owner
// may dangle once the call was cancelled.
struct PortalShortcuts::Call {
  PortalShortcuts* owner;
  std::string path;
};

// Null or a value of another type gives an empty map, so a reply without shortcuts reads as
// nothing bound. An id listed twice keeps its last trigger.
PortalShortcuts::Bound portal_bound_shortcuts(GVariant* shortcuts) {
  PortalShortcuts::Bound bound;
  if (shortcuts == nullptr || !g_variant_is_of_type(shortcuts, G_VARIANT_TYPE("a(sa{sv})"))) {
    return bound;
  }
  GVariantIter iter;
  g_variant_iter_init(&iter, shortcuts);
  const gchar* id = nullptr;
  GVariant* properties = nullptr;
  while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &properties)) {
    // Each turn hands out a new reference to properties, while id and trigger only point into the
    // variants; the map copies both strings before this reference is dropped.
    const VariantPtr owned(properties);
    const gchar* trigger = nullptr;
    if (!g_variant_lookup(properties, "trigger_description", "&s", &trigger)) trigger = "";
    bound.insert_or_assign(id, trigger);
  }
  return bound;
}

// The version is read only to see whether the portal answers for this interface; the number is not
// used. A silent portal costs one timeout, since Register is then not tried.
std::unique_ptr<PortalShortcuts> PortalShortcuts::connect(GDBusConnection* bus,
                                                          const std::string& app_id) {
  if (bus == nullptr) return nullptr;
  const auto version = call_sync(bus, "org.freedesktop.DBus.Properties", "Get",
                                 g_variant_new("(ss)", kInterface, "version"), "(v)");
  if (!version) return nullptr;
  // Portals before the registry know the id some other way; an unknown method is no failure.
  (void)call_sync(bus, "org.freedesktop.host.portal.Registry", "Register",
                  g_variant_new("(s@a{sv})", app_id.c_str(), g_variant_new("a{sv}", nullptr)),
                  "()");
  return std::make_unique<PortalShortcuts>(Token{}, bus);
}

PortalShortcuts::PortalShortcuts(Token, GDBusConnection* bus)
    : bus_(retain(bus)), sender_(request_sender(bus)), cancellable_(adopt(g_cancellable_new())) {
  // No interface, signal or path filter: request paths differ from call to call, so on_signal()
  // sorts what comes. Subscribing before a request can be made keeps an early Response from being
  // missed.
  subscription_ = g_dbus_connection_signal_subscribe(bus_.get(), kPortal, nullptr, nullptr, nullptr,
                                                     nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                     &PortalShortcuts::on_signal, this, nullptr);
}

// Cancelling makes outstanding calls end in on_reply() with G_IO_ERROR_CANCELLED, and
// unsubscribing stops signals that carry this pointer. Answers still in pending_ are dropped
// without running.
PortalShortcuts::~PortalShortcuts() {
  g_cancellable_cancel(cancellable_.get());
  g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_);
  close_session();
}

void PortalShortcuts::close_session() {
  if (session_.empty()) return;
  // Sent without callback or cancellable, so it holds no pointer to this object and the
  // destructor's cancellation does not reach it.
  g_dbus_connection_call(bus_.get(), kPortal, session_.c_str(), "org.freedesktop.portal.Session",
                         "Close", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr,
                         nullptr);
  session_.clear();
}

void PortalShortcuts::request(const char* method, GVariant* parameters, const std::string& token,
                              std::function<void(platform::Result<GVariant*>)> answer) {
  // The Response may come before the call's reply: it is expected from the start.
  auto path = std::string(kPath) + "/request/" + sender_ + "/" + token;
  pending_.insert_or_assign(path, std::move(answer));
  // GLib holds the Call from release() until on_reply() takes it back.
  auto call = std::make_unique<Call>(Call{.owner = this, .path = std::move(path)});
  g_dbus_connection_call(bus_.get(), kPortal, kPath, kInterface, method, parameters,
                         G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(),
                         &PortalShortcuts::on_reply, call.release());
}

void PortalShortcuts::on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<Call> call(static_cast<Call*>(data));
  ErrorSlot error;
  const VariantPtr reply(
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error.out()));
  // The owner cancels only while being destroyed, so this test has to stay ahead of the
  // dereference of call->owner.
  if (error.is(G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  auto& self = *call->owner;
  if (reply) return;  // the Response tells the rest
  const auto found = self.pending_.find(call->path);
  if (found == self.pending_.end()) return;
  auto answer = std::move(found->second);
  self.pending_.erase(found);
  answer(platform::fail(std::string("the desktop portal refused: ") +
                        (error ? error.message() : "no reply")));
}

void PortalShortcuts::on_signal(GDBusConnection*, const gchar*, const gchar* path,
                                const gchar* interface, const gchar* signal, GVariant* parameters,
                                gpointer data) {
  auto& self = *static_cast<PortalShortcuts*>(data);
  const std::string_view name(signal);
  if (std::string_view(interface) == "org.freedesktop.portal.Request" && name == "Response") {
    const auto found = self.pending_.find(path);
    if (found == self.pending_.end() ||
        !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) {
      return;
    }
    // Taken out of the map before it runs: the CreateSession answer calls request(), which inserts
    // into pending_.
    auto answer = std::move(found->second);
    self.pending_.erase(found);
    guint32 code = 0;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &code, &results);
    const VariantPtr owned(results);
    if (code != 0) {
      answer(platform::fail(code == 1 ? "the user declined the shortcuts"
                                      : "the desktop portal could not bind the shortcuts"));
      return;
    }
    // results is borrowed: owned holds it just until the answer returns, so an answer must copy
    // what it keeps.
    answer(results);
    return;
  }
  if (std::string_view(interface) != kInterface) return;
  if (name == "Activated" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(osta{sv})"))) {
    const gchar* session = nullptr;
    const gchar* id = nullptr;
    g_variant_get(parameters, "(&o&st@a{sv})", &session, &id, nullptr, nullptr);
    // The subscription is not tied to a session, so activations for another handle are dropped
    // here. Before a session exists, session_ is empty and matches no object path.
    if (self.session_ == session && self.activated_) self.activated_(id);
  } else if (name == "ShortcutsChanged" &&
             g_variant_is_of_type(parameters, G_VARIANT_TYPE("(oa(sa{sv}))"))) {
    const gchar* session = nullptr;
    GVariant* shortcuts = nullptr;
    g_variant_get(parameters, "(&o@a(sa{sv}))", &session, &shortcuts);
    const VariantPtr owned(shortcuts);
    if (self.session_ == session && self.changed_) self.changed_(portal_bound_shortcuts(shortcuts));
  }
}

void PortalShortcuts::bind_all(std::vector<PortalShortcut> shortcuts,
                               std::function<void(platform::Result<Bound>)> done) {
  close_session();
  // One counter numbers sessions and requests alike. A first run gives inkveil_session_1,
  // inkveil_2 for CreateSession, then inkveil_3 for BindShortcuts. With sender 1_42 the first
  // Response is awaited on /org/freedesktop/portal/desktop/request/1_42/inkveil_2.
  const auto session_token = "inkveil_session_" + std::to_string(++next_token_);
  const auto create_token = "inkveil_" + std::to_string(++next_token_);
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&options, "{sv}", "handle_token",
                        g_variant_new_string(create_token.c_str()));
  g_variant_builder_add(&options, "{sv}", "session_handle_token",
                        g_variant_new_string(session_token.c_str()));
  // The answer waits in pending_ and is dropped with this object, which is why it may capture
  // this.
  request("CreateSession", g_variant_new("(a{sv})", &options), create_token,
          [this, shortcuts = std::move(shortcuts),
           done = std::move(done)](platform::Result<GVariant*> created) mutable {
            if (!created) return done(std::unexpected(created.error()));
            const gchar* handle = nullptr;
            // The handle is accepted as a plain string or an object path. It points into the
            // results, so session_ copies it.
            if (!g_variant_lookup(*created, "session_handle", "&s", &handle) &&
                !g_variant_lookup(*created, "session_handle", "&o", &handle)) {
              return done(platform::fail("the desktop portal made no shortcut session"));
            }
            session_ = handle;
            GVariantBuilder list;
            g_variant_builder_init(&list, G_VARIANT_TYPE("a(sa{sv})"));
            for (const auto& shortcut : shortcuts) {
              GVariantBuilder properties;
              g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
              g_variant_builder_add(&properties, "{sv}", "description",
                                    g_variant_new_string(shortcut.title.c_str()));
              // A shortcut whose accelerator gives no trigger is still listed, only without
              // preferred keys.
              if (const auto trigger = portal_trigger(shortcut.accelerator)) {
                g_variant_builder_add(&properties, "{sv}", "preferred_trigger",
                                      g_variant_new_string(trigger->c_str()));
              }
              g_variant_builder_add(&list, "(sa{sv})", shortcut.id.c_str(), &properties);
            }
            const auto bind_token = "inkveil_" + std::to_string(++next_token_);
            GVariantBuilder bind_options;
            g_variant_builder_init(&bind_options, G_VARIANT_TYPE("a{sv}"));
            g_variant_builder_add(&bind_options, "{sv}", "handle_token",
                                  g_variant_new_string(bind_token.c_str()));
            request("BindShortcuts",
                    g_variant_new("(oa(sa{sv})sa{sv})", session_.c_str(), &list, "", &bind_options),
                    bind_token, [done = std::move(done)](platform::Result<GVariant*> bound) {
                      if (!bound) return done(std::unexpected(bound.error()));
                      // Null when the entry is absent or has another type; that becomes an empty
                      // map, not an error.
                      const VariantPtr given(
                          g_variant_lookup_value(*bound, "shortcuts", G_VARIANT_TYPE("a(sa{sv})")));
                      done(portal_bound_shortcuts(given.get()));
                    });
          });
}

}  // namespace inkveil::gtk

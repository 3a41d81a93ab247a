// The desktop portal's global shortcuts, and the fall-back to KDE's service where the portal binds
// none, against fake services on a private bus.
#include "platform/gtk/portal_shortcuts.h"

#include <gtest/gtest.h>

#include <atomic>

#include "core/desktop_key_codes.h"
#include "core/shortcut_bindings.h"
#include "platform/gtk/wayland_keys.h"
#include "tests/unit/dbus/private_bus.h"

namespace inkveil {
namespace {

using testing::FakeService;
using testing::PrivateBus;

// Three interfaces share one object path, so a single fake serves them all. Properties.Get is
// declared here like an ordinary method and has its own branch in answer(), which is how the
// client's version query counts among the recorded calls.
constexpr const char* kPortalXml = R"xml(<node>
<interface name="org.freedesktop.portal.GlobalShortcuts">
  <method name="CreateSession"><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <method name="BindShortcuts"><arg type="o" direction="in"/><arg type="a(sa{sv})" direction="in"/>
    <arg type="s" direction="in"/><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <property name="version" type="u" access="read"/>
</interface>
<interface name="org.freedesktop.host.portal.Registry">
  <method name="Register"><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/></method>
</interface>
<interface name="org.freedesktop.DBus.Properties">
  <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
</interface>
</node>)xml";

// The session handle ties three places together: the answer to CreateSession, the first argument
// the test expects in BindShortcuts, and the Activated signal. They must carry the same path to
// belong to one session.
constexpr const char* kSession = "/org/freedesktop/portal/desktop/session/1_1/s";

// Binds what it is asked (binds_nothing: answers with no shortcut, as older desktops do).
class FakePortal {
 public:
  // The handler captures this, so the object must stay where it was built for as long as the
  // service can call it.
  FakePortal(const PrivateBus& bus, bool binds_nothing)
      : binds_nothing_(binds_nothing),
        service(bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                kPortalXml,
                [this](const std::string&, const std::string& method, GVariant* parameters,
                       const std::string& sender) { return answer(method, parameters, sender); }) {}

  // Sends the signal a desktop sends when the user presses a bound key: session, shortcut id, a
  // timestamp and empty options. The handler for it runs only once the test turns the main loop.
  void activate(const char* id) const {
    service.emit(
        "/org/freedesktop/portal/desktop", "org.freedesktop.portal.GlobalShortcuts", "Activated",
        g_variant_new("(ost@a{sv})", kSession, id, guint64{7}, g_variant_new("a{sv}", nullptr)));
  }

 private:
  // Get and Register are answered directly. The other two follow the portal's request pattern: the
  // method returns only the path of a request object, and the real result travels in a Response
  // signal on that path. Here the signal is emitted before the method returns, so a client has to
  // work out the path and listen on it before it calls.
  GVariant* answer(const std::string& method, GVariant* parameters, const std::string& sender) {
    if (method == "Get") return g_variant_new("(v)", g_variant_new_uint32(1));
    if (method == "Register") return g_variant_new("()");
    // Builds the path the portal specification prescribes from the caller's unique name: the
    // leading colon goes and dots become underscores. A sender ":1.5" with the token "t" gives
    // ".../request/1_5/t".
    std::string name = sender.substr(1);
    for (auto& c : name) c = c == '.' ? '_' : c;
    // The options are the only argument of CreateSession, but the fourth of BindShortcuts, after
    // the session, the shortcuts and the parent window.
    GVariant* options = g_variant_get_child_value(parameters, method == "CreateSession" ? 0 : 3);
    const gchar* token = nullptr;
    // With "&s" the token points into the options and is not a copy, so the request path has to be
    // put together before the options are released.
    g_variant_lookup(options, "handle_token", "&s", &token);
    const std::string request =
        "/org/freedesktop/portal/desktop/request/" + name + "/" + (token ? token : "");
    g_variant_unref(options);
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE("a{sv}"));
    if (method == "CreateSession") {
      g_variant_builder_add(&results, "{sv}", "session_handle", g_variant_new_string(kSession));
    } else {
      GVariantBuilder bound;
      g_variant_builder_init(&bound, G_VARIANT_TYPE("a(sa{sv})"));
      GVariant* asked = g_variant_get_child_value(parameters, 1);
      GVariantIter iter;
      g_variant_iter_init(&iter, asked);
      const gchar* id = nullptr;
      GVariant* properties = nullptr;
      // With binds_nothing_ the loop is not entered and the list stays empty, though the response
      // still reports success. In each round the id is borrowed from the list, while properties is
      // a new reference that the loop must release.
      while (!binds_nothing_ && g_variant_iter_next(&iter, "(&s@a{sv})", &id, &properties)) {
        const gchar* trigger = "";
        g_variant_lookup(properties, "preferred_trigger", "&s", &trigger);
        GVariantBuilder given;
        g_variant_builder_init(&given, G_VARIANT_TYPE("a{sv}"));
        // The description is made from the trigger asked for, "CTRL+SHIFT+d" giving "Press
        // CTRL+SHIFT+d", so the test can tell that the text shown comes from the portal's answer
        // and not from the client's own default.
        g_variant_builder_add(&given, "{sv}", "trigger_description",
                              g_variant_new_string((std::string("Press ") + trigger).c_str()));
        g_variant_builder_add(&bound, "(sa{sv})", id, &given);
        g_variant_unref(properties);
      }
      g_variant_unref(asked);
      g_variant_builder_add(&results, "{sv}", "shortcuts", g_variant_builder_end(&bound));
    }
    // The code 0 means the request succeeded. Adding &results closes the builder, so it cannot be
    // used again after this.
    service.emit(request, "org.freedesktop.portal.Request", "Response",
                 g_variant_new("(ua{sv})", 0U, &results));
    return g_variant_new("(o)", request.c_str());
  }

  // Declared before the service because members are built in this order: the flag is set before
  // the service that may call answer() exists.
  bool binds_nothing_;

 public:
  FakeService service;
};

// Holds one client connection and drops its reference at the end of the scope. Declared after the
// bus and before the keys, it goes after the keys that use it and before the bus it runs on.
struct Connection {
  explicit Connection(const PrivateBus& on) : bus(on.connect()) {}
  ~Connection() { g_object_unref(bus); }
  GDBusConnection* bus;
};

TEST(PortalShortcuts, BindsEveryIdWithItsPreferredKeysInOneSessionAndActsOnActivation) {
  PrivateBus bus;
  FakePortal portal(bus, false);
  Connection client(bus);
  std::vector<std::string> problems;
  gtk::WaylandKeys keys(client.bus, "app.inkveil.Inkveil",
                        [&](const std::string& line) { problems.push_back(line); });
  ASSERT_EQ(keys.service(), gtk::WaylandKeys::Service::portal);
  std::vector<std::string> fired;
  for (const auto& action : kShortcutActions) {
    ASSERT_TRUE(keys.bind(
        action.id, action.title, std::string(action.default_accelerator),
        [&fired, id = std::string(action.id)](platform::KeyEvent) { fired.push_back(id); }));
  }
  // Each bind() above returned before the portal's answer was in. The bound list fills only when
  // the Response signal is handled, which needs the loop to run.
  ASSERT_TRUE(PrivateBus::run_until([&] { return !keys.portal_bound().empty(); }));
  EXPECT_EQ(keys.portal_bound().size(), kShortcutActions.size());
  EXPECT_EQ(keys.portal_bound().at("toggle-overlay"), "Press CTRL+SHIFT+d");
  const auto calls = portal.service.calls();
  // The exact count shows that all actions went out in a single BindShortcuts; one bind for each
  // action would give more calls. The checks below rely on the order too, with Register at index 1
  // and the bind at index 3.
  ASSERT_EQ(calls.size(), 4U) << "registered, asked the version, one session, one bind";
  EXPECT_EQ(calls[1], "Register('app.inkveil.Inkveil', {})");
  EXPECT_TRUE(calls[3].starts_with("BindShortcuts('" + std::string(kSession) + "'")) << calls[3];
  // The action's title is sent as the description, and its accelerator is rewritten into the
  // portal's notation, with plus signs instead of angle brackets.
  EXPECT_NE(calls[3].find("('pass-through', {'description': <'Pass clicks through'>, "
                          "'preferred_trigger': <'CTRL+SHIFT+g'>})"),
            std::string::npos)
      << calls[3];

  portal.activate("pass-through");
  ASSERT_TRUE(PrivateBus::run_until([&] { return !fired.empty(); }));
  EXPECT_EQ(fired, std::vector<std::string>{"pass-through"});
  EXPECT_TRUE(problems.empty());
}

TEST(PortalShortcuts, APortalThatBindsNothingGivesWayToKdesService) {
  PrivateBus bus;
  FakePortal portal(bus, true);
  constexpr const char* kKdeXml = R"(<node><interface name="org.kde.KGlobalAccel">
    <method name="doRegister"><arg type="as" direction="in"/></method>
    <method name="setShortcut"><arg type="as" direction="in"/><arg type="ai" direction="in"/>
      <arg type="u" direction="in"/><arg type="ai" direction="out"/></method>
    </interface></node>)";
  // For setShortcut the fake returns the key list it was given, which tells the client that it got
  // exactly the keys it asked for.
  FakeService kde(bus, "org.kde.kglobalaccel", "/kglobalaccel", kKdeXml,
                  [](const std::string&, const std::string& method, GVariant* parameters,
                     const std::string&) -> GVariant* {
                    if (method == "doRegister") return g_variant_new("()");
                    return g_variant_new("(@ai)", g_variant_get_child_value(parameters, 1));
                  });
  Connection client(bus);
  gtk::WaylandKeys keys(client.bus, "app.inkveil.Inkveil", [](const std::string&) {});
  // The portal is present and answers, so it is chosen first. That it binds nothing shows only in
  // its response, after the actions below have been handed over.
  ASSERT_EQ(keys.service(), gtk::WaylandKeys::Service::portal);
  for (const auto& action : kShortcutActions) {
    ASSERT_TRUE(keys.bind(action.id, action.title, std::string(action.default_accelerator),
                          [](platform::KeyEvent) {}));
  }
  // The switch happens inside the loop, and the actions bound earlier are handed on to KDE without
  // the test binding them again.
  ASSERT_TRUE(PrivateBus::run_until(
      [&] { return keys.service() == gtk::WaylandKeys::Service::kglobalaccel; }));
  const auto calls = kde.calls();
  // KDE gets three calls for each action, where the portal took all of them in one.
  ASSERT_EQ(calls.size(), 3 * kShortcutActions.size());
  for (const auto& action : kShortcutActions) {
    const auto set = "setShortcut(['inkveil', '" + std::string(action.id) + "', 'Inkveil', '" +
                     std::string(action.title) + "'], [" +
                     std::to_string(*kde_key_code(action.default_accelerator)) + "], 6)";
    // Looks for the call anywhere in the list, so the order in which the actions are handed on is
    // left open.
    EXPECT_NE(std::ranges::find(calls, set), calls.end()) << set;
  }
  // From now on a rebinding goes to KDE at once.
  ASSERT_TRUE(keys.unbind("toggle-overlay"));
  // Unbinding sends the same action with an empty key list. It is already the last call when
  // unbind() returns, with no loop run in between.
  EXPECT_EQ(kde.calls().back(),
            "setShortcut(['inkveil', 'toggle-overlay', 'Inkveil', 'Show/Hide'], [], 6)");
}

}  // namespace
}  // namespace inkveil

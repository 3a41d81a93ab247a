// KDE's shortcut service as the app uses it, against a fake org.kde.kglobalaccel on a private bus.
#include "platform/gtk/kglobalaccel.h"

#include <gtest/gtest.h>

#include <set>

#include "core/desktop_key_codes.h"
#include "core/shortcut_bindings.h"
#include "tests/unit/dbus/private_bus.h"

namespace inkveil {
namespace {

using testing::FakeService;
using testing::PrivateBus;

// Modifier bits are ORed with the key's code: <Control><Shift>d is 0x04000000 | 0x02000000 | 0x44
// = 0x06000044.
constexpr int kCtrl = 0x04000000;
constexpr int kShift = 0x02000000;
constexpr int kAlt = 0x08000000;

// Both spellings come from one accelerator. The KDE code takes a letter in upper case and the
// portal in lower case, whichever way it was written, and <Primary> counts as Control. An empty
// text, modifiers without a key and an unknown key name give no value in either form.
TEST(DesktopKeyCodes, SpellTheCombinationAsEachServiceWantsIt) {
  struct Case {
    const char* accelerator;
    std::optional<int> kde;
    std::optional<std::string> portal;
  };
  const Case cases[] = {
      {"<Control><Shift>d", kCtrl | kShift | 'D', "CTRL+SHIFT+d"},
      {"<Primary><shift>D", kCtrl | kShift | 'D', "CTRL+SHIFT+d"},
      {"<Control><Shift>slash", kCtrl | kShift | '/', "CTRL+SHIFT+slash"},
      {"<Control><Alt>7", kCtrl | kAlt | '7', "CTRL+ALT+7"},
      {"F5", 0x01000034, "F5"},
      {"<Super>Page_Up", 0x10000000 | 0x01000016, "LOGO+Page_Up"},
      {"", std::nullopt, std::nullopt},
      {"<Control>", std::nullopt, std::nullopt},
      {"<Control>nosuchkey", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kde_key_code(c.accelerator), c.kde) << c.accelerator;
    EXPECT_EQ(portal_trigger(c.accelerator), c.portal) << c.accelerator;
  }
  // Every default of the table has a code: none is lost on KDE.
  for (const auto& action : kShortcutActions) {
    EXPECT_TRUE(kde_key_code(action.default_accelerator)) << action.id;
    EXPECT_TRUE(portal_trigger(action.default_accelerator)) << action.id;
  }
}

// These signatures fix what answer receives and must return: for setShortcut the keys are argument
// 1, the flags argument 2, and the reply is a list of integers.
constexpr const char* kXml = R"(<node><interface name="org.kde.KGlobalAccel">
  <method name="doRegister"><arg type="as" direction="in"/></method>
  <method name="setShortcut"><arg type="as" direction="in"/><arg type="ai" direction="in"/>
    <arg type="u" direction="in"/><arg type="ai" direction="out"/></method>
</interface></node>)";

// Gives every key asked for, except those another action holds.
struct FakeKGlobalAccel {
  // The handler captures this, so the object must stay where it was built. taken_ is declared
  // before service and is therefore ready before the first call can arrive.
  explicit FakeKGlobalAccel(const PrivateBus& bus, std::set<int> taken = {})
      : taken_(std::move(taken)),
        service(bus, "org.kde.kglobalaccel", "/kglobalaccel", kXml,
                [this](const std::string&, const std::string& method, GVariant* parameters,
                       const std::string&) { return answer(method, parameters); }) {}

  // With bit 1 of the flags set, as in the call that records defaults, every key is granted, even
  // a taken one. With flags 6 that bit is clear and taken keys are left out, so asking for a
  // single taken key returns an empty list, which is how a refusal looks to the client.
  GVariant* answer(const std::string& method, GVariant* parameters) const {
    if (method == "doRegister") return g_variant_new("()");
    GVariant* keys = g_variant_get_child_value(parameters, 1);
    guint32 flags = 0;
    g_variant_get_child(parameters, 2, "u", &flags);
    GVariantBuilder given;
    g_variant_builder_init(&given, G_VARIANT_TYPE("ai"));
    gsize count = 0;
    const auto* codes =
        static_cast<const gint32*>(g_variant_get_fixed_array(keys, &count, sizeof(gint32)));
    for (gsize i = 0; i < count; ++i) {
      if ((flags & 1U) != 0 || !taken_.contains(codes[i]))
        g_variant_builder_add(&given, "i", codes[i]);
    }
    // codes points into keys, so the reference is dropped after the loop has read it.
    g_variant_unref(keys);
    return g_variant_new("(ai)", &given);
  }

  // The object path is made from the component name, so a press can be sent for another
  // application too. The gint64 is spelled out because g_variant_new reads its arguments by the
  // format, and x takes 64 bits.
  void press(const char* component, const char* action) const {
    service.emit(gtk::kglobalaccel_component_path(component), "org.kde.kglobalaccel.Component",
                 "globalShortcutPressed", g_variant_new("(ssx)", component, action, gint64{42}));
  }

  std::set<int> taken_;
  FakeService service;
};

// Holds a client connection for one scope and releases it at the end. The tests declare it before
// accel, so accel is destroyed while the connection still exists.
struct Connection {
  explicit Connection(const PrivateBus& on) : bus(on.connect()) {}
  ~Connection() { g_object_unref(bus); }
  GDBusConnection* bus;
};

TEST(KGlobalAccel, EveryShortcutIdIsRegisteredWithItsDefaultAndItsKeys) {
  PrivateBus bus;
  FakeKGlobalAccel fake(bus);
  Connection client(bus);
  auto accel = gtk::KGlobalAccel::connect(client.bus, "inkveil", "Inkveil");
  ASSERT_TRUE(accel);

  ShortcutBindings bindings = default_shortcut_bindings();
  // One binding differs from its default, so the test can tell the default keys from the keys in
  // use.
  bindings["toggle-overlay"] = "<Control><Alt>o";
  for (const auto& action : kShortcutActions) {
    ASSERT_TRUE(accel->bind(action.id, action.title, bindings[std::string(action.id)],
                            [](platform::KeyEvent) {}))
        << action.id;
  }
  const auto calls = fake.service.calls();
  // Each bind makes three calls in a fixed order: doRegister, setShortcut with the default keys
  // and flags 1, then setShortcut with the current keys and flags 6. Action i therefore owns calls
  // 3 * i to 3 * i + 2.
  ASSERT_EQ(calls.size(), 3 * kShortcutActions.size());
  for (std::size_t i = 0; i < kShortcutActions.size(); ++i) {
    const auto& action = kShortcutActions[i];
    const std::string names = "['inkveil', '" + std::string(action.id) + "', 'Inkveil', '" +
                              std::string(action.title) + "']";
    // Dereferenced without a check; the key code test above asserts that every default has a code.
    const auto code = [](std::string_view a) { return std::to_string(*kde_key_code(a)); };
    // The comma before the closing bracket is how GVariant prints a tuple of one element.
    EXPECT_EQ(calls[3 * i], "doRegister(" + names + ",)");
    EXPECT_EQ(calls[3 * i + 1],
              "setShortcut(" + names + ", [" + code(action.default_accelerator) + "], 1)");
    EXPECT_EQ(calls[3 * i + 2],
              "setShortcut(" + names + ", [" + code(bindings[std::string(action.id)]) + "], 6)");
  }
}

TEST(KGlobalAccel, APressReachesOnlyItsActionAndAnUnboundOneNoLonger) {
  PrivateBus bus;
  FakeKGlobalAccel fake(bus);
  Connection client(bus);
  auto accel = gtk::KGlobalAccel::connect(client.bus, "inkveil", "Inkveil");
  ASSERT_TRUE(accel);
  std::vector<std::string> fired;
  for (const char* id : {"toggle-overlay", "pass-through"}) {
    const auto* action = find_shortcut_action(id);
    // id is captured by value because the loop variable changes, while fired outlives both
    // callbacks and is shared by reference.
    ASSERT_TRUE(accel->bind(id, action->title, std::string(action->default_accelerator),
                            [&fired, id](platform::KeyEvent event) {
                              EXPECT_EQ(event, platform::KeyEvent::press);
                              fired.push_back(id);
                            }));
  }
  // The press that must be ignored goes out first. Once the later one has arrived, a wrongly
  // delivered first press would be in the list as well, so no waiting for silence is needed.
  fake.press("other-app", "toggle-overlay");
  fake.press("inkveil", "pass-through");
  ASSERT_TRUE(PrivateBus::run_until([&] { return !fired.empty(); }));
  EXPECT_EQ(fired, std::vector<std::string>{"pass-through"});

  ASSERT_TRUE(accel->unbind("pass-through"));
  // Unbinding sends an empty key list with flags 6, the same call that sets the current keys.
  EXPECT_EQ(fake.service.calls().back(),
            "setShortcut(['inkveil', 'pass-through', 'Inkveil', 'Pass clicks through'], [], "
            "6)");
  // The same order again: the unbound action is pressed before the bound one, and would come
  // second in the list if it still fired.
  fake.press("inkveil", "pass-through");
  fake.press("inkveil", "toggle-overlay");
  ASSERT_TRUE(PrivateBus::run_until([&] { return fired.size() == 2; }));
  EXPECT_EQ(fired, (std::vector<std::string>{"pass-through", "toggle-overlay"}));
  EXPECT_FALSE(accel->unbind("pass-through"));
}

TEST(KGlobalAccel, KeysKdeGivesToAnotherActionAreRefusedAndNoServiceMeansNone) {
  PrivateBus bus;
  {
    // Nothing owns the service name on the bus yet, so connect must fail instead of returning an
    // object that cannot work.
    Connection client(bus);
    EXPECT_FALSE(gtk::KGlobalAccel::connect(client.bus, "inkveil", "Inkveil"));
  }
  // The combination is held by another action from the start, so the fake answers the flags 6 call
  // with no keys and bind has to report that as an error.
  FakeKGlobalAccel fake(bus, {*kde_key_code("<Control><Shift>m")});
  Connection client(bus);
  auto accel = gtk::KGlobalAccel::connect(client.bus, "inkveil", "Inkveil");
  ASSERT_TRUE(accel);
  bool fired = false;
  const auto refused = accel->bind("next-monitor", "Move to next monitor", "<Control><Shift>m",
                                   [&](platform::KeyEvent) { fired = true; });
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "KDE gives the combination to another shortcut");
  // A refused bind leaves nothing behind: there is nothing to unbind, and the same id can be bound
  // again with free keys.
  EXPECT_FALSE(accel->unbind("next-monitor"));
  EXPECT_TRUE(accel->bind("next-monitor", "Move to next monitor", "<Control><Alt>m",
                          [&](platform::KeyEvent) { fired = true; }));
  fake.press("inkveil", "next-monitor");
  EXPECT_TRUE(PrivateBus::run_until([&] { return fired; }));
}

}  // namespace
}  // namespace inkveil

// Lambdas on GObject signals: typed arguments, the handler's value back to the emitter, and the
// lambda freed exactly when its handler goes, whichever side goes first.
#include "platform/gtk/signal_connection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace inkveil::gtk {
namespace {

// A plain object type with two signals of its own:
//   "poke" (gint, const gchar*) -> gboolean, stopping at the first handler that returns TRUE
//   "ping" () -> void
GType emitter_type() {
  static const GType type = [] {
    const GType registered =
        g_type_register_static_simple(G_TYPE_OBJECT, "InkveilTestEmitter", sizeof(GObjectClass),
                                      nullptr, sizeof(GObject), nullptr, GTypeFlags{});
    g_signal_new("poke", registered, G_SIGNAL_RUN_LAST, 0, &g_signal_accumulator_true_handled,
                 nullptr, nullptr, G_TYPE_BOOLEAN, 2, G_TYPE_INT, G_TYPE_STRING);
    g_signal_new("ping", registered, G_SIGNAL_RUN_LAST, 0, nullptr, nullptr, nullptr, G_TYPE_NONE,
                 0);
    return registered;
  }();
  return type;
}

struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using Emitter = std::unique_ptr<GObject, Unref>;
Emitter make_emitter() {
  return Emitter(static_cast<GObject*>(g_object_new(emitter_type(), nullptr)));
}

gboolean poke(GObject* emitter, int number, const char* text) {
  gboolean handled = FALSE;
  g_signal_emit_by_name(emitter, "poke", number, text, &handled);
  return handled;
}

// Counts its live copies: tells when GLib freed the lambda that holds it.
struct Tracker {
  std::shared_ptr<int> alive = std::make_shared<int>(0);
  [[nodiscard]] long copies() const { return alive.use_count() - 1; }
};

TEST(SignalConnection, HandlerGetsTypedArgumentsAndAnswersTheEmitter) {
  const auto emitter = make_emitter();
  GObject* seen_instance = nullptr;
  int seen_number = 0;
  std::string seen_text;
  const auto connection =
      connect(emitter.get(), "poke", [&](GObject* instance, gint number, const gchar* text) {
        seen_instance = instance;
        seen_number = number;
        seen_text = text;
        return number > 0 ? TRUE : FALSE;
      });
  ASSERT_TRUE(connection.connected());

  EXPECT_TRUE(poke(emitter.get(), 7, "seven"));
  EXPECT_EQ(seen_instance, emitter.get());
  EXPECT_EQ(seen_number, 7);
  EXPECT_EQ(seen_text, "seven");
  EXPECT_FALSE(poke(emitter.get(), -1, "minus"));
  EXPECT_EQ(seen_text, "minus");
}

TEST(SignalConnection, DestroyingTheConnectionDisconnectsAndFreesTheLambda) {
  const auto emitter = make_emitter();
  const Tracker tracker;
  int calls = 0;
  {
    const auto connection =
        connect(emitter.get(), "ping", [&calls, held = tracker.alive](GObject*) { ++calls; });
    g_signal_emit_by_name(emitter.get(), "ping");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tracker.copies(), 1);
  }
  EXPECT_EQ(tracker.copies(), 0);
  g_signal_emit_by_name(emitter.get(), "ping");
  EXPECT_EQ(calls, 1);
}

TEST(SignalConnection, InstanceGoingFirstFreesTheLambdaAndLeavesNothingToDisconnect) {
  auto emitter = make_emitter();
  const Tracker tracker;
  auto connection = connect(emitter.get(), "ping", [held = tracker.alive](GObject*) {});
  emitter.reset();
  EXPECT_EQ(tracker.copies(), 0);
  EXPECT_FALSE(connection.connected());
  connection.disconnect();  // the instance is finalized: must not touch it
}

TEST(SignalConnection, MovedConnectionKeepsTheHandlerUntilItsNewOwnerGoes) {
  const auto emitter = make_emitter();
  int calls = 0;
  SignalConnection kept;
  {
    auto first = connect(emitter.get(), "ping", [&calls](GObject*) { ++calls; });
    kept = std::move(first);
  }
  g_signal_emit_by_name(emitter.get(), "ping");
  EXPECT_EQ(calls, 1);
  // Assigning over a live connection lets go of the old handler.
  kept = connect(emitter.get(), "ping", [&calls](GObject*) { calls += 10; });
  g_signal_emit_by_name(emitter.get(), "ping");
  EXPECT_EQ(calls, 11);
}

TEST(SignalConnection, HandlerMayDisconnectItselfWhileRunning) {
  const auto emitter = make_emitter();
  const Tracker tracker;
  int calls = 0;
  long copies_after_disconnect = 0;
  SignalConnection connection;
  connection = connect(emitter.get(), "ping", [&, held = tracker.alive](GObject*) {
    connection.disconnect();
    // The lambda and its captures are still there until it returns.
    ++calls;
    copies_after_disconnect = tracker.copies();
  });
  g_signal_emit_by_name(emitter.get(), "ping");
  g_signal_emit_by_name(emitter.get(), "ping");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(copies_after_disconnect, 1);
  EXPECT_EQ(tracker.copies(), 0);
  EXPECT_FALSE(connection.connected());
}

TEST(SignalConnection, AttachedHandlerLivesAsLongAsTheInstance) {
  auto emitter = make_emitter();
  const Tracker tracker;
  int calls = 0;
  ASSERT_TRUE(attach(emitter.get(), "ping", [&calls, held = tracker.alive](GObject*) { ++calls; }));
  g_signal_emit_by_name(emitter.get(), "ping");
  g_signal_emit_by_name(emitter.get(), "ping");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(tracker.copies(), 1);
  emitter.reset();
  EXPECT_EQ(tracker.copies(), 0);
}

// A handler that does not fit the signal would read its captures from a wrong argument.
TEST(SignalConnection, RefusesHandlersThatDoNotFitTheSignal) {
  const auto emitter = make_emitter();
  const Tracker tracker;
  // Criticals are expected here; the default handler would only print them.
  const guint quiet = g_log_set_handler(
      "GLib-GObject", G_LOG_LEVEL_CRITICAL,
      [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
  const guint quiet_default = g_log_set_handler(
      nullptr, G_LOG_LEVEL_CRITICAL, [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {},
      nullptr);
  const auto too_few = connect(emitter.get(), "poke",
                               [held = tracker.alive](GObject*, gint) -> gboolean { return TRUE; });
  const auto no_value =
      connect(emitter.get(), "poke", [held = tracker.alive](GObject*, gint, const gchar*) {});
  const auto value_for_void =
      connect(emitter.get(), "ping", [held = tracker.alive](GObject*) -> gboolean { return TRUE; });
  const auto unknown =
      connect(emitter.get(), "no-such-signal", [held = tracker.alive](GObject*) {});
  g_log_remove_handler(nullptr, quiet_default);
  g_log_remove_handler("GLib-GObject", quiet);

  for (const auto* refused : {&too_few, &no_value, &value_for_void, &unknown}) {
    EXPECT_FALSE(refused->connected());
  }
  EXPECT_EQ(tracker.copies(), 0);
  EXPECT_FALSE(poke(emitter.get(), 1, "one"));
}

}  // namespace
}  // namespace inkveil::gtk

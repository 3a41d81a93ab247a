// GObject signal handlers as lambdas: the lambda's parameters are the signal's C parameters
// (the emitting instance first, no user data), so no static trampoline casts a gpointer back.
//
//   signals_.push_back(connect(window, "focus-in-event",
//                              [this](GtkWidget*, GdkEvent*) -> gboolean { ... }));
//
// connect refuses (with a critical, and an empty connection) a lambda whose number of parameters
// or whether it returns a value differs from the signal's, which would otherwise read its
// captures from a wrong argument.
#pragma once

#include <glib-object.h>

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/gtk/user_data.h"

namespace inkveil::gtk {

// One connected handler; destroying it disconnects the handler and frees the lambda. It holds
// only a weak reference: after the instance is gone there is nothing left to disconnect.
class SignalConnection {
 public:
  SignalConnection() = default;
  SignalConnection(gpointer instance, gulong id);
  ~SignalConnection() { disconnect(); }
  SignalConnection(SignalConnection&& other) noexcept;
  SignalConnection& operator=(SignalConnection&& other) noexcept;
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;

  // Safe from inside the handler itself: GLib keeps the running lambda until it returns.
  void disconnect();
  [[nodiscard]] bool connected() const;

 private:
  struct WeakRefClear {
    void operator()(GWeakRef* ref) const;
  };
  std::unique_ptr<GWeakRef, WeakRefClear> instance_;
  gulong id_ = 0;
};

namespace signal_detail {

template <class Method>
struct Signature;

template <class F, class R, class... Args>
struct Thunk {
  static R call(Args... args, gpointer data) { return (*static_cast<F*>(data))(args...); }
};

template <class R, class... Args>
struct Parts {
  static_assert(!std::is_same_v<R, bool>, "a signal handler returns gboolean, not bool");
  static_assert((std::is_scalar_v<Args> && ...), "signal parameters are C values or pointers");
  static_assert(sizeof...(Args) >= 1, "the first parameter is the emitting instance");
  static constexpr std::size_t arity = sizeof...(Args);
  static constexpr bool returns_value = !std::is_void_v<R>;
  template <class F>
  static GCallback thunk() {
    return reinterpret_cast<GCallback>(&Thunk<F, R, Args...>::call);
  }
};

template <class C, class R, class... Args>
struct Signature<R (C::*)(Args...) const> : Parts<R, Args...> {};
template <class C, class R, class... Args>
struct Signature<R (C::*)(Args...)> : Parts<R, Args...> {};
// A lambda's call operator, or a plain function.
template <class F>
struct HandlerOf : Signature<decltype(&F::operator())> {};
template <class R, class... Args>
struct HandlerOf<R (*)(Args...)> : Parts<R, Args...> {};

// 0 when the signal is unknown or does not fit the handler; data stays the caller's then.
gulong connect_checked(gpointer instance, const char* signal, GCallback callback, gpointer data,
                       GClosureNotify free_data, std::size_t arity, bool returns_value);

template <class F>
gulong connect_owned(gpointer instance, const char* signal, F&& handler) {
  using Handler = std::decay_t<F>;
  using S = HandlerOf<Handler>;
  auto owned = std::make_unique<Handler>(std::forward<F>(handler));
  const gulong id = connect_checked(
      instance, signal, S::template thunk<Handler>(), owned.get(),
      [](gpointer data, GClosure*) { drop_user_data<Handler>(data); }, S::arity, S::returns_value);
  // From here GLib owns the lambda and frees it when the handler goes.
  if (id != 0) (void)give_user_data(std::move(owned));
  return id;
}

}  // namespace signal_detail

// Connects handler to the detailed signal ("name" or "name::detail") for as long as the returned
// connection lives.
template <class F>
[[nodiscard]] SignalConnection connect(gpointer instance, const char* signal, F&& handler) {
  const gulong id = signal_detail::connect_owned(instance, signal, std::forward<F>(handler));
  return id != 0 ? SignalConnection(instance, id) : SignalConnection();
}

// For a handler that belongs to the instance: it lives, with whatever it captured, until the
// instance is finalized.
template <class F>
bool attach(gpointer instance, const char* signal, F&& handler) {
  return signal_detail::connect_owned(instance, signal, std::forward<F>(handler)) != 0;
}

}  // namespace inkveil::gtk

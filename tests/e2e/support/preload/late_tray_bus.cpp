// Preloaded into the app by a test: the tray library's own session-bus connection arrives late,
// after it has already seen the StatusNotifierWatcher's name. On a loaded machine that order
// happens by chance; here it happens every time.
#include <dlfcn.h>
#include <gio/gio.h>

#include <cstring>
#include <memory>

namespace {

constexpr guint kDelayMs = 800;

struct Delayed {
  GAsyncReadyCallback callback;
  gpointer data;
  GObject* source = nullptr;
  GAsyncResult* result = nullptr;
};

gboolean deliver(gpointer raw) {
  const std::unique_ptr<Delayed> delayed(static_cast<Delayed*>(raw));
  delayed->callback(delayed->source, delayed->result, delayed->data);
  g_object_unref(delayed->result);
  return G_SOURCE_REMOVE;
}

void hold(GObject* source, GAsyncResult* result, gpointer raw) {
  auto* delayed = static_cast<Delayed*>(raw);
  delayed->source = source;
  delayed->result = G_ASYNC_RESULT(g_object_ref(result));
  g_timeout_add(kDelayMs, &deliver, delayed);
}

bool called_from_tray_library(const void* caller) {
  Dl_info info{};
  return dladdr(caller, &info) != 0 && info.dli_fname != nullptr &&
         std::strstr(info.dli_fname, "appindicator") != nullptr;
}

}  // namespace

extern "C" void g_bus_get(GBusType type, GCancellable* cancellable, GAsyncReadyCallback callback,
                          gpointer data) {
  using Real = void (*)(GBusType, GCancellable*, GAsyncReadyCallback, gpointer);
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "g_bus_get"));
  if (called_from_tray_library(__builtin_return_address(0))) {
    auto delayed = std::make_unique<Delayed>(Delayed{.callback = callback, .data = data});
    real(type, cancellable, &hold, delayed.release());  // back in deliver()
    return;
  }
  real(type, cancellable, callback, data);
}

// Ownership of heap objects handed to C callbacks as user data, without bare new and delete.
#pragma once

#include <glib.h>

#include <memory>

namespace inkveil::gtk {

// The callee owns the object from here until take_user_data or drop_user_data.
template <class T>
gpointer give_user_data(std::unique_ptr<T> object) {
  return object.release();
}

template <class T>
std::unique_ptr<T> take_user_data(gpointer data) {
  return std::unique_ptr<T>(static_cast<T*>(data));
}

// A GDestroyNotify.
template <class T>
void drop_user_data(gpointer data) {
  take_user_data<T>(data);
}

}  // namespace inkveil::gtk

// A modal question with two answers, answered asynchronously through "response".
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <vector>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/signal_connection.h"
#include "platform/shell.h"

namespace inkveil::gtk {

class QuestionDialog {
 public:
  // finished runs once the dialog is gone (answered, closed or destroyed with its parent);
  // the owner may delete the dialog from it.
  QuestionDialog(const platform::DialogRequest& request, GtkWindow* parent,
                 std::function<void(bool)> answer, std::function<void(QuestionDialog*)> finished);
  ~QuestionDialog();
  QuestionDialog(const QuestionDialog&) = delete;
  QuestionDialog& operator=(const QuestionDialog&) = delete;

 private:
  void destroyed();
  void deliver(bool accepted);

  std::function<void(bool)> answer_;
  std::function<void(QuestionDialog*)> finished_;
  ToplevelPtr dialog_;
  std::vector<SignalConnection> signals_;
};

}  // namespace inkveil::gtk

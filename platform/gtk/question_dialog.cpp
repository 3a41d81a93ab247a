/*
 * Shows the question as a GTK message dialog and reports the choice once. A button or the close
 * control raises "response", whose handler delivers the answer and destroys the dialog; the
 * "destroy" handler then calls finished. A parent destroyed first leads straight to "destroy",
 * which answers false.
 */
#include "platform/gtk/question_dialog.h"

#include <string_view>
#include <utility>

namespace inkveil::gtk {
namespace {

GtkMessageType message_type(std::string_view kind) {
  if (kind == "warning") return GTK_MESSAGE_WARNING;
  if (kind == "error") return GTK_MESSAGE_ERROR;
  return GTK_MESSAGE_INFO;
}

}  // namespace

QuestionDialog::QuestionDialog(const platform::DialogRequest& request, GtkWindow* parent,
                               std::function<void(bool)> answer,
                               std::function<void(QuestionDialog*)> finished)
    : answer_(std::move(answer)), finished_(std::move(finished)) {
  // The message goes in through "%s", so percent signs in it are shown as they are.
  dialog_.reset(gtk_message_dialog_new(
      parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      message_type(request.kind), GTK_BUTTONS_NONE, "%s", request.message.c_str()));
  GtkDialog* dialog = GTK_DIALOG(dialog_.get());
  gtk_dialog_add_button(dialog, request.reject_label.c_str(), GTK_RESPONSE_REJECT);
  gtk_dialog_add_button(dialog, request.accept_label.c_str(), GTK_RESPONSE_ACCEPT);
  gtk_dialog_set_default_response(dialog, GTK_RESPONSE_ACCEPT);
  gtk_window_set_title(GTK_WINDOW(dialog), request.title.c_str());
  // The overlay is kept above: a dialog that is not would open behind it.
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_role(GTK_WINDOW(dialog), "dialog");
  signals_.push_back(connect(dialog, "response", [this](GtkDialog*, gint response) {
    deliver(response == GTK_RESPONSE_ACCEPT);
    // destroyed() finishes; the owner may delete the object there, so nothing touches it after.
    gtk_widget_destroy(dialog_.get());
  }));
  signals_.push_back(connect(dialog, "destroy", [this](GtkWidget*) { destroyed(); }));
  gtk_window_present(GTK_WINDOW(dialog));
}

// Disconnects first, so the dialog going away with this object runs neither answer nor finished.
QuestionDialog::~QuestionDialog() { signals_.clear(); }

void QuestionDialog::deliver(bool accepted) {
  if (!answer_) return;
  // Emptied before the call, so destroyed() cannot answer again with false.
  auto answer = std::exchange(answer_, nullptr);
  answer(accepted);
}

void QuestionDialog::destroyed() {
  signals_.clear();
  (void)dialog_.release();
  deliver(false);
  // A copy, since finished may delete this object and finished_ with it.
  const auto finished = finished_;
  finished(this);
}

}  // namespace inkveil::gtk

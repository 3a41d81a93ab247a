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
  g_signal_connect(dialog, "response", G_CALLBACK(&QuestionDialog::on_response), this);
  g_signal_connect(dialog, "destroy", G_CALLBACK(&QuestionDialog::on_destroy), this);
  gtk_window_present(GTK_WINDOW(dialog));
}

QuestionDialog::~QuestionDialog() {
  if (dialog_) g_signal_handlers_disconnect_by_data(dialog_.get(), this);
}

void QuestionDialog::deliver(bool accepted) {
  if (!answer_) return;
  auto answer = std::exchange(answer_, nullptr);
  answer(accepted);
}

void QuestionDialog::on_response(GtkDialog*, gint response, gpointer self) {
  auto* dialog = static_cast<QuestionDialog*>(self);
  dialog->deliver(response == GTK_RESPONSE_ACCEPT);
  // on_destroy finishes; the owner may delete the object there, so nothing touches it after.
  gtk_widget_destroy(dialog->dialog_.get());
}

void QuestionDialog::on_destroy(GtkWidget* widget, gpointer self) {
  auto* dialog = static_cast<QuestionDialog*>(self);
  g_signal_handlers_disconnect_by_data(widget, dialog);
  (void)dialog->dialog_.release();
  dialog->deliver(false);
  const auto finished = dialog->finished_;
  finished(dialog);
}

}  // namespace inkveil::gtk

#include "platform/gtk/save_chooser.h"

#include <memory>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/signal_connection.h"

namespace inkveil::gtk {
namespace {

struct SaveChooser {
  std::function<void(std::optional<std::filesystem::path>)> chosen;
  GtkWindow* parent;  // may be gone by the answer: only presented when still a toplevel
};

gboolean destroy_later(gpointer dialog) {
  gtk_widget_destroy(GTK_WIDGET(dialog));
  return G_SOURCE_REMOVE;
}

bool still_toplevel(GtkWindow* window) {
  if (window == nullptr) return false;
  GList* toplevels = gtk_window_list_toplevels();
  const bool found = g_list_find(toplevels, window) != nullptr;
  g_list_free(toplevels);
  return found;
}

void answer(GtkDialog* dialog, gint response, SaveChooser& chooser) {
  std::optional<std::filesystem::path> path;
  if (response == GTK_RESPONSE_ACCEPT) {
    const GCharPtr name(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
    if (name) path = std::filesystem::path(name.get());
  }
  gtk_widget_hide(GTK_WIDGET(dialog));
  // Destroyed in the middle of its own response the dialog would still get the release of the
  // key or button that answered it.
  g_idle_add(&destroy_later, dialog);
  if (still_toplevel(chooser.parent)) gtk_window_present(chooser.parent);
  chooser.chosen(std::move(path));
}

}  // namespace

void run_save_chooser(GtkWindow* parent, const platform::SaveRequest& request,
                      std::function<void(std::optional<std::filesystem::path>)> chosen) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      request.title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel", GTK_RESPONSE_CANCEL,
      "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* files = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(files, TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
  gtk_file_chooser_set_current_folder(files, request.folder.c_str());
  gtk_file_chooser_set_current_name(files, request.name.c_str());
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, request.filter_name.c_str());
  gtk_file_filter_add_pattern(filter, request.pattern.c_str());
  gtk_file_chooser_add_filter(files, filter);  // takes the floating reference
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_role(GTK_WINDOW(dialog), "inkveil-save-chooser");
  auto chooser = std::make_unique<SaveChooser>(SaveChooser{std::move(chosen), parent});
  // Escape and the close button would destroy it at once; it goes through the response instead.
  g_signal_connect(dialog, "delete-event", G_CALLBACK(&gtk_widget_hide_on_delete), nullptr);
  // Answered once; the caller's callback is let go of then.
  attach(dialog, "response",
         [chooser = std::move(chooser)](GtkDialog* answered, gint response) mutable {
           if (const auto once = std::move(chooser)) answer(answered, response, *once);
         });
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace inkveil::gtk

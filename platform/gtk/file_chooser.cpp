#include "platform/gtk/file_chooser.h"

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/signal_connection.h"

namespace inkveil::gtk {
namespace {

struct Chooser {
  GObjectPtr<WebKitFileChooserRequest> request;
  GObjectPtr<WebKitWebView> view;
  GObjectPtr<GtkWindow> window;
};

gboolean destroy_later(gpointer dialog) {
  gtk_widget_destroy(GTK_WIDGET(dialog));
  return G_SOURCE_REMOVE;
}

void answer(GtkDialog* dialog, gint response, const Chooser& chooser) {
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    std::vector<const gchar*> names;
    for (GSList* file = files; file != nullptr; file = file->next) {
      names.push_back(static_cast<const gchar*>(file->data));
    }
    names.push_back(nullptr);
    webkit_file_chooser_request_select_files(chooser.request.get(), names.data());
    g_slist_free_full(files, g_free);
  } else {
    webkit_file_chooser_request_cancel(chooser.request.get());
  }
  gtk_widget_hide(GTK_WIDGET(dialog));
  // Destroyed in the middle of its own response the dialog would still get the release of the
  // key or button that answered it, as an unrealized widget.
  g_idle_add(&destroy_later, dialog);
  gtk_window_present(chooser.window.get());
  gtk_widget_grab_focus(GTK_WIDGET(chooser.view.get()));
}

}  // namespace

gboolean run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request,
                          GtkWindow* window) {
  const bool many = webkit_file_chooser_request_get_select_multiple(request) != FALSE;
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      many ? "Open Files" : "Open File", window, GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
      GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* files = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(files, many ? TRUE : FALSE);
  gtk_file_chooser_set_local_only(files, TRUE);
  if (GtkFileFilter* filter = webkit_file_chooser_request_get_mime_types_filter(request)) {
    // The request keeps its reference; the chooser takes one of its own.
    gtk_file_chooser_set_filter(files, GTK_FILE_FILTER(g_object_ref(filter)));
  }
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_role(GTK_WINDOW(dialog), "inkveil-file-chooser");
  auto chooser = std::make_unique<Chooser>(Chooser{retain(request), retain(view), retain(window)});
  // Escape and the close button would destroy it at once; it goes through the response instead.
  g_signal_connect(dialog, "delete-event", G_CALLBACK(&gtk_widget_hide_on_delete), nullptr);
  // Answered once; the request, view and window are let go of then.
  attach(dialog, "response",
         [chooser = std::move(chooser)](GtkDialog* answered, gint response) mutable {
           if (const auto once = std::move(chooser)) answer(answered, response, *once);
         });
  gtk_window_present(GTK_WINDOW(dialog));
  return TRUE;
}

}  // namespace inkveil::gtk

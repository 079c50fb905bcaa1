/*
 * Shows a modal print dialog for a view and returns at once; the printing itself is started from
 * the dialog's "response" handler. The print operation is owned first by the dialog and then, once
 * printing starts, by a reference of its own.
 */
#include "browser/print_dialog.h"

#include <gtk/gtkunixprint.h>
#include <webkit2/webkit2.h>

#include "base/translation.h"

namespace pelterra::browser {

void ShowPrintDialog(WebKitWebView* view) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  // For a view that is in no window, GTK gives back the topmost widget it finds, which need not be
  // a window; the dialog then has no parent.
  GtkWidget* dialog = gtk_print_unix_dialog_new(
      _("Print"), GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr);
  gtk_print_unix_dialog_set_embed_page_setup(GTK_PRINT_UNIX_DIALOG(dialog), TRUE);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  // The dialog holds the page's print operation until it closes.
  g_object_set_data_full(G_OBJECT(dialog), "print-operation", webkit_print_operation_new(view),
                         g_object_unref);
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* answered, gint response, gpointer) {
                     auto* chosen = GTK_PRINT_UNIX_DIALOG(answered);
                     auto* print = static_cast<WebKitPrintOperation*>(
                         g_object_get_data(G_OBJECT(answered), "print-operation"));
                     GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(chosen);
                     // Any other response, or no printer selected, only closes the dialog, which
                     // lets go of the print operation.
                     if (response == GTK_RESPONSE_OK && printer != nullptr) {
                       GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(chosen);
                       gtk_print_settings_set_printer(settings, gtk_printer_get_name(printer));
                       webkit_print_operation_set_print_settings(print, settings);
                       webkit_print_operation_set_page_setup(
                           print, gtk_print_unix_dialog_get_page_setup(chosen));
                       // Held until the page has printed, after the dialog is gone.
                       g_object_ref(print);
                       // Connected before printing starts, so that the end cannot be missed.
                       // WebKit emits "finished" after a failure as well, so the reference taken
                       // above is given back either way.
                       g_signal_connect(print, "finished",
                                        G_CALLBACK(+[](WebKitPrintOperation* done, gpointer) {
                                          g_object_unref(done);
                                        }),
                                        nullptr);
                       webkit_print_operation_print(print);
                       // The settings came as a new reference, to be released here; the printer
                       // and the page setup still belong to the dialog.
                       g_object_unref(settings);
                     }
                     gtk_widget_destroy(GTK_WIDGET(answered));
                   }),
                   nullptr);
  gtk_widget_show(dialog);
}

}  // namespace pelterra::browser

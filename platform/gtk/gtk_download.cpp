#include "platform/gtk/gtk_download.h"

#include <string>

#include "app/url_text.h"
#include "platform/gtk/event_trace.h"

namespace zarvok::gtk {
namespace {

// One download waiting for the player's answer.
struct Offer {
  WebKitDownload* download;  // a reference of its own
  GtkWidget* dialog;
};

Offer* open_offer = nullptr;

std::string Str(const char* s) { return s ? s : ""; }

// The page names the file: only its last part is a name, and one that
// names no file of its own (".", "..", nothing) gets a plain one.
std::string SafeName(const char* suggested) {
  gchar* base = g_path_get_basename(suggested && *suggested ? suggested : "download");
  std::string name = ValidUtf8Prefix(base, 200);
  g_free(base);
  if (name.empty() || name == "." || name == ".." || name == G_DIR_SEPARATOR_S) name = "download";
  // A name that starts with a dot would be hidden in the folder it lands in.
  if (name[0] == '.') name = "_" + name;
  return name;
}

std::string DownloadFolder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  return folder && g_file_test(folder, G_FILE_TEST_IS_DIR) ? folder : g_get_home_dir();
}

void CloseOffer(Offer* offer) {
  if (open_offer == offer) open_offer = nullptr;
  g_signal_handlers_disconnect_by_data(offer->download, offer);
  gtk_widget_destroy(offer->dialog);
  g_object_unref(offer->download);
  delete offer;
}

void OnResponse(GtkDialog* dialog, int response, gpointer data) {
  auto* offer = static_cast<Offer*>(data);
  // Cancelling raises "failed", which is no longer news here.
  g_signal_handlers_disconnect_by_data(offer->download, offer);
  gchar* uri = response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_uri(GTK_FILE_CHOOSER(dialog))
                                               : nullptr;
  if (uri) {
    // The chooser has asked the player before naming a file that exists.
    webkit_download_set_allow_overwrite(offer->download, TRUE);
    webkit_download_set_destination(offer->download, uri);
    Trace("download-saved", {{"destination", uri}});
    g_free(uri);
  } else {
    webkit_download_cancel(offer->download);
    Trace("download-declined", {});
  }
  CloseOffer(offer);
}

// The page or the engine gave the download up while the question was open.
void OnFailedWhileAsking(WebKitDownload*, GError* error, gpointer data) {
  Trace("download-failed", {{"error", error ? error->message : ""}});
  CloseOffer(static_cast<Offer*>(data));
}

gboolean OnDecideDestination(WebKitDownload* download, gchar* suggested, gpointer) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  const std::string url = Str(request ? webkit_uri_request_get_uri(request) : nullptr);
  if (open_offer) {
    Trace("download-refused", {{"url", url}, {"name", ValidUtf8Prefix(Str(suggested), 256)}});
    webkit_download_cancel(download);
    return TRUE;
  }
  GtkWindow* parent = nullptr;
  if (WebKitWebView* view = webkit_download_get_web_view(download)) {
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    if (gtk_widget_is_toplevel(top) && gtk_widget_get_visible(top)) parent = GTK_WINDOW(top);
  }
  GtkWidget* dialog = gtk_file_chooser_dialog_new("另存為", parent, GTK_FILE_CHOOSER_ACTION_SAVE,
                                                  "取消", GTK_RESPONSE_CANCEL, "保存",
                                                  GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_role(GTK_WINDOW(dialog), "save-download");
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_current_folder(chooser, DownloadFolder().c_str());
  const std::string name = SafeName(suggested);
  gtk_file_chooser_set_current_name(chooser, name.c_str());

  auto* offer = new Offer{WEBKIT_DOWNLOAD(g_object_ref(download)), dialog};
  open_offer = offer;
  g_signal_connect(dialog, "response", G_CALLBACK(OnResponse), offer);
  g_signal_connect(download, "failed", G_CALLBACK(OnFailedWhileAsking), offer);
  Trace("download-offered", {{"url", url}, {"name", name}, {"folder", DownloadFolder()}});
  gtk_widget_show(dialog);
  // Answered later: the engine holds the download until then.
  return TRUE;
}

void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload* d, gpointer) {
                     Trace("download-finished", {{"destination", Str(webkit_download_get_destination(d))}});
                   }),
                   nullptr);
}

}  // namespace

void OfferDownloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);
}

}  // namespace zarvok::gtk

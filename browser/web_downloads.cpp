#include "browser/web_downloads.h"

#include <glib/gstdio.h>
#include <sys/stat.h>

#include <cstring>
#include <utility>
#include <webkit2/webkit2.h>

#include "browser/download_files.h"
#include "base/failure.h"
#include "base/glib_ptr.h"
#include "base/translation.h"
#include "text/file_io.h"

namespace pelterra::browser {
namespace {

// WebKit writes a download into its destination's name with this ending, and gives it the
// destination's name once it is complete.
constexpr char kPartialSuffix[] = ".wkdownload";

// A downloaded file is the user's own document: readable by them, and by others as any file they
// save, whatever the umask.
constexpr mode_t kDownloadMode = 0644;

constexpr gint64 kProgressInterval = 200 * G_TIME_SPAN_MILLISECOND;

// Why a download failed, in the user's words.
std::string DownloadFailure(const GError* error) {
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    return Translate(FailureWords(Failure::kCancelled));
  }
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION)) {
    // TRANSLATORS: %1 is the system's reason.
    return Compose(_("the file could not be written (%1)"), {error->message});
  }
  // TRANSLATORS: %1 is the system's reason.
  return Compose(_("the connection to the site broke off (%1)"), {error->message});
}

}  // namespace

struct WebDownloads::Entry {
  GObjectPtr<WebKitDownload> download;
  DownloadStatus status;
  gint64 last_told = 0;
  bool held = false;  // given up until the user allows it: nothing of it is written or told
};

// WebKit's signals of the downloads, with access to their entries.
struct WebDownloadSignals {
  static WebDownloads::Entry* EntryOf(WebDownloads* self, WebKitDownload* download) {
    for (auto& [id, entry] : self->entries_) {
      if (entry->download.get() == download) return entry.get();
    }
    return nullptr;
  }

  static void OnStarted(WebKitWebContext*, WebKitDownload* download, gpointer data) {
    auto* self = static_cast<WebDownloads*>(data);
    if (webkit_download_get_web_view(download) != self->view_) return;
    auto entry = std::make_unique<WebDownloads::Entry>();
    entry->download.reset(WEBKIT_DOWNLOAD(g_object_ref(download)));
    entry->status.id = self->next_id_++;
    entry->held = !self->MayStart();
    g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), self);
    g_signal_connect(download, "received-data", G_CALLBACK(OnReceivedData), self);
    g_signal_connect(download, "failed", G_CALLBACK(OnFailed), self);
    g_signal_connect(download, "finished", G_CALLBACK(OnFinished), self);
    const DownloadStatus started = entry->status;
    const bool held = entry->held;
    self->entries_[started.id] = std::move(entry);
    if (held) {
      WebKitURIRequest* request = webkit_download_get_request(download);
      const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
      webkit_download_cancel(download);
      if (uri != nullptr) {
        self->held_.emplace_back(uri);
        self->held_changed_.emit(self->held_.size());
      }
      return;
    }
    self->changed_.emit(started);
  }

  static gboolean OnDecideDestination(WebKitDownload* download, const char* suggested,
                                      gpointer data) {
    auto* self = static_cast<WebDownloads*>(data);
    WebDownloads::Entry* entry = EntryOf(self, download);
    if (entry == nullptr) return FALSE;
    if (entry->held) {
      // Given up already: it gets no file, not even the browser's own choice of one.
      webkit_download_cancel(download);
      return TRUE;
    }
    const std::filesystem::path folder = WebDownloads::Folder();
    entry->status.name = SafeDownloadName(suggested ? suggested : "", strlen(kPartialSuffix));
    Result<std::filesystem::path> path = Error{ErrorKind::kIo, ""};
    if (const Status made = text::CreateFolders(folder); !made) {
      path = made.error();
    } else {
      path = ReserveDownloadFile(folder, entry->status.name, kPartialSuffix, kDownloadMode);
    }
    if (!path) {
      entry->status.state = DownloadStatus::State::kFailed;
      entry->status.reason =
          // TRANSLATORS: %1 is a folder, %2 the system's reason.
          Compose(_("it cannot be saved in %1 (%2)"), {folder.string(), path.error().message});
      self->changed_.emit(entry->status);
      webkit_download_cancel(download);
      return TRUE;
    }
    // The file made for this download is its own, which it may write over.
    entry->status.path = *path;
    entry->status.name = path->filename().string();
    const GCharPtr uri(g_filename_to_uri(path->c_str(), nullptr, nullptr));
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, uri.get());
    if (WebKitURIResponse* response = webkit_download_get_response(download)) {
      entry->status.total = webkit_uri_response_get_content_length(response);
    }
    self->changed_.emit(entry->status);
    return TRUE;
  }

  static void OnReceivedData(WebKitDownload* download, guint64, gpointer data) {
    auto* self = static_cast<WebDownloads*>(data);
    WebDownloads::Entry* entry = EntryOf(self, download);
    if (entry == nullptr || entry->held || entry->status.state != DownloadStatus::State::kRunning) {
      return;
    }
    entry->status.received = webkit_download_get_received_data_length(download);
    const gint64 now = g_get_monotonic_time();
    if (now - entry->last_told < kProgressInterval) return;
    entry->last_told = now;
    self->changed_.emit(entry->status);
  }

  static void OnFailed(WebKitDownload* download, GError* error, gpointer data) {
    auto* self = static_cast<WebDownloads*>(data);
    WebDownloads::Entry* entry = EntryOf(self, download);
    if (entry == nullptr || entry->status.state == DownloadStatus::State::kFailed) return;
    entry->status.state = DownloadStatus::State::kFailed;
    entry->status.reason = DownloadFailure(error);
  }

  // Ends every download, after "failed" for one that failed.
  static void OnFinished(WebKitDownload* download, gpointer data) {
    auto* self = static_cast<WebDownloads*>(data);
    WebDownloads::Entry* entry = EntryOf(self, download);
    if (entry == nullptr) return;
    if (entry->held) {
      g_signal_handlers_disconnect_by_data(download, self);
      self->entries_.erase(entry->status.id);
      return;
    }
    DownloadStatus& status = entry->status;
    status.received = webkit_download_get_received_data_length(download);
    // A connection closed early ends a download as if it were complete.
    if (status.state == DownloadStatus::State::kRunning && status.total > 0 &&
        status.received < status.total) {
      status.state = DownloadStatus::State::kFailed;
      status.reason =
          // TRANSLATORS: %1 bytes of %2 had arrived.
          Compose(TranslateCount("the connection to the site broke off after %1 of %2 byte",
                                 "the connection to the site broke off after %1 of %2 bytes",
                                 static_cast<unsigned long>(status.total)),
                  {std::to_string(status.received), std::to_string(status.total)});
    }
    if (status.state == DownloadStatus::State::kRunning) {
      status.state = DownloadStatus::State::kFinished;
      chmod(status.path.c_str(), kDownloadMode);
    } else if (!status.path.empty()) {
      // Only the download's own files go: the one made for it and its partial file.
      g_unlink(status.path.c_str());
      g_unlink((status.path.string() + kPartialSuffix).c_str());
    }
    const DownloadStatus told = status;
    g_signal_handlers_disconnect_by_data(download, self);
    self->entries_.erase(status.id);
    self->changed_.emit(told);
  }
};

WebDownloads::WebDownloads(WebKitWebView* view) : view_(view) {
  g_signal_connect(webkit_web_view_get_context(view), "download-started",
                   G_CALLBACK(WebDownloadSignals::OnStarted), this);
}

WebDownloads::~WebDownloads() {
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_context(view_), this);
  // A download that outlives its browser is given up, and leaves nothing behind.
  for (auto& [id, entry] : entries_) {
    g_signal_handlers_disconnect_by_data(entry->download.get(), this);
    webkit_download_cancel(entry->download.get());
    if (!entry->status.path.empty()) {
      g_unlink(entry->status.path.c_str());
      g_unlink((entry->status.path.string() + kPartialSuffix).c_str());
    }
  }
}

std::filesystem::path WebDownloads::Folder() {
  const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  return downloads ? downloads : g_get_home_dir();
}

bool WebDownloads::MayStart() {
  if (allowed_ > 0) {
    --allowed_;
    return true;
  }
  if (std::exchange(user_started_, false)) return true;
  return !std::exchange(page_download_used_, true);
}

void WebDownloads::PageChanged() {
  user_started_ = false;
  page_download_used_ = false;
  if (held_.empty()) return;
  held_.clear();
  held_changed_.emit(0);
}

void WebDownloads::AllowHeld() {
  const std::vector<std::string> allowed = std::exchange(held_, {});
  allowed_ += allowed.size();
  held_changed_.emit(0);
  for (const std::string& uri : allowed) webkit_web_view_download_uri(view_, uri.c_str());
}

void WebDownloads::Cancel(int id) {
  if (const auto found = entries_.find(id); found != entries_.end()) {
    webkit_download_cancel(found->second->download.get());
  }
}

}  // namespace pelterra::browser

// The downloads of one web view: a link that sends a file as an attachment, or a page that the
// browser cannot show. Each goes to the user's Downloads folder (the home folder when there is
// none) under a name of its own, never over a file that is there; one that fails leaves nothing
// behind but what was there before. Part of the browser wrapper, the one place that sees WebKit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <sigc++/signal.h>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitDownload WebKitDownload;

namespace pelterra::app {

// One download, as it goes.
struct DownloadStatus {
  enum class State { kRunning, kFinished, kFailed };

  int id = 0;
  std::string name;            // the file's name in the folder, once known
  std::filesystem::path path;  // where the file is, once known
  std::uint64_t received = 0;  // bytes so far
  std::uint64_t total = 0;     // bytes in all; 0 when the site did not say
  State state = State::kRunning;
  std::string reason;  // why it failed, in the user's words
};

class WebDownloads {
 public:
  // Follows the downloads that `view` starts, until it goes.
  explicit WebDownloads(WebKitWebView* view);
  ~WebDownloads();
  WebDownloads(const WebDownloads&) = delete;
  WebDownloads& operator=(const WebDownloads&) = delete;

  // The folder downloads go to: the user's Downloads folder, or the home folder when there is none.
  static std::filesystem::path Folder();

  // Gives up the download `id` if it runs; it then fails as cancelled.
  void Cancel(int id);

  // Every change of a download: its start, its progress (a few times a second at most), its end.
  sigc::signal<void(const DownloadStatus&)>& signal_changed() { return changed_; }

 private:
  struct Entry;
  friend struct WebDownloadSignals;

  WebKitWebView* view_;
  std::map<int, std::unique_ptr<Entry>> entries_;
  int next_id_ = 1;
  sigc::signal<void(const DownloadStatus&)> changed_;
};

}  // namespace pelterra::app

// The downloads of one web view: a link that sends a file as an attachment, or a page that the
// browser cannot show. Each goes to the user's Downloads folder (the home folder when there is
// none) under a name of its own, never over a file that is there; one that fails leaves nothing
// behind but what was there before.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sigc++/signal.h>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitDownload WebKitDownload;

namespace pelterra::browser {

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

// A page gets one download that the user did not start; any more wait, each given up at once
// (nothing of it is written), until the user allows them, when they are asked for again.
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

  // The user started a navigation (a click, a key): the download it may turn into is theirs.
  void UserNavigated() { user_started_ = true; }
  // A new page is on screen: it may have one download of its own, and what the page before
  // held back goes with it.
  void PageChanged();
  // The downloads held back from the page on screen: how many, and the user's leave for them.
  std::size_t held() const { return held_.size(); }
  void AllowHeld();

  // Every change of a download: its start, its progress (a few times a second at most), its end.
  sigc::signal<void(const DownloadStatus&)>& signal_changed() { return changed_; }
  // The number of downloads held back from the page on screen changed.
  sigc::signal<void(std::size_t)>& signal_held_changed() { return held_changed_; }

 private:
  struct Entry;
  friend struct WebDownloadSignals;

  // Whether the download that starts now may go on: the user's, the page's first, or allowed.
  bool MayStart();

  WebKitWebView* view_;
  std::map<int, std::unique_ptr<Entry>> entries_;
  int next_id_ = 1;
  bool user_started_ = false;
  bool page_download_used_ = false;
  std::size_t allowed_ = 0;         // downloads that the user allowed, asked for again
  std::vector<std::string> held_;  // the addresses of the downloads held back
  sigc::signal<void(const DownloadStatus&)> changed_;
  sigc::signal<void(std::size_t)> held_changed_;
};

}  // namespace pelterra::browser

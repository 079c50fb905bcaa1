// The notice bar tells each download of the browser: its name and progress while it runs, with
// "Cancel"; when it ends, "Open" and "Show in Folder"; when it fails, why.
#pragma once

#include "app/notice_bar.h"
#include "app/shell.h"
#include "app/web_browser.h"

namespace pelterra::app {

class DownloadNotices {
 public:
  // All three must outlive the notices.
  DownloadNotices(WebBrowser& browser, NoticeBar& notices, Shell& shell);

 private:
  void Changed(const DownloadStatus& download);

  WebBrowser& browser_;
  NoticeBar& notices_;
  Shell& shell_;
};

// How much of a download has arrived, in the user's words: "45% (450 kB of 1.0 MB)", or "450 kB"
// when the site did not say how much it sends.
std::string DownloadProgressText(std::uint64_t received, std::uint64_t total);

}  // namespace pelterra::app

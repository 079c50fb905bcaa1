// The notice bar tells the browser's downloads, all in one row: each one's name and progress
// while it runs, with "Cancel"; when one ends, "Open" and "Show in Folder" for it; when one fails,
// why. A page's downloads that were held back are offered in a row of their own, with "Allow".
#pragma once

#include <vector>

#include "app/notice_bar.h"
#include "app/shell.h"
#include "browser/web_browser.h"

namespace pelterra::app {

class DownloadNotices {
 public:
  // All three must outlive the notices.
  DownloadNotices(browser::WebBrowser& browser, NoticeBar& notices, Shell& shell);

 private:
  void Changed(const browser::DownloadStatus& download);
  void HeldChanged(std::size_t held);
  // Shows the row for the downloads told since the user last closed it.
  void ShowRow();
  std::string RowText() const;

  browser::WebBrowser& browser_;
  NoticeBar& notices_;
  Shell& shell_;
  // The downloads in the row, in the order they started: the ones running and the ones that
  // ended since the user closed it.
  std::vector<browser::DownloadStatus> shown_;
};

// How much of a download has arrived, in the user's words: "45% (450 kB of 1.0 MB)", or "450 kB"
// when the site did not say how much it sends.
std::string DownloadProgressText(std::uint64_t received, std::uint64_t total);

}  // namespace pelterra::app

#include "app/download_notices.h"

#include <glib.h>

#include <algorithm>

#include "base/glib_ptr.h"
#include "base/translation.h"

namespace pelterra::app {
namespace {

using browser::DownloadStatus;

std::string Size(std::uint64_t bytes) {
  const GCharPtr text(g_format_size(bytes));
  return text.get();
}

constexpr char kTopic[] = "downloads";
constexpr char kHeldTopic[] = "held downloads";
// The row names this many downloads, the newest; the others are counted.
constexpr std::size_t kMostLines = 3;

std::string LineOf(const DownloadStatus& download) {
  const std::string name = download.name.empty() ? std::string(_("a file")) : download.name;
  switch (download.state) {
    case DownloadStatus::State::kRunning:
      // TRANSLATORS: %1 is the file's name, %2 its progress.
      return Compose(_("Downloading %1: %2"),
                     {name, DownloadProgressText(download.received, download.total)});
    case DownloadStatus::State::kFinished:
      // TRANSLATORS: %1 is the file's name, %2 its size, %3 the folder it was saved in.
      return Compose(_("Downloaded %1 (%2) to %3."),
                     {name, Size(download.received), download.path.parent_path().string()});
    case DownloadStatus::State::kFailed:
      // TRANSLATORS: %1 is the file's name, %2 why the download failed.
      return Compose(_("The download of %1 failed: %2."), {name, download.reason});
  }
  return {};
}

}  // namespace

std::string DownloadProgressText(std::uint64_t received, std::uint64_t total) {
  if (total == 0) return Size(received);
  const std::uint64_t percent = received >= total ? 100 : received * 100 / total;
  // TRANSLATORS: a download's progress: %1 percent, %2 received of %3 in all.
  return Compose(_("%1%% (%2 of %3)"), {std::to_string(percent), Size(received), Size(total)});
}

DownloadNotices::DownloadNotices(browser::WebBrowser& browser, NoticeBar& notices, Shell& shell)
    : browser_(browser), notices_(notices), shell_(shell) {
  notices_.NameTopic(kTopic, _("Downloads"));
  notices_.NameTopic(kHeldTopic, _("Downloads held back"));
  browser_.signal_download_changed().connect(sigc::mem_fun(*this, &DownloadNotices::Changed));
  browser_.signal_downloads_held().connect(sigc::mem_fun(*this, &DownloadNotices::HeldChanged));
  // The user closed the row: the downloads that ended leave it; those that run stay.
  notices_.signal_hidden().connect([this](const std::string& topic) {
    if (topic != kTopic) return;
    std::erase_if(shown_, [](const DownloadStatus& download) {
      return download.state != DownloadStatus::State::kRunning;
    });
  });
}

void DownloadNotices::Changed(const browser::DownloadStatus& download) {
  const auto known = std::find_if(shown_.begin(), shown_.end(), [&](const DownloadStatus& shown) {
    return shown.id == download.id;
  });
  const bool only_progress = known != shown_.end() &&
                             known->state == DownloadStatus::State::kRunning &&
                             download.state == DownloadStatus::State::kRunning;
  if (known != shown_.end()) {
    *known = download;
  } else {
    shown_.push_back(download);
  }
  if (only_progress && notices_.Shows(kTopic)) {
    // The row stays while downloads run: only its text changes, its buttons stay where they are.
    notices_.SetText(kTopic, RowText());
    return;
  }
  ShowRow();
}

std::string DownloadNotices::RowText() const {
  std::string text;
  const std::size_t first = shown_.size() > kMostLines ? shown_.size() - kMostLines : 0;
  for (std::size_t i = first; i < shown_.size(); ++i) {
    text += (text.empty() ? "" : "\n") + LineOf(shown_[i]);
  }
  if (first > 0) {
    // TRANSLATORS: the downloads that the notice does not name; %1 is how many.
    text += "\n" + Compose(TranslateCount("and %1 more download", "and %1 more downloads", first),
                           {std::to_string(first)});
  }
  return text;
}

void DownloadNotices::ShowRow() {
  if (shown_.empty()) {
    notices_.Hide(kTopic);
    return;
  }
  std::vector<NoticeBar::Action> actions;
  std::vector<int> running;
  for (const DownloadStatus& download : shown_) {
    if (download.state == DownloadStatus::State::kRunning) running.push_back(download.id);
  }
  if (!running.empty()) {
    actions.push_back({running.size() == 1 ? _("Cancel") : _("Cancel All"), [this, running] {
                         for (const int id : running) browser_.CancelDownload(id);
                       }});
  }
  // The file that arrived last.
  const auto finished =
      std::find_if(shown_.rbegin(), shown_.rend(), [](const DownloadStatus& download) {
        return download.state == DownloadStatus::State::kFinished;
      });
  if (finished != shown_.rend()) {
    const std::string path = finished->path.string();
    actions.push_back(
        {_("Open"), [this, path] { shell_.Open(Glib::filename_to_uri(path)); }});
    actions.push_back(
        {_("Show in Folder"), [this, path] { shell_.ShowInFolder(path); }});
  }
  const bool failed = std::any_of(shown_.begin(), shown_.end(), [](const DownloadStatus& d) {
    return d.state == DownloadStatus::State::kFailed;
  });
  notices_.Show(kTopic, RowText(), std::move(actions),
                failed ? Gtk::MESSAGE_WARNING : Gtk::MESSAGE_INFO);
}

void DownloadNotices::HeldChanged(std::size_t held) {
  if (held == 0) {
    notices_.Hide(kHeldTopic);
    return;
  }
  // TRANSLATORS: a page started downloads by itself; %1 is how many wait for the user's leave.
  const std::string text = Compose(TranslateCount("This page wants to download %1 more file.",
                                                  "This page wants to download %1 more files.",
                                                  held),
                                   {std::to_string(held)});
  if (notices_.Shows(kHeldTopic)) {
    notices_.SetText(kHeldTopic, text);
    return;
  }
  notices_.Show(kHeldTopic, text, {{_("Allow"), [this] { browser_.AllowHeldDownloads(); }}},
                Gtk::MESSAGE_QUESTION);
}

}  // namespace pelterra::app

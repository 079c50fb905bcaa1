#include "app/download_notices.h"

#include <glib.h>

#include "base/glib_ptr.h"
#include "base/translation.h"

namespace pelterra::app {
namespace {

std::string Size(std::uint64_t bytes) {
  const GCharPtr text(g_format_size(bytes));
  return text.get();
}

std::string TopicOf(const DownloadStatus& download) {
  return "download " + std::to_string(download.id);
}

}  // namespace

std::string DownloadProgressText(std::uint64_t received, std::uint64_t total) {
  if (total == 0) return Size(received);
  const std::uint64_t percent = received >= total ? 100 : received * 100 / total;
  // TRANSLATORS: a download's progress: %1 percent, %2 received of %3 in all.
  return Compose(_("%1%% (%2 of %3)"), {std::to_string(percent), Size(received), Size(total)});
}

DownloadNotices::DownloadNotices(WebBrowser& browser, NoticeBar& notices, Shell& shell)
    : browser_(browser), notices_(notices), shell_(shell) {
  browser_.signal_download_changed().connect(sigc::mem_fun(*this, &DownloadNotices::Changed));
}

void DownloadNotices::Changed(const DownloadStatus& download) {
  const std::string topic = TopicOf(download);
  const std::string name = download.name.empty() ? std::string(_("a file")) : download.name;
  switch (download.state) {
    case DownloadStatus::State::kRunning: {
      const std::string text =
          // TRANSLATORS: %1 is the file's name, %2 its progress.
          Compose(_("Downloading %1: %2"),
                  {name, DownloadProgressText(download.received, download.total)});
      // The row stays while the download runs: only its text changes.
      if (notices_.Shows(topic)) {
        notices_.SetText(topic, text);
      } else {
        notices_.Show(topic, text,
                      {{_("Cancel"), [this, id = download.id] { browser_.CancelDownload(id); }}},
                      Gtk::MESSAGE_INFO);
      }
      break;
    }
    case DownloadStatus::State::kFinished: {
      const std::string path = download.path.string();
      notices_.Show(
          topic,
          // TRANSLATORS: %1 is the file's name, %2 its size, %3 the folder it was saved in.
          Compose(_("Downloaded %1 (%2) to %3."),
                  {name, Size(download.received), download.path.parent_path().string()}),
          {{_("Open"), [this, path] { shell_.Open(Glib::filename_to_uri(path)).IgnoreError(); }},
           {_("Show in Folder"), [this, path] { shell_.ShowInFolder(path).IgnoreError(); }}},
          Gtk::MESSAGE_INFO);
      break;
    }
    case DownloadStatus::State::kFailed:
      // TRANSLATORS: %1 is the file's name, %2 why the download failed.
      notices_.Show(topic, Compose(_("The download of %1 failed: %2."), {name, download.reason}));
      break;
  }
}

}  // namespace pelterra::app

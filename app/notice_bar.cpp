#include "app/notice_bar.h"

#include <algorithm>

#include "base/translation.h"
#include "ui/delete_later.h"
#include "ui/dialog_layout.h"

namespace pelterra::app {

struct NoticeBar::Row {
  std::string topic;
  std::string about;
  Gtk::InfoBar bar;
  Gtk::Box content{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Label label;
  std::unique_ptr<Gtk::ProgressBar> progress;
};

namespace {

// The most height the bar takes, in pixels at the desktop's text scale: about three rows.
constexpr int kMostHeight = 180;

}  // namespace

NoticeBar::NoticeBar() {
  set_no_show_all(true);
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  set_propagate_natural_height(true);
  set_max_content_height(kMostHeight);
  set_shadow_type(Gtk::SHADOW_NONE);
  add(rows_box_);
  // A notice's button reached with the keyboard scrolls into sight.
  rows_box_.set_focus_vadjustment(get_vadjustment());
  rows_box_.show();
}

NoticeBar::~NoticeBar() = default;

void NoticeBar::NameTopic(const std::string& topic, std::string about) {
  about_[topic] = std::move(about);
}

std::vector<std::unique_ptr<NoticeBar::Row>>::iterator NoticeBar::Find(const std::string& topic) {
  return std::find_if(rows_.begin(), rows_.end(),
                      [&](const std::unique_ptr<Row>& row) { return row->topic == topic; });
}

void NoticeBar::Show(const std::string& topic, const std::string& text, std::vector<Action> actions,
                     Gtk::MessageType type) {
  Remove(topic);
  auto row = std::make_unique<Row>();
  row->topic = topic;
  row->bar.set_message_type(type);
  row->bar.set_show_close_button(true);
  const auto about = about_.find(topic);
  const std::string name = about != about_.end() ? about->second : _("Notice");
  // Named for what it is about, and told to screen readers as it appears: an alert when
  // something went wrong, a notification otherwise.
  ui::SetAccessibleName(row->bar, name);
  row->bar.get_accessible()->set_role(
      type == Gtk::MESSAGE_WARNING || type == Gtk::MESSAGE_ERROR ? Atk::ROLE_ALERT
                                                                 : Atk::ROLE_NOTIFICATION);
  row->bar.get_accessible()->set_description(text);
  // GTK's own close button shows only an icon: it says which notice it closes.
  if (auto* bar_box = dynamic_cast<Gtk::Container*>(row->bar.get_action_area()->get_parent())) {
    for (Gtk::Widget* child : bar_box->get_children()) {
      if (auto* close = dynamic_cast<Gtk::Button*>(child)) {
        // TRANSLATORS: %1 is what the notice is about ("Check Sites", "Downloads").
        ui::SetAccessibleName(*close, Compose(_("Close %1"), {name}));
      }
    }
  }
  row->label.set_text(text);
  row->label.set_line_wrap(true);
  row->label.set_xalign(0.0f);
  row->label.set_selectable(false);
  row->about = name;
  row->content.pack_start(row->label, Gtk::PACK_SHRINK);
  dynamic_cast<Gtk::Container*>(row->bar.get_content_area())->add(row->content);
  for (std::size_t i = 0; i < actions.size(); ++i) {
    Gtk::Button* button = row->bar.add_button(actions[i].label, static_cast<int>(i));
    ui::SetAccessibleName(*button, actions[i].label);
  }
  row->bar.signal_response().connect([this, topic, actions = std::move(actions)](int response) {
    // The row goes first: the action may show a notice of the same topic again.
    Hide(topic);
    if (response >= 0 && static_cast<std::size_t>(response) < actions.size()) {
      if (const auto& chosen = actions[static_cast<std::size_t>(response)].chosen) chosen();
    }
  });
  rows_box_.pack_start(row->bar, Gtk::PACK_SHRINK);
  row->bar.show_all();
  rows_.push_back(std::move(row));
  show();
}

void NoticeBar::SetText(const std::string& topic, const std::string& text) {
  if (const auto found = Find(topic); found != rows_.end()) {
    (*found)->label.set_text(text);
    (*found)->bar.get_accessible()->set_description(text);
  }
}

void NoticeBar::SetProgress(const std::string& topic, double fraction) {
  const auto found = Find(topic);
  if (found == rows_.end()) return;
  Row& row = **found;
  if (!row.progress) {
    row.progress = std::make_unique<Gtk::ProgressBar>();
    // TRANSLATORS: %1 is what the notice is about ("Check Sites").
    ui::SetAccessibleName(*row.progress, Compose(_("Progress of %1"), {row.about}));
    row.content.pack_start(*row.progress, Gtk::PACK_SHRINK);
    row.progress->show();
  }
  row.progress->set_fraction(std::clamp(fraction, 0.0, 1.0));
}

std::optional<double> NoticeBar::Progress(const std::string& topic) const {
  for (const auto& row : rows_) {
    if (row->topic == topic && row->progress) return row->progress->get_fraction();
  }
  return std::nullopt;
}

void NoticeBar::Hide(const std::string& topic) {
  if (Remove(topic)) hidden_.emit(topic);
}

bool NoticeBar::Remove(const std::string& topic) {
  const auto found = Find(topic);
  if (found == rows_.end()) return false;
  rows_box_.remove((*found)->bar);
  // The bar may be answering its own signal now: it goes once that is over.
  ui::DeleteLater(std::move(*found));
  rows_.erase(found);
  if (rows_.empty()) hide();
  return true;
}

bool NoticeBar::Shows(const std::string& topic) const {
  return std::any_of(rows_.begin(), rows_.end(),
                     [&](const std::unique_ptr<Row>& row) { return row->topic == topic; });
}

std::string NoticeBar::Text() const {
  std::string text;
  for (const auto& row : rows_) text += (text.empty() ? "" : "\n") + row->label.get_text().raw();
  return text;
}

}  // namespace pelterra::app

#include "autofill/page_fill.h"

#include <gio/gio.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "autofill/json_text.h"
#include "sites/web_address.h"

GResource* pelterra_autofill_get_resource();

namespace pelterra::autofill {
namespace {

std::string ScriptText(const char* name) {
  const std::string path = std::string("/org/pelterra/autofill/scripts/") + name;
  GBytes* bytes = g_resource_lookup_data(pelterra_autofill_get_resource(), path.c_str(),
                                         G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (bytes == nullptr) return {};
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string text(data, size);
  g_bytes_unref(bytes);
  return text;
}

const std::string& CollectScript() {
  static const std::string text = ScriptText("collect_fields.js");
  return text;
}

// The write and undo steps start with the fill state they share.
const std::string& WriteScript() {
  static const std::string text = ScriptText("fill_state.js") + ScriptText("write_values.js");
  return text;
}

const std::string& UndoScript() {
  static const std::string text = ScriptText("fill_state.js") + ScriptText("undo_fill.js");
  return text;
}

// The page as the collect step read it. Writes are recorded, not made: the write step makes them
// in the same order and stops at the first the page refuses, which leaves the page as a run that
// ended at that write would.
class CollectedPage : public Document {
 public:
  // `fields`: the tag name and name of every element, flat, as the collect step reads them.
  explicit CollectedPage(std::vector<std::string> fields) : fields_(std::move(fields)) {
    elements_.reserve(fields_.size() / 2);
    for (std::size_t i = 0; i + 1 < fields_.size(); i += 2) elements_.emplace_back(this, i / 2);
  }

  std::optional<std::size_t> ElementCount() override { return elements_.size(); }
  Element* ElementAt(std::size_t position) override {
    return position < elements_.size() ? &elements_[position] : nullptr;
  }

  std::string WritesJson() const { return writes_ + "]"; }
  std::string ValuesJson() const { return JsonStringArray(values_); }

 private:
  class CollectedElement : public Element {
   public:
    CollectedElement(CollectedPage* page, std::size_t position)
        : page_(page), position_(position) {}
    std::optional<std::string_view> TagName() override { return page_->fields_[2 * position_]; }
    std::optional<std::string_view> Name() override { return page_->fields_[2 * position_ + 1]; }
    bool WriteValue(std::string_view value) override {
      page_->RecordWrite(position_, value);
      return true;
    }

   private:
    CollectedPage* page_;
    std::size_t position_;
  };

  void RecordWrite(std::size_t position, std::string_view value) {
    auto [found, added] = value_indexes_.try_emplace(std::string(value), values_.size());
    if (added) values_.emplace_back(value);
    writes_ += writes_.size() == 1 ? "" : ",";
    writes_ += std::to_string(position);
    writes_ += ',';
    writes_ += std::to_string(found->second);
  }

  std::vector<std::string> fields_;  // tag name, name, tag name, name, ...
  std::vector<CollectedElement> elements_;
  std::string writes_ = "[";
  std::vector<std::string> values_;
  std::unordered_map<std::string, std::size_t> value_indexes_;
};

std::string NextToken() {
  static unsigned long long runs = 0;
  return std::to_string(++runs);
}

// "writes changed", as the write step returns them.
void ReadWriteCounts(const std::string& text, PageFillReport& report) {
  char* rest = nullptr;
  report.written = std::strtoull(text.c_str(), &rest, 10);
  report.changed = std::strtoull(rest, nullptr, 10);
}

void RunFill(ScriptCall call_script, const std::string& token, const items::InfoItem& active_item,
             PasswordRule password, bool extend_undo,
             std::function<void(const PageFillReport&)> done) {
  ScriptDone collected = [call_script, token, item = active_item, password = std::move(password),
                          extend_undo,
                          done = std::move(done)](std::optional<std::string> result) mutable {
    PageFillReport report;
    std::optional<std::vector<std::string>> fields;
    if (result) fields = ParseJsonStringArray(*result);
    if (!fields || fields->empty()) {
      report.outcome.stop = result ? FillStop::kNoElementCollection : FillStop::kNoDocument;
      if (done) done(report);
      return;
    }
    // The collect step answers the document's address first, then its elements.
    report.address = std::move(fields->front());
    fields->erase(fields->begin());
    auto page = std::make_unique<CollectedPage>(std::move(*fields));
    const std::optional<PasswordUse> password_use = password(report.address);
    if (!password_use) {
      if (done) done(report);
      return;
    }
    report.outcome = FillDocument(page.get(), item, *password_use);
    if (report.outcome.writes == 0) {
      if (done) done(report);
      return;
    }
    const std::map<std::string, std::string> args = {{"token", token},
                                                     {"writes", page->WritesJson()},
                                                     {"values", page->ValuesJson()},
                                                     {"extendUndo", extend_undo ? "1" : ""}};
    page.reset();
    call_script(WriteScript(), args,
                [report, done = std::move(done)](std::optional<std::string> counts) mutable {
                  if (counts) ReadWriteCounts(*counts, report);
                  if (done) done(report);
                });
  };
  call_script(CollectScript(), {{"token", token}}, std::move(collected));
}

}  // namespace

PasswordRule PasswordEverywhere() {
  return [](const std::string&) { return std::optional(PasswordUse::kWrite); };
}

void FillPage(ScriptCall call_script, const items::InfoItem& active_item,
              std::function<void(const PageFillReport&)> done, PasswordRule password) {
  RunFill(std::move(call_script), NextToken(), active_item, std::move(password), false,
          std::move(done));
}

PageFiller::PageFiller(ScriptCall call_script,
                       std::function<bool(const std::string& page_address)> password_allowed)
    : call_script_(std::move(call_script)), password_allowed_(std::move(password_allowed)) {}

PageFiller::~PageFiller() = default;

void PageFiller::Fill(const items::InfoItem& active_item,
                      std::function<void(const PageFillReport&)> done) {
  PasswordRule password = PasswordEverywhere();
  if (password_allowed_) {
    password = [allowed = password_allowed_](const std::string& page_address) {
      return std::optional(allowed(page_address) ? PasswordUse::kWrite : PasswordUse::kWithhold);
    };
  }
  SetUndoRun({});
  Run(NextToken(), active_item, std::move(password), false, std::move(done));
}

void PageFiller::FillOnRequest(const items::InfoItem& active_item,
                               std::function<void(const PageFillReport&)> done) {
  SetUndoRun({});
  Run(NextToken(), active_item, PasswordEverywhere(), false, std::move(done));
}

void PageFiller::FillPassword(const items::InfoItem& active_item, const std::string& page_address,
                              std::function<void(const PageFillReport&)> done) {
  const std::optional<std::string> allowed_site = sites::SiteOf(page_address);
  PasswordRule password = [allowed_site](const std::string& address) {
    const bool same_site = allowed_site && sites::SiteOf(address) == allowed_site;
    return same_site ? std::optional(PasswordUse::kOnly) : std::nullopt;
  };
  Run(NextToken(), active_item, std::move(password), true, std::move(done));
}

void PageFiller::Run(std::string run, const items::InfoItem& active_item, PasswordRule password,
                     bool extend_undo, std::function<void(const PageFillReport&)> done) {
  last_run_ = run;
  // A run that extends the undo keeps the token of the run it extends, if there is one.
  RunFill(call_script_, run, active_item, std::move(password), extend_undo,
          [self = Handle(), run, done = std::move(done)](const PageFillReport& report) {
            if (auto filler = self.lock(); filler && (*filler)->last_run_ == run) {
              if (report.changed > 0 && !(*filler)->CanUndo()) (*filler)->SetUndoRun(run);
            }
            if (done) done(report);
          });
}

void PageFiller::Undo(std::function<void(std::size_t)> done) {
  const std::string run = undo_run_;
  SetUndoRun({});
  if (run.empty()) {
    if (done) done(0);
    return;
  }
  call_script_(UndoScript(), {{"token", run}},
               [done = std::move(done)](std::optional<std::string> restored) {
                 if (done) done(restored ? std::strtoull(restored->c_str(), nullptr, 10) : 0);
               });
}

void PageFiller::PageReplaced() { SetUndoRun({}); }

void PageFiller::SetUndoRun(std::string run) {
  const bool could_undo = CanUndo();
  undo_run_ = std::move(run);
  if (CanUndo() != could_undo && can_undo_changed_) can_undo_changed_(CanUndo());
}

}  // namespace pelterra::autofill

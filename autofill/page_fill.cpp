#include "autofill/page_fill.h"

#include <gio/gio.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "autofill/json_text.h"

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

const std::string& WriteScript() {
  static const std::string text = ScriptText("write_values.js");
  return text;
}

// The page as the collect step read it. Writes are recorded, not made: the write step makes them
// in the same order and stops at the first the page refuses, which leaves the page as a run that
// ended at that write would.
class CollectedPage : public Document {
 public:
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

}  // namespace

void FillPage(ScriptCall call_script, const items::InfoItem& active_item,
              std::function<void(const PageFillReport&)> done) {
  const std::string token = NextToken();
  ScriptDone collected = [call_script, token, item = active_item,
                          done = std::move(done)](std::optional<std::string> result) mutable {
    PageFillReport report;
    std::optional<std::vector<std::string>> fields;
    if (result) fields = ParseJsonStringArray(*result);
    if (!fields) {
      report.outcome.stop = result ? FillStop::kNoElementCollection : FillStop::kNoDocument;
      if (done) done(report);
      return;
    }
    auto page = std::make_unique<CollectedPage>(std::move(*fields));
    report.outcome = FillDocument(page.get(), item);
    if (report.outcome.writes == 0) {
      if (done) done(report);
      return;
    }
    const std::map<std::string, std::string> args = {
        {"token", token}, {"writes", page->WritesJson()}, {"values", page->ValuesJson()}};
    page.reset();
    call_script(WriteScript(), args,
                [report, done = std::move(done)](std::optional<std::string> written) mutable {
                  if (written) report.written = std::strtoull(written->c_str(), nullptr, 10);
                  if (done) done(report);
                });
  };
  call_script(CollectScript(), {{"token", token}}, std::move(collected));
}

}  // namespace pelterra::autofill

#include "sites/site_table.h"

#include <algorithm>
#include <utility>

namespace pelterra::sites {
namespace {

bool Contains(std::string_view entry, std::string_view text) {
  return !entry.empty() && entry.find(text) != std::string_view::npos;
}

}  // namespace

void SiteTable::ReplaceAll(std::vector<std::string> entries) {
  entries_.Clear();
  for (std::string& entry : entries) entries_.Append(std::move(entry));
}

void SiteTable::Append(std::string entry) {
  if (SiteCount() < kMaxEntries) entries_.Append(std::move(entry));
}

bool SiteTable::AppendLines(std::shared_ptr<const text::SharedLines> lines) {
  if (lines->size() > static_cast<std::size_t>(kMaxEntries - SiteCount())) return false;
  const std::size_t count = lines->size();
  entries_.AppendLines(std::move(lines), count);
  return true;
}

std::int32_t SiteTable::FirstContaining(std::string_view text) const {
  return FirstContaining(text, [](std::string_view) { return true; });
}

std::int32_t SiteTable::FirstContaining(
    std::string_view text, const std::function<bool(std::string_view entry)>& accept) const {
  std::int32_t found = 0;
  VisitFirstCopies([&](std::int32_t number, std::string_view entry) {
    if (Contains(entry, text) && accept(entry)) found = number;
    return found == 0;
  });
  return found;
}

void SiteTable::VisitFirstCopies(
    const std::function<bool(std::int32_t number, std::string_view entry)>& visit) const {
  // A run that repeats lines an earlier run of the same store has already shown is passed over:
  // only the lines past what each store has shown from its first line on are visited.
  std::vector<std::pair<const text::SharedLines*, std::size_t>> looked_at;
  for (const text::TextList::Run& run : entries_.runs()) {
    std::size_t from = 0;
    std::size_t* seen = nullptr;
    if (run.lines) {
      auto known = std::find_if(looked_at.begin(), looked_at.end(),
                                [&](const auto& store) { return store.first == run.lines.get(); });
      if (known == looked_at.end()) known = looked_at.insert(known, {run.lines.get(), 0});
      if (run.first <= known->second) {
        from = std::min(run.count, known->second - run.first);
        seen = &known->second;
      }
    }
    for (std::size_t i = from; i < run.count; ++i) {
      if (!visit(static_cast<std::int32_t>(run.start + i + 1), entries_.TextOf(run, i))) return;
    }
    if (seen) *seen = std::max(*seen, run.first + run.count);
  }
}

}  // namespace pelterra::sites

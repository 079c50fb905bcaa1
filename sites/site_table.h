// The table of full site addresses: the decoded directory first, then the added links.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/shared_lines.h"
#include "text/text_list.h"

namespace pelterra::sites {

// Entries are numbered from 1. The table only ever grows, apart from a directory load, which
// replaces everything. The added links are appended again after every closing of the Add Links
// dialog; each appending shares the text of the lines it repeats, so that it costs no memory per
// link.
class SiteTable {
 public:
  // The most entries a table holds: SiteCount is a 32-bit count.
  static constexpr std::int32_t kMaxEntries = INT32_MAX;

  std::int32_t SiteCount() const { return static_cast<std::int32_t>(entries_.size()); }
  // Entry `i`, 1 <= i <= SiteCount(); valid until the table next changes.
  std::string_view Entry(std::int32_t i) const { return entries_[static_cast<std::size_t>(i - 1)]; }

  void ReplaceAll(std::vector<std::string> entries);
  void Append(std::string entry);
  // Appends every line that `lines` holds now. False, and nothing appended, when the table would
  // hold more than kMaxEntries.
  bool AppendLines(std::shared_ptr<const text::SharedLines> lines);

  // The number of the first entry, in table order, that contains `text` as a contiguous run of
  // bytes (exact letter case, no trimming), or 0 when none does. Empty text is contained in every
  // non-empty entry; an empty entry contains nothing.
  std::int32_t FirstContaining(std::string_view text) const;
  // The same, among the entries that `accept` takes only; `accept` sees the entries that contain
  // `text`, in table order, until it takes one.
  std::int32_t FirstContaining(std::string_view text,
                               const std::function<bool(std::string_view entry)>& accept) const;

  // Shows `visit` each entry with its number, in table order, until it returns false; passes over
  // the entries that repeat lines shown before (the added links appended again), which can never
  // be the first of anything.
  void VisitFirstCopies(
      const std::function<bool(std::int32_t number, std::string_view entry)>& visit) const;

 private:
  text::TextList entries_;
};

}  // namespace pelterra::sites

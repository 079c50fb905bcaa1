// The table of full site addresses: the decoded directory first, then the added links.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelterra::sites {

// Entries are numbered from 1. The table grows as needed and only ever grows, apart from a
// directory load, which replaces everything.
class SiteTable {
 public:
  std::int32_t SiteCount() const { return static_cast<std::int32_t>(entries_.size()); }
  // Entry `i`, 1 <= i <= SiteCount().
  const std::string& Entry(std::int32_t i) const { return entries_.at(i - 1); }
  const std::vector<std::string>& Entries() const { return entries_; }

  void ReplaceAll(std::vector<std::string> entries) { entries_ = std::move(entries); }
  void Append(std::string entry) { entries_.push_back(std::move(entry)); }

 private:
  std::vector<std::string> entries_;
};

}  // namespace pelterra::sites

// Pages for the benchmarks: the element mix of a directory site's submission page, about one
// form field in ten, the fields named as real submission forms name them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "items/info_item.h"

namespace pelterra::bench {

struct MixElement {
  std::string tag_name;
  std::string name;
};

// An item whose every field holds a text of ordinary length.
items::InfoItem SampleItem();

// `count` elements in document order, the same for the same count.
std::vector<MixElement> PageMix(std::size_t count);

// An HTML page whose element collection holds exactly `count` elements (count >= 4): html,
// head, title and body, then the mix.
std::string PageMixHtml(std::size_t count);

}  // namespace pelterra::bench

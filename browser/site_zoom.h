// The zoom of a view's pages, as browsers keep it: Ctrl+plus and Ctrl+minus step through the
// usual levels, Ctrl+0 goes back to 100 %, and each site keeps the zoom chosen for it until the
// program ends.
#pragma once

#include <map>
#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace pelterra::browser {

class SiteZoom {
 public:
  // The zoom of `view`, which must outlive it.
  explicit SiteZoom(WebKitWebView* view) : view_(view) {}

  // A new page is on screen: it takes the zoom chosen for its site, or none.
  void PageChanged();
  // Steps the zoom one level up (`step` 1) or down (-1), or back to 100 % (0), for the site.
  void Step(int step);

 private:
  std::string SiteOnScreen() const;

  WebKitWebView* view_;
  std::map<std::string, double> by_site_;
};

}  // namespace pelterra::browser

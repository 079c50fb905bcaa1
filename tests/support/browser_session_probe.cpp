// One run of the program's embedded browser, as a start of the program would make it: loads
// ADDRESS, then prints the cookies that the page sees and exits. Two runs one after the other
// are a restart, with whatever website data the first one left in the user's folders.
// Usage: browser_session_probe ADDRESS
#include <cstdio>
#include <optional>
#include <string>

#include <gtkmm.h>

#include "browser/web_browser.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ADDRESS\n", argv[0]);
    return 100;
  }
  auto application =
      Gtk::Application::create("org.pelterra.BrowserSessionProbe", Gio::APPLICATION_NON_UNIQUE);
  pelterra::browser::WebBrowser browser([](const std::string&) {});
  Gtk::Window window;
  window.add(browser.widget());
  window.set_default_size(400, 300);

  int status = 1;
  bool asked = false;
  browser.signal_document_complete().connect([&] {
    if (asked) return;
    asked = true;
    browser.CallScript("return document.cookie;", {}, [&](std::optional<std::string> cookies) {
      if (cookies) {
        std::printf("%s\n", cookies->c_str());
        status = 0;
      }
      application->quit();
    });
  });
  application->signal_activate().connect([&] {
    application->add_window(window);
    window.show_all();
    browser.Navigate(argv[1]);
  });
  application->run();
  return status;
}

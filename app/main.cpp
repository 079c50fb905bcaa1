// Pelterra: fills affiliate-program directory submission forms from the user's stored details.
#include <glibmm/miscutils.h>
#include <gtkmm/application.h>

#include <iostream>
#include <memory>

#include "app/gio_shell.h"
#include "app/command_line.h"
#include "app/main_window.h"
#include "app/places.h"
#include "app/program_folder.h"
#include "app/report_command.h"
#include "app/shared_state.h"
#include "app/web_browser.h"
#include "items/libsecret_store.h"

namespace app = pelterra::app;

int main(int argc, char* argv[]) {
  // Options are read before GTK starts: what they do needs no display.
  const app::ParsedCommandLine command_line = app::ParseCommandLine(argc, argv, std::cout, std::cerr);
  if (command_line.exit_status) return *command_line.exit_status;
  const auto places = app::LocatePlaces(app::ProgramFolder(), Glib::get_user_data_dir());
  if (command_line.options.report) {
    return app::WriteReportCommand(places, *command_line.options.report, std::cerr);
  }

  auto application = Gtk::Application::create("org.pelterra.Pelterra", Gio::APPLICATION_NON_UNIQUE);
  app::SharedState state;
  app::GioShell shell;
  pelterra::items::LibsecretStore secret_store;
  std::unique_ptr<app::MainWindow> window;
  application->signal_activate().connect([&] {
    if (window) {
      window->present();
      return;
    }
    app::WebBrowser::LoadWebExtensionFrom(places.program_folder / app::kWebExtensionFolder);
    window = std::make_unique<app::MainWindow>(state, shell, secret_store, places);
    window->StartUp();
    application->add_window(*window);
    window->show();
  });
  return application->run();
}

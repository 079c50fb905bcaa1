// Pelterra: fills affiliate-program directory submission forms from the user's stored details.
#include <glib-unix.h>
#include <glibmm/miscutils.h>
#include <gtkmm/application.h>
#include <gtkmm/main.h>

#include <csignal>
#include <iostream>
#include <memory>
#include <optional>

#include "app/data_folder_lock.h"
#include "app/gio_shell.h"
#include "app/main_window.h"
#include "app/places.h"
#include "app/program_folder.h"
#include "app/report_command.h"
#include "app/shared_state.h"
#include "base/program_constants.h"
#include "browser/web_context.h"
#include "base/translation.h"
#include "items/libsecret_store.h"

namespace app = pelterra::app;

int main(int argc, char* argv[]) {
  // One program per user: a second start hands over to the running one, which raises its window,
  // so that the data files and the browser's store are never open twice. The application is made
  // through GTK's C interface, which opens no display: the options below need none.
  Gtk::Main::init_gtkmm_internals();
  app::UseUsersLanguage(app::LocaleFolder(app::ProgramFolder()));
  Glib::RefPtr<Gtk::Application> application =
      Glib::wrap(gtk_application_new(pelterra::kApplicationId, G_APPLICATION_DEFAULT_FLAGS));
  const auto places = app::LocatePlaces(app::ProgramFolder(), Glib::get_user_data_dir());

  application->add_main_option_entry(Gio::Application::OPTION_TYPE_FILENAME, "report", '\0',
                                     _("Write the campaign's report to FILE as CSV, and open no "
                                       "window"),
                                     // TRANSLATORS: the argument of --report; the help shows it
                                     // in capitals.
                                     _("FILE"));
  application->add_main_option_entry(Gio::Application::OPTION_TYPE_STRING, "program", '\0',
                                     _("With --report, the rows of the campaign of the item "
                                       "titled TITLE alone"),
                                     // TRANSLATORS: the argument of --program; the help shows it
                                     // in capitals.
                                     _("TITLE"));
  application->add_main_option_entry(Gio::Application::OPTION_TYPE_BOOL, "version", '\0',
                                     _("Show the program's version and exit"));
  application->set_option_context_summary(
      _("Fills affiliate-program directory submission forms from your stored details."));
  application->signal_handle_local_options().connect(
      [&places](const Glib::RefPtr<Glib::VariantDict>& options) {
        if (options->contains("version")) {
          std::cout << "Pelterra " << pelterra::kVersion << "\n";
          return 0;
        }
        std::string report;
        std::optional<std::string> program;
        // A string option's value is text (Glib::ustring); a file name's is bytes (std::string).
        if (Glib::ustring title; options->lookup_value("program", title)) program = title.raw();
        if (options->lookup_value("report", report)) {
          return app::WriteReportCommand(places, report, program, std::cerr);
        }
        if (program) {
          std::cerr << "pelterra: " << _("--program is given with --report only.") << "\n";
          return 1;
        }
        return -1;  // on to the window
      },
      false);

  app::SharedState state;
  app::GioShell shell;
  pelterra::items::LibsecretStore secret_store;
  std::unique_ptr<app::MainWindow> window;
  std::optional<app::DataFolderLock> data_lock;
  int status = 0;
  application->signal_activate().connect([&] {
    if (window) {
      window->present();
      return;
    }
    // Where the session bus cannot hand a second start over to the first, the data folder's
    // lock keeps the data from being opened twice.
    auto lock = app::DataFolderLock::Take(places.data_folder);
    if (!lock) {
      // TRANSLATORS: %1 is the data folder, %2 why Pelterra cannot use it.
      const std::string told = pelterra::Compose(_("Pelterra cannot start with the data in %1: %2."),
                                       {places.data_folder.string(), lock.error().message});
      std::cerr << "pelterra: " << told << "\n";
      status = 1;
      auto* refused = new Gtk::MessageDialog(told, false, Gtk::MESSAGE_ERROR, Gtk::BUTTONS_CLOSE);
      refused->set_title("Pelterra");
      application->add_window(*refused);
      refused->signal_response().connect([refused](int) { delete refused; });
      refused->show();
      return;
    }
    data_lock = std::move(*lock);
    pelterra::browser::LoadWebExtensionFrom(places.program_folder /
                                            pelterra::kWebExtensionFolder);
    window = std::make_unique<app::MainWindow>(state, shell, secret_store, places);
    window->StartUp();
    application->add_window(*window);
    window->show();
  });
  // The desktop ends the session (SIGTERM at logout) or the terminal is interrupted: the program
  // ends as "Exit" ends it, and what it had under way (a download) leaves nothing behind.
  const auto end_as_exit = [](gpointer data) -> gboolean {
    auto* app = static_cast<Gtk::Application*>(data);
    for (Gtk::Window* open : app->get_windows()) open->close();
    app->quit();
    return G_SOURCE_CONTINUE;
  };
  for (const int signal_number : {SIGTERM, SIGINT}) {
    g_unix_signal_add(signal_number, end_as_exit, application.get());
  }
  const int ran = application->run(argc, argv);
  window.reset();  // before the application it belongs to
  return ran != 0 ? ran : status;
}

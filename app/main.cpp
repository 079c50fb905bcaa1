// Pelterra: fills affiliate-program directory submission forms from the user's stored details.
#include <glibmm/miscutils.h>
#include <gtkmm/application.h>

#include "app/gio_shell.h"
#include "app/main_window.h"
#include "app/places.h"
#include "app/program_folder.h"
#include "app/shared_state.h"
#include "app/web_browser.h"
#include "items/libsecret_store.h"

int main() {
  auto application = Gtk::Application::create("org.pelterra.Pelterra", Gio::APPLICATION_NON_UNIQUE);
  const auto places =
      pelterra::app::LocatePlaces(pelterra::app::ProgramFolder(), Glib::get_user_data_dir());
  pelterra::app::WebBrowser::LoadWebExtensionFrom(places.program_folder /
                                                  pelterra::app::kWebExtensionFolder);
  pelterra::app::SharedState state;
  pelterra::app::GioShell shell;
  pelterra::items::LibsecretStore secret_store;
  pelterra::app::MainWindow form1(state, shell, secret_store, places);
  form1.StartUp();
  return application->run(form1);
}

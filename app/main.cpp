// Pelterra: fills affiliate-program directory submission forms from the user's stored details.
#include <gtkmm/application.h>

#include "app/form1.h"
#include "app/gio_shell.h"
#include "app/module1.h"
#include "app/program_folder.h"
#include "items/items_dialog.h"
#include "items/libsecret_store.h"

int main() {
  auto application = Gtk::Application::create("org.pelterra.Pelterra", Gio::APPLICATION_NON_UNIQUE);
  const auto program_folder = pelterra::app::ProgramFolder();
  pelterra::app::Module1 state;
  pelterra::app::GioShell shell;
  pelterra::items::LibsecretStore secret_store;
  pelterra::items::ItemsContext items_context{program_folder, state.ActiveItem, state.EditMode,
                                              secret_store};

  pelterra::app::Form1 form1(state, shell, program_folder);
  form1.signal_detail().connect([&] { pelterra::items::ShowItemsDialog(&form1, items_context); });
  form1.Form_Load();
  return application->run(form1);
}

// Pelterra: fills affiliate-program directory submission forms from the user's stored details.
#include <gtkmm/application.h>

#include "app/form1.h"
#include "app/gio_shell.h"
#include "app/module1.h"
#include "app/program_folder.h"

int main() {
  auto application = Gtk::Application::create("org.pelterra.Pelterra", Gio::APPLICATION_NON_UNIQUE);
  pelterra::app::Module1 state;
  pelterra::app::GioShell shell;
  pelterra::app::Form1 form1(state, shell, pelterra::app::ProgramFolder());
  form1.Form_Load();
  return application->run(form1);
}

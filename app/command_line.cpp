/*
 * Turns the arguments into options, an exit status, or both. A first scan looks only for a request
 * for help; without one, GLib parses the arguments, and whatever it leaves over counts as a
 * mistake. Both paths end in the same cleanup, and text goes only to the caller's streams.
 */
#include "app/command_line.h"

#include <glib.h>

#include <vector>

#include "base/glib_ptr.h"

namespace pelterra::app {

ParsedCommandLine ParseCommandLine(int argc, char* argv[], std::ostream& out,
                                   std::ostream& errors) {
  // The name that --help and the messages give the program, however it was started.
  g_set_prgname("pelterra");
  gchar* report = nullptr;
  const GOptionEntry entries[] = {
      {"report", 0, 0, G_OPTION_ARG_FILENAME, &report,
       "Write the campaign's report to FILE as CSV, and open no window", "FILE"},
      {nullptr, 0, 0, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr},
  };
  GOptionContext* context = g_option_context_new(nullptr);
  g_option_context_set_summary(context,
                               "Fills affiliate-program directory submission forms from your "
                               "stored details.");
  g_option_context_add_main_entries(context, entries, nullptr);
  // --help is answered here, on `out`, rather than by GLib, which would end the program.
  g_option_context_set_help_enabled(context, FALSE);

  ParsedCommandLine parsed;
  // GLib takes the options it knows out of the array it parses, so it gets a copy of the pointers
  // and the caller's argv stays as it was.
  std::vector<gchar*> arguments(argv, argv + argc);
  bool help = false;
  // Any place on the line will do, so help wins over an unknown option beside it.
  for (gchar* argument : arguments) {
    if (g_strcmp0(argument, "--help") == 0 || g_strcmp0(argument, "-h") == 0 ||
        g_strcmp0(argument, "-?") == 0) {
      help = true;
    }
  }
  if (help) {
    GCharPtr text(g_option_context_get_help(context, TRUE, nullptr));
    out << text.get();
    parsed.exit_status = 0;
  } else {
    int count = argc;
    gchar** rest = arguments.data();
    GError* error = nullptr;
    if (!g_option_context_parse(context, &count, &rest, &error)) {
      errors << "pelterra: " << error->message << "\nRun \"pelterra --help\" to see the options.\n";
      g_error_free(error);
      parsed.exit_status = 1;
    } else if (count > 1) {
      // The program's name stays at index 0: a lone "stray" leaves count at 2 and itself in
      // rest[1].
      errors << "pelterra: unexpected argument \"" << rest[1]
             << "\"\nRun \"pelterra --help\" to see the options.\n";
      parsed.exit_status = 1;
    }
    if (report) parsed.options.report = report;
  }
  g_free(report);
  g_option_context_free(context);
  return parsed;
}

}  // namespace pelterra::app

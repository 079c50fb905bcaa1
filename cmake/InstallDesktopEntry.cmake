# Run at install time: writes a freedesktop desktop entry that starts Pelterra from the
# installed program folder, into the user's applications folder (or PELTERRA_DESKTOP_ENTRY_DIR
# when set), so that the desktop's application menu lists it with its icon.
#
# Inputs: PELTERRA_FOLDER, the installed program folder (without DESTDIR); DESTDIR from the
# environment.

if(NOT "$ENV{PELTERRA_DESKTOP_ENTRY_DIR}" STREQUAL "")
  set(entry_dir "$ENV{PELTERRA_DESKTOP_ENTRY_DIR}")
elseif(NOT "$ENV{XDG_DATA_HOME}" STREQUAL "")
  set(entry_dir "$ENV{XDG_DATA_HOME}/applications")
elseif(NOT "$ENV{HOME}" STREQUAL "")
  set(entry_dir "$ENV{HOME}/.local/share/applications")
else()
  message(FATAL_ERROR "No folder for the desktop entry: set HOME or PELTERRA_DESKTOP_ENTRY_DIR")
endif()

# Exec takes the executable as one quoted argument: inside the quotes a backslash, a double
# quote, a backquote and a dollar sign are escaped with a backslash, and every backslash is
# doubled once more because the file's string values use backslash escapes of their own.
get_filename_component(PELTERRA_FOLDER "${PELTERRA_FOLDER}" ABSOLUTE)
set(exec "${PELTERRA_FOLDER}/pelterra")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\"" "\\\"" exec "${exec}")
string(REPLACE "`" "\\`" exec "${exec}")
string(REPLACE "$" "\\$" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")
# Plain string values: only the backslash needs escaping.
string(REPLACE "\\" "\\\\" folder "${PELTERRA_FOLDER}")

file(WRITE "$ENV{DESTDIR}${entry_dir}/org.pelterra.pelterra.desktop" "[Desktop Entry]
Type=Application
Name=Pelterra
GenericName=Directory submission helper
Comment=Fill affiliate-program directory submission forms with your program's details
Exec=\"${exec}\"
Path=${folder}
Icon=${folder}/pelterra-128.png
Terminal=false
Categories=Office;
StartupNotify=true
StartupWMClass=pelterra
")
message(STATUS "Installing: $ENV{DESTDIR}${entry_dir}/org.pelterra.pelterra.desktop")
# The entry that version 2.3 wrote under the application id in its old spelling.
file(REMOVE "$ENV{DESTDIR}${entry_dir}/org.pelterra.Pelterra.desktop")

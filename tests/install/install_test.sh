#!/bin/sh
# Installs the program folder into a temporary prefix (with a space and a dollar sign in its
# name) and checks what the user gets: the whole folder, data of their own kept on a second
# install, and a desktop entry that starts the installed program with its icon. Then installs
# into the system prefixes (under DESTDIR) and finds the standard layout there, with no user
# data beside the program and nothing written into the installing user's home.
# Usage: install_test.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/Pel terra \$HOME"
export PELTERRA_DESKTOP_ENTRY_DIR="$work/applications"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Under the loosest umask, the new added-links file may be read by others but written by nobody
# but its owner.
(umask 000 && cmake --install "$build" --prefix "$prefix" >/dev/null)
[ "$(stat -c %a "$prefix/addedlinks.txt")" = 644 ] ||
  fail "addedlinks.txt was installed with mode $(stat -c %a "$prefix/addedlinks.txt")"
for file in pelterra aff.txt pelterrahelp.html pelterra.png pelterra-128.png addedlinks.txt; do
  [ -f "$prefix/$file" ] || fail "$file was not installed"
done
[ -x "$prefix/pelterra" ] || fail "the program is not executable"
[ -d "$prefix/Info" ] || fail "the Info folder was not installed"
[ -s "$prefix/addedlinks.txt" ] && fail "a new installation has added links"

# A second install keeps what the user added.
printf 'http://mine.example/\r\n' >"$prefix/addedlinks.txt"
printf 'kept' >"$prefix/Info/Shop.txt"
cmake --install "$build" --prefix "$prefix" >/dev/null
[ "$(cat "$prefix/addedlinks.txt")" = "$(printf 'http://mine.example/\r\n')" ] ||
  fail "reinstalling replaced the added links"
[ "$(cat "$prefix/Info/Shop.txt")" = kept ] || fail "reinstalling replaced an item"

entry="$PELTERRA_DESKTOP_ENTRY_DIR/org.pelterra.pelterra.desktop"
[ -f "$entry" ] || fail "no desktop entry"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "the desktop entry is not valid"
fi
# The desktop reads the entry as GLib does (Debian's own Python has its bindings): the command
# must be the installed program.
/usr/bin/python3 - "$entry" "$prefix" <<'PY' || fail "the desktop entry does not start the installed program"
import sys
from gi.repository import Gio, GLib
entry, prefix = sys.argv[1], sys.argv[2]
info = Gio.DesktopAppInfo.new_from_filename(entry)
assert info is not None, "unreadable entry"
ok, argv = GLib.shell_parse_argv(info.get_commandline())
assert argv == [prefix + "/pelterra"], argv
assert info.get_string("Path") == prefix, info.get_string("Path")
assert info.get_string("Icon") == prefix + "/pelterra-128.png", info.get_string("Icon")
PY
for system_prefix in /usr /usr/local/; do
  root="$work/root"
  rm -rf "$root"
  env -u PELTERRA_DESKTOP_ENTRY_DIR -u XDG_DATA_HOME HOME="$work/home" DESTDIR="$root" \
    cmake --install "$build" --prefix "$system_prefix" >/dev/null
  lib="$root${system_prefix%/}/lib/pelterra"
  [ -x "$lib/pelterra" ] || fail "no program in $lib"
  [ -f "$lib/aff.txt" ] || fail "no site directory in $lib"
  [ "$(readlink "$root${system_prefix%/}/bin/pelterra")" = ../lib/pelterra/pelterra ] ||
    fail "no bin/pelterra for $system_prefix"
  [ -f "$root${system_prefix%/}/share/applications/org.pelterra.pelterra.desktop" ] ||
    fail "no desktop entry in $system_prefix/share/applications"
  found=$(cd "$root" && find . -name Info -o -name addedlinks.txt)
  [ -z "$found" ] || fail "installing into $system_prefix laid out user data: $found"
  [ ! -e "$work/home" ] || fail "installing into $system_prefix wrote into the user's home"
done
echo "install: ok"

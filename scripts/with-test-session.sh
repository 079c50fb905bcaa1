#!/bin/sh
# Runs a command inside the test session: an unlocked gnome-keyring on the current D-Bus
# session bus (the keyring's password is a throwaway of this session) and an Xvfb display.
set -eu
export XDG_DATA_HOME="${XDG_DATA_HOME:-$(mktemp -d)}"
export XDG_CONFIG_HOME="${XDG_CONFIG_HOME:-$(mktemp -d)}"
export XDG_CACHE_HOME="${XDG_CACHE_HOME:-$(mktemp -d)}"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
# The services that the bus starts on demand, the accessibility bus among them, keep their files
# in this session's folders too: otherwise every test session on the machine would share one
# accessibility bus socket in ~/.cache, and a session ending would cut the others off.
dbus-update-activation-environment XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR
eval "$(printf 'test-session\n' | gnome-keyring-daemon --unlock --components=secrets)"
export GNOME_KEYRING_CONTROL
export GTK_A11Y=atspi NO_AT_BRIDGE=0
# Xvfb has no GPU: WebKit draws without hardware acceleration here, as the program leaves it
# to WebKit's default on a real desktop.
export WEBKIT_DISABLE_COMPOSITING_MODE=1
# The tests read the program's English texts, whatever the machine's language; the tests of
# the translations choose theirs.
export LANGUAGE=en
exec xvfb-run -a -s "-screen 0 1920x1200x24" "$@"

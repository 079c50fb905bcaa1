#!/bin/sh
# Checks the translations against the sources: every source that marks texts is listed in
# POTFILES, and every language of LINGUAS translates every marked text, with nothing fuzzy and
# the same placeholders. Usage: catalogue_test.sh SOURCE_DIR TEMPLATE
set -eu
source_dir=$1
template=$2
status=0

cd "$source_dir"
# The program's sources (not its tests) that mark a text for translation.
marked=$(grep -l -E '(^|[^A-Za-z0-9_])(N?_|TranslateCount)\("' \
  $(find app autofill base browser campaign items sites text ui -name '*.cpp' -o -name '*.h' | grep -v '_test\.cpp$' | sort) || true)
for file in $marked; do
  if ! grep -qx "$file" po/POTFILES; then
    echo "$file marks texts for translation but is missing from po/POTFILES"
    status=1
  fi
done

for language in $(grep -v '^#' po/LINGUAS); do
  # Every text of the template, translated.
  if ! msgcmp "po/$language.po" "$template"; then
    echo "po/$language.po lacks translations of texts above"
    status=1
  fi
  statistics=$(msgfmt --check --statistics --output-file=/dev/null "po/$language.po" 2>&1) || {
    echo "$statistics"
    status=1
  }
  # The same values in each translation as in the English: Compose leaves out a value whose
  # %N a translation lacks.
  if ! msgexec --input="po/$language.po" sh -c '
      marks() { grep -o "%[1-9]" | sort -u | tr -d "\n"; }
      english=$(printf "%s" "$MSGEXEC_MSGID" | marks)
      translated=$(marks)
      [ "$english" = "$translated" ] ||
        { echo "placeholders differ ($english, $translated): $MSGEXEC_MSGID"; exit 1; }'; then
    echo "po/$language.po: a translation with other placeholders than its text"
    status=1
  fi
  case "$statistics" in
    *fuzzy*|*untranslated*)
      echo "po/$language.po: $statistics"
      status=1
      ;;
  esac
done
exit $status

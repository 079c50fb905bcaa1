#!/bin/sh
# Builds the Debian package with `cpack -G DEB` into OUT_DIR and checks it as Debian would: the
# standard layout, dependencies computed from the program's libraries, no user data, and the
# real checkers (lintian, appstreamcli, desktop-file-validate) content with it.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR OUT_DIR
set -eu
build=$1
source=$2
out=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb="$out/pelterra_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb (the folder holds: $(ls "$out"))"
echo "package: $deb"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = pelterra ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version)"
depends=$(field Depends)
echo "Depends: $depends"
for library in libc6 libgtkmm-3.0-1v5 libwebkit2gtk-4.1-0 libsecret-1-0 libsodium23; do
  case "$depends" in *"$library"*) ;; *) fail "the dependencies lack $library" ;; esac
done

dpkg-deb --extract "$deb" "$work/root"
root=$work/root
for file in usr/lib/pelterra/aff.txt usr/lib/pelterra/pelterrahelp.html \
  usr/share/applications/org.pelterra.pelterra.desktop \
  usr/share/icons/hicolor/scalable/apps/org.pelterra.pelterra.svg \
  usr/share/metainfo/org.pelterra.pelterra.metainfo.xml usr/share/man/man1/pelterra.1.gz \
  usr/share/doc/pelterra/copyright usr/share/doc/pelterra/changelog.gz; do
  [ -f "$root/$file" ] || fail "the package lacks /$file"
done
for size in 16 24 32 48 64 128 256; do
  png="$root/usr/share/icons/hicolor/${size}x$size/apps/org.pelterra.pelterra.png"
  file "$png" | grep -q "PNG image data, $size x $size," || fail "no $size x $size icon"
done
[ -x "$root/usr/lib/pelterra/pelterra" ] || fail "the program is not executable"
[ "$(readlink "$root/usr/bin/pelterra")" = ../lib/pelterra/pelterra ] ||
  fail "/usr/bin/pelterra does not lead to the program"
found=$(cd "$root" && find . -name Info -o -name addedlinks.txt)
[ -z "$found" ] || fail "the package holds user data: $found"
[ "$(zcat "$root/usr/share/doc/pelterra/changelog.gz" | sed -n '1s/^pelterra (\(.*\)).*/\1/p')" = \
  "$version" ] || fail "the changelog's latest entry is not version $version"

# Every screenshot of the metainfo is one of docs/screenshots, which the home page publishes and
# the package ships, at least 620 pixels wide as stores want them.
metainfo="$root/usr/share/metainfo/org.pelterra.pelterra.metainfo.xml"
for image in $(sed -n 's|.*<image>.*/\([^/]*\)</image>.*|\1|p' "$metainfo"); do
  [ -f "$source/docs/screenshots/$image" ] || fail "the screenshot $image is not in docs/screenshots"
  shipped="$root/usr/share/doc/pelterra/screenshots/$image"
  [ -f "$shipped" ] || fail "the package lacks the screenshot $image"
  width=$(file "$shipped" | sed -n 's/.*PNG image data, \([0-9]*\) x .*/\1/p')
  [ "${width:-0}" -ge 620 ] || fail "the screenshot $image is ${width:-?} pixels wide"
done
# Each release says what it brought.
releases=$(grep -c '<release ' "$metainfo")
described=$(sed -n '/<release /,/<\/release>/p' "$metainfo" | grep -c '<description>')
[ "$releases" -ge 2 ] && [ "$releases" = "$described" ] || fail "a release without notes"
# The translations, where the system keeps them.
[ -f "$root/usr/share/locale/de/LC_MESSAGES/pelterra.mo" ] || fail "the package lacks German"

desktop-file-validate "$root/usr/share/applications/org.pelterra.pelterra.desktop" ||
  fail "desktop-file-validate rejects the desktop entry"
# The desktop entry and the metainfo speak the program's languages too.
grep -q '^Comment\[de\]=' "$root/usr/share/applications/org.pelterra.pelterra.desktop" ||
  fail "the desktop entry has no German"
grep -q '<summary xml:lang="de">' "$metainfo" || fail "the metainfo has no German"
appstreamcli validate --pedantic --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
# Every tag that lintian knows, down to the pedantic ones, and none that it reports.
lintian --fail-on error,warning,info,pedantic --display-info --pedantic "$deb" ||
  fail "lintian reports tags"
echo "package: ok"

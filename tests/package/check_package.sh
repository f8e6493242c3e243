#!/bin/sh
# Builds the Debian package and checks what it holds: the three programs, the desktop
# entry and metainfo (both validated), the manual pages (naming every command of
# pricedex-cli), the icons, the copyright; the version the programs tell is the
# package's, and the library dependencies were found.
set -eu
cd "$(dirname "$0")/../.."
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fail() {
    echo "package check: $*" >&2
    exit 1
}
DEB="$(scripts/package "$WORK/out" | tail -n 1)"
case "$DEB" in
*/pricedex_*_amd64.deb) ;;
*) fail "no package built ($DEB)" ;;
esac
dpkg-deb -c "$DEB" | awk '{print $6}' >"$WORK/contents"
APP=org.pricedex.Pricedex
for file in ./usr/bin/pricedex ./usr/bin/pricedex-cli ./usr/bin/catlink \
    ./usr/share/applications/$APP.desktop ./usr/share/metainfo/$APP.metainfo.xml \
    ./usr/share/man/man1/pricedex.1.gz ./usr/share/man/man1/pricedex-cli.1.gz \
    ./usr/share/man/man1/catlink.1.gz ./usr/share/doc/pricedex/copyright \
    ./usr/share/icons/hicolor/16x16/apps/$APP.png ./usr/share/icons/hicolor/48x48/apps/$APP.png \
    ./usr/share/icons/hicolor/256x256/apps/$APP.png; do
    grep -qx "$file" "$WORK/contents" || fail "$file is not in the package"
done
dpkg-deb -x "$DEB" "$WORK/root"
ROOT="$WORK/root/usr"
desktop-file-validate "$ROOT/share/applications/$APP.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$ROOT/share/metainfo/$APP.metainfo.xml" >&2 || fail "metainfo"
VERSION="$(dpkg-deb -f "$DEB" Version)"
[ "$("$ROOT/bin/pricedex-cli" --version)" = "pricedex-cli $VERSION" ] || fail "pricedex-cli --version"
[ "$("$ROOT/bin/catlink" --version)" = "catlink $VERSION" ] || fail "catlink --version"
dpkg-deb -f "$DEB" Depends | grep -q libqt6widgets6 || fail "no library dependencies"
file "$ROOT/share/icons/hicolor/256x256/apps/$APP.png" | grep -q "256 x 256" || fail "icon size"
zcat "$ROOT/share/man/man1/pricedex-cli.1.gz" >"$WORK/manual"
grep -q "pricedex $VERSION" "$WORK/manual" || fail "manual page version"
"$ROOT/bin/pricedex-cli" --help | sed -n 's/^  pricedex-cli \([a-z-]*\).*/\1/p' | sort -u >"$WORK/commands"
[ -s "$WORK/commands" ] || fail "pricedex-cli --help lists no commands"
while read -r command; do
    grep -q "^\.BI $command\( \|$\)" "$WORK/manual" || fail "the manual page lacks $command"
done <"$WORK/commands"
echo "package check: $(basename "$DEB") holds $(wc -l <"$WORK/contents") entries"

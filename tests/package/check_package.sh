#!/usr/bin/env bash
# Makes the Debian package from a built tree and checks it the way a user's
# machine meets it: file name and control fields, a contents list that stays
# under /usr, the desktop entry and AppStream metainfo validators, lintian,
# and the installed programs run from a scratch root.
#
# Usage: check_package.sh CPACK BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
cpack=$1 build=$2 source=$3 version=$4
cmake="$(dirname "$cpack")/cmake"
work="$build/package-test"
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# ok N TEXT: says TEXT when no check failed since the count was N.
ok() { [ "$failures" -eq "$1" ] && echo "ok: $2" || true; }

# --- the package -------------------------------------------------------------
if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack could not make the package" >&2
  exit 1
fi
arch=$(dpkg --print-architecture)
deb="$work/out/kestrix_${version}_${arch}.deb"
if [ ! -f "$deb" ]; then
  ls "$work/out" >&2
  echo "FAIL: no $(basename "$deb")" >&2
  exit 1
fi
echo "ok: made $(basename "$deb")"

# --- control fields ----------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
before=$failures
[ "$(field Package)" = kestrix ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Section)" ] || fail "no Section"
maintainer_form='^[^<]+ <[^@ ]+@[^ ]+>$'
[[ "$(field Maintainer)" =~ $maintainer_form ]] || fail "Maintainer is '$(field Maintainer)'"
[ "$(field Description | wc -l)" -ge 3 ] || fail "Description has no long text"
# dpkg-shlibdeps gives every library a minimum version; a typed list would not.
depends=$(field Depends)
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6; do
  [[ ", $depends" == *", $lib (>= "[0-9]* ]] || fail "Depends lacks '$lib (>= ...)': $depends"
done
ok "$before" "control fields: Section $(field Section), Depends $depends"

# --- contents: all under /usr, owned by root, and all the parts there ---------
before=$failures
contents=$(dpkg-deb -c "$deb")
outside=$(awk '{print $6}' <<<"$contents" | grep -v '^\./usr/' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
notroot=$(awk '$2 != "root/root" {print $6}' <<<"$contents")
[ -z "$notroot" ] || fail "not owned by root: $notroot"
for path in usr/bin/kestrix usr/bin/kestrix-tool \
    usr/share/applications/org.halcyra.Kestrix.desktop \
    usr/share/metainfo/org.halcyra.Kestrix.metainfo.xml \
    usr/share/icons/hicolor/48x48/apps/org.halcyra.Kestrix.png \
    usr/share/icons/hicolor/256x256/apps/org.halcyra.Kestrix.png \
    usr/share/man/man1/kestrix.1.gz usr/share/man/man1/kestrix-tool.1.gz \
    usr/share/doc/kestrix/copyright usr/share/doc/kestrix/changelog.gz \
    usr/share/doc/kestrix/guide/index.html usr/share/doc/kestrix/guide/day.html \
    usr/share/doc/kestrix/guide/guide.css usr/share/doc/kestrix/guide/images/day.png; do
  grep -q " \./$path\$" <<<"$contents" || fail "package lacks /$path"
done
ok "$before" "contents ($(grep -vc '/$' <<<"$contents") files)"

# cmake --install honours the prefix: nothing lands beside it.
before=$failures
if DESTDIR="$work/destdir" "$cmake" --install "$build" --prefix /opt/kestrix >"$work/install.log" 2>&1; then
  stray=$(cd "$work/destdir" && find . -type f ! -path './opt/kestrix/*')
  [ -z "$stray" ] || fail "cmake --install wrote outside the prefix: $stray"
  [ -x "$work/destdir/opt/kestrix/bin/kestrix-tool" ] || fail "cmake --install put no kestrix-tool in the prefix"
  ok "$before" "cmake --install stays under the prefix"
else
  cat "$work/install.log" >&2
  fail "cmake --install failed"
fi

# --- validators ----------------------------------------------------------------
root="$work/root"
dpkg -x "$deb" "$root"
desktop="$root/usr/share/applications/org.halcyra.Kestrix.desktop"
if out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ]; then
  echo "ok: desktop-file-validate"
else
  fail "desktop-file-validate: $out"
fi
metainfo="$root/usr/share/metainfo/org.halcyra.Kestrix.metainfo.xml"
if out=$(appstreamcli validate --no-net "$metainfo" 2>&1); then
  echo "ok: appstreamcli validate"
else
  fail "appstreamcli validate: $out"
fi

# lintian says, once, that it would rather not run as root; that is not a
# finding about the package.
status=0
lintian --fail-on error,warning --tag-display-limit 0 --display-info "$deb" >"$work/lintian.log" 2>&1 ||
  status=$?
grep -v -e '^running with root privileges is not recommended!$' "$work/lintian.log" || true
if [ "$status" -eq 0 ]; then
  echo "ok: lintian: no errors or warnings"
else
  fail "lintian exit status $status"
fi

# --- the installed programs ----------------------------------------------------
# No display at all: the options are answered before any window system is asked.
before=$failures
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$@"; }
tool="$root/usr/bin/kestrix-tool"
[ "$(run "$tool" --version)" = "kestrix-tool $version" ] || fail "kestrix-tool --version"
if out=$(run "$tool" list "$source/tests/package/meetings" 2>&1); then
  grep -q '^2004030509070210 .*Budget review' <<<"$out" && ! grep -q skipped <<<"$out" && grep -q '^1 meeting$' <<<"$out" ||
    fail "kestrix-tool list printed: $out"
else
  fail "kestrix-tool list failed: $out"
fi
# Export draws its PDF off screen: no display needed, and a whole file comes out.
if out=$(run "$tool" export "$source/tests/package/meetings" 2004030509070210 --format pdf -o "$work/m.pdf" 2>&1); then
  [ "$(head -c 5 "$work/m.pdf")" = "%PDF-" ] && pdftotext "$work/m.pdf" - | grep -q 'Budget review' ||
    fail "kestrix-tool export wrote no readable PDF"
else
  fail "kestrix-tool export failed: $out"
fi
program="$root/usr/bin/kestrix"
[ "$(run "$program" --version)" = "kestrix $version" ] || fail "kestrix --version"
[[ "$(run "$program" --help)" == "Usage: kestrix "* ]] || fail "kestrix --help"
status=0
out=$(run "$program" --no-such-option 2>&1) || status=$?
[ "$status" -eq 2 ] && grep -q "unknown option '--no-such-option'" <<<"$out" ||
  fail "kestrix --no-such-option: status $status, $out"
ok "$before" "installed kestrix and kestrix-tool answer"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package checks passed: $deb"

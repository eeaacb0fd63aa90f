#!/usr/bin/env bash
# The install rules and the Debian package, checked with Debian's own tools.
#   check_packaging.sh CHECK BUILD_DIR SOURCE_DIR PROGRAM...
# CHECK is one of: files, desktop, appstream, man, deb. A tool that is not
# installed skips the check (exit 77) with a message.
set -euo pipefail
check="$1" build="$2" source="$3"
shift 3
programs=("$@")

need() {
  command -v "$1" >/dev/null || { echo "SKIP: $1 is not installed (package $2)"; exit 77; }
}
fail() { echo "FAIL: $*" >&2; exit 1; }
has_program() { local p; for p in "${programs[@]}"; do [ "$p" = "$1" ] && return 0; done; return 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/pellucon-packaging-XXXXXX")"
trap 'rm -rf "$work"' EXIT

install_to() {
  DESTDIR="$1" cmake --install "$build" --prefix /usr >/dev/null
}

case "$check" in
files)
  install_to "$work/root"
  (cd "$work/root/usr" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) > "$work/installed"
  # A marked line counts when its program is built.
  marks=(-e 's|^@TAG@|#|' -e 's|^@GUI@|#|')
  has_program pellucon-tag && marks[1]='s|^@TAG@||'
  has_program pellucon && marks[3]='s|^@GUI@||'
  grep -v '^#' "$source/tests/packaging/expected_files.txt" | sed "${marks[@]}" \
    | grep -v '^#' | LC_ALL=C sort > "$work/expected"
  diff -u "$work/expected" "$work/installed" || fail "installed files differ from the expected list"
  # Programs executable, everything else plain readable data.
  for p in "${programs[@]}"; do
    [ -x "$work/root/usr/bin/$p" ] || fail "bin/$p is not executable"
  done
  has_program pellucon || { echo "OK: $check"; exit 0; }
  for size in 16 24 32 48 64 128 256; do
    png="$work/root/usr/share/icons/hicolor/${size}x${size}/apps/pellucon.png"
    # The PNG header's width and height (big-endian at offsets 16 and 20).
    dims="$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')"
    [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
  done
  ;;
desktop)
  need desktop-file-validate desktop-file-utils
  entry="$source/share/pellucon.desktop"
  desktop-file-validate "$entry"
  grep -qx 'Exec=pellucon %f' "$entry" || fail "the entry does not start pellucon at a folder"
  # Pellucon plays nothing: no song may be handed to it to be opened.
  if grep -q '^MimeType=.*audio/' "$entry"; then fail "the entry claims audio types"; fi
  grep -qx 'Icon=pellucon' "$entry" || fail "the entry does not name the icon"
  ;;
appstream)
  need appstreamcli appstream
  metainfo="$(ls "$build"/share/*.metainfo.xml)"
  appstreamcli validate --no-net "$metainfo"
  grep -q '<launchable type="desktop-id">pellucon.desktop</launchable>' "$metainfo" \
    || fail "the metadata does not launch pellucon.desktop"
  grep -q '<screenshot' "$metainfo" || fail "the metadata has no screenshot"
  ;;
man)
  need man man-db
  for p in "${programs[@]}"; do
    page="$build/man/$p.1"
    # Every diagnostic of the formatter counts; the page itself is thrown away.
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null || true)"
    [ -z "$warnings" ] || fail "$p.1: $warnings"
    # Every option the program's --help names is described in its page. A
    # program whose --help does not answer without a display is not asked.
    if help="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$build/bin/$p" --help 2>/dev/null)"; then
      text="$(sed 's/\\-/-/g' "$page")"
      for option in $(grep -oE -- '--[a-z][a-z0-9-]*|(^|[ ,])-[a-zA-Z]\b' <<<"$help" | tr -d ' ,' | sort -u); do
        grep -qF -- "$option" <<<"$text" || fail "$p.1 does not describe $option"
      done
    fi
  done
  ;;
deb)
  need cpack cmake
  need dpkg-deb dpkg
  need dpkg-shlibdeps dpkg-dev
  cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; fail "cpack failed"; }
  deb="$(ls "$work"/pellucon_*.deb)"
  info="$(dpkg-deb --info "$deb")"
  contents="$(dpkg-deb --contents "$deb" | awk '{print $NF}')"
  for field in 'Package: pellucon' 'Section: sound' 'Depends: .*libc6' 'Description: .'; do
    grep -qE "^ $field" <<<"$info" || fail "the control file lacks '$field'"
  done
  if has_program pellucon; then
    grep -qE '^ Depends: .*libqt6widgets6' <<<"$info" || fail "the package does not depend on Qt Widgets"
  fi
  expected=(./usr/share/doc/pellucon/copyright ./usr/share/doc/pellucon/changelog.gz)
  for p in "${programs[@]}"; do
    expected+=("./usr/bin/$p" "./usr/share/man/man1/$p.1.gz")
  done
  if has_program pellucon; then
    expected+=(./usr/share/applications/pellucon.desktop
               ./usr/share/icons/hicolor/scalable/apps/pellucon.svg
               ./usr/share/icons/hicolor/48x48/apps/pellucon.png)
  fi
  for f in "${expected[@]}"; do
    grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"
  done
  need lintian lintian
  lintian --no-tag-display-limit "$deb" >"$work/lintian" 2>/dev/null || true
  sed 's/^/lintian: /' "$work/lintian"
  ! grep -q '^E:' "$work/lintian" || fail "lintian reports errors"
  ;;
*)
  fail "unknown check $check"
  ;;
esac
echo "OK: $check"

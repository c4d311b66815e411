#!/usr/bin/env bash
# Checks Marlo as a user's system gets it, from an already built tree:
#   check_install.sh BUILD OUT APPSTREAM_ID
# `cmake --install` into a temporary prefix lays out every file; the desktop entry, the file types
# and the AppStream metainfo pass the desktop's own checks; `cpack -G DEB` makes a package that
# lintian passes without errors. Then, in a private mount namespace where the source and build
# folders are empty, the installed program answers --help, --version and a wrong option without
# a display, opens a project, imports a drawing and saves under Xvfb (journey_installed.py), and
# the thumbnailer writes the saved project's picture as the file manager asks for it.
# What fails is said on stderr; OUT keeps the journey's screenshots and lintian's report.
set -euo pipefail

build=$(realpath "$1")
out=$2
appstream_id=$3
here=$(dirname "$(realpath "$0")")
source=$(realpath "$here/../..")

fail() {
  echo "check_install: $*" >&2
  exit 1
}

# OUT is emptied only of what an earlier check left there: a folder holding anything else is
# someone's own.
if [[ -d $out && -n $(ls -A "$out") && ! -e $out/lintian.txt && ! -d $out/journey ]]; then
  fail "$out holds files this check did not write: name a new or empty folder for OUT"
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/marlo-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
rm -rf "$out"
mkdir -p "$out"
prefix=$scratch/prefix

# ---- The installed tree
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log"
share=$prefix/share
expected=(
  bin/marlo
  bin/marlo-thumbnailer
  lib/marlo/marlo-web-view.so
  "share/marlo/Marlo Help.pdf"
  share/marlo/strings
  share/marlo/machines
  share/marlo/Pens
  share/applications/marlo.desktop
  "share/metainfo/$appstream_id.metainfo.xml"
  share/mime/packages/marlo.xml
  share/thumbnailers/marlo.thumbnailer
  share/icons/hicolor/scalable/apps/marlo.svg
  lib/udev/rules.d/60-marlo-cutters.rules
  share/man/man1/marlo.1.gz
  share/man/man1/marlo-thumbnailer.1.gz
  share/doc/marlo/copyright
  share/doc/marlo/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/marlo.png")
done
for file in "${expected[@]}"; do
  [[ -e $prefix/$file ]] || fail "cmake --install left out $file"
done
for size in 16 22 24 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/marlo.png
  pngcheck -q "$icon" >/dev/null || fail "$icon is no sound PNG"
  [[ $(identify -format '%wx%h' "$icon") == "${size}x${size}" ]] || fail "$icon is not $size pixels square"
done

# ---- The desktop's checks
desktop-file-validate "$share/applications/marlo.desktop"
appstreamcli validate --no-net "$share/metainfo/$appstream_id.metainfo.xml" >"$scratch/appstream.log" \
  || { cat "$scratch/appstream.log" >&2; fail "appstreamcli refuses the metainfo"; }
# Every type the desktop entry names is one the MIME database knows once ours is added.
mkdir -p "$scratch/mime"
cp -r /usr/share/mime/packages "$scratch/mime/"
cp "$share/mime/packages/marlo.xml" "$scratch/mime/packages/"
env XDG_DATA_HOME="$scratch/no-data" XDG_DATA_DIRS="$scratch" update-mime-database "$scratch/mime" 2>"$scratch/mime.log"
[[ ! -s $scratch/mime.log ]] || { cat "$scratch/mime.log" >&2; fail "update-mime-database warns"; }
types=$(sed -n 's/^MimeType=//p' "$share/applications/marlo.desktop" | tr ';' '\n' | sed '/^$/d')
for type in $types; do
  [[ -e $scratch/mime/$type.xml ]] || fail "the desktop entry names $type, which no MIME package defines"
done
# A project without its extension is told by its bytes.
cp "$source/tests/golden/every_kind.mq4" "$scratch/project-without-extension"
found=$(env XDG_DATA_HOME="$scratch/no-data" XDG_DATA_DIRS="$scratch" \
  gio info -a standard::content-type "$scratch/project-without-extension" | sed -n 's/^ *standard::content-type: //p')
[[ $found == application/x-marlo-project ]] || fail "a project without its extension is taken for $found"

# ---- The package
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" >"$scratch/cpack.log" \
  || { cat "$scratch/cpack.log" >&2; fail "cpack could not make the package"; }
package=$(ls "$scratch"/package/marlo_*.deb)
depends=$(dpkg-deb --field "$package" Depends)
[[ $depends == *libqt6widgets6* && $depends == *libcairo2* ]] || fail "the package depends only on: $depends"
dpkg-deb --contents "$package" >"$scratch/contents.txt"
for file in ./usr/bin/marlo ./usr/bin/marlo-thumbnailer ./usr/lib/udev/rules.d/60-marlo-cutters.rules \
            "./usr/share/metainfo/$appstream_id.metainfo.xml" ./usr/share/marlo/strings/; do
  grep -qF " $file" "$scratch/contents.txt" || fail "the package holds no $file"
done
lintian --fail-on error --tag-display-limit 0 "$package" >"$out/lintian.txt" 2>&1 \
  || { cat "$out/lintian.txt" >&2; fail "lintian finds errors in the package"; }

# ---- The installed program on its own
mkdir -p "$scratch/work"
cp "$source/tests/golden/every_kind.mq4" "$source/tests/journeys/data/tag.svg" "$scratch/work/"
cp "$source/tests/journeys/marlo_session.py" "$here/journey_installed.py" "$here/check_installed_program.sh" \
  "$scratch/"
cp "$source/resources/library/Patterns/stripes.talvopat" "$source/resources/library/Mats/Standard Mats.mat" \
  "$scratch/work/"
export MARLO_CHECK_PREFIX=$prefix MARLO_CHECK_SCRATCH=$scratch
unset MARLO_DATA_DIR
# Root inside the namespace only, to mount; everything else stays as it was.
status=0
unshare --map-root-user --mount bash "$scratch/check_installed_program.sh" "$source" "$build" || status=$?
if [[ -d $scratch/journey ]]; then
  cp -r "$scratch/journey" "$out/"
fi
exit $status

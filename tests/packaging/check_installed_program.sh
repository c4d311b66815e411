#!/usr/bin/env bash
# The second half of check_install.sh, run in a private mount namespace:
#   check_installed_program.sh SOURCE BUILD
# with MARLO_CHECK_PREFIX (the installed tree) and MARLO_CHECK_SCRATCH (the test's own folder,
# holding these scripts and the files to open) set. SOURCE and BUILD become empty folders first.
set -euo pipefail
prefix=$MARLO_CHECK_PREFIX
scratch=$MARLO_CHECK_SCRATCH
for folder in "$1" "$2"; do
  # The build folder may lie inside the source folder, which is already hidden then.
  if [[ -d $folder ]]; then
    mount -t tmpfs -o size=1m,mode=0755 marlo-hidden "$folder"
  fi
done
cd "$scratch/work"

fail() {
  echo "check_install: $*" >&2
  exit 1
}

# ---- The command line, without a display
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb)
version=$("${no_display[@]}" "$prefix/bin/marlo" --version)
[[ $version =~ ^Marlo\ [0-9]+\.[0-9]+$ ]] || fail "marlo --version says '$version'"
help=$("${no_display[@]}" "$prefix/bin/marlo" --help)
[[ $help == *"Usage: "*"marlo [options] [files...]"* && $help == *"--version"* ]] \
  || fail "marlo --help says: $help"
status=0
message=$("${no_display[@]}" "$prefix/bin/marlo" --no-such-option 2>&1 >/dev/null) || status=$?
[[ $status == 2 && $message == *"no-such-option"* ]] \
  || fail "an unknown option ends with status $status and says '$message'"

# ---- The window: open a project, import a drawing, save
/usr/bin/python3 "$scratch/journey_installed.py" --marlo "$prefix/bin/marlo" --out "$scratch/journey" \
  --project "$scratch/work/every_kind.mq4" --drawing "$scratch/work/tag.svg"

# ---- The thumbnailer, started as the file manager starts it from the entry's Exec line
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/thumbnailers/marlo.thumbnailer")
thumbnail() {  # INPUT OUTPUT SIZE
  local command=()
  for word in $exec_line; do
    case $word in
      %i) command+=("$1") ;;
      %o) command+=("$2") ;;
      %s) command+=("$3") ;;
      *) command+=("$word") ;;
    esac
  done
  env -u DISPLAY PATH="$prefix/bin:$PATH" "${command[@]}"
}
for input in "$scratch/journey/saved.mq4" stripes.talvopat "Standard Mats.mat"; do
  name=$(basename "$input")
  output="$scratch/thumbnail-${name%%.*}.png"
  thumbnail "$input" "$output" 128 || fail "the thumbnailer made nothing of $input"
  pngcheck -q "$output" >/dev/null || fail "the thumbnail of $input is no sound PNG"
  read -r width height <<<"$(identify -format '%w %h' "$output")"
  (( width > 16 && height > 16 && width <= 128 && height <= 128 )) \
    || fail "the thumbnail of $input is $width x $height, not within 128 pixels"
done
# The project's picture shows what the window saved: the imported drawing's blue among the rest.
/usr/bin/python3 - "$scratch/thumbnail-saved.png" <<'CHECK' || fail "the saved project's thumbnail does not show the drawing"
import sys
from PIL import Image
pixels = Image.open(sys.argv[1]).convert("RGB").getdata()
blue = sum(1 for r, g, b in pixels if abs(r - 0x1f) < 24 and abs(g - 0x5f) < 24 and abs(b - 0xbf) < 24)
sys.exit(0 if blue > 50 else 1)
CHECK
# A file without a picture gives no thumbnail, so the file manager keeps the type's icon.
if thumbnail tag.svg "$scratch/thumbnail-tag.png" 128 2>/dev/null || [[ -e $scratch/thumbnail-tag.png ]]; then
  fail "the thumbnailer claims a picture of an SVG drawing"
fi

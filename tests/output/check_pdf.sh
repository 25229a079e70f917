#!/usr/bin/env bash
# Checks a PDF file with the poppler tools.
#   check_pdf.sh fonts FILE NAME...   every TrueType font is embedded, and each NAME is one
#   check_pdf.sh text FILE TEXT...    pdftotext gives back each TEXT (printf %b escapes)
#   check_pdf.sh probe FILE PAGE X Y R G B [X Y R G B ...]
#                                     the pixel at X, Y of the page rendered at 72 dpi is
#                                     R, G, B within 24
#   check_pdf.sh gsprobe FILE DPI WIDTH HEIGHT X Y R G B [X Y R G B ...]
#                                     Ghostscript renders page 1 at DPI as WIDTH x HEIGHT
#                                     pixels with these pixels (within 24)
#   check_pdf.sh glyph FILE SVG       page 1 rendered at 72 dpi by pdftoppm and by Ghostscript
#                                     shows the glyph that rsvg-convert draws of SVG: dark
#                                     pixels within 20 % in number, their box within 4 pixels
#   check_pdf.sh version FILE VERSION WIDTH HEIGHT
#                                     pdfinfo: the PDF version and the MediaBox in its units
set -euo pipefail
mode=$1 file=$2
shift 2
case $mode in
  fonts)
    list=$(pdffonts "$file")
    echo "$list"
    if awk 'NR > 2 && $2 == "TrueType" && $4 != "yes" { bad = 1 } END { exit !bad }' <<<"$list"; then
      echo "a TrueType font is not embedded"
      exit 1
    fi
    for name in "$@"; do
      awk -v n="$name" 'NR > 2 && $1 == n && $2 == "TrueType" && $4 == "yes" { ok = 1 } END { exit !ok }' <<<"$list" ||
        { echo "not embedded: $name"; exit 1; }
    done
    ;;
  text)
    content=$(pdftotext -enc UTF-8 "$file" -)
    for text in "$@"; do
      wanted=$(printf '%b' "$text")
      grep -qF -- "$wanted" <<<"$content" || { echo "missing text: $wanted"; echo "$content"; exit 1; }
    done
    ;;
  probe)
    page=$1
    shift
    folder=$(mktemp -d)
    trap 'rm -rf "$folder"' EXIT
    while (($# >= 5)); do
      x=$1 y=$2 r=$3 g=$4 b=$5
      shift 5
      pdftoppm -r 72 -f "$page" -l "$page" -x "$x" -y "$y" -W 1 -H 1 -singlefile "$file" "$folder/p"
      read -r pr pg pb < <(tail -c 3 "$folder/p.ppm" | od -An -tu1)
      echo "pixel $x,$y: $pr $pg $pb (expected $r $g $b)"
      for pair in "$pr $r" "$pg $g" "$pb $b"; do
        set -- "$@"
        read -r got want <<<"$pair"
        diff=$((got - want))
        ((diff < 0)) && diff=$((-diff))
        ((diff <= 24)) || { echo "pixel $x,$y differs"; exit 1; }
      done
    done
    ;;
  gsprobe)
    dpi=$1 width=$2 height=$3
    shift 3
    folder=$(mktemp -d)
    trap 'rm -rf "$folder"' EXIT
    gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=ppmraw -r"$dpi" -dFirstPage=1 -dLastPage=1 \
      -sOutputFile="$folder/p.ppm" "$file"
    # The PPM header: magic, width, height, maximum, each possibly after comment lines.
    python3 - "$folder/p.ppm" "$width" "$height" "$@" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
fields, at = [], 0
while len(fields) < 4:
    while data[at:at + 1].isspace(): at += 1
    if data[at:at + 1] == b'#':
        at = data.index(b'\n', at)
        continue
    end = at
    while not data[end:end + 1].isspace(): end += 1
    fields.append(data[at:end])
    at = end
at += 1
w, h = int(fields[1]), int(fields[2])
print(f"rendered {w}x{h} (expected {sys.argv[2]}x{sys.argv[3]})")
ok = (w, h) == (int(sys.argv[2]), int(sys.argv[3]))
probes = [int(v) for v in sys.argv[4:]]
for i in range(0, len(probes) - 4, 5):
    x, y, *want = probes[i:i + 5]
    got = list(data[at + (y * w + x) * 3: at + (y * w + x) * 3 + 3]) if ok else []
    print(f"pixel {x},{y}: {got} (expected {want})")
    ok = ok and all(abs(g - e) <= 24 for g, e in zip(got, want))
sys.exit(0 if ok else 1)
PY
    ;;
  glyph)
    svg=$1
    folder=$(mktemp -d)
    trap 'rm -rf "$folder"' EXIT
    rsvg-convert -b white -o "$folder/expected.png" "$svg"
    pdftoppm -r 72 -f 1 -l 1 -png -singlefile "$file" "$folder/poppler"
    gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=png16m -r72 -dFirstPage=1 -dLastPage=1 \
      -sOutputFile="$folder/ghostscript.png" "$file"
    # The number of dark pixels and their bounding box (width height left top).
    measure() {
      convert "$1" -colorspace gray -threshold 50% -negate -format '%[fx:round(mean*w*h)] %@' info: |
        sed 's/[x+]/ /g'
      echo
    }
    read -r count w h x y < <(measure "$folder/expected.png")
    echo "rsvg-convert: $count dark pixels in ${w}x${h}+${x}+${y}"
    ((count > 100)) || { echo "the expected glyph is missing"; exit 1; }
    for renderer in poppler ghostscript; do
      read -r c2 w2 h2 x2 y2 < <(measure "$folder/$renderer.png")
      echo "$renderer: $c2 dark pixels in ${w2}x${h2}+${x2}+${y2}"
      diff=$((c2 - count)); ((diff < 0)) && diff=$((-diff))
      ((diff * 5 <= count)) || { echo "$renderer draws another glyph"; exit 1; }
      for pair in "$w $w2" "$h $h2" "$x $x2" "$y $y2"; do
        read -r a b <<<"$pair"
        d=$((a - b)); ((d < 0)) && d=$((-d))
        ((d <= 4)) || { echo "$renderer places the glyph elsewhere"; exit 1; }
      done
    done
    ;;
  version)
    info=$(pdfinfo "$file")
    echo "$info"
    grep -qx "PDF version: *$1" <<<"$info" || { echo "not PDF $1"; exit 1; }
    grep -q "^Page size: *$2 x $3 pts" <<<"$info" || { echo "not $2 x $3 units"; exit 1; }
    ;;
  *)
    echo "unknown check $mode"
    exit 2
    ;;
esac

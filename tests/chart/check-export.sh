#!/bin/sh
# Checks an exported chart with independent tools.
#   check-export.sh pdf FILE [TEXT...]  qpdf --check; every font standard or embedded; pdftotext
#                                       gives back each TEXT; pdftoppm renders the pages.
#   check-export.sh svg FILE [TEXT...]  well-formed without the network; rsvg-convert renders it;
#                                       every embedded JPEG decodes with djpeg,
#                                       every PNG with ImageMagick; each TEXT is there.
#   check-export.sh svgpixels SVG PNG   rsvg-convert draws the SVG as the program's own PNG of
#                                       the chart shows it: the normalised RMSE of the two
#                                       pictures at the PNG's size is below 0.1
#   check-export.sh ornaments DUMP PDF PNG
#                                       the first symbol-face run of the first person box in
#                                       the chart's dump, cut from the program's PNG and from
#                                       the PDF rendered by pdftoppm and by Ghostscript at the
#                                       PNG's resolution: each cut, blurred, looks like the
#                                       PNG's (normalised RMSE below 0.08) and the PNG's cut is
#                                       not of one colour.
#   check-export.sh gradient DUMP PNG PDF SVG BACKGROUND BOX
#                                       one column down the background and one down the first
#                                       person box of the chart of DUMP, read from the program's
#                                       PNG, from the PDF rendered by pdftoppm and from the SVG
#                                       rendered by rsvg-convert at the PNG's size: the three
#                                       agree within 6 levels per channel, and each shows the
#                                       fill colour at both edges and the gradient colour in the
#                                       middle (BACKGROUND and BOX are FILL:GRADIENT as RRGGBB).
#                                       Exits 77 when one of the tools is missing.
#   check-export.sh pagesize DUMP PDF  the PDF of the chart of DUMP passes qpdf --check; pdfinfo
#                                       gives a page within 14,400 units of PDF 1.4, or of PDF
#                                       1.6 whose user unit times the page is the chart's size.
#   check-export.sh xml FILE            well-formed without the network.
#   check-export.sh html FILE           well-formed; its drawing (the SVG under the text) has
#                                       frames and connectors and renders with rsvg-convert.
#   check-export.sh rtf FILE [TEXT...]  the header declares Windows-1252; unrtf reads it and gives
#                                       back each TEXT.
#   check-export.sh pictures FILE.bmp   FILE.bmp, .tga, .jpg and .gif of one page at one resolution:
#                                       ImageMagick and netpbm read the same pixels from the BMP
#                                       and the Targa, all four have the same size, djpeg decodes
#                                       the JPEG, giftext finds one image on the global colour table
#                                       and the GIF has no loop extension; the picture is not of
#                                       one colour.
#   check-export.sh emf FILE [TEXT...]  an EMF header; emf2svg-conv turns it into SVG that is
#                                       well-formed, renders with rsvg-convert and holds each TEXT.
set -eu
format=$1 file=$2
shift 2
fail() { echo "$file: $*" >&2; exit 1; }
# The texts may hold octal escapes (\303\237), as printf %b reads them.
expand() { printf '%b' "$1"; }
[ -s "$file" ] || fail "missing or empty"
case $format in
pdf)
  qpdf --check "$file" >/dev/null || fail "qpdf --check"
  # Lines after the two header lines: name type... encoding emb sub uni id gen.
  pdffonts "$file" | tail -n +3 | while read -r name rest; do
    emb=$(echo "$rest" | awk '{print $(NF-4)}')
    case $name in
    Times-Roman|Times-Bold|Times-Italic|Times-BoldItalic|Helvetica|Helvetica-Bold|Helvetica-Oblique|\
    Helvetica-BoldOblique|Courier|Courier-Bold|Courier-Oblique|Courier-BoldOblique|Symbol|ZapfDingbats) ;;
    *) [ "$emb" = yes ] || fail "font $name is neither standard nor embedded" ;;
    esac
  done
  text=$(pdftotext -enc UTF-8 "$file" - | tr '\n' ' ')
  for expected in "$@"; do
    expected=$(expand "$expected")
    case $text in *"$expected"*) ;; *) fail "pdftotext lacks \"$expected\"" ;; esac
  done
  pdftoppm -r 10 -f 1 -l 3 -png "$file" "$file.page" || fail "pdftoppm"
  rm -f "$file".page*
  ;;
svg)
  xmllint --noout --nonet "$file" || fail "xmllint"
  rsvg-convert -o "$file.png" "$file" || fail "rsvg-convert"
  rm -f "$file.png"
  n=0
  # One picture a data URL: its type, then the Base64 lines up to the closing quote.
  tr -d '\r\n' < "$file" | grep -o 'data:image/[a-z]*;base64,[^"]*' | sed 's/^data:image\///; s/;base64,/ /' > "$file.pictures" || true
  while read -r type data; do
    n=$((n + 1))
    echo "$data" | base64 -d > "$file.picture" || fail "embedded picture $n is no Base64"
    case $type in
    jpeg) djpeg "$file.picture" > /dev/null || fail "embedded picture $n is no JPEG" ;;
    png) identify "png:$file.picture" > /dev/null || fail "embedded picture $n is no PNG" ;;
    *) fail "embedded picture $n has the type $type" ;;
    esac
  done < "$file.pictures"
  rm -f "$file.picture" "$file.pictures"
  for expected in "$@"; do
    expected=$(expand "$expected")
    grep -qF -- "$expected" "$file" || fail "lacks \"$expected\""
  done
  ;;
ornaments)
  pdf=$1 png=$2
  # The chart's width, then left, top, width and height of the run, all in mm.
  area=$(awk '/^page 1 of/ { w = $6 }
    /^TIndiRep/ && !box { for (i = 1; i < NF; i++) if ($i == "rect") { l = $(i + 1); t = $(i + 2) }; box = 1; next }
    box && /face "(Wingdings|Symbol)"/ {
      for (i = 1; i < NF; i++) { if ($i == "x") x = $(i + 1); if ($i == "y") y = $(i + 1); if ($i == "w") rw = $(i + 1); if ($i == "h") rh = $(i + 1) }
      print w, l + x, t + y, rw, rh; exit }' "$file")
  [ -n "$area" ] || fail "no symbol run in a person box"
  width=$(identify -format '%w' "$png") || fail "no PNG"
  set -- $area
  dpi=$(awk -v p="$width" -v w="$1" 'BEGIN { printf "%.4f", p / w * 25.4 }')
  cut=$(awk -v p="$width" -v w="$1" -v l="$2" -v t="$3" -v rw="$4" -v rh="$5" \
    'BEGIN { s = p / w; printf "%dx%d+%d+%d", rw * s + 0.5, rh * s + 0.5, l * s + 0.5, t * s + 0.5 }')
  pdftoppm -r "$dpi" -f 1 -l 1 -png -singlefile "$pdf" "$file.poppler" || fail "pdftoppm"
  gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=png16m -dTextAlphaBits=4 -dGraphicsAlphaBits=4 -r"$dpi" \
    -dFirstPage=1 -dLastPage=1 -sOutputFile="$file.ghostscript.png" "$pdf" || fail "Ghostscript"
  convert "$png" -crop "$cut" +repage "$file.own.png"
  [ "$(identify -format '%k' "$file.own.png")" -gt 2 ] || fail "the PNG shows no ornament at $cut"
  convert "$file.own.png" -blur 0x2 "$file.own.png"
  for renderer in poppler ghostscript; do
    convert "$file.$renderer.png" -crop "$cut" +repage -blur 0x2 "$file.cut.png"
    error=$(compare -metric RMSE "$file.own.png" "$file.cut.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/') || true
    echo "$renderer: normalised RMSE $error"
    awk -v e="$error" 'BEGIN { exit !(e < 0.08) }' || fail "$renderer draws the ornament otherwise (RMSE $error)"
  done
  rm -f "$file.poppler.png" "$file.ghostscript.png" "$file.own.png" "$file.cut.png"
  ;;
gradient)
  png=$1 pdf=$2 svg=$3
  for tool in pdftoppm rsvg-convert convert identify; do
    command -v $tool >/dev/null || { echo "no $tool: skipped"; exit 77; }
  done
  # The chart's width, then left, top, width and height of the background and of the first
  # person box, in mm.
  areas=$(awk '/^page 1 of/ { w = $6 }
    function rect(line,   i, n, f) { n = split(line, f, " "); for (i = 1; i < n; i++) if (f[i] == "rect") return f[i + 1] " " f[i + 2] " " f[i + 3] " " f[i + 4] }
    prev == "background" && /^TRep/ { back = rect($0) }
    /^TIndiRep/ && !box { box = rect($0) }
    { prev = $1 }
    END { if (w && back && box) print w, back, box }' "$file")
  [ -n "$areas" ] || fail "no background or person box in the dump"
  size=$(identify -format '%w %h' "$png") || fail "no PNG"
  set -- $size $areas "$4" "$5"
  width=$1 height=$2 chart=$3
  pdftoppm -scale-to-x "$width" -scale-to-y "$height" -f 1 -l 1 -png -singlefile "$pdf" "$file.poppler" ||
    fail "pdftoppm"
  rsvg-convert -b white -w "$width" -h "$height" -o "$file.librsvg.png" "$svg" || fail "rsvg-convert"
  # One area: left top width height in mm, the mm from its left edge to the column, and
  # FILL:GRADIENT. Rows 2 pixels inside the top and bottom edges.
  column() {
    awk -v s="$width" -v c="$chart" -v l="$1" -v t="$2" -v h="$4" -v inset="$5" 'BEGIN { k = s / c;
      top = int(t * k + 0.5) + 2; bottom = int((t + h) * k + 0.5) - 3;
      printf "1x%d+%d+%d\n", bottom - top + 1, int((l + inset) * k), top }'
  }
  check() {
    cut=$(column "$@")
    for picture in "$png" "$file.poppler.png" "$file.librsvg.png"; do
      convert "$picture" -crop "$cut" +repage -depth 8 rgb:- | od -An -v -tu1 -w3
    done > "$file.columns"
    awk -v cut="$cut" -v colours="$6" -v what="$7" '
      function hex(h) { return index("0123456789ABCDEF", toupper(substr(h, 1, 1))) * 16 - 16 + index("0123456789ABCDEF", toupper(substr(h, 2, 1))) - 1 }
      function near(i, colour, tolerance,   c) {
        for (c = 0; c < 3; c++) { d = v[i, c] - hex(substr(colour, 2 * c + 1, 2)); if (d > tolerance || -d > tolerance) return 0 }
        return 1 }
      BEGIN { split(cut, g, "[x+]"); n = g[2]; split(colours, want, ":") }
      { for (c = 0; c < 3; c++) v[NR - 1, c] = $(c + 1) }
      END {
        if (NR != 3 * n) { print what ": a column of " NR " pixels, not 3 x " n; exit 1 }
        split("screen pdftoppm rsvg-convert", name, " ")
        for (r = 0; r < n; r++) for (p = 1; p < 3; p++) for (c = 0; c < 3; c++) {
          d = v[p * n + r, c] - v[r, c]
          if (d > 6 || -d > 6) { printf "%s: %s differs from the screen at row %d of %s: %d %d %d against %d %d %d\n", what, name[p + 1], r, cut, v[p * n + r, 0], v[p * n + r, 1], v[p * n + r, 2], v[r, 0], v[r, 1], v[r, 2]; exit 1 }
        }
        for (p = 0; p < 3; p++) {
          o = p * n
          if (!near(o, want[1], 12) || !near(o + n - 1, want[1], 12) || !near(o + int(n / 2), want[2], 12)) {
            printf "%s: %s runs %d %d %d, %d %d %d, %d %d %d at top, middle and bottom, not %s at the edges and %s in the middle\n", what, name[p + 1], v[o, 0], v[o, 1], v[o, 2], v[o + int(n / 2), 0], v[o + int(n / 2), 1], v[o + int(n / 2), 2], v[o + n - 1, 0], v[o + n - 1, 1], v[o + n - 1, 2], want[1], want[2]; exit 1 }
        }
        printf "%s: %d rows of %s alike\n", what, n, cut }' "$file.columns" || { rm -f "$file.columns"; fail "the gradients differ"; }
  }
  # The background reaches 4 mm beyond the boxes; the text starts 1 mm inside a box.
  check $4 $5 $6 $7 1 "${12}" background
  check $8 $9 ${10} ${11} 0.4 "${13}" "person box"
  rm -f "$file.poppler.png" "$file.librsvg.png" "$file.columns"
  ;;
pagesize)
  pdf=$1
  qpdf --check "$pdf" >/dev/null || fail "qpdf --check"
  info=$(pdfinfo "$pdf") || fail "pdfinfo"
  version=$(echo "$info" | awk '/^PDF version:/ { print $3 }')
  set -- $(echo "$info" | awk '/^Page size:/ { print $3, $5 }')
  unit=$(qpdf --json "$pdf" | grep -o '"/UserUnit": [0-9.]*' | awk '{ print $2 }' | head -n 1)
  unit=${unit:-1}
  chart=$(awk '/^page 1 of/ { print $6 / 25.4 * 72, $8 / 25.4 * 72; exit }' "$file")
  echo "page $1 x $2 units of $unit pt, PDF $version; the chart is $chart pt"
  awk -v w="$1" -v h="$2" 'BEGIN { exit !(w <= 14400 && h <= 14400) }' || fail "a page beyond 14,400 units"
  [ "$unit" = 1 ] || [ "$version" = 1.6 ] || fail "a user unit in PDF $version"
  awk -v w="$1" -v h="$2" -v u="$unit" -v c="$chart" 'BEGIN { split(c, s, " ");
    exit !(w * u - s[1] < 1 + u && s[1] - w * u < 1 + u && h * u - s[2] < 1 + u && s[2] - h * u < 1 + u) }' \
    || fail "the page is not the chart's size"
  ;;
xml)
  xmllint --noout --nonet "$file" || fail "xmllint"
  ;;
svgpixels)
  png=$1
  size=$(identify -format '%wx%h' "$png") || fail "no PNG"
  rsvg-convert -b white -w "${size%x*}" -h "${size#*x}" -o "$file.png" "$file" || fail "rsvg-convert"
  error=$(compare -metric RMSE "$png" "$file.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/') || true
  rm -f "$file.png"
  echo "normalised RMSE $error"
  awk -v e="$error" 'BEGIN { exit !(e < 0.1) }' || fail "the SVG does not look like the PNG (RMSE $error)"
  ;;
html)
  xmllint --noout --nonet "$file" || fail "xmllint"
  tr -d '\r\n' < "$file" | grep -o '<svg .*</svg>' > "$file.svg" || fail "no drawing"
  grep -q '<rect ' "$file.svg" || fail "the drawing has no frames"
  grep -q '<path ' "$file.svg" || fail "the drawing has no connectors"
  rsvg-convert -o "$file.png" "$file.svg" || fail "rsvg-convert"
  rm -f "$file.svg" "$file.png"
  ;;
rtf)
  head -c 40 "$file" | grep -q '^{\\rtf1\\ansi\\ansicpg1252' || fail "no Windows-1252 RTF header"
  text=$(unrtf --text "$file" 2>/dev/null) || fail "unrtf"
  for expected in "$@"; do
    expected=$(expand "$expected")
    case $text in *"$expected"*) ;; *) fail "unrtf lacks \"$expected\"" ;; esac
  done
  ;;
pictures)
  base=${file%.*}
  for ext in tga jpg gif; do [ -s "$base.$ext" ] || fail "$base.$ext missing or empty"; done
  size=$(identify -format '%w %h' "$base.bmp") || fail "identify"
  [ "$(identify -format '%m' "$base.bmp")" = BMP3 ] || fail "not a Windows bitmap"
  for pair in "tga TGA" "jpg JPEG" "gif GIF"; do
    set -- $pair
    [ "$(identify -format '%m %w %h' "$base.$1")" = "$2 $size" ] || fail "$base.$1 is not a $2 of $size"
  done
  colours=$(identify -format '%k' "$base.bmp")
  [ "$colours" -gt 2 ] || fail "the picture has $colours colours"
  reference=$(bmptopnm "$base.bmp" 2>/dev/null | md5sum)
  [ "$(tgatoppm "$base.tga" 2>/dev/null | md5sum)" = "$reference" ] || fail "the Targa's pixels differ from the bitmap's"
  [ "$(convert "$base.bmp" ppm:- | md5sum)" = "$reference" ] || fail "ImageMagick reads the bitmap otherwise"
  [ "$(convert "$base.tga" -auto-orient ppm:- | md5sum)" = "$reference" ] || fail "ImageMagick reads the Targa otherwise"
  djpeg -pnm "$base.jpg" | head -c 20 | tr '\n' ' ' | grep -q "^P6 $size " || fail "djpeg"
  gif=$(giftext "$base.gif") || fail "giftext"
  [ "$(echo "$gif" | grep -c '^Image #')" = 1 ] || fail "not one image"
  echo "$gif" | grep -q "Has Global Color Map." || fail "no global colour table"
  echo "$gif" | grep -q "No Image Color Map." || fail "a local colour table"
  ! grep -q NETSCAPE2.0 "$base.gif" || fail "a loop extension"
  ;;
emf)
  [ "$(od -An -tx1 -j40 -N4 "$file" | tr -d ' ')" = 20454d46 ] || fail "no EMF header"
  emf2svg-conv -i "$file" -o "$file.svg" || fail "emf2svg-conv"
  xmllint --noout --nonet "$file.svg" || fail "xmllint of the SVG"
  rsvg-convert -o "$file.png" "$file.svg" || fail "rsvg-convert"
  for expected in "$@"; do
    expected=$(expand "$expected")
    grep -qF -- "$expected" "$file.svg" || fail "the SVG lacks \"$expected\""
  done
  rm -f "$file.png" "$file.svg"
  ;;
*) fail "unknown check $format" ;;
esac

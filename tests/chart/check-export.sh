#!/bin/sh
# Checks an exported chart with independent tools.
#   check-export.sh pdf FILE [TEXT...]  qpdf --check; every font standard or embedded; pdftotext
#                                       gives back each TEXT; pdftoppm renders the pages.
#   check-export.sh svg FILE [TEXT...]  well-formed without the network; rsvg-convert renders it;
#                                       every embedded JPEG decodes with djpeg; each TEXT is there.
#   check-export.sh xml FILE            well-formed without the network.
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
  # One JPEG a data URL: the Base64 lines between "base64," and the closing quote.
  tr -d '\r\n' < "$file" | grep -o 'base64,[^"]*' | sed 's/^base64,//' > "$file.jpegs" || true
  while read -r data; do
    n=$((n + 1))
    echo "$data" | base64 -d > "$file.jpg" || fail "embedded picture $n is no Base64"
    djpeg "$file.jpg" > /dev/null || fail "embedded picture $n is no JPEG"
  done < "$file.jpegs"
  rm -f "$file.jpg" "$file.jpegs"
  for expected in "$@"; do
    expected=$(expand "$expected")
    grep -qF -- "$expected" "$file" || fail "lacks \"$expected\""
  done
  ;;
xml)
  xmllint --noout --nonet "$file" || fail "xmllint"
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

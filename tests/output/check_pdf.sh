#!/usr/bin/env bash
# Checks a PDF file with the poppler tools.
#   check_pdf.sh fonts FILE NAME...   every TrueType font is embedded, and each NAME is one
#   check_pdf.sh text FILE TEXT...    pdftotext gives back each TEXT (printf %b escapes)
#   check_pdf.sh probe FILE PAGE X Y R G B [X Y R G B ...]
#                                     the pixel at X, Y of the page rendered at 72 dpi is
#                                     R, G, B within 24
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
  *)
    echo "unknown check $mode"
    exit 2
    ;;
esac

#!/bin/sh
# Compares the page images of the PDFs that bench_ListLayout keeps in its folder argument,
# between two versions of the program:
#   ListLayoutPages.sh BEFORE AFTER [DPI]
# Every PDF of the folder BEFORE and its namesake in AFTER are rendered by pdftoppm at DPI
# (150 unless given), page by page, and ImageMagick finds the largest difference of one
# channel of one pixel. Prints it per file, in levels of 0 to 255; exits 1 when a file has
# another page count or a page differs by more than 2 levels, 77 without the tools.
set -eu
before=$1 after=$2 dpi=${3:-150}
for tool in pdftoppm pdfinfo compare; do
  command -v $tool >/dev/null || { echo "no $tool"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for old in "$before"/*.pdf; do
  name=$(basename "$old")
  new=$after/$name
  if [ ! -f "$new" ]; then
    echo "$name: missing in $after"
    status=1
    continue
  fi
  pages=$(pdfinfo "$old" | awk '/^Pages:/ { print $2 }')
  if [ "$pages" != "$(pdfinfo "$new" | awk '/^Pages:/ { print $2 }')" ]; then
    echo "$name: another page count"
    status=1
    continue
  fi
  worst=0 where=1
  page=1
  while [ "$page" -le "$pages" ]; do
    pdftoppm -r "$dpi" -f "$page" -l "$page" -singlefile "$old" "$work/old"
    pdftoppm -r "$dpi" -f "$page" -l "$page" -singlefile "$new" "$work/new"
    # The peak absolute error, normalised to 0 .. 1 in brackets.
    error=$(compare -metric PAE "$work/old.ppm" "$work/new.ppm" null: 2>&1 | sed 's/.*(\(.*\)).*/\1/') || true
    case $error in
    [0-9]*) ;;
    *) echo "$name: page $page cannot be compared: $error"; status=1; break ;;
    esac
    levels=$(awk -v e="$error" 'BEGIN { printf "%d", e * 255 + 0.5 }')
    if [ "$levels" -gt "$worst" ]; then worst=$levels where=$page; fi
    page=$((page + 1))
  done
  echo "$name: $pages pages, at most $worst levels apart (page $where) at $dpi dpi"
  [ "$worst" -le 2 ] || status=1
done
exit $status

#!/usr/bin/env bash
# Writes the sample GIF files and checks them with giftext (giflib-tools), an independent reader.
# Exit 77 (skipped) when giftext is not installed.
set -uo pipefail
writer=$1
folder=$2
command -v giftext >/dev/null 2>&1 || { echo "giftext not installed: skipped"; exit 77; }
rm -rf "$folder"
"$writer" "$folder" || { echo "writing the sample GIF files failed"; exit 1; }

failures=0
# file, screen width, height, bits per pixel
check() {
  local file=$folder/$1 width=$2 height=$3 bits=$4 text
  if ! text=$(giftext "$file" 2>&1); then
    echo "$1: giftext failed: $text"; failures=$((failures + 1)); return
  fi
  for expected in "Screen Size - Width = $width, Height = $height." "BitsPerPixel = $bits," \
      "Has Global Color Map." "Image Size - Left = 0, Top = 0, Width = $width, Height = $height." \
      "Image is Non Interlaced." "No Image Color Map." "GIF file terminated normally."; do
    if ! grep -qF -- "$expected" <<<"$text"; then
      echo "$1: missing \"$expected\""; failures=$((failures + 1))
    fi
  done
}

check one.gif 1 1 1
check colors2.gif 4 1 1
check colors3.gif 4 1 2
check colors4.gif 4 1 2
check colors129.gif 16 9 8
check colors256.gif 16 16 8
check noise.gif 512 512 8
check transparent.gif 9 5 2
check gradient.gif 200 200 8

# The noise picture fills the code table: several clear codes (0x100), and no code beyond 12 bits.
codes=$(giftext -z "$folder/noise.gif" | grep -E '^[0-9a-f]+:' | cut -d: -f2 | tr -s ' ' '\n' | grep -v '^$')
clears=$(grep -c '^100$' <<<"$codes")
if ((clears < 10)); then echo "noise.gif: only $clears clear codes"; failures=$((failures + 1)); fi
if grep -qE '^[0-9a-f]{4,}$' <<<"$codes"; then echo "noise.gif: code wider than 12 bits"; failures=$((failures + 1)); fi

if ((failures)); then echo "$failures giftext check(s) failed"; exit 1; fi
echo "giftext: all sample GIF files read back"

#!/bin/sh
# Fetches Archivo Narrow Bold (SIL Open Font License) from npm and converts it to TrueType:
# resources/ArchivoNarrow-Bold.ttf and its licence resources/ArchivoNarrow-OFL.txt.
# Needs npm and Debian's woff2 package (woff2_decompress).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
npm install --silent --no-save --prefix "$work" @fontsource/archivo-narrow@5.3.0
pkg="$work/node_modules/@fontsource/archivo-narrow"
cp "$pkg/files/archivo-narrow-latin-700-normal.woff2" ArchivoNarrow-Bold.woff2
woff2_decompress ArchivoNarrow-Bold.woff2
cp ArchivoNarrow-Bold.ttf "$root/resources/ArchivoNarrow-Bold.ttf"
cp "$pkg/LICENSE" "$root/resources/ArchivoNarrow-OFL.txt"

#!/usr/bin/env bash
# Builds the user's manual from docs/manual/ into dist/:
#   quillmere-zivozodi-zudarav-VERSION-manual.pdf    for print and for the packages
#   quillmere-zivozodi-zudarav-VERSION-manual.html   one self-contained page
# Every table (parameters, factory presets, note values, window sizes) comes from the built plug-in
# through the host tool, every plot from test signals rendered through it, every picture of the
# editor from the host tool's window under Xvfb. Fails when any of them is missing. Installs what it
# needs from Debian (pandoc for the HTML, WeasyPrint for the PDF, matplotlib for the plots) and builds
# the plug-in and the host tool in build/ when they are not there. The same commit gives the same
# files, so the lines of package.sh's dist/SHA256SUMS stay true when this runs again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
package=quillmere-zivozodi-zudarav
version=$(sed -n 's/^project(QuillmereZivozodiZudarav VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "manual.sh: no version in CMakeLists.txt" >&2; exit 1; }

bash scripts/install-dependencies.sh pandoc weasyprint python3-matplotlib python3-numpy python3-pil \
    fonts-lato imagemagick python3-xlib poppler-utils
# The one time written into the files (WeasyPrint's copies of the typefaces) is the last commit's.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH

start=$SECONDS
bash scripts/configure.sh
cmake --build build --target Quillmere_VST3 QuillmereHost
host=$root/build/tools/host/QuillmereHost_artefacts/Release/quillmere-host
bundle="$root/build/Quillmere_artefacts/Release/VST3/Quillmere Zivozodi Zudarav.vst3"

out=$root/out/manual
rm -rf "$out"
mkdir -p "$out" "$root/dist"
# The plug-in keeps its settings and the update check's cache in the home folder: a fresh one.
export HOME=$out/home
mkdir -p "$HOME"

echo "== tables, plots and pictures from the plug-in"
# Debian's Python, whose matplotlib the script installed.
website=$(sed -n 's/^QUILLMERE_WEBSITE_URL:[A-Z]*=//p' build/CMakeCache.txt)
xvfb-run -a -s "-screen 0 2560x1440x24" /usr/bin/python3 docs/manual/build.py "$host" "$bundle" "$out" "$website"

# The README shows the manual's first figure: the copy in docs/ follows every build.
cp "$out/figures/bands.svg" docs/manual/bands.svg

echo "== HTML and PDF"
cp docs/manual/style.css "$out/"
# The typefaces the style sheet names, embedded in both forms: the faceplate's for the headings.
mkdir -p "$out/fonts"
cp resources/ArchivoNarrow-Bold.ttf /usr/share/fonts/truetype/lato/Lato-{Regular,Italic,Bold,BoldItalic}.ttf "$out/fonts/"
title="Quillmere Zivozodi Zudarav $version: User's manual"
# Both pages carry their pictures and typefaces inside: WeasyPrint names each picture in the PDF after
# its address, which for a file would be this folder's path.
common=(--from markdown+smart --standalone --self-contained --template "$root/docs/manual/template.html" --toc
    --toc-depth 2 --css style.css --metadata "pagetitle=$title" --metadata "version=$version" --metadata "lang=en")
html="$root/dist/$package-$version-manual.html"
pdf="$root/dist/$package-$version-manual.pdf"
(cd "$out" && pandoc manual.md "${common[@]}" -o "$html")
(cd "$out" && pandoc manual.md "${common[@]}" --metadata "print=true" -o print.html)
(cd "$out" && weasyprint --presentational-hints print.html "$pdf")

pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
[ "${pages:-0}" -gt 0 ] || { echo "manual.sh: the PDF has no pages" >&2; exit 1; }
# Every figure and picture of the text must be in both forms.
pictures=$(grep -c '^!\[' "$out/manual.md")
[ "$(grep -o '<img ' "$html" | wc -l)" -ge "$pictures" ] || { echo "manual.sh: the HTML lacks pictures" >&2; exit 1; }
[ "$(pdfimages -list "$pdf" | tail -n +3 | wc -l)" -ge 1 ] || { echo "manual.sh: the PDF has no pictures" >&2; exit 1; }
echo "== done in $((SECONDS - start)) s: $pages pages"
ls -l "$pdf" "$html"

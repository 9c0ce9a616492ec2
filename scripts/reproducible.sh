#!/usr/bin/env bash
# Proves that the release is reproducible: makes it twice from the commit checked out here, each time
# with scripts/package.sh in a fresh clone of its own (two folders, so two different paths, and every
# build from nothing), then compares the two dist/SHA256SUMS and lists each file that differs. Each
# clone must also come out of its run unchanged (git status clean: the committed figures are what
# the manual's scripts make). Without build-arm64/ in a clone, package.sh makes no arm64 packages.
#   out/reproducible/first/, second-build/   the two clones, each with its dist/ (removed when both
#                                            releases are the same bits)
#   out/reproducible/first.log, ...          what package.sh printed in each
# Fails when the two differ; `diffoscope first/dist/FILE second-build/dist/FILE` shows where.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/out/reproducible
commit=$(git rev-parse HEAD)
clones=(first second-build) # names of different lengths: a path written into a file would show

if [ -n "$(git status --porcelain)" ]; then
    echo "reproducible.sh: uncommitted changes here are not built; the clones build $commit" >&2
fi

start=$SECONDS
rm -rf "$out"
mkdir -p "$out"
for clone in "${clones[@]}"; do
    folder=$out/$clone
    echo "== $commit in $folder"
    git clone -q "$root" "$folder"
    git -C "$folder" checkout -q --detach "$commit"
    if ! bash "$folder/scripts/package.sh" > "$folder.log" 2>&1; then
        tail -n 20 "$folder.log" >&2
        echo "reproducible.sh: package.sh failed in $folder (log: $folder.log)" >&2
        exit 1
    fi
    if [ -n "$(git -C "$folder" status --porcelain)" ]; then
        git -C "$folder" status --short >&2
        echo "reproducible.sh: making the release changed the checkout in $folder (above)" >&2
        exit 1
    fi
    echo "made in $((SECONDS - start)) s"
done

first=$out/${clones[0]}/dist/SHA256SUMS
second=$out/${clones[1]}/dist/SHA256SUMS
echo "== dist/SHA256SUMS of both"
# The lines that only one list has, by file name: a file that differs, or one made only once.
different=$(sort "$first" "$second" | uniq -u | sed 's/^[0-9a-f]*  //' | sort -u)
if [ -n "$different" ]; then
    echo "reproducible.sh: these files of dist/ differ between the two builds:" >&2
    echo "$different" >&2
    echo "(see: diffoscope $out/${clones[0]}/dist/FILE $out/${clones[1]}/dist/FILE)" >&2
    exit 1
fi
cat "$first"
echo "== the same bits in both builds: $(wc -l < "$first") files ($((SECONDS - start)) s)"
rm -rf "${clones[@]/#/$out/}"

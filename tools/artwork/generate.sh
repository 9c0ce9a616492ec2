#!/bin/sh
# Regenerates the faceplate artwork in resources/ and the review images in docs/.
# Needs Debian's povray, python3-pil, python3-numpy and python3-fonttools; renders at low priority.
# Arguments go to generate.py, e.g. --only panel --only review.
set -eu
exec nice -n 19 /usr/bin/python3 "$(dirname "$0")/generate.py" "$@"

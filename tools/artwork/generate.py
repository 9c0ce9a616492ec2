"""Generates the faceplate artwork, layout.json and the review images.

Usage (from the repository root): tools/artwork/generate.sh
"""

import argparse
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(HERE))

import geometry as g  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--only", choices=["layout", "panel", "caps", "levers", "review"], action="append",
                        help="regenerate only these parts (default: everything)")
    args = parser.parse_args()
    parts = set(args.only or ["layout", "panel", "caps", "levers", "review"])

    resources = ROOT / "resources"
    g.FONT_PATH = str(resources / "ArchivoNarrow-Bold.ttf")
    knobs = g.build_knobs()

    if "layout" in parts:
        g.write_layout(resources / "layout.json", knobs)
    if "panel" in parts:
        import panel
        panel.build(knobs, resources)
    if "caps" in parts:
        import caps
        caps.build(resources)
    if "levers" in parts:
        import levers
        levers.build(resources)
    if "review" in parts:
        import review
        review.build(knobs, resources, ROOT / "docs")


if __name__ == "__main__":
    main()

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

# Characters the editor draws itself with the typeface, besides the printed artwork.
EDITOR_CHARACTERS = "\u2039\u203a\u2014\u00b7%+-./:()0123456789"


def check_glyphs(knobs):
    """Fails when the typeface lacks a character that the faceplate or the editor uses."""
    from fontTools.ttLib import TTFont

    import legends

    texts = [g.PRODUCT_NAME, g.MAKER_NAME, g.LAMP_BUTTON[2], EDITOR_CHARACTERS]
    texts += [t for t, _ in g.SECTIONS] + list(legends.DIAGRAM_WORDS)
    texts += [s.caption + s.above + s.below for s in g.SWITCHES]
    for k in knobs:
        texts += [k.name, k.unit] + [label.text for label in k.labels]
        if k.alternate:
            texts += [k.alternate.unit] + [label.text for label in k.alternate.labels]
    cmap = TTFont(g.FONT_PATH).getBestCmap()
    missing = sorted({ch for t in texts for ch in t if ch != " " and ord(ch) not in cmap})
    if missing:
        sys.exit(f"typeface lacks {missing}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--only", choices=["layout", "panel", "caps", "levers", "review"], action="append",
                        help="regenerate only these parts (default: everything)")
    args = parser.parse_args()
    parts = set(args.only or ["layout", "panel", "caps", "levers", "review"])

    resources = ROOT / "resources"
    g.FONT_PATH = str(resources / "ArchivoNarrow-Bold.ttf")
    knobs = g.build_knobs()
    check_glyphs(knobs)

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

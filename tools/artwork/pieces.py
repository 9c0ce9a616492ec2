"""The faceplate's sparse layers (lit values, alternate scale) as the pieces that carry pixels.

A layer is a full-size RGBA image that is transparent but for small patches. It is stored as its
pieces, packed into one atlas image, with a table of where each piece lies in its layer: the editor
decodes a few hundred thousand pixels instead of three full-size images, and draws the same.
Each piece is the bounding box of touching visible pixels grown by PIECE_MARGIN transparent pixels,
so that drawing a piece samples exactly the neighbours the full layer would give it.
"""

import json

import numpy as np
from PIL import Image

PIECE_MARGIN = 2  # transparent layer pixels kept around what a piece shows
ATLAS_WIDTH = 1024
ATLAS_IMAGE = "panel_pieces.png"
ATLAS_TABLE = "panel_pieces.json"


def boxes(alpha, margin=PIECE_MARGIN):
    """Disjoint boxes (x0, y0, x1, y1) that cover every visible pixel of a layer, each grown by margin
    and merged with any box it then touches."""
    height, width = alpha.shape
    found = cut(alpha > 0, 0, 0, width, height)
    grown = [[max(0, a - margin), max(0, b - margin), min(width, c + margin), min(height, d + margin)]
             for a, b, c, d in found]
    merged = True
    while merged:
        merged = False
        for i in range(len(grown)):
            for j in range(i + 1, len(grown)):
                a, b = grown[i], grown[j]
                if a[0] <= b[2] and b[0] <= a[2] and a[1] <= b[3] and b[1] <= a[3]:
                    grown[i] = [min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3])]
                    del grown[j]
                    merged = True
                    break
            if merged:
                break
    return sorted(tuple(b) for b in grown)


def cut(visible, x0, y0, x1, y1):
    """Boxes around the visible pixels of an area, split along empty rows and columns for as long
    as they split."""
    area = visible[y0:y1, x0:x1]
    rows, cols = runs(np.flatnonzero(area.any(axis=1))), runs(np.flatnonzero(area.any(axis=0)))
    if not rows:
        return []
    if len(rows) > 1:
        return [b for top, bottom in rows for b in cut(visible, x0, y0 + top, x1, y0 + bottom)]
    if len(cols) > 1:
        return [b for left, right in cols for b in cut(visible, x0 + left, y0, x0 + right, y1)]
    (top, bottom), (left, right) = rows[0], cols[0]
    return [[x0 + left, y0 + top, x0 + right, y0 + bottom]]


def runs(indices):
    """Half-open ranges of consecutive integers in a sorted index array."""
    if len(indices) == 0:
        return []
    breaks = np.flatnonzero(np.diff(indices) > 1)
    starts = np.concatenate(([indices[0]], indices[breaks + 1]))
    ends = np.concatenate((indices[breaks] + 1, [indices[-1] + 1]))
    return list(zip(starts.tolist(), ends.tolist()))


def write(layers, out_dir):
    """layers: name -> uint8 RGBA array of the full layer. Writes the atlas and its table."""
    placed = []  # (name, box, pixels)
    for name, rgba in layers.items():
        for x0, y0, x1, y1 in boxes(rgba[..., 3]):
            placed.append((name, (x0, y0, x1, y1), rgba[y0:y1, x0:x1]))

    # Shelves of pieces from the tallest down, left to right.
    order = sorted(range(len(placed)), key=lambda i: (-placed[i][2].shape[0], placed[i][0], placed[i][1]))
    positions, x, y, shelf = {}, 0, 0, 0
    for i in order:
        h, w = placed[i][2].shape[:2]
        if x + w > ATLAS_WIDTH:
            x, y, shelf = 0, y + shelf, 0
        positions[i] = (x, y)
        x, shelf = x + w, max(shelf, h)
    atlas = np.zeros((y + shelf, ATLAS_WIDTH, 4), np.uint8)
    table = {name: {"size": [rgba.shape[1], rgba.shape[0]], "pieces": []} for name, rgba in layers.items()}
    for i, (name, (x0, y0, x1, y1), pixels) in enumerate(placed):
        ax, ay = positions[i]
        atlas[ay:ay + pixels.shape[0], ax:ax + pixels.shape[1]] = pixels
        table[name]["pieces"].append([x0, y0, x1 - x0, y1 - y0, ax, ay])
    Image.fromarray(atlas, "RGBA").save(out_dir / ATLAS_IMAGE, optimize=True)
    (out_dir / ATLAS_TABLE).write_text(table_text(table))


def table_text(table):
    """The table as JSON with one piece to a line: [x, y, width, height, atlas x, atlas y]."""
    layers = []
    for name, layer in table.items():
        rows = ",\n".join("      " + json.dumps(piece) for piece in layer["pieces"])
        layers.append(f'  {json.dumps(name)}: {{\n    "size": {json.dumps(layer["size"])},\n'
                      f'    "pieces": [\n{rows}\n    ]\n  }}')
    return "{\n" + ",\n".join(layers) + "\n}\n"


def load(resources, name):
    """One layer at full size, put together from the atlas (for the review images)."""
    table = json.loads((resources / ATLAS_TABLE).read_text())[name]
    atlas = Image.open(resources / ATLAS_IMAGE).convert("RGBA")
    layer = Image.new("RGBA", tuple(table["size"]))
    for x, y, w, h, ax, ay in table["pieces"]:
        layer.paste(atlas.crop((ax, ay, ax + w, ay + h)), (x, y))
    return layer

"""Knob caps (ray traced) and the fixed highlight laid over them."""

import pathlib
import subprocess
import tempfile

import numpy as np
from PIL import Image

import geometry as g

SCENE = pathlib.Path(__file__).resolve().parent / "povray" / "cap.pov"
CAPS = [("cap_red.png", 0, g.CAP_IMAGE_SIZE_PX), ("cap_dark.png", 1, g.CAP_IMAGE_SIZE_PX),
        ("cap_blue.png", 2, g.CAP_IMAGE_SIZE_PX), ("cap_knurl.png", 3, 174)]
# Moderate quality: adaptive antialiasing, depth 2, threshold 0.1.
POVRAY_QUALITY = ["+A0.1", "+AM2", "+R2", "+Q9"]

TOP_RADIUS_PX = 68.0  # the coloured top of a cap as it appears in the light image
CHAMFER_OUTER = 1.06  # the chamfer from the grip up to the top ends here, in top radii
# The studio's softbox, reflected in the glossy top: a rounded window near the upper-left rim.
SOFTBOX_CENTRE = (-0.36, -0.40)  # in top radii, image y down
SOFTBOX_HALF = (0.42, 0.20)  # half length and half width, in top radii
SOFTBOX_ANGLE = -45.0  # degrees; the long side runs along the upper-left rim
SOFTBOX_SOFTNESS = 0.22  # top radii over which its edge fades
SOFTBOX_ALPHA = 0.30
FACING_LIGHT_ALPHA = 0.16  # white on the top's upper-left half, growing towards the rim
FACING_AWAY_ALPHA = 0.34  # black on the lower-right half: the dome falls away from the light
EDGE_WIDTH = 0.035  # the top's edge and the chamfer below it, in top radii
EDGE_LIT_ALPHA = 0.55  # the edge catching the light on the upper left
EDGE_DARK_ALPHA = 0.45  # the chamfer turned away on the lower right


def povray(scene, out, size, *declares):
    cmd = ["nice", "-n", "19", "povray", f"+I{scene}", f"+O{out}", f"+W{size}", f"+H{size}", "+UA", "+FN",
           "-D", "-V", "+WT2", *POVRAY_QUALITY, *declares]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def smoothstep(edge0, edge1, v):
    t = np.clip((v - edge0) / (edge1 - edge0), 0, 1)
    return t * t * (3 - 2 * t)


def light_image():
    """The studio light on a cap top, white and black with alpha, centred: a broad fall of light
    from the upper left to the lower right, the softbox's reflection, and the top's lit edge."""
    n = g.LIGHT_IMAGE_SIZE_PX
    c = (n - 1) / 2
    y, x = (np.mgrid[0:n, 0:n].astype(np.float32) - c) / TOP_RADIUS_PX
    r = np.sqrt(x * x + y * y)
    pixel = 1 / TOP_RADIUS_PX
    on_top = smoothstep(1 + pixel, 1 - pixel, r)
    on_chamfer = smoothstep(CHAMFER_OUTER + pixel, CHAMFER_OUTER - pixel, r) * (1 - on_top)
    toward = np.clip(-(x + y) / np.sqrt(2), -1, 1)  # 1 at the upper-left rim, -1 at the lower right
    facing = np.clip(toward / np.maximum(r, 1e-3), -1, 1)  # the same by direction alone

    a = np.radians(SOFTBOX_ANGLE)
    dx, dy = x - SOFTBOX_CENTRE[0], y - SOFTBOX_CENTRE[1]
    along = np.abs(dx * np.cos(a) + dy * np.sin(a)) - SOFTBOX_HALF[0]
    across = np.abs(-dx * np.sin(a) + dy * np.cos(a)) - SOFTBOX_HALF[1]
    outside = np.sqrt(np.maximum(along, 0) ** 2 + np.maximum(across, 0) ** 2) + np.minimum(np.maximum(along, across), 0)
    softbox = smoothstep(SOFTBOX_SOFTNESS, -SOFTBOX_SOFTNESS, outside) * SOFTBOX_ALPHA

    rim = smoothstep(1 - 2 * EDGE_WIDTH, 1, r) * on_top + on_chamfer
    white = (np.clip(toward, 0, 1) ** 1.2 * FACING_LIGHT_ALPHA + softbox) * on_top
    white = np.maximum(white, rim * np.clip(facing, 0, 1) ** 2 * EDGE_LIT_ALPHA)
    black = (np.clip(-toward, 0, 1) * FACING_AWAY_ALPHA * on_top
             + rim * np.clip(-facing, 0, 1) * EDGE_DARK_ALPHA)
    white, black = np.clip(white, 0, 1), np.clip(black, 0, 1)
    alpha = white + black * (1 - white)
    grey = np.where(alpha > 0, white / np.maximum(alpha, 1e-6), 0)
    rgba = np.stack([grey, grey, grey, alpha], axis=-1)
    return Image.fromarray((np.clip(rgba, 0, 1) * 255 + 0.5).astype(np.uint8), "RGBA")


def build(out_dir):
    with tempfile.TemporaryDirectory() as tmp:
        for name, kind, size in CAPS:
            raw = pathlib.Path(tmp) / name
            povray(SCENE, raw, size, f"Declare=Kind={kind}", f"Declare=ImageSize={size}")
            Image.open(raw).convert("RGBA").save(out_dir / name, optimize=True)
    light_image().save(out_dir / "cap_light.png", optimize=True)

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
HIGHLIGHT_CENTRE = (-0.34, -0.40)  # of the sheen, in top radii, image y down
HIGHLIGHT_RADII = (0.50, 0.30)
HIGHLIGHT_ANGLE = -40.0  # degrees; the long axis runs along the upper-left rim
HIGHLIGHT_ALPHA = 0.42
RIM_ALPHA = 0.30
SHADE_ALPHA = 0.22  # the lower right of the top falls away from the light


def povray(scene, out, size, *declares):
    cmd = ["nice", "-n", "19", "povray", f"+I{scene}", f"+O{out}", f"+W{size}", f"+H{size}", "+UA", "+FN",
           "-D", "-V", "+WT2", *POVRAY_QUALITY, *declares]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def light_image():
    """The sheen of the studio light on a cap top: white and black with alpha, centred."""
    n = g.LIGHT_IMAGE_SIZE_PX
    c = (n - 1) / 2
    y, x = (np.mgrid[0:n, 0:n].astype(np.float32) - c) / TOP_RADIUS_PX
    r = np.sqrt(x * x + y * y)
    inside = np.clip((1 - r) * TOP_RADIUS_PX, 0, 1)
    a = np.radians(HIGHLIGHT_ANGLE)
    dx, dy = x - HIGHLIGHT_CENTRE[0], y - HIGHLIGHT_CENTRE[1]
    u = (dx * np.cos(a) + dy * np.sin(a)) / HIGHLIGHT_RADII[0]
    v = (-dx * np.sin(a) + dy * np.cos(a)) / HIGHLIGHT_RADII[1]
    sheen = np.exp(-2.2 * (u * u + v * v)) * HIGHLIGHT_ALPHA
    toward = np.clip((-x - y) / (np.sqrt(2) * np.maximum(r, 1e-3)), 0, 1)  # 1 facing the upper left
    rim = np.exp(-((r - 0.93) / 0.05) ** 2) * toward ** 2 * RIM_ALPHA
    white = np.clip(sheen + rim, 0, 1) * inside
    black = np.clip((x + y) / np.sqrt(2), 0, 1) ** 1.5 * SHADE_ALPHA * inside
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

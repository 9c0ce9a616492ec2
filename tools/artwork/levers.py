"""Chrome toggle lever filmstrips (ray traced), 25 square frames from up/left to down/right."""

import pathlib
import subprocess
import tempfile

import numpy as np
from PIL import Image

from caps import POVRAY_QUALITY

SCENE = pathlib.Path(__file__).resolve().parent / "povray" / "lever.pov"
FRAMES = 25
FRAME_PX = 240
SHADOW_STRENGTH = 0.75  # darkness of the lever's shadow where the panel gets no key light


def render(tmp, horizontal, shadow_pass):
    """Renders every frame of one pass; returns the frame images in order."""
    stem = pathlib.Path(tmp) / f"h{horizontal}s{shadow_pass}_"
    cmd = ["nice", "-n", "19", "povray", f"+I{SCENE}", f"+O{stem}.png", f"+W{FRAME_PX}", f"+H{FRAME_PX}",
           "+FN", "-D", "-V", "+WT2", "+KFI0", f"+KFF{FRAMES - 1}", "+KI0", "+KF1",
           f"Declare=Horizontal={horizontal}", f"Declare=ShadowPass={shadow_pass}", *POVRAY_QUALITY]
    if not shadow_pass:
        cmd.append("+UA")
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    files = sorted(pathlib.Path(tmp).glob(f"{stem.name}*.png"))
    assert len(files) == FRAMES, files
    return [Image.open(f) for f in files]


def compose(switch, lit_panel):
    """The switch over its own soft shadow, as one RGBA frame."""
    s = np.asarray(switch.convert("RGBA"), np.float32) / 255
    light = np.asarray(lit_panel.convert("L"), np.float32) / 255
    shadow = np.clip(1 - light / max(light.max(), 1e-6), 0, 1) * SHADOW_STRENGTH
    a = s[..., 3]
    alpha = a + shadow * (1 - a)
    rgb = s[..., :3] * (a / np.maximum(alpha, 1e-6))[..., None]
    out = np.dstack([rgb, alpha])
    return Image.fromarray((np.clip(out, 0, 1) * 255 + 0.5).astype(np.uint8), "RGBA")


def build(out_dir):
    for horizontal, name in ((0, "toggle_vertical.png"), (1, "toggle_horizontal.png")):
        with tempfile.TemporaryDirectory() as tmp:
            switches = render(tmp, horizontal, 0)
            shadows = render(tmp, horizontal, 1)
            strip = Image.new("RGBA", (FRAME_PX * FRAMES, FRAME_PX))
            for i, (sw, sh) in enumerate(zip(switches, shadows)):
                strip.paste(compose(sw, sh), (i * FRAME_PX, 0))
            strip.save(out_dir / name, optimize=True)

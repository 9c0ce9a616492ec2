"""The faceplate images: background, lit numerals, alternate speed scale."""

import numpy as np
from PIL import Image

import geometry as g
import hardware
import legends
import material as m
import pieces
from canvas import Canvas

SEED = 22  # the same paint and grain on every run
HARDWARE_SEED = 7  # the same brush strokes on every run and in both renders
SCREW_SEED = 9  # the same turn of every screw's recess on every run
JPEG_QUALITY = 88
LIT_CORE = np.array([1.0, 0.90, 0.66], np.float32)  # the numeral itself, glowing
LIT_GLOW = np.array([1.0, 0.55, 0.16], np.float32)  # the warm halo around it
LIT_GLOW_SIGMA = 2.2  # artwork pixels
LIT_GLOW_GAIN = 0.9
LIT_PATCH_GROW = 3.0  # design pixels around a label; the editor cuts out 2
ALT_PATCH_GROW = 1.0  # design pixels around an alternate patch
INK_ALLOWANCE = 0.5  # design pixels of antialiasing a printed value may spill past its rectangle
TICK_ALLOWANCE = 2.0  # a tick mark's point is only required to lie inside its 4 x 4 cut-out
LENS_SOFTNESS = 0.85  # blur of the camera lens, artwork pixels


def mask_array(canvas):
    return np.asarray(canvas.result(), np.float32) / 255


def ink_masks(knobs):
    common = legends.full_canvas()
    legends.draw_common(common, knobs)
    speed = knobs[0]
    main, alt = legends.full_canvas(), legends.full_canvas()
    legends.draw_speed(main, speed, alternate=False)
    legends.draw_speed(alt, speed, alternate=True)
    c = mask_array(common)
    return np.maximum(c, mask_array(main)), np.maximum(c, mask_array(alt))


class Faceplate:
    """Renders the faceplate for any ink mask with the same paint, plate, screws and grain."""

    def __init__(self):
        rng = np.random.default_rng(SEED)
        shape = (g.DESIGN_HEIGHT * g.ASSET_SCALE, g.DESIGN_WIDTH * g.ASSET_SCALE)
        self.height = m.wrinkle_height(rng, shape)
        self.paint = m.paint_albedo(rng, shape)
        self.screen_noise = m.band_noise(rng, shape, 1.2, 6.0)
        self.grain = m.grain(rng, shape)
        self.falloff = m.falloff(shape)
        self.screws = hardware.screw_layer(np.random.default_rng(SCREW_SEED), shape)

    def render(self, ink):
        albedo, gloss = m.printed(self.paint, ink, self.screen_noise)
        height = self.height.copy()
        cover = self.screws[..., 3]
        shadow = hardware.apply(np.random.default_rng(HARDWARE_SEED), height, albedo, gloss, cover)
        rgb = m.shade(height, albedo, gloss) * shadow[..., None]
        rgb = (rgb * (1 - cover[..., None]) + self.screws[..., :3]) * self.falloff
        rgb += self.grain
        return np.stack([m.blur(rgb[..., i], LENS_SOFTNESS) for i in range(3)], axis=-1)


def px_box(rect):
    """A design rectangle as artwork pixel bounds, rounded outward."""
    s = g.ASSET_SCALE
    x0, y0 = int(np.floor(rect.x * s)), int(np.floor(rect.y * s))
    x1, y1 = int(np.ceil((rect.x + rect.w) * s)), int(np.ceil((rect.y + rect.h) * s))
    return slice(max(y0, 0), y1), slice(max(x0, 0), x1)


def label_mask(label, centre):
    """The ink of one label on a small canvas around it, with its pixel box.

    Fails when the ink leaves the label's rectangle, so layout.json always encloses the print."""
    area = label.rect.grown(LIT_PATCH_GROW)
    box = px_box(area)
    x0, y0 = box[1].start / g.ASSET_SCALE, box[0].start / g.ASSET_SCALE
    c = Canvas(x0, y0, (box[1].stop - box[1].start) / g.ASSET_SCALE, (box[0].stop - box[0].start) / g.ASSET_SCALE)
    legends.draw_label(c, label, centre)
    mask = mask_array(c)
    allowed = label.rect.grown(TICK_ALLOWANCE if label.kind == "tick" else INK_ALLOWANCE)
    inside = px_box(g.Rect(allowed.x - x0, allowed.y - y0, allowed.w, allowed.h))
    outside = mask.copy()
    outside[inside] = 0
    if outside.max() > 0:
        raise SystemExit(f"the print of label '{label.text or label.kind}' leaves its rectangle {label.rect}")
    return box, mask


def glow(base, mask):
    halo = m.blur(np.pad(mask, 12), LIT_GLOW_SIGMA)[12:-12, 12:-12]
    lit = base * (1 - 0.85 * mask[..., None]) + LIT_CORE * mask[..., None]
    return lit + LIT_GLOW * (LIT_GLOW_GAIN * halo)[..., None]


def lit_layer(base, placed, underlay=()):
    """RGBA: each (label, knob centre) glowing on an opaque copy of the base, transparent elsewhere."""
    out = np.zeros(base.shape[:2] + (4,), np.float32)
    for rect in underlay:
        box = px_box(rect.grown(ALT_PATCH_GROW))
        out[box + (slice(0, 3),)] = base[box]
        out[box + (3,)] = 1
    for label, centre in placed:
        box, mask = label_mask(label, centre)
        out[box + (slice(0, 3),)] = glow(base[box], mask)
        out[box + (3,)] = 1
    return out


def patch_layer(base, rects):
    out = np.zeros(base.shape[:2] + (4,), np.float32)
    for rect in rects:
        box = px_box(rect.grown(ALT_PATCH_GROW))
        out[box + (slice(0, 3),)] = base[box]
        out[box + (3,)] = 1
    return out


def build(knobs, out_dir):
    """Writes panel_bg.jpg, and the lit, alternate and lit alternate layers as panel_pieces.png and
    panel_pieces.json."""
    ink_main, ink_alt = ink_masks(knobs)
    plate = Faceplate()
    main = plate.render(ink_main)
    alt = plate.render(ink_alt)
    bg_path = out_dir / "panel_bg.jpg"
    Image.fromarray(m.to_srgb8(main), "RGB").save(bg_path, quality=JPEG_QUALITY, optimize=True)
    # Overlays start from the decoded JPEG, so their patches match the background the editor draws.
    decoded = np.asarray(Image.open(bg_path).convert("RGB"), np.float32) / 255
    alt_decoded = decoded + (alt - main)

    speed = knobs[0]
    main_scale = [(label, k.centre) for k in knobs for label in k.labels]
    note_scale = [(label, speed.centre) for label in speed.alternate.labels]
    layers = {
        "panel_lit": lit_layer(decoded, main_scale),
        "panel_alt": patch_layer(alt_decoded, speed.alternate.patches),
        "panel_lit_alt": lit_layer(alt_decoded, note_scale, speed.alternate.patches),
    }
    pieces.write({name: m.to_srgb8(rgba) for name, rgba in layers.items()}, out_dir)

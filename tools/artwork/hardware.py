"""Name plate and vents, modelled as height, colour and gloss on the faceplate, and the screws,
ray traced and laid over the shaded faceplate."""

import math
import pathlib
import tempfile

import numpy as np
from PIL import Image

import caps
import geometry as g
import material as m
from canvas import Canvas

PLATE = g.Rect(560, 44, 480, 104)  # design pixels
PLATE_RADIUS = 7.0
PLATE_BEVEL = 3.0  # artwork pixels
PLATE_HEIGHT = 5.0
PLATE_METAL = np.array([0.74, 0.72, 0.68], np.float32)  # brushed nickel silver
PLATE_GLOSS = 0.35
PLATE_SHEEN = 0.16  # brightness difference from the plate's upper left to its lower right
ENGRAVING = np.array([0.07, 0.05, 0.05], np.float32)  # black enamel fill
ENGRAVING_DEPTH = 1.2
PRODUCT_SIZE = 38.0
MAKER_SIZE = 14.0
MAKER_TRACKING = 0.35
PRODUCT_Y = 84.0  # cap centre of the product name
MAKER_Y = 124.0
RULE_Y = 106.0  # the engraved rule between the two lines
RULE_HALF_WIDTH = 150.0
BRUSH_STROKE = 12.0  # artwork pixels over which a brush stroke's brightness wanders
BRUSH_CONTRAST = 0.025
SHADOW_OFFSET = (5.0, 8.0)  # artwork pixels
SHADOW_BLUR = 6.0
SHADOW_STRENGTH = 0.6

PANEL_SCREWS = [(34, 34), (1566, 34), (34, 686), (1566, 686)]
PANEL_SCREW_RADIUS = 8.5
PLATE_SCREW_INSET = 11.0
PLATE_SCREW_RADIUS = 4.2
SCREW_SCENE = pathlib.Path(__file__).resolve().parent / "povray" / "screw.pov"
SCREW_SUPERSAMPLE = 4  # rendered at this many times its size, then reduced: clean recess edges
SCREW_MARGIN_PX = 2  # around a head in its image

# Ventilation slots either side of the tremolo's controls, for the valves behind the panel: stamped
# through the steel with a slight lip, the cut edge bevelled and painted, dark inside.
VENT_CENTRES_X = (202.0, 1112.0)
VENT_TOP, VENT_BOTTOM = 262.0, 592.0
VENT_SLOTS = 7
VENT_PITCH = 19.0
VENT_WIDTH = 10.0
VENT_DEPTH = 9.0  # artwork pixels down the bevel
VENT_BEVEL = 5.0  # artwork pixels across the bevel
VENT_LIP_HEIGHT = 2.0  # artwork pixels: the steel raised round a slot by the stamping
VENT_LIP_WIDTH = 3.5  # artwork pixels
VENT_EDGE_GLOSS = 0.45  # the paint runs thin and smooth over the stamped edge
VENT_SHADOW_REACH = 7.0  # artwork pixels the upper-left edge's shadow reaches into a slot
VENT_SHADOW = 0.8  # darkening of the slot's floor in that shadow
LIGHT_ACROSS_PANEL = np.array([-0.6, -0.8], np.float32)  # towards the key light in the image, y down
VENT_DARK = np.array([0.03, 0.022, 0.02], np.float32)
VENT_WARM = np.array([0.16, 0.06, 0.015], np.float32)  # valve light reaching the lower ends of the slots


def plate_masks():
    c = Canvas(0, 0, g.DESIGN_WIDTH, g.DESIGN_HEIGHT)
    c.rounded_rect(PLATE, PLATE_RADIUS)
    shape = np.asarray(c.result(), np.float32) / 255
    t = Canvas(0, 0, g.DESIGN_WIDTH, g.DESIGN_HEIGHT)
    cx = PLATE.x + PLATE.w / 2
    t.text_centred(g.PRODUCT_NAME, PRODUCT_SIZE, cx, PRODUCT_Y)
    t.text_centred(g.MAKER_NAME, MAKER_SIZE, cx, MAKER_Y, MAKER_TRACKING)
    t.line([(cx - RULE_HALF_WIDTH, RULE_Y), (cx + RULE_HALF_WIDTH, RULE_Y)], 1.2)
    text = np.asarray(t.result(), np.float32) / 255
    return shape, text


def screw_image(tmp, radius_px, slot_degrees):
    """One screw head, centred in a square of odd side: premultiplied RGBA, 0..1."""
    side = 2 * math.ceil(radius_px + SCREW_MARGIN_PX) + 1
    raw = pathlib.Path(tmp) / "screw.png"
    caps.povray(SCREW_SCENE, raw, side * SCREW_SUPERSAMPLE, f"Declare=SlotAngle={slot_degrees:.3f}",
                f"Declare=HalfView={side / 2 / radius_px:.6f}")
    return np.asarray(Image.open(raw).convert("RGBa").reduce(SCREW_SUPERSAMPLE), np.float32) / 255


def screw_layer(rng, shape):
    """The panel's and the plate's screws at their places, each recess turned its own way: a
    premultiplied RGBA layer of the faceplate's size."""
    screws = [(c, PANEL_SCREW_RADIUS) for c in PANEL_SCREWS] + [(c, PLATE_SCREW_RADIUS) for c in plate_screw_centres()]
    layer = np.zeros(shape + (4,), np.float32)
    with tempfile.TemporaryDirectory() as tmp:
        for (x, y), radius in screws:
            head = screw_image(tmp, radius * g.ASSET_SCALE, rng.uniform(0, 90))
            half = head.shape[0] // 2
            px, py = round(x * g.ASSET_SCALE), round(y * g.ASSET_SCALE)
            layer[py - half:py + half + 1, px - half:px + half + 1] = head
    return layer


def vent_distance(shape, offset=(0.0, 0.0)):
    """Signed distance in artwork pixels from each pixel centre, moved by offset, to the nearest vent
    slot's edge; negative inside a slot."""
    s = g.ASSET_SCALE
    radius = VENT_WIDTH / 2 * s
    yy, xx = np.mgrid[0:shape[0], 0:shape[1]].astype(np.float32) + 0.5
    xx += offset[0]
    yy += offset[1]
    along = np.clip(yy, VENT_TOP * s + radius, VENT_BOTTOM * s - radius)
    distance = np.full(shape, np.inf, np.float32)
    for cx in VENT_CENTRES_X:
        for i in range(VENT_SLOTS):
            x = (cx + (i - (VENT_SLOTS - 1) / 2) * VENT_PITCH) * s
            distance = np.minimum(distance, np.hypot(xx - x, yy - along) - radius)
    return distance


def plate_screw_centres():
    i = PLATE_SCREW_INSET
    p = PLATE
    return [(p.x + i, p.y + i), (p.x + p.w - i, p.y + i), (p.x + i, p.y + p.h - i), (p.x + p.w - i, p.y + p.h - i)]


def add_plate(rng, height, albedo, gloss):
    """The brushed name plate with its engraving; returns its coverage."""
    plate, text = plate_masks()
    bevel = np.clip(m.blur(plate, PLATE_BEVEL), 0, 1) * plate
    brushed = m.blur(rng.standard_normal(height.shape).astype(np.float32), 0.7)
    streaks = np.cumsum(brushed, axis=1)  # long horizontal strokes of the brush
    streaks = streaks - m.blur(streaks, BRUSH_STROKE)
    streaks /= streaks.std() + 1e-9
    # the studio light falls across the plate from its upper left corner
    yy, xx = np.mgrid[0:height.shape[0], 0:height.shape[1]].astype(np.float32) / g.ASSET_SCALE
    across = np.clip(((xx - PLATE.x) / PLATE.w + (yy - PLATE.y) / PLATE.h) / 2, 0, 1)
    sheen = 1 + PLATE_SHEEN * (0.5 - across)
    metal = PLATE_METAL[None, None, :] * ((1 + BRUSH_CONTRAST * streaks) * sheen)[..., None]
    height[:] = height * (1 - plate) + bevel * PLATE_HEIGHT - text * ENGRAVING_DEPTH
    face = metal * (1 - text[..., None]) + ENGRAVING[None, None, :] * text[..., None]
    albedo[:] = albedo * (1 - plate[..., None]) + face * plate[..., None]
    gloss[:] = gloss * (1 - plate) + PLATE_GLOSS * (1 - text) * plate
    return plate


def add_vents(height, albedo, gloss):
    d = vent_distance(height.shape)
    edge = np.exp(-(d / VENT_LIP_WIDTH) ** 2)  # the stamped edge, either side of the cut
    height += VENT_LIP_HEIGHT * edge * (d > 0)
    height -= VENT_DEPTH * caps.smoothstep(0, VENT_BEVEL, -d)
    floor = np.clip(-d / VENT_BEVEL - 0.5, 0, 1)  # past the painted bevel
    shaded = np.clip(vent_distance(height.shape, LIGHT_ACROSS_PANEL * VENT_SHADOW_REACH) + 0.5, 0, 1)
    rows = np.arange(height.shape[0], dtype=np.float32)[:, None] / g.ASSET_SCALE
    warmth = (np.clip((rows - VENT_TOP) / (VENT_BOTTOM - VENT_TOP), 0, 1) ** 3)[..., None]
    interior = VENT_DARK[None, None, :] * (1 - warmth) + VENT_WARM[None, None, :] * warmth
    interior = interior * (1 - VENT_SHADOW * shaded)[..., None]
    albedo[:] = albedo * (1 - floor[..., None]) + interior * floor[..., None]
    gloss[:] = (gloss + (VENT_EDGE_GLOSS - gloss) * edge) * (1 - floor)


def apply(rng, height, albedo, gloss, screws):
    """Adds the plate and vents to the faceplate fields; returns the shadow factor of the plate and
    of the screws, given as their layer's coverage."""
    plate = add_plate(rng, height, albedo, gloss)
    add_vents(height, albedo, gloss)

    caster = np.maximum(plate, screws)
    ox, oy = (round(v) for v in SHADOW_OFFSET)
    moved = np.roll(np.roll(caster, oy, axis=0), ox, axis=1)
    shadow = np.clip(m.blur(moved, SHADOW_BLUR), 0, 1) * (1 - caster)
    return 1 - SHADOW_STRENGTH * shadow

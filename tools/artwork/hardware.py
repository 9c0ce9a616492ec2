"""Name plate and screws, modelled as height, colour and gloss on the faceplate."""

import numpy as np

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
SCREW_METAL = np.array([0.62, 0.62, 0.64], np.float32)
SCREW_GLOSS = 0.6
SCREW_DOME = 0.35  # dome height per unit radius
CROSS_HALF_WIDTH = 0.13  # of the cross recess, in screw radii
CROSS_HALF_LENGTH = 0.62
CROSS_FLOOR = 0.2  # depth of the recess as a part of the dome height

# Ventilation slots either side of the tremolo's controls, for the valves behind the panel.
VENT_CENTRES_X = (202.0, 1112.0)
VENT_TOP, VENT_BOTTOM = 262.0, 592.0
VENT_SLOTS = 7
VENT_PITCH = 19.0
VENT_WIDTH = 8.0
VENT_DEPTH = 7.0  # artwork pixels
VENT_DARK = np.array([0.012, 0.008, 0.008], np.float32)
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


def add_screw(height, cover, centre, radius, slot_angle):
    """Height and coverage of one pan-head cross screw, added to the fields."""
    rp = radius * g.ASSET_SCALE
    px, py = centre[0] * g.ASSET_SCALE, centre[1] * g.ASSET_SCALE
    x0, x1 = int(px - rp - 3), int(px + rp + 4)
    y0, y1 = int(py - rp - 3), int(py + rp + 4)
    yy, xx = np.mgrid[y0:y1, x0:x1].astype(np.float32)
    dx, dy = (xx - px) / rp, (yy - py) / rp
    r = np.sqrt(dx * dx + dy * dy)
    inside = np.clip((1 - r) * rp + 0.5, 0, 1)
    dome = np.sqrt(np.clip(1 - r * r, 0, 1)) * SCREW_DOME * rp
    u = dx * np.cos(slot_angle) + dy * np.sin(slot_angle)
    v = -dx * np.sin(slot_angle) + dy * np.cos(slot_angle)
    cross = (((np.abs(u) < CROSS_HALF_WIDTH) & (np.abs(v) < CROSS_HALF_LENGTH))
             | ((np.abs(v) < CROSS_HALF_WIDTH) & (np.abs(u) < CROSS_HALF_LENGTH)))
    dome = np.where(cross, dome * CROSS_FLOOR, dome)
    height[y0:y1, x0:x1] = np.maximum(height[y0:y1, x0:x1], dome * inside)
    cover[y0:y1, x0:x1] = np.maximum(cover[y0:y1, x0:x1], inside)


def vent_mask():
    c = Canvas(0, 0, g.DESIGN_WIDTH, g.DESIGN_HEIGHT)
    for cx in VENT_CENTRES_X:
        for i in range(VENT_SLOTS):
            x = cx + (i - (VENT_SLOTS - 1) / 2) * VENT_PITCH - VENT_WIDTH / 2
            c.rounded_rect(g.Rect(x, VENT_TOP, VENT_WIDTH, VENT_BOTTOM - VENT_TOP), VENT_WIDTH / 2)
    return np.asarray(c.result(), np.float32) / 255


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


def add_screws(rng, height, albedo, gloss, plate):
    """Panel screws and the plate's screws; returns their coverage."""
    screws = [(c, PANEL_SCREW_RADIUS) for c in PANEL_SCREWS] + [(c, PLATE_SCREW_RADIUS) for c in plate_screw_centres()]
    heads = np.zeros(height.shape, np.float32)
    cover = np.zeros(height.shape, np.float32)
    for centre, radius in screws:
        add_screw(heads, cover, centre, radius, rng.uniform(0, np.pi))
    height[:] = height * (1 - cover) + (heads + PLATE_HEIGHT * plate) * cover
    albedo[:] = albedo * (1 - cover[..., None]) + SCREW_METAL[None, None, :] * cover[..., None]
    gloss[:] = gloss * (1 - cover) + SCREW_GLOSS * cover
    return cover


def add_vents(height, albedo, gloss):
    vents = vent_mask()
    height -= np.clip(m.blur(vents, 1.5), 0, 1) * VENT_DEPTH
    inside = np.clip(m.blur(vents, 2.5) * 1.6 - 0.6, 0, 1)  # darkness deepens away from the edge
    rows = np.arange(height.shape[0], dtype=np.float32)[:, None] / g.ASSET_SCALE
    warmth = (np.clip((rows - VENT_TOP) / (VENT_BOTTOM - VENT_TOP), 0, 1) ** 3)[..., None]
    interior = VENT_DARK[None, None, :] * (1 - warmth) + VENT_WARM[None, None, :] * warmth
    albedo[:] = albedo * (1 - inside[..., None]) + interior * inside[..., None]
    gloss[:] = gloss * (1 - inside)


def apply(rng, height, albedo, gloss):
    """Adds the plate, screws and vents to the faceplate fields; returns the cast shadow factor."""
    plate = add_plate(rng, height, albedo, gloss)
    screws = add_screws(rng, height, albedo, gloss, plate)
    add_vents(height, albedo, gloss)

    caster = np.maximum(plate, screws)
    ox, oy = (round(v) for v in SHADOW_OFFSET)
    moved = np.roll(np.roll(caster, oy, axis=0), ox, axis=1)
    shadow = np.clip(m.blur(moved, SHADOW_BLUR), 0, 1) * (1 - caster)
    return 1 - SHADOW_STRENGTH * shadow

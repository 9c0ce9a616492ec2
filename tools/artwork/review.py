"""Review images: a contact sheet of every asset and the faceplate composed as the editor draws it."""

import math

import numpy as np
from PIL import Image, ImageDraw, ImageFont

import geometry as g
import pieces

# Window scale (0.75 is the 100 % window) and whether tempo sync is on, so the speed knob shows note values.
PREVIEWS = [("faceplate-preview.png", 0.75, False), ("faceplate-preview-150.jpg", 1.125, False),
            ("faceplate-preview-sync.jpg", 0.75, True)]
PREVIEW_JPEG_QUALITY = 90
FRAME_SCALE = 0.45  # design pixels per lever frame pixel
CAP_SHADOW_GRIP = 37.0  # shadow size per unit of knob scale
SERIAL = "SERIAL ZRV00022"
SERIAL_BOUNDS = g.Rect(74, 71, 300, 20)
SERIAL_COLOUR = (0xE8, 0xA8, 0x3F)
SERIAL_SIZE = 12.0
SERIAL_KERNING = 0.28

# Normalised positions shown in the preview: the plug-in's defaults.
LIT_CUTOUT_GROW = 2.0  # design pixels the knob's lit cut-out reaches around a label
NOTE_DEFAULT_POSITION = 2 / 8  # "1/8" of the nine note values
DEFAULT_POSITIONS = {"tremoloSpeed": 0.5, "tremoloDepth": 0.6, "tremoloShape": 0.0,
                     "tremoloCrossover": math.log10(900 / 200), "tremoloBalance": 0.5, "tremoloDrive": 0.0,
                     "tremoloStereo": 0.0, "outputGain": 0.5}


def load(resources, name):
    return Image.open(resources / name).convert("RGBA")


def cutout(layer, rect, grow):
    """The part of a full-size overlay under a design rectangle grown by some pixels, rounded outward."""
    r = rect.grown(grow)
    s = g.ASSET_SCALE
    box = (math.floor(r.x * s), math.floor(r.y * s), math.ceil((r.x + r.w) * s), math.ceil((r.y + r.h) * s))
    return layer.crop(box), box[:2]


def radial_alpha(size, stops):
    """A square alpha ramp from the centre (0) to the edge (1), through (position, alpha) stops."""
    c = (size - 1) / 2
    y, x = np.mgrid[0:size, 0:size].astype(np.float32)
    r = np.sqrt((x - c) ** 2 + (y - c) ** 2) / (size / 2)
    pos, val = zip(*stops)
    return np.interp(r, pos, val).astype(np.float32) * (r <= 1)


def paste_alpha(base, colour, alpha, x, y):
    layer = np.zeros(alpha.shape + (4,), np.uint8)
    layer[..., :3] = colour
    layer[..., 3] = np.clip(alpha * 255, 0, 255).astype(np.uint8)
    im = Image.fromarray(layer, "RGBA")
    base.alpha_composite(im, (round(x - alpha.shape[1] / 2), round(y - alpha.shape[0] / 2)))


def soft_shadow(base, centre, inner, outer, opacity):
    s = g.ASSET_SCALE
    size = int(outer * 2 * s) | 1
    a = inner / outer
    alpha = radial_alpha(size, [(0, opacity), (a, opacity), ((1 - a) * 0.45 + a, 0.35 * opacity), (1, 0)])
    paste_alpha(base, (0, 0, 0), alpha, centre[0] * s, centre[1] * s)


def rim_highlight(base, centre, radius, thickness, strength):
    s = g.ASSET_SCALE
    layer = Image.new("RGBA", base.size)
    d = ImageDraw.Draw(layer)
    cx, cy = centre[0] * s, centre[1] * s
    r = radius * s
    for k in range(18):
        a0 = -115 + 140 * k / 18
        a1 = -115 + 140 * (k + 1) / 18
        w = math.cos(math.radians(((a0 + a1) / 2 + 45) * 90 / 70)) ** 2
        alpha = int(np.clip(max(w, 0) * strength, 0, 1) * 255)
        d.arc((cx - r, cy - r, cx + r, cy + r), a0 - 90, a1 - 90, fill=(255, 255, 255, alpha),
              width=max(1, round(thickness * s)))
    base.alpha_composite(layer)


def draw_knob(base, knob, position, cap, light, lit, alternate=None):
    """A knob as it paints itself; alternate = (panel_alt, panel_lit_alt) shows its second scale."""
    s = g.ASSET_SCALE
    labels, reversed_ = knob.labels, knob.reversed
    if alternate:
        alt, lit = alternate
        labels, reversed_ = knob.alternate.labels, False
        for patch in knob.alternate.patches:
            piece, at = cutout(alt, patch, 0)
            base.alpha_composite(piece, at)
    p = 1 - position if reversed_ else position
    angle = p * 270 - 135
    # the printed value nearest the pointer glows
    props = [min(max((math.degrees(math.atan2(l.rect.centre()[0] - knob.centre[0],
                                              -(l.rect.centre()[1] - knob.centre[1]))) + 135) / 270, 0), 1)
             for l in labels]
    nearest = min(range(len(props)), key=lambda i: (abs(props[i] - p), i))
    piece, at = cutout(lit, labels[nearest].rect, LIT_CUTOUT_GROW)
    base.alpha_composite(piece, at)

    sc = knob.scale
    grip = sc * CAP_SHADOW_GRIP
    cx, cy = knob.centre
    soft_shadow(base, (cx + 3.5 * sc, cy + 10 * sc), 0.8 * grip, 1.6 * grip, 0.5)
    soft_shadow(base, (cx + 0.5 * sc, cy + 2 * sc), 0.95 * grip, 1.14 * grip, 0.7)
    size = round(cap.width * sc)
    turned = cap.resize((size, size), Image.LANCZOS).rotate(-angle, Image.BICUBIC)
    base.alpha_composite(turned, (round(cx * s - size / 2), round(cy * s - size / 2)))
    rim_highlight(base, knob.centre, 44 * sc - 0.6, 1, 0.14)
    rim_highlight(base, knob.centre, 37 * sc - 0.9 * sc, 1.3 * sc, 0.24)
    lsize = round(light.width * sc)
    base.alpha_composite(light.resize((lsize, lsize), Image.LANCZOS),
                         (round(cx * s - lsize / 2), round(cy * s - lsize / 2)))


def draw_switch(base, strip, slot, frame):
    s = g.ASSET_SCALE
    side = strip.height
    piece = strip.crop((frame * side, 0, (frame + 1) * side, side))
    size = round(side * FRAME_SCALE * s)
    cx, cy = slot.centre()
    base.alpha_composite(piece.resize((size, size), Image.LANCZOS), (round(cx * s - size / 2), round(cy * s - size / 2)))


def draw_lamp(base, rect):
    """The lit IN lamp, as the button paints it."""
    s = g.ASSET_SCALE
    x0, y0, x1, y1 = rect.x * s, rect.y * s, (rect.x + rect.w) * s, (rect.y + rect.h) * s
    glow = Image.new("RGBA", base.size)
    ImageDraw.Draw(glow).rounded_rectangle((x0 - 10, y0 - 10, x1 + 10, y1 + 10), 20, fill=(0x50, 0xA5, 0xFF, 166))
    from PIL import ImageFilter
    base.alpha_composite(glow.filter(ImageFilter.GaussianBlur(16)))
    d = ImageDraw.Draw(base)
    d.rounded_rectangle((x0, y0, x1, y1), 10, fill=(0xAE, 0xB4, 0xBD, 255))
    n = round(x1 - x0 - 8)
    c = (n - 1) / 2
    yy, xx = np.mgrid[0:n, 0:n].astype(np.float32)
    r = np.sqrt((xx - c) ** 2 + (yy - 0.4 * n) ** 2) / math.hypot(n / 2, 0.6 * n)
    cols = np.array([[0xDC, 0xF2, 0xFF], [0x4A, 0xA3, 0xFF], [0x1B, 0x5F, 0xD0]], np.float32)
    rgb = np.stack([np.interp(r, [0, 0.5, 1], cols[:, i]) for i in range(3)], axis=-1)
    lens = Image.fromarray(np.dstack([rgb, np.full((n, n), 255, np.float32)]).astype(np.uint8), "RGBA")
    mask = Image.new("L", (n, n))
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, n - 1, n - 1), 6, fill=255)
    lens.putalpha(mask)
    base.alpha_composite(lens, (round(x0 + 4), round(y0 + 4)))


def faceplate_overlays(base):
    """Warm glow from above, vignette and bottom shade, laid over everything."""
    w, h = base.size
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    glow_r = np.sqrt((x - w / 2) ** 2 + (y + 0.15 * h) ** 2) / (w / 2)
    glow = np.clip(1 - glow_r, 0, 1) * (0x1A / 255)
    vig_r = np.sqrt((x - w / 2) ** 2 + (y - 0.38 * h) ** 2) / (0.72 * w)
    vignette = np.interp(vig_r, [0, 0.55, 1], [0, 0x0D / 255, 0x3D / 255])
    shade = np.clip((y - 0.72 * h) / (0.28 * h), 0, 1) * (0x1F / 255)
    rgb = np.asarray(base.convert("RGB"), np.float32) / 255
    rgb = rgb * (1 - glow[..., None]) + np.array([1, 0xE2 / 255, 0xB0 / 255]) * glow[..., None]
    rgb *= (1 - vignette)[..., None]
    rgb *= (1 - shade)[..., None]
    return Image.fromarray((np.clip(rgb, 0, 1) * 255 + 0.5).astype(np.uint8), "RGB")


def serial_legend(base):
    s = g.ASSET_SCALE
    f = ImageFont.truetype(g.FONT_PATH, round(SERIAL_SIZE * s))
    d = ImageDraw.Draw(base)
    x = SERIAL_BOUNDS.x * s
    y = (SERIAL_BOUNDS.y + SERIAL_BOUNDS.h / 2) * s
    for ch in SERIAL:
        d.text((x, y), ch, font=f, fill=SERIAL_COLOUR, anchor="lm")
        x += f.getlength(ch) + SERIAL_KERNING * SERIAL_SIZE * s


def compose(knobs, resources, sync):
    base = load(resources, "panel_bg.jpg")
    lit = pieces.load(resources, "panel_lit")
    light = load(resources, "cap_light.png")
    caps = {c: load(resources, f"cap_{c}.png") for c in ("red", "dark", "blue")}
    for k in knobs:
        if sync and k.alternate:
            alternate = (pieces.load(resources, "panel_alt"), pieces.load(resources, "panel_lit_alt"))
            draw_knob(base, k, NOTE_DEFAULT_POSITION, caps[k.colour], light, lit, alternate)
        else:
            draw_knob(base, k, DEFAULT_POSITIONS[k.param], caps[k.colour], light, lit)
    _, lamp, _ = g.LAMP_BUTTON
    draw_lamp(base, lamp)
    vertical = load(resources, "toggle_vertical.png")
    last_frame = vertical.width // vertical.height - 1
    for sw in g.SWITCHES:
        down = sync and sw.param == "tremoloSync"
        draw_switch(base, vertical, sw.slot, last_frame if down else 0)
    serial_legend(base)
    return faceplate_overlays(base)


def contact_sheet(resources, out):
    pad, label_h = 24, 34
    bg = (46, 46, 50)
    f = ImageFont.truetype(g.FONT_PATH, 22)
    sheet = Image.new("RGB", (1700, 1560), bg)
    d = ImageDraw.Draw(sheet)

    def tile(im, x, y, caption):
        checker = Image.new("RGB", im.size, bg)
        cd = ImageDraw.Draw(checker)
        for yy in range(0, im.height, 16):
            for xx in range(0, im.width, 16):
                if (xx // 16 + yy // 16) % 2:
                    cd.rectangle((xx, yy, xx + 15, yy + 15), fill=(64, 64, 70))
        checker.paste(im, (0, 0), im)
        sheet.paste(checker, (x, y + label_h))
        d.text((x, y + 4), caption, font=f, fill=(235, 225, 205))

    panels = [("panel_bg.jpg", load(resources, "panel_bg.jpg"))]
    panels += [(f"{name} (pieces)", pieces.load(resources, name)) for name in ("panel_lit", "panel_alt", "panel_lit_alt")]
    for i, (name, full) in enumerate(panels):
        im = full.resize((800, 360), Image.LANCZOS)
        tile(im, pad + (i % 2) * (800 + pad + 28), pad + (i // 2) * (360 + label_h + pad), f"{name}  3200 x 1440")
    y = pad + 2 * (360 + label_h + pad)
    x = pad
    for name in ["cap_red.png", "cap_dark.png", "cap_blue.png", "cap_knurl.png", "cap_light.png"]:
        im = load(resources, name)
        tile(im, x, y, f"{name}  {im.width}")
        x += im.width + 60
    y += 258 + label_h + pad
    for name in ["toggle_vertical.png", "toggle_horizontal.png"]:
        strip = load(resources, name)
        frames = [strip.crop((i * 240, 0, i * 240 + 240, 240)) for i in (0, 6, 12, 18, 24)]
        row = Image.new("RGBA", (240 * 5 + 16 * 4, 240))
        for i, fr in enumerate(frames):
            row.paste(fr, (i * 256, 0))
        tile(row.resize((row.width * 2 // 3, 160), Image.LANCZOS), pad, y, f"{name}  frames 0, 6, 12, 18, 24 of 25")
        y += 160 + label_h + 10
    sheet.save(out, optimize=True)


def build(knobs, resources, docs):
    docs.mkdir(exist_ok=True)
    for name, scale, sync in PREVIEWS:
        size = (round(g.DESIGN_WIDTH * scale), round(g.DESIGN_HEIGHT * scale))
        im = compose(knobs, resources, sync).resize(size, Image.LANCZOS)
        if name.endswith(".jpg"):
            im.save(docs / name, quality=PREVIEW_JPEG_QUALITY, optimize=True)
        else:
            im.save(docs / name, optimize=True)
    contact_sheet(resources, docs / "artwork-contact-sheet.png")

"""Supersampled drawing in design coordinates, for ink masks and alpha masks."""

import math

from PIL import Image, ImageDraw, ImageFont

import geometry as g

SUPERSAMPLE = 4  # canvas pixels per artwork pixel while drawing
CAP_HEIGHT_EM = 0.686  # height of the typeface's capitals and digits per em


class Canvas:
    """A greyscale mask covering a design-pixel rectangle, drawn at SUPERSAMPLE x artwork size."""

    def __init__(self, x, y, w, h):
        self.ox, self.oy = x, y
        self.k = g.ASSET_SCALE * SUPERSAMPLE
        self.w_px = round(w * g.ASSET_SCALE)
        self.h_px = round(h * g.ASSET_SCALE)
        self.image = Image.new("L", (self.w_px * SUPERSAMPLE, self.h_px * SUPERSAMPLE), 0)
        self.draw = ImageDraw.Draw(self.image)

    def p(self, x, y):
        return ((x - self.ox) * self.k, (y - self.oy) * self.k)

    def font(self, size):
        return ImageFont.truetype(g.FONT_PATH, round(size * self.k))

    def text(self, text, size, x, cy, tracking=0.0, value=255):
        """Draws text from its left edge x with its capitals centred on cy; tracking in em."""
        f = self.font(size)
        baseline = cy + CAP_HEIGHT_EM * size / 2
        if not tracking:
            self.draw.text(self.p(x, baseline), text, font=f, fill=value, anchor="ls")
            return
        for ch in text:
            self.draw.text(self.p(x, baseline), ch, font=f, fill=value, anchor="ls")
            x += g.text_width(ch, size) + tracking * size

    def text_centred(self, text, size, cx, cy, tracking=0.0, value=255):
        w = g.text_width(text, size) + tracking * size * (len(text) - 1)
        self.text(text, size, cx - w / 2, cy, tracking, value)

    def line(self, points, width, value=255):
        pts = [self.p(x, y) for x, y in points]
        self.draw.line(pts, fill=value, width=max(1, round(width * self.k)), joint="curve")

    def arc(self, cx, cy, r, a0, a1, width, value=255):
        """Arc between two angles in degrees clockwise from straight up."""
        (x0, y0), (x1, y1) = self.p(cx - r, cy - r), self.p(cx + r, cy + r)
        self.draw.arc((x0, y0, x1, y1), a0 - 90, a1 - 90, fill=value, width=max(1, round(width * self.k)))

    def radial(self, cx, cy, angle, r0, r1, width, value=255):
        a = math.radians(angle)
        s, c = math.sin(a), -math.cos(a)
        self.line([(cx + r0 * s, cy + r0 * c), (cx + r1 * s, cy + r1 * c)], width, value)

    def rounded_rect(self, rect, radius, width=None, value=255):
        (x0, y0), (x1, y1) = self.p(rect.x, rect.y), self.p(rect.x + rect.w, rect.y + rect.h)
        if width is None:
            self.draw.rounded_rectangle((x0, y0, x1, y1), radius * self.k, fill=value)
        else:
            self.draw.rounded_rectangle((x0, y0, x1, y1), radius * self.k, outline=value,
                                        width=max(1, round(width * self.k)))

    def rect(self, rect, value):
        (x0, y0), (x1, y1) = self.p(rect.x, rect.y), self.p(rect.x + rect.w, rect.y + rect.h)
        self.draw.rectangle((x0, y0, x1, y1), fill=value)

    def result(self):
        """The mask at artwork resolution, as an 'L' image."""
        return self.image.reduce(SUPERSAMPLE)

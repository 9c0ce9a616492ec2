"""Everything screen-printed on the faceplate, drawn as ink masks."""

import math

import geometry as g
from canvas import Canvas

FRAME_LINE = 1.6  # section frame line width, design pixels
FRAME_RADIUS = 12.0
TITLE_INSET = 26.0  # left end of a section title from its frame's corner
TITLE_GAP = 7.0  # clear space either side of a title in the frame line
TITLE_TRACKING = 0.14  # em
NAME_TRACKING = 0.04
SKIRT_ARC_GAP = 4.0  # cap edge to the printed skirt arc
SKIRT_MAJOR = 10.0  # length of a tick at a printed value
SKIRT_MINOR = 5.0
SKIRT_LINE = 1.0
SKIRT_MAJOR_LINE = 1.5
SYMBOL_LINE = 1.3
TICK_DASH = 3.4  # a tick mark standing for an unnumbered value, fits the 4 x 4 lit cut-out
TICK_DASH_LINE = 1.4
SWITCH_CAPTION_OFFSET = 48.0  # slot centre to the centre of the words above and below it
SWITCH_NAME_GAP = 36.0  # slot centre to the end of a caption printed beside the switch
SWITCH_NAME_DROP = 3.0  # TEMPO sits this much below the knob names, clear of SYNC
LAMP_CAPTION_GAP = 12.0  # lamp top to the centre of its caption
BORDER_INSET = 18.0  # the pinstripe around the whole faceplate
BORDER_RADIUS = 16.0
BORDER_LINE = 1.0
# Under TEMPO, what the effect does: the bass and the treble rising and falling in turn, printed as
# two curves in a small frame with their names beside them.
DIAGRAM_FRAME = g.Rect(666.86, 488.0, 152.0, 72.0)
DIAGRAM_RADIUS = 6.0
DIAGRAM_CURVES_X = (716.86, 808.86)  # where the curves start and end
DIAGRAM_AMPLITUDE = 17.0
DIAGRAM_PERIOD = 61.33  # design pixels per cycle: a cycle and a half
DIAGRAM_LINE = 1.3
DIAGRAM_DASH = 3.0  # the treble's curve is dashed: dash and gap, design pixels along x
DIAGRAM_WORD_GAP = 6.0  # between a word and its curve
DIAGRAM_WORDS = ("BASS", "TREBLE")


def full_canvas():
    return Canvas(0, 0, g.DESIGN_WIDTH, g.DESIGN_HEIGHT)


def draw_symbol(c, label):
    r = label.rect.grown(-1.5)
    x0, y0, x1, y1 = r.x, r.y, r.x + r.w, r.y + r.h
    ym = (y0 + y1) / 2
    if label.kind == "sine":
        steps = 48
        pts = [(x0 + r.w * i / steps, ym - r.h / 2 * math.sin(2 * math.pi * i / steps)) for i in range(steps + 1)]
    elif label.kind == "triangle":
        q = r.w / 4
        pts = [(x0, ym), (x0 + q, y0), (x0 + 3 * q, y1), (x1, ym)]
    else:
        h = r.w / 2
        pts = [(x0, y1), (x0, y0), (x0 + h, y0), (x0 + h, y1), (x1, y1), (x1, y0)]
    c.line(pts, SYMBOL_LINE)


def draw_label(c, label, centre):
    if label.kind == "tick":
        x, y = label.rect.x, label.rect.y
        angle = math.degrees(math.atan2(x - centre[0], centre[1] - y))
        c.radial(x, y, angle, -TICK_DASH / 2, TICK_DASH / 2, TICK_DASH_LINE)
    elif label.kind != "text":
        draw_symbol(c, label)
    else:
        cx, cy = label.rect.centre()
        c.text_centred(label.text, label.size, cx, cy)


def draw_diagram(c):
    c.rounded_rect(DIAGRAM_FRAME, DIAGRAM_RADIUS, FRAME_LINE * 0.6)
    x0, x1 = DIAGRAM_CURVES_X
    cy = DIAGRAM_FRAME.y + DIAGRAM_FRAME.h / 2
    steps = 96
    for word, sign, dashed in zip(DIAGRAM_WORDS, (-1, 1), (False, True)):
        points = [(x0 + (x1 - x0) * i / steps,
                   cy + sign * DIAGRAM_AMPLITUDE * math.cos(2 * math.pi * (x1 - x0) * i / steps / DIAGRAM_PERIOD))
                  for i in range(steps + 1)]
        if dashed:
            for start in range(0, steps, 2 * round(DIAGRAM_DASH * steps / (x1 - x0))):
                c.line(points[start:start + round(DIAGRAM_DASH * steps / (x1 - x0)) + 1], DIAGRAM_LINE)
        else:
            c.line(points, DIAGRAM_LINE)
        w = g.text_width(word, g.UNIT_SIZE) + NAME_TRACKING * g.UNIT_SIZE * (len(word) - 1)
        c.text(word, g.UNIT_SIZE, x0 - DIAGRAM_WORD_GAP - w, cy + sign * DIAGRAM_AMPLITUDE, NAME_TRACKING)


def draw_skirt(c, knob):
    cx, cy = knob.centre
    r0 = knob.hit_radius + SKIRT_ARC_GAP
    lo, hi = g.SCALE_ARC_DEGREES
    c.arc(cx, cy, r0, lo, hi, SKIRT_LINE)
    n = len(knob.labels)
    for i in range(n):
        c.radial(cx, cy, g.rule_angle(i, n), r0, r0 + SKIRT_MAJOR, SKIRT_MAJOR_LINE)
        if i + 1 < n:
            c.radial(cx, cy, (g.rule_angle(i, n) + g.rule_angle(i + 1, n)) / 2, r0, r0 + SKIRT_MINOR, SKIRT_LINE)


def draw_name(c, knob):
    r = knob.name_rect()
    c.text(knob.name, g.NAME_SIZE, r.x, r.y + r.h / 2)


def draw_unit(c, knob, text):
    r = knob.unit_rect(text)
    c.text(text, g.UNIT_SIZE, r.x, r.y + r.h / 2)


def draw_section(c, title, rect):
    c.rounded_rect(rect, FRAME_RADIUS, FRAME_LINE)
    w = g.text_width(title, g.TITLE_SIZE) + TITLE_TRACKING * g.TITLE_SIZE * (len(title) - 1)
    x = rect.x + TITLE_INSET
    c.rect(g.Rect(x - TITLE_GAP, rect.y - FRAME_LINE, w + 2 * TITLE_GAP, 2 * FRAME_LINE), 0)
    c.text(title, g.TITLE_SIZE, x, rect.y, TITLE_TRACKING)


def draw_switch(c, s):
    cx, cy = s.slot.centre()
    c.text_centred(s.above, g.UNIT_SIZE, cx, cy - SWITCH_CAPTION_OFFSET, NAME_TRACKING)
    c.text_centred(s.below, g.UNIT_SIZE, cx, cy + SWITCH_CAPTION_OFFSET, NAME_TRACKING)


def draw_common(c, knobs):
    """All printing that does not change with the alternate speed scale."""
    border = g.Rect(0, 0, g.DESIGN_WIDTH, g.DESIGN_HEIGHT).grown(-BORDER_INSET)
    c.rounded_rect(border, BORDER_RADIUS, BORDER_LINE)
    for title, rect in g.SECTIONS:
        draw_section(c, title, rect)
    for k in knobs:
        draw_skirt(c, k)
        draw_name(c, k)
        if not k.alternate:
            draw_unit(c, k, k.unit)
            for label in k.labels:
                draw_label(c, label, k.centre)
    for s in g.SWITCHES:
        draw_switch(c, s)
    power, sync = g.SWITCHES
    # POWER reads beside its lever in the header; TEMPO sits on the row of knob names.
    pw = g.text_width(power.caption, g.NAME_SIZE) + NAME_TRACKING * g.NAME_SIZE * (len(power.caption) - 1)
    pcx, pcy = power.slot.centre()
    c.text(power.caption, g.NAME_SIZE, pcx - SWITCH_NAME_GAP - pw, pcy, NAME_TRACKING)
    speed = knobs[0]
    name_row = speed.name_rect()
    c.text_centred(sync.caption, g.NAME_SIZE, sync.slot.centre()[0], name_row.y + name_row.h / 2 + SWITCH_NAME_DROP,
                   NAME_TRACKING)
    _, lamp, caption = g.LAMP_BUTTON
    c.text_centred(caption, g.NAME_SIZE, lamp.centre()[0], lamp.y - LAMP_CAPTION_GAP, NAME_TRACKING)
    draw_diagram(c)


def draw_speed(c, knob, alternate):
    """The speed knob's scale and unit: hertz normally, note values on the alternate artwork."""
    if alternate:
        labels, unit = knob.alternate.labels, knob.alternate.unit
    else:
        labels, unit = knob.labels, knob.unit
    for label in labels:
        draw_label(c, label, knob.centre)
    draw_unit(c, knob, unit)

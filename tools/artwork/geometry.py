"""Faceplate geometry in design pixels (1600 x 720, origin top left, y down).

Everything the panel prints and everything layout.json says comes from here, so the
document and the artwork cannot disagree.
"""

import json
import math
from dataclasses import dataclass, field

from PIL import ImageFont

DESIGN_WIDTH = 1600
DESIGN_HEIGHT = 720
ASSET_SCALE = 2  # artwork pixels per design pixel
SCALE_ARC_DEGREES = (-135.0, 135.0)
CAP_IMAGE_SIZE_PX = 258
LIGHT_IMAGE_SIZE_PX = 152
HIT_RADIUS_PER_SCALE = 44.0  # cap radius in design pixels at scale 1

NUMERAL_HEIGHT = 11.18  # text height of a scale numeral (its font size)
GAIN_NUMERAL_HEIGHT = 13.72  # the larger numerals of the output level scale
NAME_SIZE = 15.76  # knob names and switch captions
NAME_BOX_HEIGHT = 18.0
NAME_OFFSET = 57.0  # knob centre to top of its name, knobs of scale 0.86
GAIN_NAME_OFFSET = 71.0  # the same for the output level knob
UNIT_SIZE = 11.18
UNIT_BOX_GAP = 16.0  # top of the name to top of the unit line
UNIT_BOX_HEIGHT = 20.0
TITLE_SIZE = 17.0  # section titles

SHAPE_SYMBOL_SIZE = (22.36, 12.9)
SHAPE_SYMBOL_ANGLES = (-132.2, 0.0, 132.3)
LABEL_GROW = 2.0  # lit cut-outs and alternate patches reach this far around a label

FONT_PATH = None  # set by the generator before any measuring


MEASURE_SIZE = 1000  # font size the advance widths are measured at


def text_width(text, size_design):
    """Advance width of a text in design pixels."""
    return ImageFont.truetype(FONT_PATH, MEASURE_SIZE).getlength(text) * size_design / MEASURE_SIZE


def r2(value):
    return round(value + 0.0, 2)


@dataclass
class Rect:
    x: float
    y: float
    w: float
    h: float

    def grown(self, d):
        return Rect(self.x - d, self.y - d, self.w + 2 * d, self.h + 2 * d)

    def centre(self):
        return (self.x + self.w / 2, self.y + self.h / 2)

    def rounded(self):
        return Rect(r2(self.x), r2(self.y), r2(self.w), r2(self.h))

    def json(self):
        return {"x": num(self.x), "y": num(self.y), "w": num(self.w), "h": num(self.h)}


def num(v):
    v = r2(v)
    return int(v) if v == int(v) else v


@dataclass
class Label:
    text: str  # "" for the shape symbols and the balance tick marks
    rect: Rect
    kind: str = "text"  # "text", "sine", "triangle", "square" or "tick"
    size: float = NUMERAL_HEIGHT


@dataclass
class Alternate:
    param: str
    switch: str
    labels: list
    patches: list
    unit: str


@dataclass
class Knob:
    param: str
    colour: str
    reversed: bool
    centre: tuple
    scale: float
    name: str
    unit: str
    labels: list = field(default_factory=list)
    alternate: Alternate = None

    @property
    def hit_radius(self):
        return HIT_RADIUS_PER_SCALE * self.scale

    def name_rect(self):
        offset = GAIN_NAME_OFFSET if self.scale > 0.9 else NAME_OFFSET
        w = text_width(self.name, NAME_SIZE)
        return Rect(self.centre[0] - w / 2, self.centre[1] + offset, w, NAME_BOX_HEIGHT).rounded()

    def unit_rect(self, text=None):
        name = self.name_rect()
        w = text_width(text or self.unit, UNIT_SIZE)
        return Rect(self.centre[0] - w / 2, name.y + UNIT_BOX_GAP, w, UNIT_BOX_HEIGHT).rounded()


def rule_angle(i, n):
    lo, hi = SCALE_ARC_DEGREES
    return lo + (hi - lo) * i / (n - 1)


def on_circle(centre, radius, angle_deg, w, h):
    a = math.radians(angle_deg)
    cx = centre[0] + radius * math.sin(a)
    cy = centre[1] - radius * math.cos(a)
    return Rect(cx - w / 2, cy - h / 2, w, h).rounded()


def scale_labels(centre, radius, texts, size=NUMERAL_HEIGHT):
    n = len(texts)
    return [Label(t, on_circle(centre, radius, rule_angle(i, n), text_width(t, size), size), size=size)
            for i, t in enumerate(texts)]


# The speed knob's scales, placed by the same rule and fixed to the hundredth so the
# document reads exactly as published.
SPEED_LABELS = [("12", 867.7, 335.19, 10.2), ("10", 850.77, 303.48, 10.2), ("8", 856.84, 267.71, 5.11),
                ("6", 879.63, 239.93, 5.11), ("4", 914.04, 229.49, 5.11), ("3", 948.44, 239.93, 5.11),
                ("2", 971.24, 267.71, 5.11), ("1", 974.76, 303.48, 5.11), (".5", 956.54, 335.19, 7.66)]
NOTE_LABELS = [("1/16", 863.88, 335.19, 17.85), ("1/8T", 846.69, 303.48, 18.36),
               ("1/8", 853.01, 267.71, 12.75), ("1/4T", 873.0, 239.93, 18.36),
               ("1/8D", 906.91, 229.49, 19.38), ("1/4", 944.62, 239.93, 12.75),
               ("1/4D", 964.11, 267.71, 19.38), ("1/2", 970.94, 303.48, 12.75),
               ("1/1", 954.0, 335.19, 12.75)]
SPEED_UNIT_LINE = Rect(899.72, 370, 33.75, 20)
SPEED_ALT_UNIT = "NOTE"
BALANCE_TICKS = {1: (511.92, 503.3), 3: (626.33, 503.3)}


def fixed_labels(table):
    return [Label(t, Rect(x, y, w, NUMERAL_HEIGHT)) for t, x, y, w in table]


def build_knobs():
    knobs = []
    speed = Knob("tremoloSpeed", "red", True, (916.59, 297), 0.86, "SPEED", "Hz", fixed_labels(SPEED_LABELS))
    notes = fixed_labels(NOTE_LABELS)
    patches = ([l.rect.grown(LABEL_GROW).rounded() for l in speed.labels]
               + [l.rect.grown(LABEL_GROW).rounded() for l in notes] + [SPEED_UNIT_LINE, SPEED_UNIT_LINE])
    speed.alternate = Alternate("tremoloNote", "tremoloSync", notes, patches, SPEED_ALT_UNIT)
    knobs.append(speed)

    small_radius, wide_radius, gain_radius = 61.9, 68.8, 66.6
    percent = ["0", "25", "50", "75", "100"]

    depth = Knob("tremoloDepth", "blue", False, (916.59, 527), 0.86, "DEPTH", "%")
    depth.labels = scale_labels(depth.centre, small_radius, percent)
    knobs.append(depth)

    shape = Knob("tremoloShape", "dark", False, (569.13, 297), 0.86, "SHAPE", "WAVE")
    shape.labels = [Label("", on_circle(shape.centre, small_radius, a, *SHAPE_SYMBOL_SIZE), kind)
                    for a, kind in zip(SHAPE_SYMBOL_ANGLES, ("sine", "triangle", "square"))]
    knobs.append(shape)

    crossover = Knob("tremoloCrossover", "red", False, (395.39, 297), 0.86, "CROSSOVER", "Hz")
    crossover.labels = scale_labels(crossover.centre, small_radius, ["200", "300", "500", "800", "1.2k", "2k"])
    knobs.append(crossover)

    balance = Knob("tremoloBalance", "dark", False, (569.13, 527), 0.86, "BALANCE", "%")
    balance.labels = scale_labels(balance.centre, small_radius, ["BASS", "", "0", "", "TREBLE"])
    for i, (x, y) in BALANCE_TICKS.items():
        balance.labels[i] = Label("", Rect(x, y, 0, 0), "tick")
    knobs.append(balance)

    drive = Knob("tremoloDrive", "dark", False, (395.39, 527), 0.86, "DRIVE", "%")
    drive.labels = scale_labels(drive.centre, small_radius, percent)
    knobs.append(drive)

    stereo = Knob("tremoloStereo", "dark", False, (1387, 295), 0.86, "WIDTH", "%")
    stereo.labels = scale_labels(stereo.centre, wide_radius, ["MONO", "25", "50", "75", "WIDE"])
    knobs.append(stereo)

    gain = Knob("outputGain", "blue", False, (1387, 531), 0.98, "LEVEL", "dB")
    gain.labels = scale_labels(gain.centre, gain_radius,
                               ["-12", "-10", "-8", "-6", "-4", "-2", "0", "+2", "+4", "+6", "+8", "+10", "+12"],
                               GAIN_NUMERAL_HEIGHT)
    knobs.append(gain)
    return knobs


@dataclass
class Switch:
    param: str
    slot: Rect
    caption: str
    above: str
    below: str


SWITCHES = [Switch("masterBypass", Rect(1369, 77, 36, 56), "POWER", "ON", "OFF"),
            Switch("tremoloSync", Rect(724.86, 272, 36, 56), "TEMPO", "FREE", "SYNC")]
LAMP_BUTTON = ("tremoloOn", Rect(624.28, 635, 40, 40), "IN")
SECTIONS = [("HARMONIC TREMOLO", Rect(74, 178, 1164.02, 510)), ("OUTPUT", Rect(1252.02, 178, 269.98, 510))]
PRODUCT_NAME = "Quillmere Zivozodi Zudarav"
MAKER_NAME = "Quillmere DSP"


def label_json(label):
    return {"text": label.text, "rect": label.rect.json()}


def layout_document(knobs):
    def knob_json(k):
        entry = {"param": k.param, "colour": k.colour, "reversed": k.reversed,
                 "centre": {"x": num(k.centre[0]), "y": num(k.centre[1])},
                 "scale": num(k.scale), "hitRadius": num(k.hit_radius),
                 "name": k.name_rect().json(), "labels": [label_json(l) for l in k.labels]}
        if k.alternate:
            a = k.alternate
            entry["alternate"] = {"param": a.param, "switch": a.switch, "reversed": False,
                                  "labels": [label_json(l) for l in a.labels],
                                  "patches": [p.json() for p in a.patches]}
        return entry

    return {
        "width": DESIGN_WIDTH,
        "height": DESIGN_HEIGHT,
        "scaleArcDegrees": [num(SCALE_ARC_DEGREES[0]), num(SCALE_ARC_DEGREES[1])],
        "knobs": [knob_json(k) for k in knobs],
        "sections": [{"title": t, "rect": r.json()} for t, r in SECTIONS],
        "buttons": [{"param": LAMP_BUTTON[0], "rect": LAMP_BUTTON[1].json()}],
        "switches": [{"param": s.param, "slot": s.slot.json()} for s in SWITCHES],
        "assetScale": ASSET_SCALE,
        "capImageSize": {"red": CAP_IMAGE_SIZE_PX, "dark": CAP_IMAGE_SIZE_PX, "blue": CAP_IMAGE_SIZE_PX},
        "lightImageSize": LIGHT_IMAGE_SIZE_PX,
    }


def to_json(value, indent=0):
    """JSON with one line for every object or array of plain values, and for every label."""
    flat = lambda v: not isinstance(v, (dict, list)) or (isinstance(v, dict) and all(map(flat, v.values())))
    plain = lambda v: not isinstance(v, (dict, list))
    pad, inner = " " * indent, " " * (indent + 2)
    if isinstance(value, dict):
        items = [f"{json.dumps(k)}: {to_json(v, indent + 2)}" for k, v in value.items()]
        if all(flat(v) for v in value.values()):
            return "{ " + ", ".join(items) + " }"
        return "{\n" + ",\n".join(inner + i for i in items) + "\n" + pad + "}"
    if isinstance(value, list):
        items = [to_json(v, indent + 2) for v in value]
        if all(plain(v) for v in value):
            return "[" + ", ".join(items) + "]"
        return "[\n" + ",\n".join(inner + i for i in items) + "\n" + pad + "]"
    return json.dumps(value, ensure_ascii=False)


def write_layout(path, knobs):
    with open(path, "w", encoding="utf-8") as f:
        f.write(to_json(layout_document(knobs)) + "\n")

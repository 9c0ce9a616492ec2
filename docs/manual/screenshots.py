"""The manual's pictures of the editor: taken by the host tool under the X server the script runs in
(xvfb-run), menus and the help panel opened by real clicks, each once the screen has settled
(settled_screen.py), then cropped and annotated.

Positions on the editor are the faceplate's own: the controls' centres from the layout document the
plug-in embeds, the preset bar's zones from its fixed geometry, both in design units (the window at
100 % of the design size is 1600 x 774, the bar the top 54 units).
"""
import json
import os
import re
import subprocess
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from PIL import Image  # noqa: E402

DESIGN_WIDTH, DESIGN_HEIGHT, BAR_HEIGHT = 1600, 774, 54
BAR_GROUP = 610  # the bar's controls, centred: label, name box, SAVE, options

JPEG_QUALITY = 90  # the pictures are photographic: JPEG keeps the manual small
SETTLED_SCREEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "settled_screen.py")
BADGE = "#e8a83a"
BADGE_TEXT = "#1a1013"


def bar_zone(name):
    """The centre of a zone of the preset bar, in design units."""
    x0 = (DESIGN_WIDTH - BAR_GROUP) / 2
    bx = x0 + 92
    return {
        "previous": (bx + 17, 26), "name": (bx + 200, 26), "next": (bx + 383, 26),
        "save": (bx + 451, 26), "options": (bx + 499, 26), "help": (DESIGN_WIDTH - 32, 26),
    }[name]


class Editor:
    def __init__(self, host, bundle, layout, folder):
        self.host, self.bundle, self.folder = host, bundle, folder
        with open(layout) as f:
            self.layout = json.load(f)
        self.sizes = {}
        os.makedirs(folder, exist_ok=True)

    def screen(self, name, size, steps=(), settings=()):
        """The whole screen, once settled, after the interact steps on the editor opened at a size
        (its window on the screen's top-left corner)."""
        path = os.path.join(self.folder, name + "-screen.ppm")
        command = [self.host, "interact", self.bundle, "--size", str(size)]
        for key, value in settings:
            command += ["--set", f"{key}={value}"]
        command += list(steps) + [f"exec --sync {sys.executable} {SETTLED_SCREEN} {path}"]
        output = subprocess.run(command, check=True, capture_output=True, text=True).stdout
        width, height = map(int, re.search(r"editor window: (\d+) x (\d+)", output).groups())
        self.sizes[size] = (width, height)
        return path

    def screenshot(self, name, size, settings=()):
        """The editor's window (PNG, for further work)."""
        screen = self.screen(name, size, settings=settings)
        path = os.path.join(self.folder, name + ".png")
        Image.open(screen).crop((0, 0) + self.sizes[size]).save(path)
        os.remove(screen)
        return path

    def clicked(self, name, size, zones, box=(0, 0, DESIGN_WIDTH, DESIGN_HEIGHT)):
        """The screen after clicking the preset bar's zones in turn (or pointing at a point), cropped
        to a box of the editor in design units."""
        width, height = self.sizes[size]
        scale_x, scale_y = width / DESIGN_WIDTH, height / DESIGN_HEIGHT
        steps = []
        for zone in zones:
            # A zone of the bar, or a point (x, y, click): a point pointed at without a click opens
            # a submenu.
            x, y, click = (bar_zone(zone) + (True,)) if isinstance(zone, str) else zone
            steps.append(f"mousemove {round(x * scale_x)} {round(y * scale_y)}" + (" click 1" if click else ""))
            if not click:
                steps.append("sleep 1")  # a submenu opens a moment after the pointer rests on its item
        screen = self.screen(name, size, steps)
        path = os.path.join(self.folder, name + ".jpg")
        x0, y0, x1, y1 = box
        crop_box = (round(x0 * scale_x), round(y0 * scale_y), round(x1 * scale_x), round(y1 * scale_y))
        Image.open(screen).convert("RGB").crop(crop_box).save(path, quality=JPEG_QUALITY)
        os.remove(screen)
        return path

    def faceplate_point(self, x, y, size):
        width, height = self.sizes[size]
        return x * width / DESIGN_WIDTH, (y + BAR_HEIGHT) * height / DESIGN_HEIGHT

    def control_centre(self, parameter):
        for kind, key in (("knobs", "centre"), ("buttons", "rect"), ("switches", "slot")):
            for entry in self.layout[kind]:
                if entry["param"] == parameter:
                    place = entry[key]
                    if "w" in place:
                        return place["x"] + place["w"] / 2, place["y"] + place["h"] / 2
                    return place["x"], place["y"]
        raise KeyError(parameter)


def badge(axis, x, y, number, size=11):
    axis.annotate(str(number), (x, y), ha="center", va="center", fontsize=size * 0.72, fontweight="bold",
                  color=BADGE_TEXT, family="Lato",
                  bbox=dict(boxstyle="circle,pad=0.28", facecolor=BADGE, edgecolor="#2a1a10", linewidth=0.8))


# The faceplate's numbered parts, in the manual's order: a zone of the preset bar, with its badge at
# a point of the window, or a control, with its badge's offset from the control's centre; in design
# units. The bar's badges sit in a row just below it, above the name plate.
BAR_BADGE_ROW = 73
FACEPLATE_PARTS = [
    ("bar", "previous", None),
    ("bar", "name", None),
    ("bar", "next", None),
    ("bar", "save", None),
    ("bar", "options", None),
    ("bar", "help", (DESIGN_WIDTH - 68, 27)),
    ("control", "masterBypass", (48, -2)),
    ("control", "tremoloCrossover", (-75, -62)),
    ("control", "tremoloShape", (-75, -62)),
    ("control", "tremoloSync", (-62, -38)),
    ("control", "tremoloSpeed", (-75, -62)),
    ("control", "tremoloDrive", (-75, -62)),
    ("control", "tremoloBalance", (-75, -62)),
    ("control", "tremoloDepth", (-75, -62)),
    ("control", "tremoloOn", (-48, -20)),
    ("control", "tremoloStereo", (-75, -62)),
    ("control", "outputGain", (-82, -70)),
]


def annotated_faceplate(editor, source, target, size):
    image = Image.open(source).convert("RGB")
    width, height = image.size
    figure = plt.figure(figsize=(width / 200, height / 200), dpi=200)
    axis = figure.add_axes((0, 0, 1, 1))
    axis.imshow(image)
    axis.set_axis_off()
    scale_x, scale_y = width / DESIGN_WIDTH, height / DESIGN_HEIGHT
    for number, (kind, what, place) in enumerate(FACEPLATE_PARTS, start=1):
        if kind == "bar":
            x, y = place or (bar_zone(what)[0], BAR_BADGE_ROW)
            x, y = x * scale_x, y * scale_y
        else:
            cx, cy = editor.control_centre(what)
            x, y = editor.faceplate_point(cx + place[0], cy + place[1], size)
        badge(axis, x, y, number)
    figure.savefig(target, dpi=200, pil_kwargs={"quality": JPEG_QUALITY})
    plt.close(figure)
    return target


def crop(source, target, box, size_of):
    """A part of a screenshot, box in design units of the whole window."""
    image = Image.open(source).convert("RGB")
    width, height = size_of
    sx, sy = width / DESIGN_WIDTH, height / DESIGN_HEIGHT
    x0, y0, x1, y1 = box
    image.crop((round(x0 * sx), round(y0 * sy), round(x1 * sx), round(y1 * sy))).save(target, quality=JPEG_QUALITY)
    return target


def take_all(editor, folder):
    """Every picture of the editor the manual shows: their paths by name, each with the settings it
    was taken at."""
    pictures = {}
    full = editor.screenshot("editor-150", 150)
    size = "{} x {}".format(*editor.sizes[150])
    at_defaults = f"the editor at 150 % ({size}), every setting at its default"
    pictures["cover"] = (crop(full, os.path.join(folder, "cover.jpg"), (0, 0, DESIGN_WIDTH, DESIGN_HEIGHT),
                              editor.sizes[150]), at_defaults)
    pictures["faceplate"] = (annotated_faceplate(editor, full, os.path.join(folder, "faceplate.jpg"), 150),
                             at_defaults + ", numbered")
    pictures["bar"] = (crop(full, os.path.join(folder, "preset-bar.jpg"), (440, 0, DESIGN_WIDTH, BAR_HEIGHT),
                            editor.sizes[150]), "the preset bar of the same picture")
    synced = editor.screenshot("editor-sync", 150, [("tremoloSync", 1), ("tremoloNote", "1/4")])
    pictures["sync"] = (crop(synced, os.path.join(folder, "sync-knob.jpg"), (690, 230, 1010, 500),
                             editor.sizes[150]), "the editor at 150 % with Sync on and Note 1/4")
    for percent in (100, 125):
        editor.screenshot(f"editor-{percent}", percent)
    # The options menu at 150 %, its size chosen there first so that the Size submenu ticks it: the
    # menu's "Size" pointed at opens the submenu, whose last item is 150 %.
    size_item, size_150 = (1104, 175, False), (1342, 218, True)
    options = ["options", size_item, size_150, "options", size_item]
    clicks = (("preset-menu", ["name"], "a click on the preset name", (540, 0, 1000, 400)),
              ("options-menu", options, "choosing 150 % in Size, then pointing at Size again",
               (840, 0, 1410, 250)),
              ("help-panel", ["help"], "a click on the help button", (30, 20, 1570, 475)))
    for name, zones, what, box in clicks:
        pictures[name] = (editor.clicked(name, 150, zones, box),
                          f"the editor at 150 % after {what}, every setting at its default")
    return pictures

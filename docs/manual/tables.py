"""The manual's tables, written as Markdown from what the built plug-in tells its host."""
from plugin import shown

# What each control is on the faceplate and what it does, in the musician's words. Every parameter
# the plug-in reports needs a line here, so that a new one cannot go into the manual unexplained.
CONTROLS = {
    "Tremolo": ("IN", "Switches the tremolo in or out; moves together with POWER."),
    "Tremolo Speed": ("SPEED", "How fast the bands pulse while TEMPO is at FREE."),
    "Tremolo Note": ("SPEED, with TEMPO at SYNC", "The pulse as a note value of the host's tempo."),
    "Tremolo Sync": ("TEMPO", "FREE runs at SPEED; SYNC locks to the host's tempo and beat."),
    "Tremolo Depth": ("DEPTH", "How far each band dips on its turn."),
    "Tremolo Shape": ("SHAPE", "The pulse's shape, from a smooth sine through a triangle to a square."),
    "Tremolo Stereo": ("WIDTH", "How far the right channel runs behind the left."),
    "Tremolo Balance": ("BALANCE", "Leans the sound toward the bass or the treble band."),
    "Tremolo Drive": ("DRIVE", "Valve-style warmth and grit before the tremolo."),
    "Tremolo Crossover": ("CROSSOVER", "Where the sound is split into the low and the high band."),
    "Output": ("LEVEL", "The final output level."),
    "Bypass": ("POWER", "The host's bypass switch: up (ON) plays the effect, down (OFF) bypasses it."),
}


def cell(text):
    return text.replace("|", "\\|")


def table(header, rows, align=None, widths=None):
    """A pipe table; widths (relative, one per column) become the lengths of the separator's dashes,
    which is how pandoc reads the columns' share of the page."""
    align = align or ["---"] * len(header)
    if widths:
        align = [a[0] + "-" * max(w - 2, 1) + a[-1] for a, w in zip(align, widths)]
    lines = ["| " + " | ".join(header) + " |", "|" + "|".join(align) + "|"]
    lines += ["| " + " | ".join(cell(str(c)) for c in row) + " |" for row in rows]
    return "\n".join(lines) + "\n"


def value_range(parameter):
    values = parameter.get("values")
    if values and len(values) == 2:
        return f"{values[0]} or {values[1]}"
    if values:
        return ", ".join(values)
    return f"{shown(parameter, 'minimum')} to {shown(parameter, 'maximum')}"


def parameter_table(parameters):
    rows = []
    for parameter in parameters:
        if parameter["name"] not in CONTROLS:
            raise KeyError(f"no description for the parameter {parameter['name']}")
        control, meaning = CONTROLS[parameter["name"]]
        rows.append((f"**{parameter['name']}**", control, value_range(parameter), shown(parameter, "default"),
                     meaning))
    return table(["Parameter, as the host names it", "On the faceplate", "Range", "Default", "What it does"],
                 rows, widths=[18, 15, 22, 9, 36])


def preset_table(plugin, names, defaults):
    """The factory presets' settings: the columns in which any preset differs from the defaults, and a
    sentence for the parameters every preset leaves at its default."""
    by_name = {p["name"]: p for p in defaults}
    presets = []
    for name in names:
        values = {p["name"]: p for p in plugin.parameters(preset=name)["parameters"]}
        presets.append((name, values))

    def differs(parameter):
        return any(values[parameter]["current"] != by_name[parameter]["current"] for _, values in presets)

    rate_parameters = {"Tremolo Speed", "Tremolo Note", "Tremolo Sync"}
    skipped = {"Bypass", "Tremolo"}
    columns = [p["name"] for p in defaults
               if p["name"] not in rate_parameters | skipped and differs(p["name"])]
    unchanged = [p for p in defaults if p["name"] not in rate_parameters | skipped and not differs(p["name"])]

    rows = []
    for number, (name, values) in enumerate(presets, start=1):
        synced = values["Tremolo Sync"]["current"] == by_name["Tremolo Sync"]["values"][1]
        rate = (f"{values['Tremolo Note']['current']}, synced" if synced
                else f"{shown(values['Tremolo Speed'])} free")
        rows.append([str(number), f"**{name}**", rate] + [shown(values[c]) for c in columns])
    header = ["", "Preset", "Rate"] + [CONTROLS[c][0].title() for c in columns]
    text = table(header, rows, ["--:"] + ["---"] * (len(header) - 1))
    leftover = [f"{CONTROLS[p['name']][0].title()} ({shown(p, 'default')})" for p in unchanged]
    leftover = ", ".join(leftover[:-1]) + " and " + leftover[-1] if len(leftover) > 1 else "".join(leftover)
    text += (f"\nEvery factory preset switches the tremolo in and leaves {leftover} at "
             "their defaults.\n")
    return text


def note_table(rows):
    body = []
    for note, fraction, beats, rate in rows:
        length = (f"{fraction.numerator}/{fraction.denominator}" if fraction.denominator != 1
                  else f"{fraction.numerator}")
        body.append((f"**{note}**", f"{length} ({beats:.3f})", f"{rate:.3f} Hz", f"{1000 / rate:.1f} ms"))
    return table(["Note value", "Length in beats (quarter notes)", "Rate at 120 bpm", "One cycle at 120 bpm"],
                 body, ["---", "--:", "--:", "--:"])

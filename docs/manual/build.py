"""Generates the manual's tables, plots and pictures from the built plug-in and assembles its text.

  build.py HOST BUNDLE OUT WEBSITE

writes OUT/manual.md (the text of docs/manual/manual.md with every generated part in place) and the
pictures it shows under OUT/; WEBSITE is the maker's site the plug-in was built with. Run it under an X server (xvfb-run): the editor's pictures are taken
from its window. It fails when a generated part or a picture the text names is missing, or when the
text names a value the plug-in does not report.
"""
import os
import re
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import figures  # noqa: E402
import screenshots  # noqa: E402
import tables  # noqa: E402
from plugin import Plugin, shown  # noqa: E402


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    host, bundle, out, website = sys.argv[1:]
    generated = os.path.join(out, "generated")
    os.makedirs(generated, exist_ok=True)
    plugin = Plugin(host, bundle, os.path.join(out, "scratch"))
    started = time.monotonic()

    defaults = plugin.parameters()["parameters"]
    programs = plugin.programs()
    write(os.path.join(generated, "parameters.md"), tables.parameter_table(defaults))
    write(os.path.join(generated, "presets.md"), tables.preset_table(plugin, programs, defaults))
    notes = figures.note_values(plugin)
    write(os.path.join(generated, "notes.md"), tables.note_table(notes))
    print(f"tables: {time.monotonic() - started:.0f} s", flush=True)

    drawn = figures.draw_all(plugin, os.path.join(out, "figures"))
    print(f"plots: {time.monotonic() - started:.0f} s", flush=True)

    editor = screenshots.Editor(host, bundle, os.path.join(HERE, "../../resources/layout.json"),
                                os.path.join(out, "screens"))
    pictures = screenshots.take_all(editor, os.path.join(out, "screens"))
    print(f"pictures: {time.monotonic() - started:.0f} s", flush=True)

    sizes = [(f"{size} %", f"{w} x {h}") for size, (w, h) in sorted(editor.sizes.items())]
    write(os.path.join(generated, "sizes.md"),
          tables.table(["Size", "Window (pixels)"], sizes, ["---", "--:"]))
    notes_lines = [f"- **{os.path.basename(path)}**: {settings}." for path, settings in drawn]
    notes_lines += [f"- **{os.path.basename(path)}**: {settings}." for path, settings in pictures.values()]
    write(os.path.join(generated, "figures.md"), "\n".join(notes_lines) + "\n")

    values = {p["name"]: p for p in defaults}
    fields = {"version": plugin.info("version"), "website": website}
    fields.update({"info:" + key: value for key, value in plugin.info_lines()})

    def field(match):
        key = match.group(1)
        if key in fields:
            return fields[key]
        name, _, which = key.rpartition(".")
        if name in values and which in ("minimum", "maximum", "default"):
            return shown(values[name], which)
        if key.startswith("size ") and int(key[5:]) in editor.sizes:
            return "{} x {}".format(*editor.sizes[int(key[5:])])
        raise KeyError(f"the manual names {{{{{key}}}}}, which the plug-in does not report")

    def include(match):
        path = os.path.join(generated, match.group(1) + ".md")
        if not os.path.exists(path):
            raise FileNotFoundError(f"no generated table {path}")
        with open(path, encoding="utf-8") as f:
            return f.read()

    with open(os.path.join(HERE, "manual.md"), encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"^<!-- generated: (\S+) -->$", include, text, flags=re.M)
    text = re.sub(r"\{\{([^}]+)\}\}", field, text)
    shown_pictures = re.findall(r"!\[[^]]*\]\(([^)\s]+)", text) + re.findall(r"^cover: (\S+)$", text, flags=re.M)
    for picture in shown_pictures:
        if not os.path.exists(os.path.join(out, picture)):
            raise FileNotFoundError(f"the manual shows {picture}, which was not made")
    for name, (path, _) in pictures.items():
        if os.path.relpath(path, out) not in text:
            raise ValueError(f"the picture {name} ({path}) is not in the manual")
    for path, _ in drawn:
        if os.path.relpath(path, out) not in text:
            raise ValueError(f"the figure {path} is not in the manual")
    write(os.path.join(out, "manual.md"), text)
    print("\n".join(notes_lines))


if __name__ == "__main__":
    main()

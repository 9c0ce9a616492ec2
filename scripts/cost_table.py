"""The table of scripts/cost.sh and scripts/windows.sh: the range of each figure over the runs of
`quillmere-host cost` that a folder holds, one file per column ("floor.txt", "plug-in at 100 %.txt",
...; each run's output appended), lowest to highest. A row no run printed (Windows keeps no count
of context switches) is left out.
    python3 scripts/cost_table.py FOLDER"""
import pathlib
import re
import sys

out = pathlib.Path(sys.argv[1])
columns = ["floor", "plug-in at 100 %", "plug-in at 125 %", "plug-in at 150 %"]
# Each row: the line it comes from, which number of that line, the unit.
rows = [("first instance: CPU", "first instance", 0, "ms"),
        ("editor's first open: CPU", "editor's first open", 0, "ms"),
        ("editor's first open: wall", "editor's first open", 1, "ms"),
        ("memory added by the editor", "memory added by the editor", 0, "MB"),
        ("memory kept after closing", "memory kept after closing", 0, "MB")]
for stretch in ["idle, no editor", "playing, no editor", "idle, editor open", "playing, editor open",
                "idle, editor closed"]:
    rows += [(f"{stretch}: CPU", stretch, 0, "%"), (f"{stretch}: wake-ups/s", stretch, 1, "")]


def values(column, line, index):
    found = []
    for text in (out / f"{column}.txt").read_text().splitlines():
        if text.startswith(line):
            numbers = re.findall(r"-?\d+(?:\.\d+)?", text[len(line):])
            if len(numbers) > index:
                found.append(float(numbers[index]))
    return found


print("| | " + " | ".join(columns) + " |")
print("|---" * (len(columns) + 1) + "|")
for title, line, index, unit in rows:
    cells = []
    for column in columns:
        found = values(column, line, index)
        digits = 0 if unit == "" else (1 if unit in ("ms", "MB") else 2)
        cells.append(f"{min(found):.{digits}f}–{max(found):.{digits}f} {unit}".strip() if found else "")
    if any(cells):
        print(f"| {title} | " + " | ".join(cells) + " |")

"""The whole X screen once it has settled, for the manual's pictures:

  settled_screen.py OUT.ppm

The screen is read until two looks in a row are the same, so that no movement (a lever's throw, the
lamp or a knob's scale easing) is caught half way. Then every window is told to repaint all of itself
and the screen is read until it is still again: the editor draws some of its scaled artwork a level
apart in places depending on where in the window a repaint began, so a picture would otherwise depend
on which parts happened to be repainted last. The windows are exposed where they are, with no window
mapped over them (as xrefresh does), so that the pointer leaves no button and changes no look.
"""
import subprocess
import sys
import time

from Xlib import X, display

LOOK_INTERVAL = 0.3  # seconds between two looks at the screen
MOST_LOOKS = 50  # what still moves after 15 s never settles


def look(path):
    subprocess.run(["import", "-window", "root", path], check=True)
    with open(path, "rb") as f:
        return f.read()


def settle(path):
    previous = look(path)
    for _ in range(MOST_LOOKS):
        time.sleep(LOOK_INTERVAL)
        current = look(path)
        if current == previous:
            return
        previous = current
    sys.exit("settled_screen.py: the screen never settled")


def expose_every_window():
    """An exposure of the whole of every window that can show anything, as if just uncovered."""
    connection = display.Display()
    connection.set_error_handler(lambda *_: None)  # a window may go while it is walked

    def expose(window):
        if window.get_attributes().win_class == X.InputOutput:
            window.clear_area(exposures=True)
        for child in window.query_tree().children:
            expose(child)

    expose(connection.screen().root)
    connection.sync()
    connection.close()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    settle(sys.argv[1])
    expose_every_window()
    settle(sys.argv[1])


if __name__ == "__main__":
    main()

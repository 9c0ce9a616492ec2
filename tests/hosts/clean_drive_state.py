"""Switches the clean drive on in an Ardour session's saved plug-in state, as the plug-in's options
menu would before a save: the state's cleanDrive="0" becomes cleanDrive="1", nothing else changes.

Ardour keeps a VST3's state in the session file as Base64 (<chunk>), and an LV2's in the session's
plugins/ folder as the string the plug-in hands it, in JUCE's own Base64 ("size.characters").

    python3 clean_drive_state.py SESSION_FOLDER
"""
import base64
import pathlib
import re
import sys

OFF, ON = b'cleanDrive="0"', b'cleanDrive="1"'
JUCE_ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def juce_decode(text):
    size, characters = text.split(".", 1)
    bits = 0
    for i, character in enumerate(characters):
        bits |= JUCE_ALPHABET.index(character) << (6 * i)
    size = int(size)
    return (bits & ((1 << (8 * size)) - 1)).to_bytes(size, "little")


def juce_encode(data):
    bits = int.from_bytes(data, "little")
    count = (len(data) * 8 + 5) // 6
    return f"{len(data)}." + "".join(JUCE_ALPHABET[(bits >> (6 * i)) & 63] for i in range(count))


def switched(data):
    if data.count(OFF) != 1:
        return None
    return data.replace(OFF, ON)


def switch_in(path, pattern, decode, encode):
    """Every state in the file that pattern finds (its group 1, in decode's form) switched on;
    returns how many were."""
    count = 0

    def replaced(match):
        nonlocal count
        data = switched(decode(match.group(1)))
        if data is None:
            return match.group(0)
        count += 1
        return match.group(0).replace(match.group(1), encode(data))

    path.write_text(re.sub(pattern, replaced, path.read_text()))
    return count


def main(folder):
    folder = pathlib.Path(folder)
    changed = sum(switch_in(session, r"<chunk>([A-Za-z0-9+/=]+)</chunk>", base64.b64decode,
                            lambda data: base64.b64encode(data).decode())
                  for session in folder.glob("*.ardour"))
    changed += sum(switch_in(state, r'"(\d+\.[.A-Za-z0-9+]+)"', juce_decode, juce_encode)
                   for state in folder.glob("plugins/*/state*/state.ttl"))
    if changed != 1:
        sys.exit(f"expected one saved state with the clean drive off, found {changed}")
    print("the clean drive switched on in the saved state")


if __name__ == "__main__":
    main(sys.argv[1])

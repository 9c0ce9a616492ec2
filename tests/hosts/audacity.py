#!/usr/bin/env python3
"""Drives Debian's Audacity 3.2 headless through its script pipe (mod-script-pipe), as a musician
would use the plug-in in it, for scripts/hosts.sh. Needs an X server ($DISPLAY) and LV2_PATH naming
the bundle's folder; Audacity's settings live in HOME/.config/audacity, its pipe is
/tmp/audacity_script_pipe.to.<uid> and .from.<uid>.

  audacity.py HOME startup                       a first start: Audacity's own check of new plug-ins
                                                 must enable ours, and the effect must be listed
  audacity.py HOME apply IN.wav OUT.wav PROJECT  the effect with its defaults on a file, exported as
                                                 32-bit float WAV and saved as an .aup3 project
  audacity.py HOME reopen PROJECT OUT.wav        the project opened again and exported
"""
import os
import re
import select
import subprocess
import sys
import time

URI = "https://quillmere.example/plugins/zivozodi-zudarav"
EFFECT = "QuillmereZivozodiZudarav"  # the effect's scripting command, from its name
PIPE = f"/tmp/audacity_script_pipe.%s.{os.getuid()}"
START_SECONDS = 120
COMMAND_SECONDS = 120
FLOAT_WAV = 6  # libsndfile's 32-bit float encoding, as Audacity's WAV export stores it

# The settings of a first start that a musician would make once: the script pipe module enabled
# (a first run writes 4, "new", which does not load it), no splash screen, temporary files in the
# home, and WAV exports as 32-bit float.
SETTINGS = """PrefsVersion=1.1.1r1
[Version]
Major=3
Minor=2
Micro=4
[Directories]
TempDir={home}/tmp
[Module]
mod-script-pipe=1
[ModulePath]
mod-script-pipe=/usr/lib/audacity/modules/mod-script-pipe.so
[ModuleDateTime]
mod-script-pipe={module_time}
[GUI]
ShowSplashScreen=0
[FileFormats/ExportFormat_SF1_Type]
WAV_10000={float_wav}
"""


class Audacity:
    """One Audacity process with the pipe open; leaves by its own Exit command."""

    def __init__(self, home, pipe=True):
        self.home = home
        config = os.path.join(home, ".config", "audacity")
        os.makedirs(config, exist_ok=True)
        os.makedirs(os.path.join(home, "tmp"), exist_ok=True)
        settings = os.path.join(config, "audacity.cfg")
        if not os.path.exists(settings):
            module = "/usr/lib/audacity/modules/mod-script-pipe.so"
            module_time = time.strftime("%Y-%m-%dT%H:%M:%S", time.localtime(os.path.getmtime(module)))
            with open(settings, "w") as f:
                f.write(SETTINGS.format(home=home, module_time=module_time, float_wav=FLOAT_WAV))
        for end in ("to", "from"):
            if os.path.exists(PIPE % end):
                os.remove(PIPE % end)
        environment = dict(os.environ, HOME=home)
        # Audacity adds the relative folder "lv2" to its search path: it runs in its home, which has none.
        self.log = open(os.path.join(home, "audacity.log"), "w")
        self.process = subprocess.Popen(["audacity"], cwd=home, env=environment, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        # Started once its main window shows, after the check of new plug-ins.
        deadline = time.time() + START_SECONDS
        while not windows("Audacity") or (pipe and not os.path.exists(PIPE % "from")):
            if self.process.poll() is not None or time.time() > deadline:
                raise SystemExit(f"Audacity showed no window (exit {self.process.poll()})")
            time.sleep(0.5)
        time.sleep(2)  # a dialog after the window, as for incompatible plug-ins
        if pipe:
            self.to = open(PIPE % "to", "w")
            self.answers = os.open(PIPE % "from", os.O_RDONLY)
            self.pending = b""

    def command(self, text, seconds=COMMAND_SECONDS):
        """Sends one command and returns its answer's lines; fails unless Audacity says OK."""
        self.to.write(text + "\n")
        self.to.flush()
        lines, deadline = [], time.time() + seconds
        while True:
            while b"\n" not in self.pending:
                left = deadline - time.time()
                if left <= 0 or not select.select([self.answers], [], [], left)[0]:
                    raise SystemExit(f"Audacity did not answer \"{text}\" within {seconds} s")
                chunk = os.read(self.answers, 65536)
                if not chunk:
                    raise SystemExit(f"Audacity closed its pipe after \"{text}\"")
                self.pending += chunk
            line, self.pending = self.pending.split(b"\n", 1)
            line = line.decode("utf-8", "replace")
            if line == "" and lines and lines[-1].startswith("BatchCommand finished:"):
                break
            lines.append(line)
        if lines[-1] != "BatchCommand finished: OK":
            raise SystemExit(f"\"{text}\": {lines[-1]} {' '.join(lines[:-1])}".strip())
        return lines[:-1]

    def exit(self):
        """Leaves as the user does (a project left unsaved would ask and leave its autosave)."""
        self.command("Exit:")
        try:
            self.process.wait(60)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise SystemExit("Audacity did not leave after Exit")

    def quit_from_keyboard(self):
        """Leaves an empty project with Ctrl+Q, as the user does."""
        window = windows("Audacity")[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", "ctrl+q"], check=True)
        try:
            self.process.wait(60)
        except subprocess.TimeoutExpired:
            raise SystemExit("Audacity did not leave on Ctrl+Q")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def registry_entry(home):
    """Our plug-in's entry in Audacity's plug-in registry, as a dict."""
    path = os.path.join(home, ".config", "audacity", "pluginregistry.cfg")
    text = open(path).read() if os.path.exists(path) else ""
    for section in re.split(r"\n(?=\[)", text):
        if f"\nPath={URI}\n" in section + "\n":
            return dict(line.split("=", 1) for line in section.splitlines()[1:] if "=" in line)
    return {}


def startup(home):
    # A start with a plug-in to check runs the check in a child process (audacity --host), which
    # loads the script pipe module too and leaves the pipe's files to a process that has ended: this
    # start is judged by its window and its plug-in registry alone, and left from the keyboard.
    audacity = Audacity(home, pipe=False)
    try:
        entry = registry_entry(home)
        if entry.get("Enabled") != "1" or entry.get("Valid") != "1":
            raise SystemExit(f"Audacity's start-up check left the plug-in disabled: {entry or 'not registered'}")
        if windows("Incompatible plugin(s) found") or len(windows("Audacity")) != 1:
            raise SystemExit("Audacity's start-up stopped at a dialog")
        audacity.quit_from_keyboard()
    finally:
        audacity.kill()
    print(f"enabled by Audacity's own check of new plug-ins ({entry.get('Name')}, {entry.get('EffectFamily')})")


def apply(home, source, output, project):
    audacity = Audacity(home)
    try:
        audacity.command(f'Import2: Filename="{source}"')
        audacity.command("SelectAll:")
        audacity.command(f"{EFFECT}:")
        audacity.command(f'Export2: Filename="{output}" NumChannels=2')
        audacity.command(f'SaveProject2: Filename="{project}"')
        audacity.exit()
    finally:
        audacity.kill()
    print(f"applied with its defaults, exported and saved as {os.path.basename(project)}")


def reopen(home, project, output):
    audacity = Audacity(home)
    try:
        audacity.command(f'OpenProject2: Filename="{project}"')
        audacity.command("SelectAll:")
        audacity.command(f'Export2: Filename="{output}" NumChannels=2')
        audacity.exit()
    finally:
        audacity.kill()
    print(f"{os.path.basename(project)} reopened and exported")


def windows(name):
    """The visible X windows whose title is exactly `name`."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(name)}$"],
                           capture_output=True, text=True)
    return found.stdout.split()


def main():
    home, action, *arguments = sys.argv[1:]
    {"startup": startup, "apply": apply, "reopen": reopen}[action](home, *arguments)


if __name__ == "__main__":
    main()

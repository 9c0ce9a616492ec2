#!/usr/bin/env python3
"""Checks of the Windows build, for scripts/windows.sh.

  windows_checks.py module MODULE SYSTEM32   the module's format, exports, version resource and imports
"""
import os
import sys

import pefile

EXPORTS = {"GetPluginFactory", "InitDll", "ExitDll"}
VERSION_STRINGS = {
    "CompanyName": "Quillmere DSP",
    "ProductName": "Quillmere Zivozodi Zudarav",
    "FileDescription": "Quillmere Zivozodi Zudarav",
    "FileVersion": "1.2.0",
    "ProductVersion": "1.2.0",
}
FIXED_FILE_VERSION = (1, 2, 0, 0)


def check_module(path, system32):
    """Fails unless the module is a 64-bit DLL with the VST3 entry points and the product's version
    resource that imports only DLLs Windows itself provides (those in a Windows system folder)."""
    pe = pefile.PE(path)
    problems = []
    if pe.OPTIONAL_HEADER.Magic != pefile.OPTIONAL_HEADER_MAGIC_PE_PLUS or not pe.is_dll():
        problems.append("not a PE32+ DLL")

    exported = {symbol.name.decode() for symbol in pe.DIRECTORY_ENTRY_EXPORT.symbols if symbol.name}
    problems += [f"missing export {name}" for name in sorted(EXPORTS - exported)]

    strings = {}
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    for key, wanted in VERSION_STRINGS.items():
        if strings.get(key) != wanted:
            problems.append(f"version resource {key}: {strings.get(key)!r}, not {wanted!r}")
    fixed = pe.VS_FIXEDFILEINFO[0] if hasattr(pe, "VS_FIXEDFILEINFO") else None
    version = fixed and (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
                         fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF)
    if version != FIXED_FILE_VERSION:
        problems.append(f"fixed file version {version}, not {FIXED_FILE_VERSION}")

    system_dlls = {name.lower() for name in os.listdir(system32)}
    imports = sorted(entry.dll.decode() for entry in pe.DIRECTORY_ENTRY_IMPORT)
    problems += [f"imports {dll}, not a Windows system DLL" for dll in imports if dll.lower() not in system_dlls]

    print(f"{os.path.basename(path)}: exports {', '.join(sorted(EXPORTS & exported))}; "
          f"version {'.'.join(map(str, version or ()))}; imports {', '.join(imports)}")
    return problems


if __name__ == "__main__":
    checks = {"module": check_module}
    if len(sys.argv) != 4 or sys.argv[1] not in checks:
        sys.exit(__doc__)
    failures = checks[sys.argv[1]](sys.argv[2], sys.argv[3])
    for failure in failures:
        print(f"FAILED: {failure}", file=sys.stderr)
    sys.exit(1 if failures else 0)

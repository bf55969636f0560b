#!/usr/bin/env python3
"""Writes the small hostile host states of tests/fixtures/hostile/state/.

Each is a well-formed host state blob (JUCE's binary XML wrapper around a PARAMETERS element)
whose only odd part is its PresetName. Larger ones are made by the tests themselves. Run from
anywhere; the files are rewritten in place.
"""
import os
import struct

from make_hostile_wavs import write

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "fixtures", "hostile", "state")

GUITAR = "\U0001F3B8"  # four bytes of UTF-8


def host_state(preset_name):
    text = ('<?xml version="1.0" encoding="UTF-8"?>'
            f'<PARAMETERS PresetName="{preset_name}" lastUIWidth="1200" lastUIHeight="800"'
            ' presetWasModified="0" first-load-pro-tools="0">'
            '<PARAM id="model" value="9.0"/><PARAM id="mono-input" value="1.0"/></PARAMETERS>')
    body = text.encode("utf-8")
    return struct.pack("<II", 0x21324356, len(body)) + body + b"\0"


FILES = {
    # 59 characters, 236 bytes: with ".xml" a file name of 240 bytes, which a save can make.
    "presetname-59-guitars.bin": host_state(GUITAR * 59),
    # 64 characters, within the character limit, but 260 bytes of file name with ".xml".
    "presetname-64-guitars.bin": host_state(GUITAR * 64),
}


def main():
    write(OUT, FILES)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Remakes resources/pinyin/readings.txt, the project's one pinyin table, from the dictionary of the Debian
package golang-github-mozillazg-go-pinyin-dev (apt-get install it first). Run by hand; review the difference
and commit the output. The build only reads the generated file.

Line k of the output holds the readings of U+4E00 + k (through U+9FA5): lower-case, without tone marks
("ü" written "v"), most common first, separated by ",", repeats of a reading dropped. A character the
dictionary has no reading for gets an empty line.

  tools/pinyin/generate.py [dictionary file] [output folder]
"""
import re
import subprocess
import sys
import unicodedata
from pathlib import Path

PACKAGE = "golang-github-mozillazg-go-pinyin-dev"
DICTIONARY = "/usr/share/gocode/src/github.com/mozillazg/go-pinyin/pinyin_dict.go"
COPYRIGHT = f"/usr/share/doc/{PACKAGE}/copyright"
FIRST, LAST = 0x4E00, 0x9FA5
ENTRY = re.compile(r'^\s*0x([0-9A-Fa-f]+):\s*"([^"]*)",\s*$')


def toneless(reading):
    # ü keeps its identity as "v"; every other mark (tones, the circumflex of ê) is dropped.
    reading = re.sub("[üǘǚǜ]", "v", unicodedata.normalize("NFC", reading))
    plain = "".join(c for c in unicodedata.normalize("NFD", reading) if unicodedata.category(c) != "Mn")
    if not re.fullmatch("[a-z]+", plain):
        sys.exit(f"unexpected reading {reading!r}")
    return plain


def main():
    dictionary = Path(sys.argv[1] if len(sys.argv) > 1 else DICTIONARY)
    root = Path(__file__).resolve().parents[2]
    output = Path(sys.argv[2]) if len(sys.argv) > 2 else root / "resources" / "pinyin"
    entries = {}
    for line in dictionary.read_text(encoding="utf-8").splitlines():
        match = ENTRY.match(line)
        if match:
            entries[int(match.group(1), 16)] = match.group(2)

    lines = []
    for code in range(FIRST, LAST + 1):
        readings = []
        for reading in entries.get(code, "").split(","):
            if reading and toneless(reading) not in readings:
                readings.append(toneless(reading))
        lines.append(",".join(readings))
    output.mkdir(parents=True, exist_ok=True)
    (output / "readings.txt").write_text("\n".join(lines) + "\n", encoding="utf-8")

    version = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", PACKAGE],
                             capture_output=True, text=True).stdout or "unknown"
    notice = (f"readings.txt is derived from the dictionary (pinyin_dict.go) of the Debian package {PACKAGE}\n"
              f"{version} by tools/pinyin/generate.py. The package's copyright file follows.\n\n")
    (output / "LICENSE").write_text(notice + Path(COPYRIGHT).read_text(encoding="utf-8"), encoding="utf-8")
    missing = sum(1 for line in lines if not line)
    print(f"{len(lines)} characters, {missing} without a reading")


if __name__ == "__main__":
    main()

#!/usr/bin/env bash
# Makes Debian's source packages reachable to apt-get source: a deb-src twin of every binary
# entry in the machine's own apt sources (so no address is written here), then one update.
set -euo pipefail
out=/etc/apt/sources.list.d/spinsight-deb-src.sources
[ -s "$out" ] && exit 0
python3 - "$out" <<'PY'
import glob, re, sys
stanzas = []
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    if path == sys.argv[1]:
        continue
    for block in re.split(r"\n\s*\n", open(path).read()):
        lines = [l for l in block.splitlines() if l.strip() and not l.startswith("#")]
        types = [l for l in lines if l.lower().startswith("types:")]
        if not types or "deb" not in types[0].split(":", 1)[1].split():
            continue
        stanzas.append("\n".join("Types: deb-src" if l in types else l for l in lines))
try:
    for line in open("/etc/apt/sources.list"):
        parts = line.split("#", 1)[0].split()
        if len(parts) >= 4 and parts[0] == "deb":
            opts = [p for p in parts[1:] if p.startswith("[")]
            rest = [p for p in parts[1:] if not p.startswith("[")]
            stanzas.append("Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s"
                           % (rest[0], rest[1], " ".join(rest[2:])))
except FileNotFoundError:
    pass
open(sys.argv[1], "w").write("\n\n".join(stanzas) + "\n")
PY
apt-get update -qq

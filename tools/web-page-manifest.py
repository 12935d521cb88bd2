#!/usr/bin/env python3
"""Writes the service worker's list of files to cache (every file of the page folder) with a
version made from their contents, so that a new build replaces the old cache."""
import hashlib, json, os, sys

page = sys.argv[1]
names, digest = [], hashlib.sha256()
for name in sorted(os.listdir(page)):
    path = os.path.join(page, name)
    if not os.path.isfile(path) or name in ("files.js", "sw.js") or name.endswith(".gz"):
        continue
    names.append(name)
    with open(path, "rb") as f:
        digest.update(name.encode() + b"\0" + hashlib.sha256(f.read()).digest())
text = "self.GW_FILES = %s;\nself.GW_VERSION = %s;\n" % (json.dumps(["./"] + names), json.dumps(digest.hexdigest()[:16]))
out = os.path.join(page, "files.js")
if not os.path.exists(out) or open(out).read() != text:
    with open(out, "w") as f:
        f.write(text)

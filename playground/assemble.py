#!/usr/bin/env python3
"""Assembles the playground: copies the page and the programs' factories
into one folder, and writes samples.js, which hands the page the files of
samples/ byte for byte (a page opened from disk cannot fetch them).

usage: assemble.py OUT_DIR SAMPLES_DIR FILE...
"""
import base64
import json
import os
import shutil
import sys


def main():
    out_dir, samples_dir, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(out_dir, exist_ok=True)
    for path in files:
        shutil.copyfile(path, os.path.join(out_dir, os.path.basename(path)))
    samples = {}
    for name in sorted(os.listdir(samples_dir)):
        with open(os.path.join(samples_dir, name), "rb") as f:
            samples[name] = base64.b64encode(f.read()).decode("ascii")
    with open(os.path.join(out_dir, "samples.js"), "w", encoding="ascii") as f:
        f.write("// The files of samples/, base64-encoded (written by assemble.py).\n")
        f.write("window.compilerStagesSamples = %s;\n" % json.dumps(samples, indent=1))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Assembles the playground: copies the page into one folder, and the
programs' factories (NAME.js) each with its WebAssembly (NAME.wasm, beside
it) appended in base64; writes samples.js, which hands the page the files
of samples/ byte for byte; escapes.js, the escapes the programs write for
bytes that do not print, read from ESCAPE_SOURCE (common/escape.cpp); and
reports.js, which hands it each REPORT (a parser's state report, such as
switch_checker's sc_file.output) as text under its file name. A page opened
from disk can fetch nothing, so all of it comes in through <script>
elements.

usage: assemble.py OUT_DIR SAMPLES_DIR ESCAPE_SOURCE [--report REPORT]... FILE...
"""
import base64
import json
import os
import re
import shutil
import sys


def escapes_of(source):
    """The escapes that print_escaped_byte writes, from its source: each
    byte it names in a case with the text it puts, and the format of every
    other byte that does not print (\\x and two hex digits, in the case its
    format gives). Fails if the source no longer has that shape, so that a
    change there cannot leave the page showing other escapes."""
    with open(source, encoding="utf-8") as f:
        code = f.read()
    named = {}
    for char, shown in re.findall(r"case '(\\.)': fputs\(\"((?:[^\"\\]|\\.)*)\", out\)", code):
        byte = {"\\0": 0, "\\t": 9, "\\n": 10, "\\r": 13, "\\f": 12, "\\v": 11,
                "\\\\": 92}.get(char)
        if byte is None:
            sys.exit("assemble.py: %s names a byte %s this script does not know" % (source, char))
        named[byte] = shown.encode().decode("unicode_escape")
    hex_format = re.search(r'fprintf\(out, "\\\\x%02([xX])", byte\)', code)
    if len(named) < 6 or not hex_format:
        sys.exit("assemble.py: %s does not have the escapes' expected shape" % source)
    return {"named": named, "hexPrefix": "\\x", "upperCase": hex_format.group(1) == "X"}


def main():
    out_dir, samples_dir, escape_source, files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    reports = []
    while files[:1] == ["--report"]:
        reports.append(files[1])
        files = files[2:]
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "escapes.js"), "w", encoding="ascii") as f:
        f.write("// The escapes of common/escape.cpp (written by assemble.py).\n")
        f.write("window.compilerStagesEscapes = %s;\n" % json.dumps(escapes_of(escape_source)))
    for path in files:
        name = os.path.basename(path)
        wasm = path[:-len(".js")] + ".wasm" if name.endswith(".js") else None
        if not wasm or not os.path.exists(wasm):
            shutil.copyfile(path, os.path.join(out_dir, name))
            continue
        with open(path, encoding="utf-8") as f:
            factory = f.read()
        with open(wasm, "rb") as f:
            code = base64.b64encode(f.read()).decode("ascii")
        with open(os.path.join(out_dir, name), "w", encoding="utf-8") as f:
            f.write(factory)
            f.write("\n(window.compilerStagesWasm = window.compilerStagesWasm || {})[%s] =\n  %s;\n"
                    % (json.dumps(name[:-len(".js")]), json.dumps(code)))
    samples = {}
    for name in sorted(os.listdir(samples_dir)):
        with open(os.path.join(samples_dir, name), "rb") as f:
            samples[name] = base64.b64encode(f.read()).decode("ascii")
    with open(os.path.join(out_dir, "samples.js"), "w", encoding="ascii") as f:
        f.write("// The files of samples/, base64-encoded (written by assemble.py).\n")
        f.write("window.compilerStagesSamples = %s;\n" % json.dumps(samples, indent=1))
    texts = {}
    for path in reports:
        with open(path, encoding="utf-8") as f:
            texts[os.path.basename(path)] = f.read()
    with open(os.path.join(out_dir, "reports.js"), "w", encoding="ascii") as f:
        f.write("// The parsers' state reports, as bison wrote them (written by assemble.py).\n")
        f.write("window.compilerStagesReports = %s;\n" % json.dumps(texts))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Link probe: every function the installed headers declare, that is neither pure
virtual, inline, defaulted, deleted nor a template, must be defined by an
installed library. The declarations come from clang's AST of one translation unit
that includes every installed header; a shared object that takes the address of
each of them is linked against the installed libraries, and what the linker
cannot resolve is compared with the list of bodies still expected to be missing.

usage: link_probe.py PREFIX EXPECTED_LIST [--cxx CXX] [--clang CLANG]
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

FUNCTION_KINDS = {"FunctionDecl", "CXXMethodDecl", "CXXConstructorDecl", "CXXDestructorDecl", "CXXConversionDecl"}
TEMPLATE_KINDS = {"ClassTemplateDecl", "FunctionTemplateDecl", "ClassTemplatePartialSpecializationDecl",
                  "ClassTemplateSpecializationDecl", "TypeAliasTemplateDecl"}
RECORD_KINDS = {"CXXRecordDecl", "ClassTemplateSpecializationDecl"}


def headers(include_dir):
    """Every installed header (one folder per installed library)."""
    for sub in sorted(os.listdir(include_dir)):
        d = os.path.join(include_dir, sub)
        if not os.path.isdir(d):
            continue
        for name in sorted(os.listdir(d)):
            if name.endswith(".h"):
                yield os.path.join(d, name)


def libraries(libdir):
    """Every installed library (run-time components have no lib prefix)."""
    return sorted(n[3:-3] for n in os.listdir(libdir) if n.startswith("lib") and n.endswith(".so"))


def ast(clang, include_dir):
    with tempfile.NamedTemporaryFile("w", suffix=".cpp", delete=False) as tu:
        for h in headers(include_dir):
            tu.write('#include "%s"\n' % h)
    try:
        out = subprocess.run([clang, "-std=c++17", "-x", "c++", "-fsyntax-only", "-Xclang", "-ast-dump=json",
                              "-I", include_dir, tu.name], check=True, stdout=subprocess.PIPE).stdout
    finally:
        os.unlink(tu.name)
    return json.loads(out)


class Walker:
    """Walks the AST in the order clang printed it: a location names its file only
    when the file changed since the location printed before it."""

    def __init__(self, root_dir):
        self.root = os.path.realpath(root_dir) + os.sep
        self.file = ""
        self.declared = {}   # id -> (mangled name, file)
        self.defined = set() # ids of declarations that a later definition completes

    def see(self, loc):
        if not loc:
            return ""
        for key in ("spellingLoc", "expansionLoc"):
            if key in loc:
                self.see(loc[key])
        if "file" in loc:
            self.file = loc["file"]
        return self.file

    def locate(self, node):
        loc = node.get("loc", {})
        self.see(loc.get("spellingLoc")) if "spellingLoc" in loc else None
        file = self.see(loc.get("expansionLoc")) if "expansionLoc" in loc else self.see(loc)
        rng = node.get("range", {})
        self.see(rng.get("begin"))
        self.see(rng.get("end"))
        return file

    def walk(self, node, in_template=False, in_record=False):
        kind = node.get("kind", "")
        file = self.locate(node)
        if kind in FUNCTION_KINDS:
            self.function(node, file, in_template, in_record)
        template = in_template or kind in TEMPLATE_KINDS or kind == "FriendDecl"
        record = kind in RECORD_KINDS
        for child in node.get("inner", []):
            self.walk(child, template, record)

    def function(self, node, file, in_template, in_record):
        has_body = any(c.get("kind") == "CompoundStmt" for c in node.get("inner", []))
        inline = node.get("inline") or node.get("constexpr") or has_body
        if inline and "previousDecl" in node:
            self.defined.add(node["previousDecl"])
        if in_template or node.get("isImplicit") or inline or node.get("pure"):
            return
        if node.get("explicitlyDeleted") or node.get("explicitlyDefaulted"):
            return
        if not in_record and node.get("storageClass") == "static":
            return
        if not os.path.realpath(file).startswith(self.root) or "mangledName" not in node:
            return
        self.declared[node["id"]] = node["mangledName"]


def unresolved(cxx, prefix, symbols):
    libdir = os.path.join(prefix, "lib")
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "probe.cpp")
        with open(src, "w") as f:
            for i, s in enumerate(symbols):
                f.write('extern "C" char probe_%d __asm__("%s");\n' % (i, s))
            f.write("extern \"C\" void* const probe_refs[] = {\n")
            for i in range(len(symbols)):
                f.write("    &probe_%d,\n" % i)
            f.write("};\n")
        cmd = [cxx, "-shared", "-fPIC", "-o", os.path.join(tmp, "probe.so"), src, "-L" + libdir,
               "-Wl,--no-as-needed", "-Wl,--no-undefined", "-Wl,--no-demangle", "-Wl,-rpath," + libdir]
        cmd += ["-l" + lib for lib in libraries(libdir)]
        run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        missing = set()
        for line in run.stdout.splitlines():
            mark = "undefined reference to `"
            if mark in line:
                missing.add(line.split(mark, 1)[1].rstrip("'"))
        if run.returncode != 0 and not missing:
            sys.exit("link probe: the probe did not link:\n" + run.stdout)
        return missing


def demangle(names):
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names), stdout=subprocess.PIPE, text=True,
                         check=True).stdout.splitlines()
    return dict(zip(names, out))


def expected(path):
    with open(path) as f:
        return {l.strip() for l in f if l.strip() and not l.lstrip().startswith("#")}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("prefix")
    ap.add_argument("expected")
    ap.add_argument("--cxx", default=os.environ.get("CXX", "c++"))
    ap.add_argument("--clang", default="clang++")
    args = ap.parse_args()
    include_dir = os.path.join(args.prefix, "include")

    walker = Walker(include_dir)
    walker.walk(ast(args.clang, include_dir))
    symbols = sorted({m for i, m in walker.declared.items() if i not in walker.defined})
    names = demangle(sorted(unresolved(args.cxx, args.prefix, symbols)))
    missing = set(names.values())
    want = expected(args.expected)

    ok = True
    for n in sorted(missing - want):
        print("declared without a body: %s" % n)
        ok = False
    for n in sorted(want - missing):
        print("has a body now, remove it from %s: %s" % (args.expected, n))
        ok = False
    print("link probe: %d declarations, %d without a body (%d expected)" % (len(symbols), len(missing), len(want)))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

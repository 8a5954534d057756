#!/usr/bin/env python3
"""Writes src/gpu/webgpu.h: our C declarations of the part of Dawn's WebGPU C API
that Glintvale calls, read from Dawn's machine-readable API description
(dawn.json).

The prebuilt Dawn library ships without a header, so a wrong layout would not
fail to link; it would corrupt calls at run time. Every struct this writes is
followed by static_asserts on its size, its alignment and each member's offset,
computed here from the description with the x86-64 C layout rules, so that the
compiler checks our declarations against the description.

    gen_webgpu.py --json path/to/dawn.json --out src/gpu/webgpu.h
    gen_webgpu.py --json path/to/dawn.json --check src/gpu/webgpu.h

--check exits 1 when the committed header differs from a fresh generation and
77 (skip) when the description is not there.
"""

import argparse
import json
import os
import sys

# The functions we call, as "object method" pairs or global function names.
# AddRef and Release are declared for every object that is reached.
FUNCTIONS = [
    ("", "create instance"),
    ("", "get instance capabilities"),
    ("instance", "create surface"),
    ("instance", "process events"),
    ("instance", "wait any"),
    ("instance", "request adapter"),
    ("adapter", "get info"),
    ("adapter", "get limits"),
    ("adapter", "has feature"),
    ("adapter", "request device"),
    ("device", "create bind group"),
    ("device", "create bind group layout"),
    ("device", "create buffer"),
    ("device", "create command encoder"),
    ("device", "create pipeline layout"),
    ("device", "create compute pipeline"),
    ("device", "create render pipeline"),
    ("device", "create sampler"),
    ("device", "create shader module"),
    ("device", "create texture"),
    ("device", "destroy"),
    ("device", "force loss"),
    ("device", "get adapter info"),
    ("device", "get limits"),
    ("device", "get queue"),
    ("device", "push error scope"),
    ("device", "pop error scope"),
    ("device", "tick"),
    ("queue", "submit"),
    ("queue", "write buffer"),
    ("queue", "write texture"),
    ("queue", "on submitted work done"),
    ("buffer", "map async"),
    ("buffer", "get const mapped range"),
    ("buffer", "get mapped range"),
    ("buffer", "get size"),
    ("buffer", "get usage"),
    ("buffer", "unmap"),
    ("buffer", "destroy"),
    ("texture", "create view"),
    ("texture", "get width"),
    ("texture", "get height"),
    ("texture", "get format"),
    ("texture", "destroy"),
    ("shader module", "get compilation info"),
    ("compute pipeline", "get bind group layout"),
    ("render pipeline", "get bind group layout"),
    ("command encoder", "begin compute pass"),
    ("command encoder", "begin render pass"),
    ("command encoder", "copy buffer to texture"),
    ("command encoder", "copy texture to buffer"),
    ("command encoder", "copy texture to texture"),
    ("command encoder", "copy buffer to buffer"),
    ("command encoder", "finish"),
    ("compute pass encoder", "set pipeline"),
    ("compute pass encoder", "set bind group"),
    ("compute pass encoder", "dispatch workgroups"),
    ("compute pass encoder", "end"),
    ("render pass encoder", "set pipeline"),
    ("render pass encoder", "set bind group"),
    ("render pass encoder", "set vertex buffer"),
    ("render pass encoder", "set index buffer"),
    ("render pass encoder", "set viewport"),
    ("render pass encoder", "set scissor rect"),
    ("render pass encoder", "draw"),
    ("render pass encoder", "draw indexed"),
    ("render pass encoder", "end"),
    ("surface", "configure"),
    ("surface", "get capabilities"),
    ("surface", "get current texture"),
    ("surface", "present"),
    ("surface", "unconfigure"),
]

# Chained structs we put into descriptors' nextInChain, or into the
# nextInChain of a struct that Dawn fills in.
CHAINED = ["shader source WGSL", "surface source xlib window", "dawn toggles descriptor",
           "dawn adapter properties power preference"]

# Output structs whose pointer members Dawn allocates; they come with FreeMembers.
FREE_MEMBERS = ["adapter info", "surface capabilities"]

# Enum values tagged for other implementations are not in this library; Dawn's
# own extensions are offset into their reserved ranges.
SKIPPED_TAGS = {"emscripten", "upstream"}
TAG_PREFIX = [("dawn", 0x0005_0000), ("compat", 0x0002_0000)]

NATIVE = {  # type -> (C spelling, size, alignment)
    "bool": ("WGPUBool", 4, 4),
    "char": ("char", 1, 1),
    "float": ("float", 4, 4),
    "double": ("double", 8, 8),
    "int": ("int", 4, 4),
    "int32_t": ("int32_t", 4, 4),
    "uint8_t": ("uint8_t", 1, 1),
    "uint16_t": ("uint16_t", 2, 2),
    "uint32_t": ("uint32_t", 4, 4),
    "uint64_t": ("uint64_t", 8, 8),
    "size_t": ("size_t", 8, 8),
    "void": ("void", 0, 1),
    "void *": ("void *", 8, 8),
    "void const *": ("void const *", 8, 8),
}
POINTER = (8, 8)


def camel(name):
    return "".join(w[0].upper() + w[1:] for w in name.split(" "))


def lower_camel(name):
    words = name.split(" ")
    return words[0] + "".join(w[0].upper() + w[1:] for w in words[1:])


def snake_upper(name):
    return "_".join(w.upper() for w in name.split(" "))


def enabled(entry):
    tags = set(entry.get("tags", []))
    return not tags or not tags <= SKIPPED_TAGS


class Generator:
    def __init__(self, api):
        self.api = api
        self.order = []  # type names in the order they must be declared
        self.seen = set()
        self.objects = []
        self.layouts = {}

    # --- reachability ---------------------------------------------------
    def reach(self, type_name):
        if type_name in self.seen or type_name in NATIVE:
            return
        entry = self.api[type_name]
        category = entry["category"]
        self.seen.add(type_name)
        if category == "object":
            self.objects.append(type_name)
            return
        if category in ("structure", "callback info"):
            for m in entry["members"]:
                self.reach(m["type"])
        elif category == "callback function":
            for a in entry["args"]:
                self.reach(a["type"])
        elif category == "function pointer":
            pass
        self.order.append(type_name)

    def method(self, obj, name):
        if not obj:
            return self.api[name]
        for m in self.api[obj]["methods"]:
            if m["name"] == name:
                return m
        raise KeyError(f"{obj} has no method {name}")

    def collect(self):
        self.reach("string view")
        self.reach("s type")
        for obj, name in FUNCTIONS:
            if obj:
                self.reach(obj)
            m = self.method(obj, name)
            for a in m.get("args", []):
                self.reach(a["type"])
            if "returns" in m:
                self.reach(m["returns"])
        for name in CHAINED + FREE_MEMBERS:
            self.reach(name)

    # --- C spelling -------------------------------------------------------
    def c_type(self, type_name):
        if type_name in NATIVE:
            return NATIVE[type_name][0]
        return "WGPU" + camel(type_name)

    def c_decl(self, type_name, annotation, name):
        base = self.c_type(type_name)
        if annotation == "const*":
            return f"{base} const * {name}"
        if annotation == "*":
            return f"{base} * {name}"
        if annotation == "const*const*":
            return f"{base} const * const * {name}"
        assert annotation is None, annotation
        return f"{base} {name}"

    # --- layout -----------------------------------------------------------
    def layout_of(self, type_name, annotation=None):
        if annotation:
            return POINTER
        if type_name in NATIVE:
            _, size, align = NATIVE[type_name]
            return size, align
        category = self.api[type_name]["category"]
        if category in ("object", "function pointer", "callback function"):
            return POINTER
        if category == "enum":
            return 4, 4
        if category == "bitmask":
            return 8, 8
        return self.layouts[type_name][0:2]

    def struct_members(self, type_name):
        """(C declaration, member name, size, align) in order, with the chain
        and callback members that the C mapping adds."""
        entry = self.api[type_name]
        out = []
        if entry.get("chained"):
            out.append(("WGPUChainedStruct chain", "chain", 16, 8))
        elif entry.get("extensible") or entry["category"] == "callback info":
            out.append(("WGPUChainedStruct * nextInChain", "nextInChain", 8, 8))
        for m in entry["members"]:
            if not enabled(m):
                continue
            name = lower_camel(m["name"])
            size, align = self.layout_of(m["type"], m.get("annotation"))
            out.append((self.c_decl(m["type"], m.get("annotation"), name), name, size, align))
        if entry["category"] == "callback info":
            out.append(("void * userdata1", "userdata1", 8, 8))
            out.append(("void * userdata2", "userdata2", 8, 8))
        return out

    def compute_layout(self, type_name):
        offset, max_align, offsets = 0, 1, []
        for decl, name, size, align in self.struct_members(type_name):
            offset = (offset + align - 1) // align * align
            offsets.append((decl, name, offset))
            offset += size
            max_align = max(max_align, align)
        size = (offset + max_align - 1) // max_align * max_align
        self.layouts[type_name] = (size, max_align, offsets)

    # --- emission ---------------------------------------------------------
    def emit_enum(self, type_name, out):
        entry = self.api[type_name]
        c = self.c_type(type_name)
        out.append(f"typedef enum {c} {{")
        for v in entry["values"]:
            if not enabled(v):
                continue
            prefix = next((p for tag, p in TAG_PREFIX if tag in v.get("tags", [])), 0)
            out.append(f"    {c}_{camel(v['name'])} = 0x{prefix + v['value']:08X},")
        out.append(f"    {c}_Force32 = 0x7FFFFFFF")
        out.append(f"}} {c};")
        out.append(f'static_assert(sizeof({c}) == 4, "{c} is a 32-bit enum");')
        out.append("")

    def emit_bitmask(self, type_name, out):
        entry = self.api[type_name]
        c = self.c_type(type_name)
        out.append(f"typedef WGPUFlags {c};")
        for v in entry["values"]:
            if enabled(v):
                out.append(f"static const {c} {c}_{camel(v['name'])} = 0x{v['value']:016X};")
        out.append("")

    def emit_struct(self, type_name, out):
        self.compute_layout(type_name)
        c = self.c_type(type_name)
        size, align, offsets = self.layouts[type_name]
        out.append(f"struct {c} {{")
        for decl, _, _ in offsets:
            out.append(f"    {decl};")
        out.append("};")
        out.append(f'static_assert(sizeof({c}) == {size}, "size of {c}");')
        out.append(f'static_assert(alignof({c}) == {align}, "alignment of {c}");')
        for _, name, offset in offsets:
            out.append(f'static_assert(offsetof({c}, {name}) == {offset}, "offset of {c}::{name}");')
        out.append("")

    def emit_callback(self, type_name, out):
        entry = self.api[type_name]
        args = [self.c_decl(a["type"], a.get("annotation"), lower_camel(a["name"]))
                for a in entry["args"]]
        args += ["void * userdata1", "void * userdata2"]
        out.append(f"typedef void (*{self.c_type(type_name)})({', '.join(args)});")
        out.append("")

    def function_decl(self, obj, name):
        m = self.method(obj, name)
        ret = self.c_type(m.get("returns", "void"))
        if m.get("returns") == "bool":
            ret = "WGPUBool"
        args = []
        if obj:
            args.append(f"{self.c_type(obj)} {lower_camel(obj)}")
        for a in m.get("args", []):
            args.append(self.c_decl(a["type"], a.get("annotation"), lower_camel(a["name"])))
        fname = "wgpu" + camel(obj) + camel(name) if obj else "wgpu" + camel(name)
        return f"{ret} {fname}({', '.join(args) if args else 'void'});"

    def constants(self):
        spell = {"UINT64_MAX": "UINT64_MAX", "UINT32_MAX": "UINT32_MAX", "SIZE_MAX": "SIZE_MAX",
                 "NAN": "NAN"}
        out = []
        for key, entry in self.api.items():
            if isinstance(entry, dict) and entry.get("category") == "constant" and enabled(entry):
                value = str(entry["value"])
                out.append(f"#define WGPU_{snake_upper(key)} ({spell.get(value, value)})")
        return out

    def generate(self):
        self.collect()
        out = [
            "// Our declarations of the part of Dawn's WebGPU C API that Glintvale calls.",
            "// Written by tools/gen_webgpu.py from Dawn's API description; do not edit by",
            "// hand. Every struct is followed by static_asserts on its size, alignment",
            "// and member offsets, so a layout that differs from the library's fails the",
            "// build instead of corrupting a call.",
            "#pragma once",
            "",
            "#include <cmath>",
            "#include <cstddef>",
            "#include <cstdint>",
            "",
            "extern \"C\" {",
            "",
            "typedef uint32_t WGPUBool;",
            "typedef uint64_t WGPUFlags;",
            "typedef void (*WGPUProc)(void);",
            "",
        ]
        out += self.constants()
        out.append("")
        for obj in sorted(self.objects):
            c = self.c_type(obj)
            out.append(f"typedef struct {c}Impl * {c};")
        out.append("")
        for t in self.order:
            cat = self.api[t]["category"]
            if cat == "enum":
                self.emit_enum(t, out)
            elif cat == "bitmask":
                self.emit_bitmask(t, out)
        out += [
            "typedef struct WGPUChainedStruct {",
            "    struct WGPUChainedStruct * next;",
            "    WGPUSType sType;",
            "} WGPUChainedStruct;",
            'static_assert(sizeof(WGPUChainedStruct) == 16, "size of WGPUChainedStruct");',
            'static_assert(offsetof(WGPUChainedStruct, sType) == 8, "offset of sType");',
            "",
        ]
        for t in self.order:
            if self.api[t]["category"] in ("structure", "callback info"):
                out.append(f"typedef struct {self.c_type(t)} {self.c_type(t)};")
        out.append("")
        for t in self.order:
            if self.api[t]["category"] == "callback function":
                self.emit_callback(t, out)
        for t in self.order:
            if self.api[t]["category"] in ("structure", "callback info"):
                self.emit_struct(t, out)
        for obj, name in FUNCTIONS:
            out.append(self.function_decl(obj, name))
        for name in FREE_MEMBERS:
            c = self.c_type(name)
            out.append(f"void {c.replace('WGPU', 'wgpu', 1)}FreeMembers({c} value);")
        for obj in sorted(self.objects):
            c = self.c_type(obj)
            fn = c.replace("WGPU", "wgpu", 1)
            out.append(f"void {fn}AddRef({c} {lower_camel(obj)});")
            out.append(f"void {fn}Release({c} {lower_camel(obj)});")
        out += ["", "}  // extern \"C\"", ""]
        return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--json", required=True)
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--out")
    group.add_argument("--check")
    args = parser.parse_args()
    if not os.path.exists(args.json):
        print(f"no API description at {args.json}; nothing to compare", file=sys.stderr)
        return 77
    with open(args.json) as f:
        api = json.load(f)
    text = Generator(api).generate()
    if args.out:
        with open(args.out, "w") as f:
            f.write(text)
        return 0
    with open(args.check) as f:
        committed = f.read()
    if committed != text:
        print(f"{args.check} differs from the declarations generated from {args.json}",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

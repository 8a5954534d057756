#!/usr/bin/env python3
"""Writes the eleven node-editor models into assets/models/ as binary glTF 2.0.

Every file holds one scene, one node, one mesh and one triangle primitive with
POSITION (float x3), NORMAL (float x3), COLOR_0 (unsigned short normalised,
RGBA, alpha 1.0) and, except for the link tube, TEXCOORD_0 (float x2); the
indices are unsigned shorts. The meshes are built here from a few procedural
pieces: rounded cards with a bevelled top, raised bars for symbols and
letters, the open link tube, a slider knob and the radial menu's ring.

Model space: +y is up (towards the viewer), the meshes lie flat in the XZ
plane, +x is screen right and -z is screen up. Triangles wind
counter-clockwise seen from outside; normals point outwards.

The output is deterministic: running this twice gives the same bytes.
Standard library only.

    gen_models.py [--out DIR]
"""

import argparse
import json
import math
import os
import struct
import sys

# Colours, linear RGB in 0..1.
ORANGE_RED = (0.87, 0.33, 0.16)
RED = (0.90, 0.10, 0.10)
BLUE_CARD = (0.20, 0.36, 0.85)
BLUE_SYMBOL = (0.40, 0.65, 1.00)
PURPLE_CARD = (0.48, 0.24, 0.68)
PINK = (1.00, 0.45, 0.75)
GREEN = (0.25, 0.68, 0.30)
WHITE = (0.95, 0.95, 0.95)
PALE_GREEN_WHITE = (0.85, 0.95, 0.86)
CRIMSON = (0.45, 0.04, 0.12)
GREY = (0.50, 0.50, 0.50)
DARK = (0.11, 0.11, 0.13)
MENU_RED = (0.90, 0.16, 0.16)
MENU_BLUE = (0.22, 0.42, 0.95)
MENU_PURPLE = (0.60, 0.26, 0.80)

CORNER_SEGMENTS = 8  # arc segments per rounded corner
ARC_SEGMENTS = 24  # arc segments per radial menu sector


# ---------------------------------------------------------------- vectors

def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def normalize(a):
    length = math.sqrt(dot(a, a))
    return tuple(x / length for x in a)


# ---------------------------------------------------------------- mesh

class Mesh:
    """Vertices (position, normal, colour) and triangles that orient themselves."""

    def __init__(self):
        self.positions = []
        self.normals = []
        self.colours = []
        self.indices = []

    def vertex(self, position, normal, colour):
        self.positions.append(tuple(float(v) for v in position))
        self.normals.append(normalize(normal))
        self.colours.append(colour)
        return len(self.positions) - 1

    def triangle(self, a, b, c):
        """Adds a triangle wound counter-clockwise seen from the side its
        vertex normals point to."""
        pa, pb, pc = self.positions[a], self.positions[b], self.positions[c]
        facing = cross(sub(pb, pa), sub(pc, pa))
        if dot(facing, facing) < 1e-18:
            return
        wanted = add(add(self.normals[a], self.normals[b]), self.normals[c])
        if dot(facing, wanted) < 0:
            b, c = c, b
        self.indices.extend((a, b, c))

    def quad(self, a, b, c, d):
        """a-b-c-d around the quad's edge."""
        self.triangle(a, b, c)
        self.triangle(a, c, d)

    def fan(self, centre, ring, closed=True):
        count = len(ring) if closed else len(ring) - 1
        for i in range(count):
            self.triangle(centre, ring[i], ring[(i + 1) % len(ring)])


# ---------------------------------------------------------------- pieces

def rounded_outline(x0, x1, z0, z1, radius):
    """Points and outward normals of a rounded rectangle in the XZ plane."""
    corners = [(x1 - radius, z1 - radius, 0.0), (x0 + radius, z1 - radius, 90.0),
               (x0 + radius, z0 + radius, 180.0), (x1 - radius, z0 + radius, 270.0)]
    points, normals = [], []
    for cx, cz, start in corners:
        for step in range(CORNER_SEGMENTS + 1):
            angle = math.radians(start + 90.0 * step / CORNER_SEGMENTS)
            normal = (math.cos(angle), math.sin(angle))
            points.append((cx + radius * normal[0], cz + radius * normal[1]))
            normals.append(normal)
    return points, normals


def profile_normal(p, q):
    """Outward normal (d, y) of the profile segment p -> q, where d grows
    outwards and the profile runs from the outer bottom upwards and inwards."""
    dd, dy = q[0] - p[0], q[1] - p[1]
    length = math.hypot(dd, dy)
    return (dy / length, -dd / length)


def card(mesh, x0, x1, z0, z1, radius, y_bottom, y_top, bevel, colour):
    """A closed rounded card: flat bottom, straight sides, bevelled top rim."""
    outline, outward = rounded_outline(x0, x1, z0, z1, radius)
    profile = [(0.0, y_bottom), (0.0, y_top - bevel * 0.6), (-bevel, y_top)]
    for p, q in zip(profile, profile[1:]):
        nd, ny = profile_normal(p, q)
        rings = []
        for d, y in (p, q):
            ring = []
            for (x, z), (ox, oz) in zip(outline, outward):
                ring.append(mesh.vertex((x + ox * d, y, z + oz * d),
                                        (ox * nd, ny, oz * nd), colour))
            rings.append(ring)
        count = len(outline)
        for i in range(count):
            j = (i + 1) % count
            mesh.quad(rings[0][i], rings[0][j], rings[1][j], rings[1][i])
    centre_x, centre_z = (x0 + x1) / 2, (z0 + z1) / 2
    for d, y, ny in ((-bevel, y_top, 1.0), (0.0, y_bottom, -1.0)):
        ring = [mesh.vertex((x + ox * d, y, z + oz * d), (0, ny, 0), colour)
                for (x, z), (ox, oz) in zip(outline, outward)]
        mesh.fan(mesh.vertex((centre_x, y, centre_z), (0, ny, 0), colour), ring)


def prism(mesh, polygon, y_bottom, y_top, colour):
    """A closed upright prism over a convex polygon of (x, z) points."""
    cx = sum(p[0] for p in polygon) / len(polygon)
    cz = sum(p[1] for p in polygon) / len(polygon)
    for y, ny in ((y_top, 1.0), (y_bottom, -1.0)):
        ring = [mesh.vertex((x, y, z), (0, ny, 0), colour) for x, z in polygon]
        mesh.fan(mesh.vertex((cx, y, cz), (0, ny, 0), colour), ring)
    for i, (x, z) in enumerate(polygon):
        nx, nz = polygon[(i + 1) % len(polygon)]
        side = (nz - z, 0.0, -(nx - x))
        if dot(side, (x - cx, 0.0, z - cz)) < 0:
            side = (-side[0], 0.0, -side[2])
        quad = [mesh.vertex((px, py, pz), side, colour)
                for px, py, pz in ((x, y_bottom, z), (nx, y_bottom, nz), (nx, y_top, nz),
                                   (x, y_top, z))]
        mesh.quad(*quad)


def bar(mesh, start, end, width, y_bottom, y_top, colour):
    """A raised straight stroke from start to end (x, z), width wide."""
    dx, dz = end[0] - start[0], end[1] - start[1]
    length = math.hypot(dx, dz)
    half = width / 2
    ox, oz = -dz / length * half, dx / length * half
    ex, ez = dx / length * half, dz / length * half
    a = (start[0] - ex, start[1] - ez)
    b = (end[0] + ex, end[1] + ez)
    polygon = [(a[0] + ox, a[1] + oz), (b[0] + ox, b[1] + oz), (b[0] - ox, b[1] - oz),
               (a[0] - ox, a[1] - oz)]
    prism(mesh, polygon, y_bottom, y_top, colour)


def sweep_arc(mesh, profile, angle0, angle1, colour):
    """A closed ring sector: the closed convex profile of (radius, y) points
    swept around +y from angle0 to angle1 (radians, measured from +x towards
    +z), with flat end caps."""
    steps = max(2, int(round(abs(angle1 - angle0) / (2 * math.pi) * ARC_SEGMENTS * 3)))
    angles = [angle0 + (angle1 - angle0) * i / steps for i in range(steps + 1)]
    # Keep the arc's outermost points (straight left, up, right) exact.
    extremes = [k * math.pi / 2 for k in range(1, 5) if angle0 < k * math.pi / 2 < angle1]
    angles = sorted(set(angles + extremes))
    steps = len(angles) - 1
    for k, p in enumerate(profile):
        q = profile[(k + 1) % len(profile)]
        nr, ny = profile_normal(p, q)
        rows = []
        for a in angles:
            c, s = math.cos(a), math.sin(a)
            rows.append([mesh.vertex((r * c, y, r * s), (c * nr, ny, s * nr), colour)
                         for r, y in (p, q)])
        for i in range(steps):
            mesh.quad(rows[i][0], rows[i + 1][0], rows[i + 1][1], rows[i][1])
    r_mid = sum(p[0] for p in profile) / len(profile)
    y_mid = sum(p[1] for p in profile) / len(profile)
    for a, sign in ((angle0, -1.0), (angle1, 1.0)):
        c, s = math.cos(a), math.sin(a)
        normal = (-s * sign, 0.0, c * sign)
        ring = [mesh.vertex((r * c, y, r * s), normal, colour) for r, y in profile]
        mesh.fan(mesh.vertex((r_mid * c, y_mid, r_mid * s), normal, colour), ring)


# ---------------------------------------------------------------- models

NODE_X = (-1.0, 1.148)
NODE_Z = (-1.237, 1.0)
NODE_Y = (-0.146, 0.143)
NODE_CENTRE = ((NODE_X[0] + NODE_X[1]) / 2, (NODE_Z[0] + NODE_Z[1]) / 2)
SYMBOL_BASE = 0.120  # symbols sink a little into the card's top


def node_card(colour):
    mesh = Mesh()
    card(mesh, *NODE_X, *NODE_Z, 0.25, NODE_Y[0], NODE_Y[1], 0.06, colour)
    return mesh


def symbol_bars(mesh, strokes, width, top, colour):
    cx, cz = NODE_CENTRE
    for (ax, az), (bx, bz) in strokes:
        bar(mesh, (cx + ax, cz + az), (cx + bx, cz + bz), width, SYMBOL_BASE, top, colour)


def add_node():
    mesh = node_card(ORANGE_RED)
    symbol_bars(mesh, [((-0.5, 0.0), (0.5, 0.0)), ((0.0, -0.5), (0.0, 0.5))], 0.2, 0.176, RED)
    return mesh


def multiply_node():
    mesh = node_card(BLUE_CARD)
    d = 0.38
    symbol_bars(mesh, [((-d, -d), (d, d)), ((-d, d), (d, -d))], 0.2, 0.206, BLUE_SYMBOL)
    return mesh


def step_node():
    mesh = node_card(PURPLE_CARD)
    # Low on the left, a riser, high on the right (screen up is -z).
    strokes = [((-0.55, 0.3), (0.0, 0.3)), ((0.0, 0.3), (0.0, -0.3)), ((0.0, -0.3), (0.55, -0.3))]
    symbol_bars(mesh, strokes, 0.16, 0.206, PINK)
    return mesh


INPUT_Y = (-0.075, 0.075)
INPUT_CARD_TOP = 0.045  # the letter stands above the card, up to INPUT_Y[1]


def input_node(letter_strokes, z1=0.469, top=INPUT_CARD_TOP, colour=GREEN):
    mesh = Mesh()
    card(mesh, -1.0, 1.0, -1.010, z1, 0.2, INPUT_Y[0], top, 0.03, colour)
    cx, cz = 0.0, (-1.010 + z1) / 2
    for (ax, az), (bx, bz) in letter_strokes:
        bar(mesh, (cx + ax, cz + az), (cx + bx, cz + bz), 0.14, top - 0.02, INPUT_Y[1], WHITE)
    return mesh


LETTERS = {
    "X": [((-0.28, -0.38), (0.28, 0.38)), ((-0.28, 0.38), (0.28, -0.38))],
    "Y": [((-0.28, -0.38), (0.0, 0.0)), ((0.28, -0.38), (0.0, 0.0)), ((0.0, 0.0), (0.0, 0.38))],
    "T": [((-0.3, -0.38), (0.3, -0.38)), ((0.0, -0.38), (0.0, 0.38))],
}


def out_node():
    return input_node([], z1=0.464, top=INPUT_Y[1], colour=PALE_GREEN_WHITE)


# The knob rides above the node cards: its underside clears the card's top
# (NODE_Y[1]) and its top clears the tallest symbol, so every handle shows
# wherever it sits on the card.
HANDLE_Y = (0.160, 0.310)


def handle():
    mesh = Mesh()
    card(mesh, -0.2, 0.256, -0.150, 0.131, 0.1, *HANDLE_Y, 0.03, CRIMSON)
    return mesh


def link():
    """The open eight-sided tube of radius 1 from y = 0 to y = 1; its normals
    point straight out from the axis."""
    mesh = Mesh()
    rings = []
    for y in (0.0, 1.0):
        ring = []
        for i in range(8):
            a = 2 * math.pi * i / 8
            c, s = round(math.cos(a), 12), round(math.sin(a), 12)
            ring.append(mesh.vertex((c, y, s), (c, 0.0, s), GREY))
        rings.append(ring)
    for i in range(8):
        j = (i + 1) % 8
        mesh.quad(rings[0][i], rings[0][j], rings[1][j], rings[1][i])
    return mesh


def radial_menu():
    """A dark ring arc over the top half of the menu with three raised
    sectors that match the entries they offer: purple (step) on the left,
    blue (multiply) on top, red (add) on the right."""
    mesh = Mesh()
    outer, inner = 1.404, 0.72
    dip = math.asin(0.404 / outer)  # how far the arc reaches below the centre
    # Angles from +x towards +z; screen up is -z, so the top is at -pi/2.
    left, right = math.pi - dip, 2 * math.pi + dip
    base = [(outer, -0.146), (outer, 0.07), (outer - 0.05, 0.11), (inner + 0.05, 0.11),
            (inner, 0.07), (inner, -0.146)]
    sweep_arc(mesh, base, left, right, DARK)
    span = (right - left) / 3
    gap = 0.03
    pad = [(outer - 0.1, 0.09), (outer - 0.1, 0.17), (outer - 0.14, 0.206),
           (inner + 0.14, 0.206), (inner + 0.1, 0.17), (inner + 0.1, 0.09)]
    for k, colour in enumerate((MENU_PURPLE, MENU_BLUE, MENU_RED)):
        sweep_arc(mesh, pad, left + k * span + gap, left + (k + 1) * span - gap, colour)
    return mesh


# Label, file, node name, mesh name, builder, has texture coordinates.
MODELS = [
    ("Node", "node.glb", "Node", "Plane.004", lambda: node_card(ORANGE_RED), True),
    ("Link", "link.glb", "Cylinder", "Cylinder", link, False),
    ("Handle", "handle.glb", "Slider", "Plane.003", handle, True),
    ("Step Node", "step_node.glb", "NodeStep", "Plane.007", step_node, True),
    ("Add Node", "add_node.glb", "NodeAdd", "Plane.004", add_node, True),
    ("Multiply Node", "multiply_node.glb", "NodeMultiply", "Plane.006", multiply_node, True),
    ("In X Node", "in_x_node.glb", "NodeInputX", "Plane.012",
     lambda: input_node(LETTERS["X"]), True),
    ("In Y Node", "in_y_node.glb", "NodeInputY", "Plane.011",
     lambda: input_node(LETTERS["Y"]), True),
    ("In T Node", "in_t_node.glb", "NodeInputT", "Plane.015",
     lambda: input_node(LETTERS["T"]), True),
    ("Out Node", "out_node.glb", "NodeInput", "Plane.014", out_node, True),
    ("Radial Menu", "radial_menu.glb", "NodeMultiply.001", "Plane.009", radial_menu, True),
]

NODE_TRANSLATIONS = {"Slider": [-0.7, 0.0, -0.2]}

# ---------------------------------------------------------------- GLB

ARRAY_BUFFER = 34962
ELEMENT_ARRAY_BUFFER = 34963
FLOAT = 5126
UNSIGNED_SHORT = 5123


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def pad4(data, fill):
    return data + fill * ((4 - len(data) % 4) % 4)


def texcoords(positions):
    xs = [p[0] for p in positions]
    zs = [p[2] for p in positions]
    width, depth = max(xs) - min(xs), max(zs) - min(zs)
    return [((p[0] - min(xs)) / width, (p[2] - min(zs)) / depth) for p in positions]


def glb_bytes(node_name, mesh_name, mesh, with_texcoords, material):
    count = len(mesh.positions)
    assert count <= 0xFFFF and max(mesh.indices) < count
    rounded = [tuple(f32(v) for v in p) for p in mesh.positions]
    colours = [tuple(round(c * 65535) for c in colour) + (65535,) for colour in mesh.colours]
    columns = [
        ("POSITION", "VEC3", FLOAT, False, b"".join(struct.pack("<3f", *p) for p in rounded)),
        ("NORMAL", "VEC3", FLOAT, False, b"".join(struct.pack("<3f", *n) for n in mesh.normals)),
        ("COLOR_0", "VEC4", UNSIGNED_SHORT, True,
         b"".join(struct.pack("<4H", *c) for c in colours)),
    ]
    if with_texcoords:
        uvs = texcoords(mesh.positions)
        columns.append(("TEXCOORD_0", "VEC2", FLOAT, False,
                        b"".join(struct.pack("<2f", *uv) for uv in uvs)))

    binary = b""
    views, accessors, attributes = [], [], {}
    for name, kind, component, normalized, data in columns:
        accessor = {"bufferView": len(views), "componentType": component, "count": count,
                    "type": kind}
        if normalized:
            accessor["normalized"] = True
        if name == "POSITION":
            accessor["min"] = [min(p[i] for p in rounded) for i in range(3)]
            accessor["max"] = [max(p[i] for p in rounded) for i in range(3)]
        attributes[name] = len(accessors)
        accessors.append(accessor)
        views.append({"buffer": 0, "byteOffset": len(binary), "byteLength": len(data),
                      "target": ARRAY_BUFFER})
        binary = pad4(binary + data, b"\0")
    index_data = struct.pack("<%dH" % len(mesh.indices), *mesh.indices)
    primitive = {"attributes": attributes, "indices": len(accessors), "mode": 4}
    accessors.append({"bufferView": len(views), "componentType": UNSIGNED_SHORT,
                      "count": len(mesh.indices), "type": "SCALAR"})
    views.append({"buffer": 0, "byteOffset": len(binary), "byteLength": len(index_data),
                  "target": ELEMENT_ARRAY_BUFFER})
    binary = pad4(binary + index_data, b"\0")

    node = {"name": node_name, "mesh": 0}
    if node_name in NODE_TRANSLATIONS:
        node["translation"] = NODE_TRANSLATIONS[node_name]
    document = {
        "asset": {"generator": "Glintvale tools/gen_models.py", "version": "2.0"},
        "scene": 0,
        "scenes": [{"name": "Scene", "nodes": [0]}],
        "nodes": [node],
    }
    if material is not None:
        primitive["material"] = 0
        document["materials"] = [material]
    document["meshes"] = [{"name": mesh_name, "primitives": [primitive]}]
    document["accessors"] = accessors
    document["bufferViews"] = views
    document["buffers"] = [{"byteLength": len(binary)}]
    text = pad4(json.dumps(document, separators=(",", ":")).encode("utf-8"), b" ")

    total = 12 + 8 + len(text) + 8 + len(binary)
    return b"".join([
        struct.pack("<4sII", b"glTF", 2, total),
        struct.pack("<I4s", len(text), b"JSON"), text,
        struct.pack("<I4s", len(binary), b"BIN\0"), binary,
    ])


def material_for(label):
    """Every model but the plain node card names one double-sided material;
    the game ignores it and shades with the vertex colours."""
    if label == "Node":
        return None
    return {"name": label + " Material", "doubleSided": True,
            "pbrMetallicRoughness": {"metallicFactor": 0.0, "roughnessFactor": 0.5}}


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "models"))
    args = parser.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)
    for label, file_name, node_name, mesh_name, build, with_texcoords in MODELS:
        data = glb_bytes(node_name, mesh_name, build(), with_texcoords, material_for(label))
        with open(os.path.join(args.out, file_name), "wb") as out:
            out.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

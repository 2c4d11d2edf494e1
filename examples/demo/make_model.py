#!/usr/bin/env python3
"""Writes the demo's glTF 2.0 characters under a HotRes folder. Buffers are
embedded as base64 data URIs, so each model is one file.

- models/arm/Arm.gltf: a hip and a knee, a skinned red triangle on the knee
  and an "attack" clip that moves the hip and turns the knee.
- models/knight/Knight.gltf: the battle's fighter, a blue body on the hip
  and a yellow sword on the arm; its "attack" clip raises the sword, swings
  it down through the hit at 0.4 s with a lunge, and raises it again.

    make_model.py HOTRES_DIR
"""
import base64
import json
import math
import os
import struct
import sys


class Buffer:
    """Accessors over one little-endian buffer."""

    def __init__(self):
        self.data = bytearray()
        self.views, self.accessors = [], []

    def add(self, fmt, values, component, kind, count):
        while len(self.data) % 4:
            self.data.append(0)
        offset = len(self.data)
        self.data.extend(struct.pack("<%d%s" % (len(values), fmt), *values))
        self.views.append({"buffer": 0, "byteOffset": offset,
                           "byteLength": len(self.data) - offset})
        accessor = {"bufferView": len(self.views) - 1, "componentType": component,
                    "count": count, "type": kind}
        if kind == "VEC3" and fmt == "f":
            # glTF asks for the bounds of positions.
            accessor["min"] = [min(values[i::3]) for i in range(3)]
            accessor["max"] = [max(values[i::3]) for i in range(3)]
        self.accessors.append(accessor)
        return len(self.accessors) - 1

    def floats(self, values, kind, count):
        return self.add("f", values, 5126, kind, count)

    def document(self, body):
        body.update({
            "asset": {"version": "2.0"},
            "scene": 0,
            "bufferViews": self.views,
            "accessors": self.accessors,
            "buffers": [{"byteLength": len(self.data),
                         "uri": "data:application/octet-stream;base64,"
                                + base64.b64encode(bytes(self.data)).decode("ascii")}],
        })
        return body


def translation(x, y, z):
    """A column-major 4x4 translation."""
    return [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1]


def arm():
    b = Buffer()
    s = math.sqrt(0.5)
    positions = b.floats([1, 2, 0, 0, 2, 0, 0, 3, 0], "VEC3", 3)
    joints = b.add("B", [1, 0, 0, 0] * 3, 5121, "VEC4", 3)
    weights = b.floats([1, 0, 0, 0] * 3, "VEC4", 3)
    indices = b.add("H", [0, 1, 2], 5123, "SCALAR", 3)
    binds = b.floats(translation(0, -1, 0) + translation(0, -2, 0), "MAT4", 2)
    times = b.floats([0, 1], "SCALAR", 2)
    moves = b.floats([0, 1, 0, 0, 1, 2], "VEC3", 2)
    turns = b.floats([0, 0, 0, 1, 0, s, 0, s], "VEC4", 2)
    return b.document({
        "scenes": [{"nodes": [0, 3]}],
        "nodes": [{"name": "Armature", "children": [1]},
                  {"name": "Hip", "translation": [0, 1, 0], "children": [2]},
                  {"name": "Knee", "translation": [0, 1, 0]},
                  {"name": "Body", "mesh": 0, "skin": 0}],
        "meshes": [{"name": "body", "primitives": [{
            "attributes": {"POSITION": positions, "JOINTS_0": joints, "WEIGHTS_0": weights},
            "indices": indices, "material": 0}]}],
        "skins": [{"joints": [1, 2], "inverseBindMatrices": binds, "skeleton": 1}],
        "materials": [{"name": "red", "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}}],
        "animations": [{"name": "attack",
                        "samplers": [{"input": times, "output": moves, "interpolation": "LINEAR"},
                                     {"input": times, "output": turns, "interpolation": "LINEAR"}],
                        "channels": [{"sampler": 0, "target": {"node": 1, "path": "translation"}},
                                     {"sampler": 1, "target": {"node": 2, "path": "rotation"}}]}],
    })


# The knight's shoulder, where the arm bone turns.
SHOULDER = (0.25, 1.2, 0)


def knight():
    b = Buffer()

    def quad(x0, y0, x1, y1, joint):
        positions = b.floats([x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0], "VEC3", 4)
        joints = b.add("B", [joint, 0, 0, 0] * 4, 5121, "VEC4", 4)
        weights = b.floats([1, 0, 0, 0] * 4, "VEC4", 4)
        return {"POSITION": positions, "JOINTS_0": joints, "WEIGHTS_0": weights}

    body = quad(-0.45, 0, 0.45, 1.6, 0)
    sx, sy, _ = SHOULDER
    sword = quad(sx, sy - 0.1, sx + 1.3, sy + 0.1, 1)
    indices = b.add("H", [0, 1, 2, 0, 2, 3], 5123, "SCALAR", 6)
    binds = b.floats(translation(0, 0, 0) + translation(-sx, -sy, 0), "MAT4", 2)

    def about_z(degrees):
        half = math.radians(degrees) / 2
        return [0, 0, math.sin(half), math.cos(half)]

    times = b.floats([0, 0.4, 0.8], "SCALAR", 3)
    turns = b.floats(about_z(70) + about_z(-40) + about_z(70), "VEC4", 3)
    lunges = b.floats([0, 0, 0, 0.4, 0, 0, 0, 0, 0], "VEC3", 3)
    return b.document({
        "scenes": [{"nodes": [0, 3]}],
        "nodes": [{"name": "Armature", "children": [1]},
                  {"name": "Hip", "children": [2]},
                  {"name": "Arm", "translation": list(SHOULDER)},
                  {"name": "Body", "mesh": 0, "skin": 0}],
        "meshes": [{"name": "knight", "primitives": [
            {"attributes": body, "indices": indices, "material": 0},
            {"attributes": sword, "indices": indices, "material": 1}]}],
        "skins": [{"joints": [1, 2], "inverseBindMatrices": binds, "skeleton": 1}],
        "materials": [
            {"name": "steel", "pbrMetallicRoughness": {"baseColorFactor": [0.2, 0.4, 1, 1]}},
            {"name": "gold", "pbrMetallicRoughness": {"baseColorFactor": [1, 0.85, 0.1, 1]}}],
        "animations": [{
            "name": "attack",
            "samplers": [{"input": times, "output": turns, "interpolation": "LINEAR"},
                         {"input": times, "output": lunges, "interpolation": "LINEAR"}],
            "channels": [{"sampler": 0, "target": {"node": 2, "path": "rotation"}},
                         {"sampler": 1, "target": {"node": 1, "path": "translation"}}]}],
    })


def write(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f)


def main():
    hotres = sys.argv[1]
    write(os.path.join(hotres, "models", "arm", "Arm.gltf"), arm())
    write(os.path.join(hotres, "models", "knight", "Knight.gltf"), knight())


if __name__ == "__main__":
    main()

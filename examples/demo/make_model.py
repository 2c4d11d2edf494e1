#!/usr/bin/env python3
"""Writes the demo's glTF 2.0 character: a hip and a knee, a skinned red
triangle on the knee and an "attack" clip that moves the hip and turns the
knee. The buffer is embedded as a base64 data URI, so the model is one file.

    make_model.py OUT.gltf
"""
import base64
import json
import math
import os
import struct
import sys


def main():
    out = sys.argv[1]
    data = bytearray()
    views, accessors = [], []

    def add(fmt, values, component, kind, count):
        while len(data) % 4:
            data.append(0)
        offset = len(data)
        data.extend(struct.pack("<%d%s" % (len(values), fmt), *values))
        views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(data) - offset})
        accessors.append({"bufferView": len(views) - 1, "componentType": component,
                          "count": count, "type": kind})
        return len(accessors) - 1

    s = math.sqrt(0.5)
    positions = add("f", [1, 2, 0, 0, 2, 0, 0, 3, 0], 5126, "VEC3", 3)
    joints = add("B", [1, 0, 0, 0] * 3, 5121, "VEC4", 3)
    weights = add("f", [1, 0, 0, 0] * 3, 5126, "VEC4", 3)
    indices = add("H", [0, 1, 2], 5123, "SCALAR", 3)
    binds = add("f", [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1,
                      1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -2, 0, 1], 5126, "MAT4", 2)
    times = add("f", [0, 1], 5126, "SCALAR", 2)
    moves = add("f", [0, 1, 0, 0, 1, 2], 5126, "VEC3", 2)
    turns = add("f", [0, 0, 0, 1, 0, s, 0, s], 5126, "VEC4", 2)
    doc = {
        "asset": {"version": "2.0"},
        "scene": 0,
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
        "bufferViews": views,
        "accessors": accessors,
        "buffers": [{"byteLength": len(data),
                     "uri": "data:application/octet-stream;base64,"
                            + base64.b64encode(bytes(data)).decode("ascii")}],
    }
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w") as f:
        json.dump(doc, f)


if __name__ == "__main__":
    main()

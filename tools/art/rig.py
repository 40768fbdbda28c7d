"""rig.py: builds skeleton files in the engine's format and poses them the way the engine does.

Bones come after their parents; animation keys add to the setup translate and rotate values and multiply
the setup scale; slots draw in order; an attachment is looked up in the worn skin, then in "default".
The same posing code drives the previews of the contact sheet, so what we check is what the game draws.
"""
import json
import math


class Affine:
    """p' = (a*x + c*y + tx, b*x + d*y + ty), as in the engine."""

    def __init__(self, a=1.0, b=0.0, c=0.0, d=1.0, tx=0.0, ty=0.0):
        self.a, self.b, self.c, self.d, self.tx, self.ty = a, b, c, d, tx, ty

    def __mul__(self, n):
        m = self
        return Affine(m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b, m.a * n.c + m.c * n.d, m.b * n.c + m.d * n.d,
                      m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty)

    def apply(self, p):
        return (self.a * p[0] + self.c * p[1] + self.tx, self.b * p[0] + self.d * p[1] + self.ty)

    @staticmethod
    def local(x, y, deg, sx, sy):
        r = math.radians(deg)
        cs, sn = math.cos(r), math.sin(r)
        return Affine(tx=x, ty=y) * Affine(cs, sn, -sn, cs) * Affine(sx, 0, 0, sy)


def _round(v):
    return round(v, 2) if isinstance(v, float) else v


def _sample(keys, t, index):
    if t <= keys[0][0]:
        return keys[0][index]
    if t >= keys[-1][0]:
        return keys[-1][index]
    for k in range(1, len(keys)):
        if t < keys[k][0]:
            a, b = keys[k - 1], keys[k]
            f = (t - a[0]) / (b[0] - a[0])
            return a[index] + (b[index] - a[index]) * f
    return keys[-1][index]


class Rig:
    def __init__(self):
        self.bones = []        # dicts: name, parent, x, y, rotation, scaleX, scaleY
        self.slots = []        # dicts: name, bone, attachment, color
        self.skins = {}        # skin -> slot -> attachment name -> attachment dict
        self.animations = {}   # name -> {"duration", "bones": {bone: {kind: keys}}, "slots": {...}}

    # Building.
    def bone(self, name, parent=None, x=0.0, y=0.0, rotation=0.0, scale=(1.0, 1.0)):
        self.bones.append({"name": name, "parent": parent, "x": x, "y": y, "rotation": rotation,
                           "scaleX": scale[0], "scaleY": scale[1]})

    def find_bone(self, name):
        return next(b for b in self.bones if b["name"] == name)

    def slot(self, name, bone, attachment=""):
        self.slots.append({"name": name, "bone": bone, "attachment": attachment})

    def attach(self, skin, slot, name, image, x=0.0, y=0.0, w=10.0, h=10.0, rotation=0.0, color=None):
        a = {"image": image, "x": x, "y": y, "width": w, "height": h}
        if rotation:
            a["rotation"] = rotation
        if color:
            a["color"] = list(color)
        self.skins.setdefault(skin, {}).setdefault(slot, {})[name] = a

    def animation(self, name, duration):
        anim = {"duration": duration, "bones": {}, "slots": {}}
        self.animations[name] = anim
        return anim

    @staticmethod
    def retime(anim, duration):
        """Squeezes or stretches an animation drawn on one timeline to last `duration` seconds."""
        factor = duration / anim["duration"]
        anim["duration"] = duration
        for timelines in list(anim["bones"].values()) + list(anim["slots"].values()):
            for keys in timelines.values():
                for key in keys:
                    key[0] = round(key[0] * factor, 4)

    @staticmethod
    def keys(anim, bone, kind, keys):
        """Adds keys to a bone timeline: rotate [t, deg], translate [t, x, y], scale [t, sx, sy]."""
        anim["bones"].setdefault(bone, {})[kind] = [list(k) for k in keys]

    @staticmethod
    def slot_keys(anim, slot, kind, keys):
        """Adds keys to a slot timeline: color [t, r, g, b, a] or attachment [t, name or None]."""
        anim["slots"].setdefault(slot, {})[kind] = [list(k) for k in keys]

    def world_keys(self, anim, keys):
        """Rotate keys from poses given as world directions of some limbs; limbs not named follow their parent.

        keys: [(time, {bone: degrees})]; each turn goes the way the numbers say (a drop from 181 to -35 sweeps
        clockwise over the top), so a pose list reads like the motion it makes.
        """
        setup = {b["name"]: self.world_angle(b["name"]) for b in self.bones}
        tracks = {}
        for t, pose in keys:
            delta = {}
            for b in self.bones:
                name, parent = b["name"], b["parent"]
                inherited = delta.get(parent, 0.0) if parent else 0.0
                delta[name] = pose[name] - setup[name] if name in pose else inherited
                tracks.setdefault(name, []).append((t, round(delta[name] - inherited, 2)))
        named = {n for _, pose in keys for n in pose}
        for b in self.bones:
            if b["name"] in named:
                self.keys(anim, b["name"], "rotate", tracks[b["name"]])

    # Posing.
    def world(self, overrides=None):
        """World transforms by bone name, with optional local overrides {bone: {"rotation": ...}}."""
        out = {}
        for b in self.bones:
            v = dict(b)
            v.update((overrides or {}).get(b["name"], {}))
            local = Affine.local(v["x"], v["y"], v["rotation"], v["scaleX"], v["scaleY"])
            out[b["name"]] = out[b["parent"]] * local if b["parent"] else local
        return out

    def world_angle(self, name, overrides=None):
        m = self.world(overrides)[name]
        return math.degrees(math.atan2(m.b, m.a))

    def set_world_angle(self, name, degrees):
        """Sets a bone's setup rotation so that it points at `degrees` in skeleton space."""
        b = self.find_bone(name)
        parent = self.world_angle(b["parent"]) if b["parent"] else 0.0
        b["rotation"] = degrees - parent

    def overrides(self, animation, t):
        """The local bone values the animation gives at time t, as overrides for world()."""
        over = {}
        anim = self.animations.get(animation) if animation else None
        if anim:
            for bone, timelines in anim["bones"].items():
                b = self.find_bone(bone)
                o = over.setdefault(bone, {})
                for kind, keys in timelines.items():
                    if kind == "rotate":
                        o["rotation"] = b["rotation"] + _sample(keys, t, 1)
                    elif kind == "translate":
                        o["x"] = b["x"] + _sample(keys, t, 1)
                        o["y"] = b["y"] + _sample(keys, t, 2)
                    elif kind == "scale":
                        o["scaleX"] = b["scaleX"] * _sample(keys, t, 1)
                        o["scaleY"] = b["scaleY"] * _sample(keys, t, 2)
        return over

    def pose(self, skin=None, animation=None, t=0.0):
        """The quads the engine would draw: (image, [bl, br, tr, tl], (r, g, b, a)), in slot order."""
        over = self.overrides(animation, t)
        anim = self.animations.get(animation) if animation else None
        slot_att = {s["name"]: (s["attachment"] or None) for s in self.slots}
        slot_col = {s["name"]: tuple(s.get("color", (1, 1, 1, 1))) for s in self.slots}
        if anim:
            for slot, timelines in anim["slots"].items():
                for k in timelines.get("attachment", []):
                    if k[0] <= t:
                        slot_att[slot] = k[1]
                cols = timelines.get("color")
                if cols:
                    slot_col[slot] = tuple(_sample(cols, t, i) for i in range(1, 5))
        world = self.world(over)
        quads = []
        for s in self.slots:
            name = slot_att[s["name"]]
            if not name:
                continue
            a = None
            for sk in (skin, "default"):
                a = self.skins.get(sk, {}).get(s["name"], {}).get(name) if sk else None
                if a:
                    break
            if not a:
                continue
            m = world[s["bone"]] * Affine.local(a["x"], a["y"], a.get("rotation", 0.0), 1, 1)
            hw, hh = a["width"] / 2, a["height"] / 2
            corners = [m.apply(p) for p in ((-hw, -hh), (hw, -hh), (hw, hh), (-hw, hh))]
            ac = a.get("color", (1, 1, 1, 1))
            sc = slot_col[s["name"]]
            quads.append((a["image"], corners, tuple(ac[i] * sc[i] for i in range(4))))
        return quads

    # Writing.
    def to_json(self):
        bones = []
        for b in self.bones:
            o = {"name": b["name"]}
            if b["parent"]:
                o["parent"] = b["parent"]
            for k, default in (("x", 0), ("y", 0), ("rotation", 0), ("scaleX", 1), ("scaleY", 1)):
                if abs(b[k] - default) > 1e-6:
                    o[k] = _round(float(b[k]))
            bones.append(o)
        slots = []
        for s in self.slots:
            o = {"name": s["name"], "bone": s["bone"]}
            if s["attachment"]:
                o["attachment"] = s["attachment"]
            slots.append(o)
        skins = {}
        for skin, by_slot in self.skins.items():
            skins[skin] = {slot: {n: {k: (_round(float(v)) if isinstance(v, (int, float)) else v) for k, v in a.items()}
                                  for n, a in atts.items()} for slot, atts in by_slot.items()}
        anims = {}
        for name, a in self.animations.items():
            o = {"duration": a["duration"]}
            if a["bones"]:
                o["bones"] = {b: {k: [[_round(float(x)) for x in key] for key in keys] for k, keys in tl.items()}
                              for b, tl in a["bones"].items()}
            if a["slots"]:
                o["slots"] = {s: {k: [[(_round(float(x)) if isinstance(x, (int, float)) else x) for x in key]
                                      for key in keys] for k, keys in tl.items()} for s, tl in a["slots"].items()}
            anims[name] = o
        return {"bones": bones, "slots": slots, "skins": skins, "animations": anims}

    def write(self, path):
        data = self.to_json()
        # One bone, slot or key list a line keeps the files readable and their diffs small.
        lines = ["{", '  "bones": [']
        lines.append(",\n".join("    " + json.dumps(b) for b in data["bones"]))
        lines.append("  ],")
        lines.append('  "slots": [')
        lines.append(",\n".join("    " + json.dumps(s) for s in data["slots"]))
        lines.append("  ],")
        lines.append('  "skins": {')
        skin_txt = []
        for skin, by_slot in data["skins"].items():
            inner = ",\n".join(f"      {json.dumps(slot)}: {json.dumps(atts)}" for slot, atts in by_slot.items())
            skin_txt.append(f"    {json.dumps(skin)}: {{\n{inner}\n    }}")
        lines.append(",\n".join(skin_txt))
        lines.append("  },")
        lines.append('  "animations": {')
        anim_txt = []
        for name, a in data["animations"].items():
            parts = [f'      "duration": {json.dumps(a["duration"])}']
            for section in ("bones", "slots"):
                if section in a:
                    inner = ",\n".join(f"        {json.dumps(k)}: {json.dumps(v)}" for k, v in a[section].items())
                    parts.append(f'      "{section}": {{\n{inner}\n      }}')
            anim_txt.append(f"    {json.dumps(name)}: {{\n" + ",\n".join(parts) + "\n    }")
        lines.append(",\n".join(anim_txt))
        lines.append("  }")
        lines.append("}")
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")


def two_bone_ik(shoulder, target, l1, l2, bend=1):
    """World angles (degrees) of an upper and a lower limb that reach from shoulder towards target.

    bend = 1 bends the joint counter-clockwise of the straight line, -1 clockwise.
    """
    dx, dy = target[0] - shoulder[0], target[1] - shoulder[1]
    d = max(1e-6, min(math.hypot(dx, dy), l1 + l2 - 1e-3))
    base = math.atan2(dy, dx)
    cos_a = max(-1.0, min(1.0, (l1 * l1 + d * d - l2 * l2) / (2 * l1 * d)))
    a1 = base + bend * math.acos(cos_a)
    elbow = (shoulder[0] + l1 * math.cos(a1), shoulder[1] + l1 * math.sin(a1))
    a2 = math.atan2(target[1] - elbow[1], target[0] - elbow[0])
    return math.degrees(a1), math.degrees(a2)

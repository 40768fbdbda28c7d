"""ninja.py: the ninja skeleton ninja.json (skins "skin 1", "blue", "red"; animations "animation" and
"die") and its parts under assets/images/ninja/.

The origin is between the feet, on the ground line of the lower foot; the ninja faces +x. The setup
pose is the leap: legs spread, the free arm reaching forward, the blade raised behind the head.
"""

import ninja_parts as N
from parts import PartSet, character
from rig import Rig

BACK = (0.72, 0.74, 0.84, 1.0)   # limbs on the far side are drawn a little darker
SLOTS = ["back", "poof", "sash", "upperArmBack", "shoulderBack", "foreArmBack", "thighBack", "shinBack", "torso",
         "thighFront", "shinFront", "head", "sword", "upperArmFront", "shoulderFront", "foreArmFront", "slash"]
BODY_SLOTS = [s for s in SLOTS if s not in ("poof", "slash")]

# The leap, as the direction each limb points in skeleton space (degrees, counter-clockwise from +x).
SETUP = {"sash": 192, "upperArmBack": 14, "foreArmBack": 34, "upperArmFront": 130, "foreArmFront": 92,
         "sword": 168, "thighBack": -150, "shinBack": -176, "thighFront": -2, "shinFront": -106}

_parts = PartSet("ninja")


def build():
    rig = Rig()
    rig.bone("root")
    rig.bone("hip", "root", 0, 100)
    rig.bone("torso", "hip", 0, 4, -22)
    rig.bone("head", "torso", 4, 92, 8)
    rig.bone("sash", "torso", -34, 7)
    rig.bone("upperArmBack", "torso", -6, 78)
    rig.bone("foreArmBack", "upperArmBack", N.UPPER_ARM, 0)
    rig.bone("upperArmFront", "torso", 8, 78)
    rig.bone("foreArmFront", "upperArmFront", N.UPPER_ARM, 0)
    rig.bone("sword", "foreArmFront", N.FOREARM + 4, 0)
    rig.bone("thighBack", "hip", -8, 0)
    rig.bone("shinBack", "thighBack", N.THIGH, 0)
    rig.bone("thighFront", "hip", 8, 0)
    rig.bone("shinFront", "thighFront", N.THIGH, 0)
    rig.bone("fx", "root", 0, 130)
    rig.bone("fxSlash", "root", 10, 140)
    for bone, angle in SETUP.items():
        rig.set_world_angle(bone, angle)

    bone_of = {"back": "torso", "poof": "fx", "slash": "fxSlash", "shoulderBack": "upperArmBack",
               "shoulderFront": "upperArmFront"}
    for s in SLOTS:
        rig.slot(s, bone_of.get(s, s), "" if s in ("poof", "slash") else s)

    for skin, c in N.LOOKS.items():
        p = _parts
        p.add(rig, skin, "torso", f"{key(skin)}_torso", N.torso(c, armoured=skin == "red"))
        head = {"skin 1": N.head_plain, "blue": N.head_straw_hat, "red": N.head_horned}[skin](c)
        p.add(rig, skin, "head", f"{key(skin)}_head", head)
        arm = p.add(rig, skin, "upperArmFront", f"{key(skin)}_upperArm", N.upper_arm(c))
        p.reuse(rig, skin, "upperArmBack", arm, color=BACK)
        fore = N.forearm_open(c) if skin == "blue" else N.forearm_fist(c)
        fore_img = p.add(rig, skin, "foreArmFront", f"{key(skin)}_foreArm", fore)
        p.reuse(rig, skin, "foreArmBack", fore_img, color=BACK)
        th = p.add(rig, skin, "thighFront", f"{key(skin)}_thigh", N.thigh(c))
        p.reuse(rig, skin, "thighBack", th, color=BACK)
        sh = p.add(rig, skin, "shinFront", f"{key(skin)}_shin", N.shin(c))
        p.reuse(rig, skin, "shinBack", sh, color=BACK)
        p.add(rig, skin, "sash", f"{key(skin)}_sash", N.sash_tails(c))
    _parts.add(rig, "skin 1", "sword", "sword", N.sword())
    _parts.add(rig, "red", "sword", "bigBlade", N.big_blade())
    spikes = _parts.add(rig, "red", "shoulderFront", "shoulderSpikes", N.shoulder_spikes())
    _parts.reuse(rig, "red", "shoulderBack", spikes, color=BACK)
    _parts.add(rig, "blue", "back", "whiteFlag", N.white_flag())
    _parts.add(rig, "default", "poof", "poof", N.poof())
    _parts.add(rig, "default", "slash", "slash", N.slash())

    place_on_ground(rig)
    strike(rig)
    die(rig)
    return rig


def key(skin):
    return {"skin 1": "normal", "blue": "friendly", "red": "doubleHit"}[skin]


def place_on_ground(rig):
    """Moves the hip so that the lower foot touches y = 0 and the feet are centred on x = 0."""
    world = rig.world()
    feet = []
    for shin in ("shinFront", "shinBack"):
        m = world[shin]
        sole = [m.apply((N.SHIN + dx, dy)) for dx, dy in ((16, 2), (14, 30), (4, 37), (10, -14))]
        feet.append(sole)
    low = min(p[1] for f in feet for p in f)
    centres = [sum(p[0] for p in f) / len(f) for f in feet]
    hip = rig.find_bone("hip")
    hip["x"] -= round(sum(centres) / 2)
    hip["y"] -= round(low)


# The battle's balance sets how long these last (tools/battle/make_clips.py): at the game's speeds the
# strike lands 0.1 s after it begins and a killed ninja is home again 0.25 s later. They are drawn on
# longer timelines and squeezed to these.
STRIKE_SECONDS = 0.55
DIE_SECONDS = 0.75


def strike(rig):
    """The lunge and slash (the game plays it at speed 5.5): a pull back, a cut over the top and down in
    front, a follow-through."""
    a = rig.animation("animation", 1.1)
    rig.keys(a, "hip", "translate", [(0, 0, 0), (0.3, -8, 6), (0.6, 38, -14), (0.85, 46, -18), (1.1, 42, -16)])
    rig.world_keys(a, [
        (0.0, {"torso": -22, "head": -14}),
        (0.3, {"torso": -14, "head": -10, "upperArmFront": 150, "foreArmFront": 122, "sword": 184,
               "upperArmBack": 30, "foreArmBack": 50, "thighFront": 4, "thighBack": -156}),
        (0.6, {"torso": -36, "head": -8, "upperArmFront": -2, "foreArmFront": -20, "sword": -30,
               "upperArmBack": 170, "foreArmBack": 150, "thighFront": -14, "thighBack": -136}),
        (0.85, {"torso": -40, "head": -10, "upperArmFront": -26, "foreArmFront": -46, "sword": -58,
                "upperArmBack": 178, "foreArmBack": 160, "thighFront": -18, "thighBack": -132}),
        (1.1, {"torso": -36, "head": -10, "upperArmFront": -22, "foreArmFront": -40, "sword": -52,
               "upperArmBack": 174, "foreArmBack": 156, "thighFront": -16, "thighBack": -134}),
    ])
    rig.keys(a, "sash", "rotate", [(0, 0), (0.3, 8), (0.6, -10), (0.85, 6), (1.1, -4)])
    rig.retime(a, STRIKE_SECONDS)


def die(rig):
    """Struck: a jolt, a backward spin and a fade to nothing in a puff of smoke (played at speed 3)."""
    a = rig.animation("die", 1.2)
    rig.keys(a, "hip", "translate", [(0, 0, 0), (0.1, -22, 12), (0.6, -70, 46), (1.2, -110, -10)])
    rig.keys(a, "hip", "rotate", [(0, 0), (0.1, 28), (0.6, 220), (1.2, 420)])
    rig.keys(a, "hip", "scale", [(0, 1, 1), (0.1, 1.06, 0.94), (1.2, 0.7, 0.7)])
    rig.keys(a, "head", "rotate", [(0, 0), (0.1, 20), (1.2, 30)])
    rig.keys(a, "upperArmFront", "rotate", [(0, 0), (0.1, 30), (1.2, 60)])
    rig.keys(a, "sword", "rotate", [(0, 0), (0.3, 120), (1.2, 300)])
    rig.keys(a, "upperArmBack", "rotate", [(0, 0), (0.1, 40), (1.2, 90)])
    rig.keys(a, "thighFront", "rotate", [(0, 0), (0.1, 20), (1.2, 40)])
    rig.keys(a, "thighBack", "rotate", [(0, 0), (0.1, -20), (1.2, -30)])
    hit = [(0, 1, 1, 1, 1), (0.1, 1, 0.45, 0.45, 1), (0.3, 1, 1, 1, 0.95), (1.2, 1, 1, 1, 0)]
    for s in BODY_SLOTS:
        rig.slot_keys(a, s, "color", hit)
    rig.slot_keys(a, "poof", "attachment", [(0, "poof")])
    rig.slot_keys(a, "poof", "color", [(0, 1, 1, 1, 0.95), (0.5, 1, 1, 1, 0.8), (1.2, 1, 1, 1, 0)])
    rig.keys(a, "fx", "scale", [(0, 0.35, 0.35), (0.35, 1.15, 1.15), (1.2, 1.5, 1.5)])
    rig.slot_keys(a, "slash", "attachment", [(0, "slash"), (0.3, None)])
    rig.slot_keys(a, "slash", "color", [(0, 1, 1, 1, 1), (0.3, 1, 1, 1, 0)])
    rig.retime(a, DIE_SECONDS)


rig_once, pictures, skeletons = character("ninja", build, _parts)

"""samurai.py: the samurai skeleton samurai.json (skins: the five warriors; animations "Idle",
"NormalAttack", "ArmoredAttack"), its parts under assets/images/samurai/ and the shop's warrior
pictures SamuraiImages/<SkinName>.

The origin is between the feet on the soles' line (the rope's top). He is built facing +x and holds
his katana in both hands, point raised towards the enemy; the root then mirrors him, so at rest he faces
-x (left) and the battle's turn of 180 degrees for a tap in the right half faces him right.
"""
import math
import os

import samurai_parts as S
from compose import compose_svg, quads_bounds
from parts import PartSet, character
from rig import Rig, two_bone_ik
from svg import rasterise

BACK = (0.72, 0.74, 0.84, 1.0)
SLOTS = ["sheath", "upperArmBack", "foreArmBack", "pauldronBack", "footBack", "footFront", "hakama", "torso", "head",
         "katana", "upperArmFront", "foreArmFront", "pauldronFront"]
GRIP_BACK = -24          # where the far hand holds the grip, along the katana bone
HAND = S.FOREARM + 4     # the fist's centre along the forearm bone

_parts = PartSet("samurai")


def build():
    rig = Rig()
    rig.bone("root")
    rig.bone("hakama", "root", 0, 10)
    rig.bone("footBack", "root", -36, 0)
    rig.bone("footFront", "root", 36, 0)
    rig.bone("hip", "root", 0, 150)
    rig.bone("sheath", "hip", 20, 2)
    rig.bone("torso", "hip", 0, 0)
    rig.bone("head", "torso", 6, 112)
    rig.bone("upperArmBack", "torso", -14, 98)
    rig.bone("foreArmBack", "upperArmBack", S.UPPER_ARM, 0)
    rig.bone("upperArmFront", "torso", 16, 96)
    rig.bone("shoulderBack", "torso", -14, 100)
    rig.bone("shoulderFront", "torso", 14, 98)
    rig.bone("foreArmFront", "upperArmFront", S.UPPER_ARM, 0)
    rig.bone("katana", "foreArmFront", HAND, 0)
    for bone, angle in (("sheath", 198), ("upperArmFront", -62), ("foreArmFront", -2), ("katana", 36)):
        rig.set_world_angle(bone, angle)
    upper, lower = back_arm(rig, {})
    rig.find_bone("upperArmBack")["rotation"] = upper
    rig.find_bone("foreArmBack")["rotation"] = lower
    bone_of = {"pauldronBack": "shoulderBack", "pauldronFront": "shoulderFront"}
    for s in SLOTS:
        rig.slot(s, bone_of.get(s, s), s)

    for skin, c in S.WARRIORS.items():
        p = _parts
        p.add(rig, skin, "torso", f"{skin}_torso", S.torso(c))
        head = S.head_armoured(c) if c["armour"] else S.head_robed(c, white=skin == "TheWhiteSamurai")
        p.add(rig, skin, "head", f"{skin}_head", head)
        arm = p.add(rig, skin, "upperArmFront", f"{skin}_upperArm", S.upper_arm(c))
        p.reuse(rig, skin, "upperArmBack", arm, color=BACK)
        fore = p.add(rig, skin, "foreArmFront", f"{skin}_foreArm", S.forearm(c))
        p.reuse(rig, skin, "foreArmBack", fore, color=BACK)
        p.add(rig, skin, "hakama", f"{skin}_hakama", S.hakama(c))
        if c["armour"]:
            plate = p.add(rig, skin, "pauldronFront", f"{skin}_shoulder", S.shoulder_plate(c))
            p.reuse(rig, skin, "pauldronBack", plate, color=BACK)
        ft = p.add(rig, skin, "footFront", f"{skin}_foot", S.foot(c))
        p.reuse(rig, skin, "footBack", ft, color=BACK)
    _parts.add(rig, "default", "katana", "katana", S.katana())
    _parts.add(rig, "default", "sheath", "sheath", S.sheath())

    idle(rig)
    swing(rig, "NormalAttack", [
        # A quick lift over the shoulder, then a diagonal cut down through the enemy in front.
        (0.0, {}, (0, 0)),
        (0.1, {"torso": 6, "upperArmFront": 100, "foreArmFront": 124, "katana": 150}, (-6, 2)),
        (0.22, {"torso": -12, "upperArmFront": -30, "foreArmFront": -22, "katana": -40}, (14, -4)),
        (0.34, {"torso": -16, "upperArmFront": -52, "foreArmFront": -48, "katana": -72}, (16, -6)),
        (0.66, {}, (0, 0)),
    ])
    swing(rig, "ArmoredAttack", [
        # A heavy rising cut: drop low with the blade swept back, then rise and cut up through the front.
        (0.0, {}, (0, 0)),
        (0.16, {"torso": 6, "upperArmFront": -104, "foreArmFront": -150, "katana": -162}, (-8, -14)),
        (0.3, {"torso": -12, "upperArmFront": 62, "foreArmFront": 84, "katana": 96}, (14, 8)),
        (0.44, {"torso": -8, "upperArmFront": 76, "foreArmFront": 100, "katana": 118}, (10, 6)),
        (0.66, {}, (0, 0)),
    ])
    # Mirrored last: the poses and the far arm's reach above are worked out facing +x.
    rig.find_bone("root")["scaleX"] = -1.0
    return rig


def back_arm(rig, over):
    """Local rotations that bring the far hand to the katana's grip in the given pose."""
    world = rig.world(over)
    grip = world["katana"].apply((GRIP_BACK, 0))
    shoulder = world["upperArmBack"].apply((0, 0))
    a1, a2 = two_bone_ik(shoulder, grip, S.UPPER_ARM, HAND, bend=-1)
    parent = math.degrees(math.atan2(world["torso"].b, world["torso"].a))
    return a1 - parent, a2 - a1


def idle(rig):
    a = rig.animation("Idle", 2.0)
    rig.keys(a, "torso", "scale", [(0, 1, 1), (1.0, 1.0, 1.025), (2.0, 1, 1)])
    rig.keys(a, "hip", "translate", [(0, 0, 0), (1.0, 0, -2.5), (2.0, 0, 0)])
    rig.keys(a, "hakama", "scale", [(0, 1, 1), (1.0, 1.01, 0.983), (2.0, 1, 1)])
    rig.keys(a, "head", "rotate", [(0, 0), (1.0, 2.5), (2.0, 0)])
    rig.keys(a, "upperArmFront", "rotate", [(0, 0), (1.0, -3), (2.0, 0)])
    rig.keys(a, "foreArmFront", "rotate", [(0, 0), (1.0, 2), (2.0, 0)])
    rig.keys(a, "katana", "rotate", [(0, 0), (1.0, 3), (2.0, 0)])
    back_keys(rig, a, [0, 1.0, 2.0], "Idle")


def swing(rig, name, keys):
    """A swing from poses (time, world directions of the sword arm and blade, hip offset); 0.66 s."""
    a = rig.animation(name, 0.66)
    rig.world_keys(a, [(t, pose) for t, pose, _ in keys])
    rig.keys(a, "hip", "translate", [(t, *hip) for t, _, hip in keys])
    # The hakama squats with the hip so the legs stay on the rope.
    rig.keys(a, "hakama", "scale", [(t, 1, 1 + hip[1] / 140) for t, _, hip in keys])
    back_keys(rig, a, [t for t, _, _ in keys], name)


def back_keys(rig, anim, times, name):
    """Keys for the far arm that keep its hand on the grip at every key of the animation."""
    setup_u = rig.find_bone("upperArmBack")["rotation"]
    setup_l = rig.find_bone("foreArmBack")["rotation"]
    ups, lows = [], []
    for t in times:
        over = rig.overrides(name, t)
        u, low = back_arm(rig, over)
        du, dl = u - setup_u, low - setup_l
        if ups:   # keep each turn the short way from the key before
            du = ups[-1][1] + (du - ups[-1][1] + 180) % 360 - 180
            dl = lows[-1][1] + (dl - lows[-1][1] + 180) % 360 - 180
        ups.append((t, round(du, 2)))
        lows.append((t, round(dl, 2)))
    rig.keys(anim, "upperArmBack", "rotate", ups)
    rig.keys(anim, "foreArmBack", "rotate", lows)


rig_once, pictures, skeletons = character("samurai", build, _parts)


PORTRAIT_PX = 480


def portraits(images_dir):
    """The shop's picture of each warrior: the setup pose on a clear square, 480 x 480 pixels."""
    rig = rig_once()
    boxes = [quads_bounds(rig.pose(skin)) for skin in S.WARRIORS]
    x0 = min(b[0] for b in boxes)
    y0 = min(b[1] for b in boxes)
    x1 = max(b[2] for b in boxes)
    y1 = max(b[3] for b in boxes)
    side = max(x1 - x0, y1 - y0) + 24
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    box = (cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2)
    for skin in S.WARRIORS:
        svg = compose_svg(rig.pose(skin), images_dir, box)
        rasterise(svg, os.path.join(images_dir, "SamuraiImages", skin + ".png"), PORTRAIT_PX, PORTRAIT_PX)
        yield f"SamuraiImages/{skin}"

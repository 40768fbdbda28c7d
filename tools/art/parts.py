"""parts.py: the pictures a character's skins hang on its bones, each drawn in its bone's coordinates,
and the entry points make_art asks a character module for."""
import functools

PART_SCALE = 2.0   # pixels per reference unit: parts stay sharp when a battle screen is shown large


class PartSet:
    def __init__(self, folder):
        self.folder = folder
        self.pictures = {}   # image name -> Picture

    def add(self, rig, skin, slot, part, pic, attachment=None, color=None):
        """Registers the picture as image "<folder>/<part>" and hangs it on the slot in the skin.

        The picture was drawn in the slot's bone coordinates, so its box gives the attachment's place.
        """
        image = f"{self.folder}/{part}"
        self.pictures[image] = pic
        rig.attach(skin, slot, attachment or slot, image, x=pic.cx, y=pic.cy, w=pic.w, h=pic.h, color=color)
        return image

    def reuse(self, rig, skin, slot, image, attachment=None, color=None):
        """Hangs an image registered before on another slot with the same bone layout."""
        pic = self.pictures[image]
        rig.attach(skin, slot, attachment or slot, image, x=pic.cx, y=pic.cy, w=pic.w, h=pic.h, color=color)

    def items(self):
        for name, pic in self.pictures.items():
            yield name, pic, PART_SCALE


def character(name, build, parts):
    """A character's entry points: `rig_once()` (the rig, built once), `pictures()` (the parts that
    the build drew into `parts`) and `skeletons()` (the rig under `name`)."""
    rig_once = functools.cache(build)

    def pictures():
        rig_once()
        yield from parts.items()

    def skeletons():
        yield name, rig_once()

    return rig_once, pictures, skeletons

"""Builds level templates (data/levels/Level_N.json) from layouts.

A layout puts spins on a small grid. Each spin is a window: four corner posts and a wall on
every closed side, so whatever stands at its centre sees, and is seen, only through its open
sides, straight along the grid's rows and columns. Items stand at spin centres (and turn with
the spin), in the corridors between two spins, or at the grid's edge (on the board, fixed).
Lines of sight cross no third spin: a spin's press area hides everything behind it.

A layout is a dict:
    number, title, background ("bg_meadow" ...), cols, rows,
    spins:  [{cell: (c, r), piece: "cup"|"straight"|"bend"|"tee"|"cross", turn: k,
              angle: degrees, item: name or None, color}]
    board:  [{at: ("gap", (c, r), (c2, r2)) | ("edge", (c, r), side) | ("cell", (c, r)),
              item: name}]
    items:  {name: {kind, fly, chain}}        kinds: hero pet coin gem star key flag door
                                              home spikes bomb monster, and crate
                                              or rock: scenery that hides lines
    hero:   [target names in priority order]
    pets:   {pet name: [target names]}
    drives: [(spin index, spin index)]        turning the first turns the second alike
    hint:   [(spin index, angle)]             the hint steps; tutorial: True for a hand
    par:    the fewest turns that win, for the stars; the checker fails a level whose par
            is not its fewest
    looks:  {ready, walk, extra_win, extra_lose, multi_lose}   the hero's poses and actions
    deco_shift: (dx, dy)                      moves the cloud, rainbow and rain from their
                                              spot (else moved only to keep clear of spins)
Sides count a quarter turn each from the right: 0 right, 1 up, 2 left, 3 down. A piece's
`turn` turns its open sides before the spin's starting `angle` turns the whole spin.

World units: 100 pixels; the screen is 7.2 x 12.8 units, origin at its centre. The bar at
the top ends near y = 5.1 and the one at the bottom near y = -3.1.
"""
import json
import math

SPR = "sprites/game/"
SND = "sounds/game/"

OPEN = {"cup": (0,), "straight": (0, 2), "bend": (0, 1), "tee": (0, 1, 2), "cross": (0, 1, 2, 3)}
SIDE = [(1, 0), (0, 1), (-1, 0), (0, -1)]

# Spin sprites: the rim's radius is 0.455 of the sprite's width.
SPIN_WIDTH = {"s": 2.56, "m": 3.2, "l": 4.0}
WALL_BAR = (1.6, 0.4)
# Each spin's frame: a plus-shaped room. Four corner brackets line four channels, one to
# each side; a wall closes the channel of every closed side. Through a channel a line from
# the centre leaves within 18 degrees of its axis, so nothing off the grid's rows and columns
# is ever in view.
ARM_IN = 0.36   # the channels' half width, to the arms' middle
ARM_OUT = 0.92  # how far the arms reach
ARM_T = 0.12    # thickness of arms and walls
PLUG_AT = 0.64  # where the block that closes a channel sits
BLOCK = 0.96

# Kinds of item: idle sprite, scale, collider radius, target type, reached-pose sprite.
KINDS = {
    "coin": ("coin", 0.44, 0.21, "Collect", None),
    "gem": ("gem", 0.44, 0.21, "Collect", None),
    "star": ("star", 0.44, 0.21, "Collect", None),
    "key": ("key", 0.44, 0.21, "Collect", None),
    "flag": ("goal_flag", 0.42, 0.24, "Win", None),
    "door": ("goal_door_closed", 0.42, 0.24, "Win", "goal_door_open"),
    "home": ("goal_home", 0.44, 0.24, "Win", "goal_home_lit"),
    "spikes": ("hazard_spikes", 0.46, 0.24, "Lose", "hazard_spikes"),
    "bomb": ("hazard_bomb", 0.42, 0.24, "Lose", "hazard_bomb_boom"),
    "monster": ("hazard_monster", 0.44, 0.24, "Lose", "hazard_monster_chomp"),
}
# Sky decorations: picture sizes in world units, and where they may go. The title pill takes
# the top of the screen between +-PILL[0] from PILL[1] up.
DECO_SIZE = {"deco_cloud": (2.4, 1.28), "deco_rainbow": (3.2, 1.76),
             "deco_cloud_rain": (2.4, 2.0), "deco_bunting": (3.2, 0.96)}
DECO_MARGIN = 0.06
SKY_TOP = 5.9
PILL = (1.7, 5.15)
HERO = {"scale": 0.44, "radius": 0.24, "feet": 0.34}
PET = {"scale": 0.44, "radius": 0.22, "feet": 0.26}
COLORS = ["blue", "mint", "pink", "purple"]
WIN_SOUNDS = ["sounds/game/level_win_1", "sounds/game/level_win_2", "sounds/game/level_win_3"]
LOSE_SOUNDS = ["sounds/game/level_lose_1", "sounds/game/level_lose_3", "sounds/game/level_lose_1"]


def rnd(v):
    return round(v + 0.0, 4)


def rot(x, y, degrees):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    if abs(c) < 1e-12:
        c = 0.0
    if abs(s) < 1e-12:
        s = 0.0
    return (x * c - y * s, x * s + y * c)


def sprite(name, order, color=None, flip=False):
    c = {"kind": "SpriteRenderer", "sprite": SPR + name, "sortingOrder": order}
    if color:
        c["color"] = color
    if flip:
        c["flipX"] = True
    return c


def node(name, position=None, rotation=None, scale=None, active=True, components=None,
         children=None):
    n = {"name": name}
    if not active:
        n["active"] = False
    if position is not None:
        n["position"] = [rnd(v) for v in position]
    if rotation:
        n["rotation"] = rnd(rotation)
    if scale is not None:
        n["scale"] = rnd(scale) if isinstance(scale, (int, float)) else [rnd(v) for v in scale]
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def geometry(layout):
    """Grid spacing and spin radius of a layout."""
    if "radius" in layout:
        return layout.get("step", 2.5 * layout["radius"]), layout["radius"]
    if layout["cols"] >= 3:
        return 2.45, 0.98
    if layout["rows"] <= 2:
        return 2.9, 1.2
    return 2.75, 1.1


def cell_centre(layout, cell):
    cols, rows = layout["cols"], layout["rows"]
    step, _ = geometry(layout)
    c, r = cell
    x = (c - (cols - 1) / 2.0) * step
    # Three rows fill the space between the bars; fewer sit a little lower, nearer the thumb.
    y = layout.get("middle", 0.9 if rows >= 3 else 0.55) + (r - (rows - 1) / 2.0) * step
    return (x, y)


def board_point(layout, at):
    step, radius = geometry(layout)
    if at[0] == "gap":
        a, b = cell_centre(layout, at[1]), cell_centre(layout, at[2])
        return ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
    if at[0] == "cell":
        return cell_centre(layout, at[1])
    if at[0] == "edge":
        x, y = cell_centre(layout, at[1])
        dx, dy = SIDE[at[2]]
        d = radius + 0.62
        return (x + dx * d, y + dy * d)
    return at[1]


class Builder:
    """Turns one layout into the template's node tree."""

    def __init__(self, layout):
        self.L = layout
        self.step, self.radius = geometry(layout)
        self.items = layout.get("items", {})
        self.paths = {}
        self.spins = layout["spins"]
        for k, s in enumerate(self.spins):
            s["name"] = "Spin%d" % (k + 1)
            if s.get("item"):
                self.paths[s["item"]] = "%s/Items/%s" % (s["name"], s["item"])
        for b in layout.get("board", []):
            self.paths[b["item"]] = "Board/" + b["item"]

    def kind(self, name):
        return self.items.get(name, {}).get("kind") or name.rstrip("0123456789").lower()

    # --- the level

    def build(self):
        n = self.L["number"]
        board = [self.item(b["item"], board_point(self.L, b["at"]), 0, "Board")
                 for b in self.L.get("board", [])]
        background = self.L.get("background", "bg_meadow")
        # The result popups zoom in on the level, and wide windows show past the picture's
        # sides: a copy stretched sideways continues its sky there (to about 2.2 : 1).
        children = [node("Background", components=[sprite(background, -100)],
                         children=[node("Wide", scale=[4, 1, 1],
                                        components=[sprite(background, -101)])]),
                    self.deco(),
                    node("Board", children=board)]
        children += [self.spin(k, s) for k, s in enumerate(self.spins)]
        children.append(self.hint())
        children.append(node("Sound", components=[
            {"kind": "AudioSource"},
            {"kind": "LevelSound", "winSound": WIN_SOUNDS[n % 3],
             "loseSound": LOSE_SOUNDS[n % 3]}]))
        level = {"kind": "Level", "decoBefore": "Deco/Before", "decoWin": "Deco/Win",
                 "decoLose": "Deco/Lose"}
        if "par" in self.L:
            level["par"] = self.L["par"]
        return {"name": "Level_%d" % n, "components": [level], "children": children}

    def deco(self):
        # Up in the sky, out of the puzzle's way: a cloud that gives way to a rainbow or rain,
        # and bunting on the other side when the level is won. Each side is moved as one, as
        # little as it takes to keep clear of every spin: a picture touching a disc reads as
        # lying on it, whichever is drawn first.
        y = 4.55
        left = [("Before", "deco_cloud", (-2.35, y), 0.5, -50),
                ("Rainbow", "deco_rainbow", (-2.3, y), 0.42, -50),
                ("Rain", "deco_cloud_rain", (-2.35, y - 0.1), 0.5, -50)]
        right = [("Bunting", "deco_bunting", (2.35, y + 0.1), 0.42, -49)]
        # A layout may set the shift itself (the checker's own test puts a cloud on a spin).
        dl = self.L.get("deco_shift") or self.clear_of_spins(left)
        dr = self.clear_of_spins(right, mirror=True)

        def art(entry, shift, active=True, children=None):
            name, pic, (x, at_y), scale, order = entry
            return node(name, position=(x + shift[0], at_y + shift[1]), scale=scale,
                        active=active, components=[sprite(pic, order)], children=children)

        before = art(left[0], dl)
        win = node("Win", active=False, children=[art(left[1], dl), art(right[0], dr)])
        lose = node("Lose", active=False, children=[art(left[2], dl)])
        return node("Deco", children=[before, win, lose])

    def clear_of_spins(self, group, mirror=False):
        """The smallest shift of the group's pictures that keeps every one clear of every
        spin's disc, on the screen and off the title pill; (0, 0) when they already are."""
        boxes = []
        for _, pic, (x, y), scale, _ in group:
            w, h = DECO_SIZE[pic]
            boxes.append((x - w * scale / 2, y - h * scale / 2, x + w * scale / 2, y + h * scale / 2))
        discs = [cell_centre(self.L, s["cell"]) for s in self.spins]

        def fits(dx, dy):
            for x0, y0, x1, y1 in boxes:
                x0, y0, x1, y1 = x0 + dx, y0 + dy, x1 + dx, y1 + dy
                if x0 < -3.55 or x1 > 3.55 or y1 > SKY_TOP:
                    return False
                if y1 > PILL[1] and x1 > -PILL[0] and x0 < PILL[0]:
                    return False
                for cx, cy in discs:
                    nx, ny = min(max(cx, x0), x1) - cx, min(max(cy, y0), y1) - cy
                    if math.hypot(nx, ny) < self.radius + DECO_MARGIN:
                        return False
            return True

        steps = [(i * 0.05, j * 0.05) for i in range(-24, 25) for j in range(0, 25)]
        # Nearest first; upwards before sideways, outwards before inwards.
        steps.sort(key=lambda d: (rnd(d[0] ** 2 + d[1] ** 2), -d[1], d[0] if not mirror else -d[0]))
        for dx, dy in steps:
            dx = -dx if mirror else dx
            if fits(dx, dy):
                return (dx, dy)
        raise ValueError("level %d: no room in the sky for %s"
                         % (self.L["number"], ", ".join(g[0] for g in group)))

    # --- spins

    def spin(self, k, s):
        name = s["name"]
        x, y = cell_centre(self.L, s["cell"])
        color = s.get("color", COLORS[k % len(COLORS)])
        size = "s" if self.radius < 1.3 else "m"
        disc = "spin_%s_%s" % (size, color)
        scale = self.radius / (0.455 * SPIN_WIDTH[size])
        opened = {(o + s.get("turn", 0)) % 4 for o in OPEN[s.get("piece", "cup")]}
        walls = []
        for side in range(4):
            if side in opened:
                continue
            dx, dy = SIDE[side]
            # A stone block plugs the channel of a closed side.
            walls.append(self.plug("Wall%d" % (len(walls) + 1), (dx * PLUG_AT, dy * PLUG_AT)))
        arms = []
        mid = (ARM_IN + ARM_OUT) / 2
        length = ARM_OUT - ARM_IN + ARM_T
        for qx, qy in [(1, 1), (-1, 1), (-1, -1), (1, -1)]:
            arms.append(self.wall("Arm%d" % (len(arms) + 1), (qx * ARM_IN, qy * mid), 90, length))
            arms.append(self.wall("Arm%d" % (len(arms) + 1), (qx * mid, qy * ARM_IN), 0, length))
        parts = walls + arms
        spin_col = name + "/" + (walls[0]["name"] if walls else "Arm1")
        rotate = {"kind": "RotateObject", "col": name, "spinCol": spin_col,
                  "highlightMode": s.get("highlight", "Border"), "spinSprite": name + "/Disc",
                  "spriteSpinDefault": SPR + disc, "spriteSpinHighlight": SPR + disc + "_held"}
        for a, b in self.L.get("drives", []):
            if a == k:
                rotate["isDependent"] = True
                rotate["neighbor"] = self.spins[b]["name"]
        angle = s.get("angle", 0)
        holder = [self.pad(name, angle)]
        if s.get("item"):
            holder.append(self.item(s["item"], (0, 0), -angle, name + "/Items"))
        return node(name, position=(x, y), rotation=angle,
                    components=[{"kind": "CircleCollider2D", "radius": self.radius}, rotate],
                    children=[node("Disc", scale=scale, components=[sprite(disc, 0)])] + parts +
                    [node("Items", children=holder)])

    def plug(self, name, at):
        width = 2 * ARM_IN - ARM_T
        return node(name, position=(at[0], at[1], 0.1),
                    components=[{"kind": "BoxCollider2D", "size": [width, width]}],
                    children=[node("Art", scale=width / BLOCK, components=[sprite("wall_block", 3)])])

    def wall(self, name, at, angle, length):
        # Slightly behind the spin (a higher z), so a press on a wall still takes the spin.
        return node(name, position=(at[0], at[1], 0.1), rotation=angle,
                    components=[{"kind": "BoxCollider2D", "size": [rnd(length), ARM_T]}],
                    children=[node("Art", scale=(length / WALL_BAR[0], 1.5 * ARM_T / WALL_BAR[1]),
                                   components=[sprite("wall_bar", 2)])])

    def pad(self, spin, angle):
        # A plain item at the spin's centre: the spin always carries something, so its hint
        # steps judge its angle even once the hero has left it.
        return node("Pad", rotation=-angle,
                    components=[{"kind": "ItemObject"}],
                    children=[node("Art", position=(0, -0.3), scale=0.55,
                                   components=[sprite("base_pad", 1)])])

    # --- items

    def item(self, name, at, upright, holder):
        kind = self.kind(name)
        path = holder + "/" + name
        if kind in ("hero", "pet"):
            return self.mover(name, kind, at, upright, path)
        if kind in ("crate", "rock"):
            # Scenery that hides what is behind it.
            art = "wall_crate" if kind == "crate" else "wall_rock"
            return node(name, position=at, rotation=upright,
                        components=[{"kind": "CircleCollider2D", "radius": 0.3},
                                    {"kind": "ItemObject"}],
                        children=[node("Art", scale=0.62, components=[sprite(art, 4)])])
        look, scale, radius, type_, reached = KINDS[kind]
        info = self.items.get(name, {})
        poses = [node("Idle", scale=scale, components=[sprite(look, 5)])]
        fields = {"itemBefore": path + "/Idle"}
        if reached:
            pose = "Win" if type_ == "Win" else "Lose"
            # Spikes have no picture of their own for a catch: they flush red.
            tint = "#FF7A7A" if reached == look else None
            poses.append(node(pose, active=False, scale=scale,
                              components=[sprite(reached, 5, color=tint)]))
            fields["itemPose" + pose] = path + "/" + pose
            fields["delayShow" + pose] = 0.15
        comp = {"kind": "StaticItem", "type": type_, "targetPoint": path + "/Point"}
        if info.get("fly"):
            comp["forceMoveToMainCharacter"] = True
        if info.get("chain"):
            comp["continueCheckTarget"] = True
        comp.update(fields)
        poses.append(node("Point"))
        return node(name, position=at, rotation=upright,
                    components=[{"kind": "CircleCollider2D", "radius": radius}, comp],
                    children=poses)

    def mover(self, name, kind, at, upright, path):
        look = HERO if kind == "hero" else PET
        base = "hero" if kind == "hero" else "follower"
        s = look["scale"]
        extras = self.L.get("looks", {}) if kind == "hero" else {}
        lift = (0, look["feet"] * 0.35)  # the frame sits a little above the pad
        idle = [sprite(base + "_idle", 6)]
        poses = []
        fresh = []
        if extras.get("walk"):
            # A skeleton that walks while the hero moves. Each collect puts a fresh one in its
            # place (a pose earned per collect), standing idle again for the next walk.
            def walker():
                return [{"kind": "SkeletonAnimation", "skeletonData": "anim/hero",
                         "animationName": "idle", "loop": True, "sortingOrder": 6},
                        {"kind": "AnimMove", "animMoveStr": "walk"}]
            idle = walker()
            collects = [t for t in self.L["hero"] if KINDS[self.kind(t)][3] == "Collect"]
            for k in range(len(collects)):
                fresh.append(node("Walker%d" % (k + 1), active=False, position=lift, scale=s,
                                  components=walker()))
        if extras.get("ready"):
            idle.append({"kind": "BeforeMove", "poseMove": path + "/Ready"})
            poses.append(node("Ready", active=False, position=lift, scale=s,
                              components=[sprite(base + "_walk_1", 6)]))
        poses.insert(0, node("Idle", position=lift, scale=s, components=idle))
        poses += fresh
        poses.append(node("Win", active=False, position=lift, scale=s,
                          components=[sprite(base + "_win", 6)]))
        poses.append(node("Lose", active=False, position=lift, scale=s,
                          components=[sprite(base + "_lose", 6)]))
        fields = {"itemBefore": path + "/Idle", "itemPoseWin": path + "/Win",
                  "itemPoseLose": path + "/Lose"}
        if fresh:
            fields["listPoseEarnItem"] = [path + "/" + f["name"] for f in fresh]
        if kind == "pet":
            fields["delayShowWin"] = 0.2
            fields["delayShowLose"] = 0.2
        if extras.get("multi_lose"):
            # A lose pose of its own for each hazard: sooty by a bomb, pale by a monster.
            tints = {"bomb": "#8C8C99", "monster": "#B8C8FF", "spikes": "#FFB0B0"}
            multi = [(t, tints[self.kind(t)]) for t in self.L["hero"]
                     if KINDS[self.kind(t)][3] == "Lose"]
            entries = []
            for k, (hazard, tint) in enumerate(multi):
                poses.append(node("Lose%d" % (k + 1), active=False, position=lift, scale=s,
                                  components=[sprite(base + "_lose", 6, color=tint)]))
                entries.append({"poseLose": path + "/Lose%d" % (k + 1),
                                "targetLose": self.paths[hazard],
                                "soundLose": "sounds/game/level_lose_2"})
            fields["isMultiPoseLose"] = True
            fields["multiPoseLose"] = entries
        for action, key, sound, shows in (
                ("BeforeWin", "extra_win", "sounds/game/hint",
                 [("deco_sun", (0.0, 0.75), 0.22), ("star", (-0.45, 0.45), 0.3),
                  ("star", (0.45, 0.45), 0.3)]),
                ("BeforeLose", "extra_lose", "sounds/game/level_lose_2",
                 [("deco_cloud_rain", (0.0, 0.8), 0.22)])):
            if not extras.get(key):
                continue
            poses.append(node(action, components=[
                {"kind": "ExtraAction", "type": action, "actionDuration": extras[key],
                 "actionSound": sound, "listObjectHide": []}],
                children=[node("Show%d" % (k + 1), position=off, scale=sc,
                               components=[sprite(pic, 7)])
                          for k, (pic, off, sc) in enumerate(shows)]))
        targets = self.L["hero"] if kind == "hero" else self.L.get("pets", {}).get(name, [])
        comp = {"kind": "DynamicItem", "isMainCharacter": kind == "hero",
                "listTarget": [self.paths[t] for t in targets]}
        comp.update(fields)
        return node(name, position=at, rotation=upright,
                    components=[{"kind": "CircleCollider2D", "radius": look["radius"]}, comp],
                    children=poses)

    # --- hint

    def hint(self):
        steps = []
        tutorial = self.L.get("tutorial", False)
        angles = [s.get("angle", 0) for s in self.spins]
        for k, (index, angle) in enumerate(self.L.get("hint", [])):
            spin = self.spins[index]
            name = "Step%d" % (k + 1)
            path = "Hint/" + name
            x, y = cell_centre(self.L, spin["cell"])
            comp = {"kind": "HintStep", "idSpin": 0, "spin": spin["name"], "correctAngle": angle,
                    "circle": path + "/Arrow", "circleQuarter": SPR + "hint_arc_quarter_cw",
                    "circleHalf": SPR + "hint_arc_half_cw", "isTutorial": tutorial}
            kids = [node("Arrow", active=False, position=(x, y), scale=0.6 * self.radius,
                         components=[sprite("hint_arc_quarter_cw", 10)])]
            if tutorial:
                comp["handMove"] = path + "/Hand"
                comp["handSprite"] = path + "/Hand"
                kids.append(self.hand(path, (x, y), angles[index], angle))
            angles[index] = angle
            for a, b in self.L.get("drives", []):
                if a == index:
                    angles[b] = angle
            steps.append(node(name, components=[comp], children=kids))
        return node("Hint", components=[{"kind": "Hint",
                                         "listHintStep": ["Hint/" + n["name"] for n in steps]}],
                    children=steps)

    def hand(self, path, centre, start, angle):
        # The fingertip starts on the disc and sweeps the way the spin must turn.
        turn = ((angle - start + 180) % 360) - 180
        if turn == -180 or angle == -180 and start == 0:
            turn = 180
        sweep = (80 if abs(turn) < 135 else 150) * (1 if turn > 0 else -1)
        reach = self.radius * 0.78
        a0 = -50 if turn > 0 else -130
        sx, sy = rot(reach, 0, a0)
        points = []
        for k in (1, 2, 3, 4):
            px, py = rot(reach, 0, a0 + sweep * k / 4)
            points.append([rnd(px - sx), rnd(py - sy), 0])
        return node("Hand", active=False, position=(centre[0] + sx, centre[1] + sy),
                    components=[sprite("hint_hand", 11),
                                {"kind": "PathAnimation", "listWaypoint": points,
                                 "isRelative": True, "duration": 1.2, "autoPlay": False,
                                 "onComplete": [{"target": path, "kind": "HintStep",
                                                 "op": "CompletePath"}]}])


def check_on_screen(layout):
    """Every spin and board item where the player can see it, clear of both bars."""
    _, radius = geometry(layout)
    for b in layout.get("board", []):
        x, y = board_point(layout, b["at"])
        if abs(x) > 3.3 or not -2.85 <= y <= 4.4:
            raise ValueError("level %d: %s at (%.2f, %.2f) is off the screen"
                             % (layout["number"], b["item"], x, y))
    for s in layout["spins"]:
        x, y = cell_centre(layout, s["cell"])
        if abs(x) + radius > 3.55 or y - radius < -3.0 or y + radius > 4.9:
            raise ValueError("level %d: the spin at %s is off the screen"
                             % (layout["number"], s["cell"]))


def write(layout, path):
    check_on_screen(layout)
    tpl = Builder(layout).build()
    with open(path, "w") as f:
        f.write("// Level %d: %s. Built by tools/level_checker/build_levels.py; edit the layout "
                "there.\n" % (layout["number"], layout.get("title", "")))
        json.dump(tpl, f, indent=1)
        f.write("\n")


def hint_from_solution(layout, turns):
    """Hint steps (spin index, angle) that replay a solution given as (spin name, degrees)."""
    angles = [s.get("angle", 0) for s in layout["spins"]]
    steps = []
    for name, degrees in turns:
        k = int(name[4:]) - 1
        a = ((angles[k] + degrees + 180) % 360) - 180
        a = -180 if a in (180, -180) else a
        angles[k] = 180 if a == -180 else a
        for d, b in layout.get("drives", []):
            if d == k:
                angles[b] = angles[k]
        steps.append((k, a))
    return steps

"""Builds level templates (data/levels/Level_N.json) from short layout descriptions.

A layout names its spins (centre, radius, colour, starting angle, walls), its items (on a
spin, in spin coordinates at angle 0, or on the board, in world coordinates) and the hint
steps. The kit lays out the node tree the game expects: spin -> holder -> item, pose nodes
under each item, the hint arrows and hands, the decorations and the level's sounds.

World units: 100 pixels; the screen is 7.2 x 12.8 units with the origin at its centre. The
bar at the top ends near y = 5.1 and the one at the bottom near y = -3.1.
"""
import json
import math

SPR = "sprites/game/"
SND = "sounds/game/"

# Sprite sizes in world units (100 px a unit).
SPIN_SIZE = {"s": 2.56, "m": 3.2, "l": 4.0}
WALL_BAR = (1.6, 0.4)

# What each kind of item looks like: idle sprite, its scale, and the collider radius.
LOOK = {
    "coin": ("coin", 0.55, 0.26),
    "gem": ("gem", 0.55, 0.26),
    "key": ("key", 0.55, 0.26),
    "star": ("star", 0.55, 0.26),
    "flag": ("goal_flag", 0.55, 0.32),
    "door": ("goal_door_closed", 0.55, 0.32),
    "home": ("goal_home", 0.55, 0.34),
    "spikes": ("hazard_spikes", 0.55, 0.3),
    "bomb": ("hazard_bomb", 0.5, 0.3),
    "monster": ("hazard_monster", 0.5, 0.3),
    "rock": ("wall_rock", 0.45, 0.22),
    "crate": ("wall_crate", 0.5, 0.22),
}
# What a goal or hazard turns into when it is reached.
AFTER = {
    "flag": None,
    "door": "goal_door_open",
    "home": "goal_home_lit",
    "bomb": "hazard_bomb_boom",
    "monster": "hazard_monster_chomp",
    "spikes": None,
}
HERO_SCALE = 0.6
HERO_RADIUS = 0.3
PET_SCALE = 0.5
PET_RADIUS = 0.26


def rnd(v):
    return round(v, 4)


def rot(x, y, degrees):
    a = math.radians(degrees)
    return (x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a))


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
        n["scale"] = scale if isinstance(scale, (int, float)) else [rnd(v) for v in scale]
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


class Spin:
    def __init__(self, level, index, x, y, radius, color, size, angle, highlight):
        self.level = level
        self.name = "Spin%d" % index
        self.x, self.y, self.radius = x, y, radius
        self.color, self.size = color, size
        self.angle = angle
        self.highlight = highlight
        self.walls = []
        self.items = []
        self.drives = None

    @property
    def path(self):
        return self.name

    def wall(self, x1, y1, x2, y2, thick=0.22):
        """A straight wall from (x1, y1) to (x2, y2) in spin coordinates."""
        self.walls.append((x1, y1, x2, y2, thick))
        return self

    def cup(self, opening, inner=0.55, thick=0.2, wide=None):
        """Three walls around the centre, open towards `opening` (degrees: 0 right, 90 up)."""
        half = inner if wide is None else wide
        for side in (90, 180, 270):
            a = opening + side
            cx, cy = rot(inner, 0, a)
            tx, ty = rot(0, half, a)
            self.wall(cx - tx, cy - ty, cx + tx, cy + ty, thick)
        return self

    def drive(self, other):
        """Turning this spin turns `other` to the same angle."""
        self.drives = other
        return self

    def world(self, x, y):
        """Where spin point (x, y) is at the spin's starting angle."""
        dx, dy = rot(x, y, self.angle)
        return (self.x + dx, self.y + dy)


class Item:
    def __init__(self, level, kind, name, spin, x, y):
        self.level = level
        self.kind = kind
        self.name = name
        self.spin = spin
        self.x, self.y = x, y
        self.fly = False
        self.chain = False
        self.point = (0.0, 0.0)
        self.delay_win = 0.0
        self.delay_lose = 0.0
        self.before2 = None

    @property
    def holder(self):
        return (self.spin.name + "/Items") if self.spin else "Board"

    @property
    def path(self):
        return self.holder + "/" + self.name

    def world(self):
        return self.spin.world(self.x, self.y) if self.spin else (self.x, self.y)


class Mover(Item):
    def __init__(self, level, kind, name, spin, x, y, is_main):
        super().__init__(level, kind, name, spin, x, y)
        self.is_main = is_main
        self.targets = []
        self.ready_pose = False
        self.walk = False
        self.extra_win = None
        self.extra_lose = None
        self.multi_lose = {}
        self.earn = []
        self.sound_collect = None
        self.face_left = False

    def look(self, *targets):
        """Candidate targets in priority order."""
        self.targets = list(targets)
        return self


class Level:
    def __init__(self, number, title, background="bg_meadow", note=""):
        self.number = number
        self.title = title
        self.note = note
        self.background = background
        self.spins = []
        self.items = []
        self.board_walls = []
        self.steps = []
        self.names = {}
        self.deco = "gate"
        self.win_sound = "sounds/win_1"
        self.lose_sound = "sounds/lose_1"

    # --- building

    def spin(self, x, y, radius, color="blue", angle=0, size=None, highlight="Border"):
        if size is None:
            size = "l" if radius >= 1.7 else "m" if radius >= 1.35 else "s"
        s = Spin(self, len(self.spins) + 1, x, y, radius, color, size, angle, highlight)
        self.spins.append(s)
        return s

    def _name(self, base):
        n = self.names.get(base, 0) + 1
        self.names[base] = n
        return base if n == 1 and base in ("Hero", "Goal", "Pet") else "%s%d" % (base, n)

    def hero(self, x=0.0, y=0.0, spin=None):
        h = Mover(self, "hero", self._name("Hero"), spin, x, y, True)
        self.items.append(h)
        return h

    def pet(self, x=0.0, y=0.0, spin=None):
        p = Mover(self, "pet", self._name("Pet"), spin, x, y, False)
        self.items.append(p)
        return p

    def target(self, kind, x, y, spin=None, name=None):
        base = name or kind.capitalize()
        t = Item(self, kind, self._name(base), spin, x, y)
        self.items.append(t)
        return t

    def coin(self, x, y, spin=None, kind="coin"):
        return self.target(kind, x, y, spin)

    def goal(self, x, y, spin=None, kind="flag"):
        g = self.target(kind, x, y, spin, name="Goal")
        g.point = (0.0, -0.25)
        return g

    def hazard(self, x, y, spin=None, kind="spikes"):
        return self.target(kind, x, y, spin)

    def rock(self, x, y, spin=None, kind="rock"):
        """A scenery item: it hides lines, and counts as carried for the hint's arrows."""
        return self.target(kind, x, y, spin, name=kind.capitalize())

    def block(self, x1, y1, x2, y2, thick=0.24):
        """A fixed wall on the board."""
        self.board_walls.append((x1, y1, x2, y2, thick))

    def hint(self, *steps, tutorial=False):
        """Steps as (spin, angle): the spin to turn and the angle it must reach."""
        for spin, angle in steps:
            self.steps.append((spin, angle, tutorial))

    # --- output

    def build(self):
        children = [
            node("Background", components=[sprite(self.background, -100)]),
            self._deco(),
            node("Board", children=[self._item(i) for i in self.items if i.spin is None] +
                 [self._wall("Block%d" % (k + 1), w, 3) for k, w in enumerate(self.board_walls)]),
        ]
        for s in self.spins:
            children.append(self._spin(s))
        children.append(self._hint())
        children.append(node("Sound", components=[
            {"kind": "AudioSource"},
            {"kind": "LevelSound", "winSound": self.win_sound, "loseSound": self.lose_sound}]))
        return {
            "name": "Level_%d" % self.number,
            "components": [{"kind": "Level", "decoBefore": "Deco/Before", "decoWin": "Deco/Win",
                            "decoLose": "Deco/Lose"}],
            "children": children,
        }

    def write(self, path):
        with open(path, "w") as f:
            f.write("// Level %d: %s. Built by tools/level_checker/build_levels.py.\n"
                    % (self.number, self.title))
            if self.note:
                for line in self.note.strip().splitlines():
                    f.write("// " + line.strip() + "\n")
            json.dump(self.build(), f, indent=1)
            f.write("\n")

    def _deco(self):
        before = node("Before", position=(0, 4.55), scale=0.9,
                      components=[sprite("deco_gate_closed", -50)])
        win = node("Win", active=False, position=(0, 4.55), children=[
            node("Gate", scale=0.9, components=[sprite("deco_gate_open", -50)]),
            node("Bunting", position=(0, 0.5), components=[sprite("deco_bunting", -49)]),
            node("Confetti", position=(0, -1.2), components=[sprite("deco_confetti", -48)])])
        lose = node("Lose", active=False, position=(0, 4.55), children=[
            node("Gate", scale=0.9, components=[sprite("deco_gate_closed", -50)]),
            node("Cloud", position=(0, 0.4), components=[sprite("deco_cloud_rain", -49)])])
        return node("Deco", children=[before, win, lose])

    def _wall(self, name, w, order):
        x1, y1, x2, y2, thick = w
        length = math.hypot(x2 - x1, y2 - y1)
        angle = math.degrees(math.atan2(y2 - y1, x2 - x1))
        # Slightly behind the spin (higher z), so a press on a wall still takes the spin.
        return node(name, position=((x1 + x2) / 2, (y1 + y2) / 2, 0.1), rotation=angle,
                    components=[{"kind": "BoxCollider2D", "size": [rnd(length), thick]}],
                    children=[node("Art", scale=(length / WALL_BAR[0], thick / WALL_BAR[1]),
                                   components=[sprite("wall_bar", order)])])

    def _spin(self, s):
        disc = "spin_%s_%s" % (s.size, s.color)
        held = disc + "_held"
        scale = 2 * s.radius / SPIN_SIZE[s.size]
        walls = [self._wall("Wall%d" % (k + 1), w, 2) for k, w in enumerate(s.walls)]
        rotate = {"kind": "RotateObject", "col": s.path,
                  "spinCol": (s.path + "/Wall1") if s.walls else None,
                  "highlightMode": s.highlight, "spinSprite": s.path + "/Disc",
                  "spriteSpinDefault": SPR + disc, "spriteSpinHighlight": SPR + held}
        if s.drives:
            rotate["isDependent"] = True
            rotate["neighbor"] = s.drives.path
        items = [self._item(i) for i in self.items if i.spin is s]
        return node(s.name, position=(s.x, s.y), rotation=s.angle,
                    components=[{"kind": "CircleCollider2D", "radius": s.radius}, rotate],
                    children=[node("Disc", scale=scale, components=[sprite(disc, 0)])] + walls +
                    [node("Items", children=items)])

    def _item(self, i):
        upright = -i.spin.angle if i.spin else 0
        if isinstance(i, Mover):
            return self._mover(i, upright)
        look, scale, radius = LOOK[i.kind]
        poses = [node("Idle", scale=scale, components=[sprite(look, 5)])]
        fields = {"itemBefore": i.path + "/Idle"}
        is_target = i.kind not in ("rock", "crate")
        after = AFTER.get(i.kind)
        if after:
            name = "Win" if i.kind in ("door", "home") else "Lose"
            poses.append(node(name, active=False, scale=scale, components=[sprite(after, 5)]))
            fields["itemPose" + name] = i.path + "/" + name
        if i.before2:
            poses.append(node("Idle2", active=False, scale=scale, components=[sprite(i.before2, 5)]))
            fields["itemBefore2"] = i.path + "/Idle2"
        if i.delay_win:
            fields["delayShowWin"] = i.delay_win
        if i.delay_lose:
            fields["delayShowLose"] = i.delay_lose
        comps = [{"kind": "CircleCollider2D", "radius": radius}]
        if is_target:
            kind = {"flag": "Win", "door": "Win", "home": "Win", "spikes": "Lose", "bomb": "Lose",
                    "monster": "Lose"}.get(i.kind, "Collect")
            item = {"kind": "StaticItem", "type": kind, "targetPoint": i.path + "/Point"}
            if i.fly:
                item["forceMoveToMainCharacter"] = True
            if i.chain:
                item["continueCheckTarget"] = True
            item.update(fields)
            comps.append(item)
            poses.append(node("Point", position=i.point))
        else:
            comps.append(dict({"kind": "ItemObject"}, **fields))
        return node(i.name, position=(i.x, i.y), rotation=upright, components=comps,
                    children=poses)

    def _mover(self, m, upright):
        base = "hero" if m.kind == "hero" else "follower"
        scale = HERO_SCALE if m.kind == "hero" else PET_SCALE
        radius = HERO_RADIUS if m.kind == "hero" else PET_RADIUS
        p = m.path
        flip = m.face_left
        idle_comps = [sprite(base + "_idle", 6, flip=flip)]
        poses = []
        if m.ready_pose:
            idle_comps.append({"kind": "BeforeMove", "poseMove": p + "/Ready"})
            poses.append(node("Ready", active=False, scale=scale,
                              components=[sprite(base + "_walk_1", 6, flip=flip)]))
        poses.insert(0, node("Idle", scale=scale, components=idle_comps))
        poses.append(node("Win", active=False, scale=scale, components=[sprite(base + "_win", 6)]))
        poses.append(node("Lose", active=False, scale=scale,
                          components=[sprite(base + "_lose", 6)]))
        fields = {"itemBefore": p + "/Idle", "itemPoseWin": p + "/Win", "itemPoseLose": p + "/Lose"}
        if m.delay_win:
            fields["delayShowWin"] = m.delay_win
        if m.delay_lose:
            fields["delayShowLose"] = m.delay_lose
        for k, (pose_sprite, _) in enumerate(m.earn):
            poses.append(node("Earned%d" % (k + 1), active=False, scale=scale,
                              components=[sprite(pose_sprite, 6, flip=flip)]))
        if m.earn:
            fields["listPoseEarnItem"] = [p + "/Earned%d" % (k + 1) for k in range(len(m.earn))]
        if m.multi_lose:
            fields["isMultiPoseLose"] = True
            entries = []
            for k, (hazard, pose_sprite) in enumerate(m.multi_lose.items()):
                poses.append(node("Lose%d" % (k + 1), active=False, scale=scale,
                                  components=[sprite(pose_sprite, 6)]))
                entries.append({"poseLose": p + "/Lose%d" % (k + 1), "targetLose": hazard.path,
                                "soundLose": "sounds/lose_2"})
            fields["multiPoseLose"] = entries
        for kind, extra in (("BeforeWin", m.extra_win), ("BeforeLose", m.extra_lose)):
            if not extra:
                continue
            shows, seconds = extra
            poses.append(node(kind, components=[
                {"kind": "ExtraAction", "type": kind, "actionDuration": seconds,
                 "actionSound": "sounds/collect"}],
                children=[node("Show%d" % (k + 1), position=off, scale=0.5,
                               components=[sprite(s, 7)]) for k, (s, off) in enumerate(shows)]))
        comps = [{"kind": "CircleCollider2D", "radius": radius},
                 dict({"kind": "DynamicItem", "isMainCharacter": m.is_main,
                       "listTarget": [t.path for t in m.targets]}, **fields)]
        return node(m.name, position=(m.x, m.y), rotation=upright, components=comps,
                    children=poses)

    def _hint(self):
        steps = []
        for k, (spin, angle, tutorial) in enumerate(self.steps):
            name = "Step%d" % (k + 1)
            path = "Hint/" + name
            arc = 2 * spin.radius * 0.95 / 3.2
            comp = {"kind": "HintStep", "idSpin": 0, "spin": spin.path, "correctAngle": angle,
                    "circle": path + "/Arrow",
                    "circleQuarter": SPR + "hint_arc_quarter_cw",
                    "circleHalf": SPR + "hint_arc_half_cw", "isTutorial": tutorial}
            kids = [node("Arrow", active=False, position=(spin.x, spin.y), scale=arc,
                         components=[sprite("hint_arc_quarter_cw", 10)])]
            if tutorial:
                comp["handMove"] = path + "/Hand"
                comp["handSprite"] = path + "/Hand"
                kids.append(self._hand(path, spin, angle))
            steps.append(node(name, components=[comp], children=kids))
        return node("Hint", components=[{"kind": "Hint",
                                         "listHintStep": ["Hint/" + n["name"] for n in steps]}],
                    children=steps)

    def _hand(self, path, spin, angle):
        # The hand starts on the rim at the bottom right and sweeps the way the spin must go.
        start_angle = spin.angle
        turn = ((angle - start_angle + 180) % 360) - 180
        if turn == -180:
            turn = 180
        sweep = 90 if abs(turn) < 135 else 150
        sweep = sweep if turn > 0 else -sweep
        rim = spin.radius * 0.75
        a0 = -60 if turn > 0 else -120
        sx, sy = rot(rim, 0, a0)
        points = []
        for k in (1, 2, 3):
            px, py = rot(rim, 0, a0 + sweep * k / 3)
            points.append([rnd(px - sx), rnd(py - sy), 0])
        return node("Hand", active=False, position=(spin.x + sx, spin.y + sy),
                    components=[sprite("hint_hand", 11),
                                {"kind": "PathAnimation", "listWaypoint": points,
                                 "isRelative": True, "duration": 1.2, "autoPlay": False,
                                 "onComplete": [{"target": path, "kind": "HintStep",
                                                 "op": "CompletePath"}]}])

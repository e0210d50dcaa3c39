#!/usr/bin/env python3
# round-patterns: writes the rounds of the standard round set, the menu
# rounds and the round "Template" as object text files into data/Resources,
# from short grid patterns.
#
#   tools/round-patterns.py [--game GAMEFOLDER --objtool OBJTOOL]
#
# A pattern is a list of rows of 15 cells over the play area; each cell is
# "." (empty) or a letter of STYLES (a brick style sheet). Cell (column c,
# row r) is the 40 by 24 square whose top left corner is (18 + 40c, 40 + 24r),
# so a full row spans x 18 to 618 of the area 11 to 626, 7 pixels from the
# left wall and 8 from the right one. A brick's art is centred on its sprite,
# which sits at the brick's position plus (34, 23): a cell's brick gets the
# position that puts that centre on the centre of its square. Offsets given
# to extra bricks move them from there; absolute script positions are screen
# points. Bricks that need a name or plug-ins are given as extra entries.
#
# The files written here are the sources: they are edited by hand (or in
# the level editor) afterwards like any other data file, and this tool is
# only a quick way to start a round from a grid. With --game and --objtool
# every written file is passed through "objtool normalize --game", so the
# file holds the object writer's normal form (the game then never rewrites
# it); the game folder must already hold the style sheets, backgrounds and
# power-ups the rounds name. Without them the loose text is written.
import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.join(HERE, '..', 'data', 'Resources')

# ---- Style sheets by letter ----

STYLES = {
    'R': ('CBrickNormal', 'Red/Red'),
    'O': ('CBrickNormal', 'Red/Orange'),
    'Y': ('CBrickNormal', 'Yellow/Yellow'),
    'G': ('CBrickNormal', 'Yellow/Green'),
    'B': ('CBrickNormal', 'Chrome Blue/Blue'),
    'P': ('CBrickNormal', 'Chrome Blue/Purple'),
    'o': ('CBrickOptional', 'Red/Grey Optional'),
    's': ('CBrickOptional', 'Chrome Blue/Steel Optional'),
    'X': ('CBrickNearlyIndestructible', 'Red/Indestructible'),
    '3': ('CBrickNHitSide', 'Yellow/Three Hit'),
    'A': ('CBrickNHitSide', 'Chrome Blue/Armoured Three Hit'),
    'D': ('CBrickBallDeflector', 'Yellow/Ball Deflector'),
    'c': ('CBrickCoin', 'Yellow/Coin'),
    'E': ('CBrickExploder', 'Red/Exploder'),
    'C': ('CBrickConcussion', 'Red/Concussion'),
    'T': ('CBrickOnOff', 'Red/Detonator'),
    'H': ('CBrickChangeArea', 'Red/Change Area'),
    'F': ('CBrickFactory', 'Red/Factory'),
    'S': ('CBrickFactoryShutdown', 'Red/Factory Shutdown'),
    'Z': ('CBrickShredder', 'Red/Shredder'),
    'b': ('CBrickBallFactory', 'Yellow/Ball Factory'),
    'f': ('CBrickFloatingBall', 'Yellow/Floating Ball'),
    't': ('CBrickTrappedBall', 'Yellow/Trapped Ball'),
    'g': ('CBrickStarfishGoal', 'Yellow/Starfish Goal'),
    'u': ('CBrickPowerup', 'Yellow/Power-Up'),
    'm': ('CBrickPositionMarker', 'Yellow/Position Marker'),
    'e': ('CBrickTeleporter', 'Yellow/Teleporter Entrance'),
    'x': ('CBrickTeleporter', 'Yellow/Teleporter Exit'),
    '^': ('CBrickNudge', 'Chrome Blue/Nudge Up'),
    'v': ('CBrickNudge', 'Chrome Blue/Nudge Down'),
    '<': ('CBrickNudge', 'Chrome Blue/Nudge Left'),
    '>': ('CBrickNudge', 'Chrome Blue/Nudge Right'),
    'M': ('CBrickMagnetic', 'Chrome Blue/Magnet'),
    'L': ('CBrickRail', 'Chrome Blue/Rail'),
    'W': ('CBrickSplitN', 'Chrome Blue/Splitter'),
    'w': ('CBrickSwitch', 'Chrome Blue/Switch'),
    'a': ('CBrickSpeedChange', 'Ball Accelerator'),
    'd': ('CBrickSpeedChange', 'Ball Decelerator'),
}

# Power-ups that may drop from bricks (the catalog's items, "!None" aside).
POWER_UPS = ['Acid Ball', 'Ball Catcher', 'Ball Splitter Gun', 'Big Gun', 'Bomb', 'Bomb Ball', 'Charger Ball',
             'Converter Ball', 'Expand Ship', 'Extra Ball', 'Fast Ball', 'Fire Ball', 'Guns', 'Laser Ball',
             'Laser Sight', 'Normal Ball', 'Normal Ship', 'Rail Ball', 'Safety Bumper', 'Shrink Ship', 'Slow Ball',
             'Small Ball', 'Split Ball', 'Starfish Ball', 'Stinger Missiles']

# ---- Text of objects ----


class Obj:
    """An object block: class name and (key, value) pairs; a value is text,
    an Obj (an owned object) or an Arr (an array)."""

    def __init__(self, cls, *props):
        self.cls = cls
        self.props = list(props)

    def lines(self, depth):
        tab = '\t' * depth
        out = [tab + '{']
        for key, value in self.props:
            out += entry(key, value, depth + 1)
        return out + [tab + '}']


class Arr:
    def __init__(self, element, items):
        self.element = element
        self.items = list(items)


def entry(key, value, depth):
    tab = '\t' * depth
    if isinstance(value, Obj):
        return [tab + key + '=' + value.cls] + value.lines(depth)
    if isinstance(value, Arr):
        out = [tab + key + '=Array', tab + '{']
        for item in value.items:
            out += entry(value.element, item, depth + 1)
        return out + [tab + '}']
    return [tab + key + '=' + str(value)]


def text(obj):
    return '\r\n'.join([obj.cls] + obj.lines(0)) + '\r\n'


# ---- Script helpers ----


def absolute(x, y):
    return Obj('CScriptPositionAbsolutePoint', ('Position', '%g,%g' % (x, y)))


def relative(x, y):
    return Obj('CScriptPositionPointRelativeToBrickStartingPosition', ('Position', '%g,%g' % (x, y)))


def named_position(name):
    return Obj('CScriptPositionNamedObject', ('Position', Obj('CScriptReferenceToTarget', ('Name', name))))


def target(name):
    return Obj('CScriptReferenceToTarget', ('Name', name))


def plug_ins(*children):
    return Obj('CBrickPlugInSimultaneous', ('Simultaneous PlugIns', Arr('Simultaneous PlugIn', children)))


def sequence(*steps, stop=False):
    props = [('Steps', Arr('Step', steps))]
    if stop:
        props.append(('When Done', 'Stop'))
    return Obj('CBrickPlugInSequence', *props)


def sound(name):
    return Obj('CActionPlaySound', ('Sound', name))


# The grid, and where a brick's sprite sits relative to its position.
GRID_LEFT, GRID_TOP, CELL_W, CELL_H = 18, 40, 40, 24
SPRITE_OFFSET = (34, 23)


def cell(c, r):
    """The brick position whose art is centred on the square of (c, r)."""
    return (GRID_LEFT + CELL_W * c + CELL_W // 2 - SPRITE_OFFSET[0],
            GRID_TOP + CELL_H * r + CELL_H // 2 - SPRITE_OFFSET[1])


# ---- Rounds ----


class Round:
    def __init__(self, file, name, background, pattern, notes=(), extra=(), automatic=(), disallowed=(),
                 only=None, no_breakers=False, extra_life=0):
        self.file = file
        self.name = name
        self.background = background
        self.pattern = pattern
        self.notes = notes
        self.extra = list(extra)
        self.automatic = automatic
        self.disallowed = list(disallowed)
        if only is not None:
            # Only these power-ups drop: every other one is disallowed.
            self.disallowed = [p for p in POWER_UPS if p not in only]
        self.no_breakers = no_breakers
        self.extra_life = extra_life

    def style_sheets(self):
        names = set()
        for row in self.pattern:
            names.update(STYLES[ch][1] for ch in row if ch != '.')

        def walk(obj):
            for key, value in obj.props:
                if key in ('Style Sheet', 'Generate Brick Style', 'Change To Brick Style') and value:
                    names.add(value)
                if isinstance(value, Obj):
                    walk(value)
                elif isinstance(value, Arr):
                    for item in value.items:
                        if isinstance(item, Obj):
                            walk(item)
        for extra in self.extra:
            walk(extra)
        return names

    def bricks(self):
        out = []
        for r, row in enumerate(self.pattern):
            assert len(row) <= 15, (self.file, row)
            for c, ch in enumerate(row):
                if ch == '.':
                    continue
                cls, sheet = STYLES[ch]
                x, y = cell(c, r)
                out.append(Obj(cls, ('Name', ''), ('Brick Position', '%g,%g' % (x, y)), ('Style Sheet', sheet)))
        return out + self.extra

    def object(self):
        props = [('Display Name', self.name), ('Author', 'Caskwel Tessaline')]
        for i, note in enumerate(self.notes):
            props.append(('Note %d' % (i + 1), note))
        if self.background:
            props.append(('Background Type', self.background))
        if self.automatic:
            props.append(('Automatic Power Ups', Arr('Automatic', self.automatic)))
        if self.no_breakers:
            props.append(('Disallow All Level Breakers', 1))
        if self.disallowed:
            props.append(('Disallowed Power-Ups', Arr('Disallowed', self.disallowed)))
        if self.extra_life:
            props.append(('Additional Chance Of Getting Conditional Extra Life', self.extra_life))
        props.append(('Bricks', Arr('Brick', self.bricks())))
        return Obj('CBrickLayout', *props)


def brick(letter, c, r, name='', plugs=None, dx=0, dy=0, extras=()):
    cls, sheet = STYLES[letter]
    x, y = cell(c, r)
    props = [('Name', name), ('Brick Position', '%g,%g' % (x + dx, y + dy)), ('Style Sheet', sheet)] + list(extras)
    if plugs is not None:
        props.append(('PlugIns', plugs))
    return Obj(cls, *props)


def path(name, c, r, points, curved=False):
    x, y = cell(c, r)
    props = [('Name', name), ('Brick Position', '%g,%g' % (x, y)), ('Style Sheet', 'Chrome Blue/Path Polygon'),
             ('m_Polygon', ', '.join('%g, %g' % p for p in points))]
    if curved:
        props.append(('Curved Path', 1))
    return Obj('CBrickPathPolygon', *props)


RED, YELLOW, BLUE, WIDE = ('Backgrounds/Red/Red', 'Backgrounds/Yellow/Yellow', 'Backgrounds/Chrome Blue/Chrome Blue',
                           'Backgrounds/Chrome Blue/Chrome Blue Wide')
MENU = 'Backgrounds/Main Menu/Main Menu'
SET = 'Vantorel Tessaline Standard'


def standard_rounds():
    rounds = []

    def add(name, background, pattern, **kw):
        rounds.append(Round(name, name, background, pattern, **kw))

    # 1: plain bricks, nothing else.
    add('First Light', RED, [
        '...............',
        '...............',
        '..RRRRRRRRRRR..',
        '..OOOOOOOOOOO..',
        '..RRRRRRRRRRR..',
    ], notes=['No Rings: the first round teaches the bounce', 'Normal bricks'], only=['Expand Ship'])
    # 2: colours and the first power-up that helps.
    add('Second Wind', YELLOW, [
        '...............',
        '.YYYYY...YYYYY.',
        '.GGGGG...GGGGG.',
        '.YYYYY...YYYYY.',
        '...............',
        '....GGGGGGG....',
    ], notes=['Expand Ship drops here'], only=['Expand Ship', 'Slow Ball'])
    # 3: optional bricks.
    add('Optional Extras', RED, [
        '...............',
        'ooooooooooooooo',
        '.RRRRRRRRRRRRR.',
        '..OOOOOOOOOOO..',
        'ooooooooooooooo',
    ], notes=['Optional bricks: the round ends without them'], only=['Split Ball', 'Expand Ship'])
    # 4: three-hit bricks.
    add('Three Times', YELLOW, [
        '...............',
        '..3.3.3.3.3.3..',
        '.YYYYYYYYYYYYY.',
        '.GGGGGGGGGGGGG.',
        '..3.3.3.3.3.3..',
    ], notes=['Three Hit bricks'], only=['Guns', 'Expand Ship', 'Shrink Ship'])
    # 5: indestructible walls.
    add('Iron Gate', RED, [
        '...............',
        'X.RRRRRRRRRRR.X',
        'X.OOOOOOOOOOO.X',
        'X.............X',
        'XXXXX.....XXXXX',
    ], notes=['Indestructible bricks; Fire Ball breaks them'], only=['Fire Ball', 'Slow Ball', 'Fast Ball'])
    # 6: deflectors.
    add('Bumper Garden', YELLOW, [
        '...............',
        '.GGGGGGGGGGGGG.',
        '.YYYYYYYYYYYYY.',
        '...............',
        '..D...D...D..D.',
        '...............',
        '....D.....D....',
    ], notes=['Ball Deflectors'], only=['Split Ball', 'Small Ball', 'Normal Ball'])
    # 7: bricks that slide between two points.
    slide = [brick('B', c, 6, plugs=plug_ins(Obj('CBrickPlugInMoveBetweenPoints', ('Point 1', relative(0, 0)),
                                                 ('Point 2', relative(200 if c < 7 else -200, 0)),
                                                 ('Time To Complete One Leg', 3))))
             for c in (0, 1, 13, 14)]
    add('Sliders', BLUE, [
        '...............',
        '.BBBBBBBBBBBBB.',
        '.PPPPPPPPPPPPP.',
        '...............',
        '...sssssssss...',
    ], notes=['Moving bricks: between two points'], extra=slide, only=['Laser Ball', 'Expand Ship'])
    # 8: orbiting bricks.
    ring = [brick('P', 7, 5, dx=dx, dy=dy, plugs=plug_ins(Obj('CBrickPlugInOrbit', ('Center', absolute(318, 220)),
                                                               ('Seconds Per Rotation', 5))))
            for dx, dy in ((0, 0), (120, 96), (0, 192), (-120, 96))]
    add('Orbit', BLUE, [
        '...............',
        'BB...........BB',
        'PP...........PP',
        'BB...........BB',
    ], notes=['Moving bricks: orbits'], extra=ring, only=['Ball Catcher', 'Laser Sight'])
    # 9: bricks riding a path.
    track = [path('Track', 7, 6, [(-240, -60), (240, -60), (240, 60), (-240, 60), (-240, -60)], curved=True)]
    riders = [brick('O', 1 + 2 * i, 3, name='Rider %d' % (i + 1),
                    plugs=plug_ins(Obj('CBrickPlugInMoveAlongPath', ('Path', target('Track')),
                                       ('Time To Complete One Loop', 8)))) for i in range(6)]
    add('Round the Track', RED, [
        '...............',
        'RRRRRRRRRRRRRRR',
        '...............',
    ], notes=['Moving bricks: along a Path Polygon'], extra=track + riders, only=['Guns', 'Split Ball'])
    # 10: the gate opens when the keys are gone (sequences, waits, triggers).
    keys = [brick('Y', 2, 2, name='Key Left', plugs=plug_ins(Obj('CBrickPlugInTriggerActionWhenHit',
                                                                  ('Action', sound('Brick Turned On.wav'))))),
            brick('Y', 12, 2, name='Key Right', plugs=plug_ins(Obj('CBrickPlugInTriggerActionWhenHit',
                                                                    ('Action', sound('Brick Turned On.wav')))))]
    gate = [brick('D', 6 + i, 5, plugs=plug_ins(sequence(
        Obj('CBrickPlugInWaitForBrickToBeDestroyed', ('Trigger Brick', target('Key Left'))),
        Obj('CBrickPlugInWaitForBrickToBeDestroyed', ('Trigger Brick', target('Key Right'))),
        Obj('CBrickPlugInMoveToPoint', ('End Point', relative(0, 400)), ('Time To Complete', 2)),
        Obj('CBrickPlugInDestroySelfIfOffScreen'), stop=True))) for i in range(3)]
    add('Lock and Key', YELLOW, [
        '...............',
        '...............',
        '...............',
        '....GGGGGGG....',
        '....GGGGGGG....',
    ], notes=['Scripts: waits for named bricks, a sequence, then a move'], extra=keys + gate,
        only=['Expand Ship', 'Split Ball'])
    # 11: bricks that change their style after a while.
    changers = [brick('O', c, 3, plugs=plug_ins(Obj('CBrickPlugInChangeSelfAfterDelay', ('Updates Until Change', 600),
                                                    ('Change To Brick Style', 'Yellow/Three Hit'))))
                for c in range(1, 14, 2)]
    add('Hardening', RED, [
        '...............',
        '.RRRRRRRRRRRRR.',
        '...............',
        '...............',
        '.RRRRRRRRRRRRR.',
    ], notes=['Bricks that change after ten seconds: be quick'], extra=changers, only=['Fast Ball', 'Split Ball'])
    # 12: timed action, self-destroying and self-deleting bricks.
    bells = [brick('B', 7, 1, name='Bell', plugs=plug_ins(
        Obj('CBrickPlugInTriggerActionEveryXSeconds', ('Time To Wait', 3),
            ('Action', Obj('CActionShuffledSequence', ('Action', Arr('Action', [
                sound('Bounce.wav'), sound('Brick Placed.WAV'),
                Obj('CActionSequence', ('Action', Arr('Action', [sound('Brick Turned On.wav'),
                                                                 sound('Brick Turned Off.wav')])))])))),
            ('Repeat Limit', 20))))]
    fuses = [brick('P', c, 6, plugs=plug_ins(sequence(Obj('CBrickPlugInWaitXSeconds', ('Time To Wait', 8 + c)),
                                                      Obj('CBrickPlugInDestroySelf'), stop=True)))
             for c in (2, 5, 9, 12)]
    ghosts = [brick('s', c, 7, plugs=plug_ins(sequence(Obj('CBrickPlugInWaitXSeconds', ('Time To Wait', 9)),
                                                       Obj('CBrickPlugInDeleteSelf'), stop=True)))
              for c in (3, 7, 11)]
    add('Fuses', BLUE, [
        '...............',
        '.BBBBB...BBBBB.',
        '.PPPPP...PPPPP.',
        '.BBBBB...BBBBB.',
    ], notes=['Timed scripts: bricks that blow or vanish'], extra=bells + fuses + ghosts,
        only=['Stinger Missiles', 'Expand Ship'])
    # 13: the ship starts armed (automatic power-up).
    add('Armed', RED, [
        '...............',
        'RRRRRRRRRRRRRRR',
        'OOOOOOOOOOOOOOO',
        'X3X3X3X3X3X3X3X',
        'RRRRRRRRRRRRRRR',
    ], notes=['Automatic power-up: guns with every ball'], automatic=['Guns'],
        only=['Guns', 'Split Ball', 'Expand Ship'])
    # 14: armoured bricks.
    add('Armour Plate', BLUE, [
        '...............',
        'AAAAAAAAAAAAAAA',
        '.B.B.B.B.B.B.B.',
        'P.P.P.P.P.P.P.P',
    ], notes=['Armoured Three Hit bricks: only from below'], only=['Acid Ball', 'Expand Ship', 'Slow Ball'])
    # 15: triggers that pass sequences on (actions).
    relay = [brick('G', 7, 0, name='Relay', plugs=plug_ins(Obj('CBrickPlugInTriggerActionWhenDestroyed', ('Action', Obj(
        'CActionSimultaneousActions', ('Action', Arr('Action', [
            Obj('CAdvanceToNextItemInSequence', ('Brick With Sequence', target('Drop 1'))),
            Obj('CAdvanceToNextItemInSequence', ('Brick With Sequence', target('Drop 2'))),
            Obj('CActionRandomAction', ('Action', Arr('Action', [sound('Brick Turned Off.wav'), sound('Bounce.wav')])))
        ])))))))]
    drops = [brick('X', c, 4, name='Drop %d' % (i + 1), plugs=plug_ins(sequence(
        Obj('CBrickPlugInWaitXSeconds', ('Time To Wait', 9999)),
        Obj('CBrickPlugInMoveToPoint', ('End Point', relative(0, 500)), ('Time To Complete', 3)),
        Obj('CBrickPlugInDestroySelfIfOffScreen'), stop=True))) for i, c in enumerate((6, 8))]
    add('Relay', YELLOW, [
        '...............',
        'YYYYYY...YYYYYY',
        'GGGGGGX.XGGGGGG',
        'YYYYYYX.XYYYYYY',
        '......X.X......',
        '....GGGGGGG....',
    ], notes=['Actions: one brick sets others moving'], extra=relay + drops,
        only=['Split Ball', 'Laser Ball', 'Fire Ball'])
    # 16: blended positions between two named bricks.
    anchors = [brick('X', 0, 4, name='Anchor West'), brick('X', 14, 4, name='Anchor East')]
    blend = [brick('O', 7, 4, plugs=plug_ins(Obj('CBrickPlugInBlendPositions', ('Point 1', named_position('Anchor West')),
                                                 ('Point 2', named_position('Anchor East')))))]
    add('Balance', RED, [
        '...............',
        'RRRRRRRRRRRRRRR',
        'OOOOOOOOOOOOOOO',
        'RRRRRRRRRRRRRRR',
    ], notes=['A brick held between two others'], extra=anchors + blend, only=['Bomb Ball', 'Bomb', 'Expand Ship'])

    # 17 on: the brick types of their own, one a round.
    add('Rings', YELLOW, [
        '...............',
        '.YYYYY.c.YYYYY.',
        '.G...G...G...G.',
        '.c.YYYYYYYYY.c.',
        '.G...G...G...G.',
        '.YYYYY.c.YYYYY.',
    ], notes=['Coins: find the five rings of every round'], only=['Split Ball', 'Expand Ship'])
    add('Chain Reaction', RED, [
        '...............',
        'RRRRRRRRRRRRRRR',
        'RRERRRRERRRRERR',
        'OOOOOOOOOOOOOOO',
        'OOEOOOOEOOOOEOO',
    ], notes=['Exploders blow up the bricks around them'], only=['Expand Ship', 'Slow Ball'])
    add('Shockwave', RED, [
        '...............',
        '.O.O.O.O.O.O.O.',
        'O.O.O.OCO.O.O.O',
        '.O.O.O.O.O.O.O.',
        '...............',
        'RRRRRTRRRTRRRRR',
    ], notes=['Concussion waves and detonators: hit a detonator twice'], only=['Guns', 'Split Ball'])
    add('Turncoat', RED, [
        '...............',
        '333333333333333',
        '33333.3333.3333',
        '333333333333333',
        '...............',
        '.RRRRRRRRRRRRR.',
    ], notes=['Change areas turn the hard bricks around them soft'],
        extra=[brick('H', c, 2, extras=[('Change To Brick Style', 'Red/Grey Optional')]) for c in (5, 10)],
        only=['Split Ball', 'Fire Ball'])
    factories = [brick('F', c, 1, extras=[('Generate Brick Style', 'Red/Red'), ('Number of bricks to generate', 12)])
                 for c in (3, 11)]
    add('Production Line', RED, [
        '...............',
        'XXX..XXXXX..XXX',
        '...............',
        '..RRRRRRRRRRR..',
        '...............',
        '.......S.......',
    ], notes=['Factories push out bricks until the shutdown brick goes'], extra=factories,
        only=['Guns', 'Expand Ship'])
    add('Caught Napping', YELLOW, [
        '...............',
        '.GGGGGGGGGGGGG.',
        '.YYYYYYYYYYYYY.',
        '...............',
        '...t...t...t...',
    ], notes=['Trapped balls: free them and catch them with the ship'],
        only=['Converter Ball', 'Ball Catcher', 'Split Ball'])
    add('Free Balls', YELLOW, [
        '...............',
        '.YYYYYYYYYYYYY.',
        '.Y.f..b..b..f.Y',
        '.YYYYYYYYYYYYY.',
    ], notes=['Ball factories and floating balls set free balls loose'],
        only=['Converter Ball', 'Ball Catcher', 'Split Ball'])
    add('Push and Shove', BLUE, [
        '...............',
        'BBBBBBBBBBBBBBB',
        '.>..<..^..v..>.',
        'PPPPPPPPPPPPPPP',
        '.<..>..v..^..<.',
    ], notes=['Nudge bricks move a step when hit'], only=['Laser Ball', 'Expand Ship'])
    add('Magnetism', BLUE, [
        '...............',
        'M.............M',
        '.BBBBBBBBBBBBB.',
        '.PPPPPPPPPPPPP.',
        'M.............M',
    ], notes=['Magnets: hit one and it flies to the others'], only=['Split Ball', 'Slow Ball'])
    add('Rail Yard', BLUE, [
        '...............',
        'L.BBBBBBBBBBB.Z',
        'L.PPPPPPPPPPP.Z',
        'L.BBBBBBBBBBB.Z',
    ], notes=['Rail bricks slide along their row, shredders grind them'], only=['Guns', 'Expand Ship'])
    add('Speed Trap', BLUE, [
        '...............',
        'BBBBBBBBBBBBBBB',
        'PPPPPPPPPPPPPPP',
        '...............',
        '..a...d...a....',
        '......d...d....',
    ], notes=['Accelerators and decelerators change the speed of balls passing through'],
        only=['Slow Ball', 'Fast Ball', 'Expand Ship'])
    add('Splinters', BLUE, [
        '...............',
        '.W.W.W.W.W.W.W.',
        '...............',
        'W.W.W.W.W.W.W.W',
    ], notes=['Splitters break into smaller bricks'], only=['Split Ball', 'Guns'])
    marked = [Obj('CBrickPositionMarker', ('Name', 'Bottom Left'), ('Brick Position', '%g,%g' % cell(1, 8)),
                  ('Style Sheet', 'Yellow/Position Marker')),
              Obj('CBrickPositionMarker', ('Name', 'Bottom Right'), ('Brick Position', '%g,%g' % cell(13, 8)),
                  ('Style Sheet', 'Yellow/Position Marker'))]
    travellers = [brick('u', 3, 1, plugs=plug_ins(Obj('CBrickPlugInMoveToPoint', ('End Point', named_position('Bottom Left')),
                                                      ('Time To Complete', 6)))),
                  brick('u', 11, 1, plugs=plug_ins(Obj('CBrickPlugInMoveToPoint', ('End Point', named_position('Bottom Right')),
                                                       ('Time To Complete', 6))))]
    add('Care Package', YELLOW, [
        '...............',
        'GGG.GGGGGGG.GGG',
        'YYYYYYuYuYYYYYY',
        'GGGGGGGGGGGGGGG',
    ], notes=['Power-up bricks always drop one; two of them travel to markers'], extra=marked + travellers)
    starfish = [brick('G', 7, 1, plugs=plug_ins(Obj('CBrickPlugInStarFish', ('Image', 'Starfish1'))))]
    add('Starfish', YELLOW, [
        '.......g.......',
        '...............',
        'YYYYYYY.YYYYYYY',
        'GGGGGGGGGGGGGGG',
    ], notes=['Free the starfish and carry it to its goal'], extra=starfish, only=['Ball Catcher', 'Slow Ball'])
    wired = [brick('w', 1, 6, plugs=plug_ins(Obj('CBrickPlugInTriggerActionWhenHit', ('Action', Obj(
        'CAdvanceToNextItemInSequence', ('Brick With Sequence', target('Door')))))))]
    door = [brick('X', 7, 3, name='Door', plugs=plug_ins(sequence(
        Obj('CBrickPlugInWaitXSeconds', ('Time To Wait', 9999)),
        Obj('CBrickPlugInMoveToPoint', ('End Point', relative(0, -30)), ('Time To Complete', 1)),
        Obj('CBrickPlugInDeleteSelf'), stop=True)))]
    add('Switchboard', YELLOW, [
        '.......G.......',
        '......XGX......',
        '......XGX......',
        '......X.X......',
        '...............',
        '.e...........x.',
        '...............',
        'YYYY.......YYYY',
    ], notes=['Switches set off scripts; teleporters move balls from entrance to exit'], extra=wired + door,
        only=['Split Ball', 'Expand Ship'])

    # The rest: harder mixes.
    mixes = [
        ('Checkerboard', BLUE, ['...............', 'BPBPBPBPBPBPBPB', 'PBPBPBPBPBPBPBP', 'BPBPBPBPBPBPBPB',
                                'PBPBPBPBPBPBPBP', 'BPBPBPBPBPBPBPB'], {}),
        ('Pyramid', YELLOW, ['.......3.......', '......YGY......', '.....GYGYG.....', '....YGY3YGY....',
                             '...GYGYGYGYG...', '..YGY3YGY3YGY..', '.GYGYGYGYGYGYG.'], {}),
        ('Fortress', RED, ['XXXXXXXXXXXXXXX', 'X.............X', 'X.RRRRRRRRRRR.X', 'X.O3O3O3O3O3O.X',
                           'X.RRRRRRRRRRR.X', 'X.............X', 'XXXXXX...XXXXXX'], {'no_breakers': True}),
        ('Stripes', BLUE, ['B.P.B.P.B.P.B.P', 'B.P.B.P.B.P.B.P', 'B.P.B.P.B.P.B.P', 'A.A.A.A.A.A.A.A',
                           'B.P.B.P.B.P.B.P'], {}),
        ('Diamond', YELLOW, ['.......G.......', '......GYG......', '.....GY3YG.....', '....GY3D3YG....',
                             '.....GY3YG.....', '......GYG......', '.......G.......'], {}),
        ('Crossfire', RED, ['R.............R', '.R...........R.', '..R...XXX...R..', '...R.......R...',
                            '....O3O3O3O3...', '...R.......R...', '..R.........R..'], {'automatic': ['Stinger Missiles']}),
        ('Deep Water', YELLOW, ['YYYYYYYYYYYYYYY', 'G3G3G3G3G3G3G3G', 'YYYYYYYYYYYYYYY', 'D.D.D.D.D.D.D.D',
                                'GGGGGGGGGGGGGGG', 'ooooooooooooooo'], {'extra_life': 20}),
        ('Steel Rain', BLUE, ['AAAAAAAAAAAAAAA', 'BBBBBBBBBBBBBBB', 'AAAAAAAAAAAAAAA', 'PPPPPPPPPPPPPPP',
                              'sssssssssssssss'], {}),
        ('Maze', RED, ['XXXXXXX.XXXXXXX', 'X.....R.R.....X', 'X.XXX.R.R.XXX.X', 'X.XOX.....XOX.X',
                       'X.XOX3333.XOX.X', 'X.....RRR.....X', 'XXXXXX...XXXXXX'], {'no_breakers': True}),
        ('Twin Towers', YELLOW, ['..3.......3....', '.GYG.....GYG...', '.G3G.....G3G...', '.GYG.....GYG...',
                                 '.G3G.....G3G...', '.GYG.....GYG...', '.G3G.....G3G...', 'DDDDD...DDDDD..'], {}),
        ('Storm Front', BLUE, ['APAPAPAPAPAPAPA', 'PAPAPAPAPAPAPAP', 'BBBBBBBBBBBBBBB', 'sBsBsBsBsBsBsBs',
                               'BBBBBBBBBBBBBBB', 'PPPPPPPPPPPPPPP'], {'disallowed': ['Extra Ball', 'Slow Ball']}),
        ('Furnace', RED, ['XRXRXRXRXRXRXRX', 'R3R3R3R3R3R3R3R', 'XOXOXOXOXOXOXOX', 'O3O3O3O3O3O3O3O',
                          'XRXRXRXRXRXRXRX', 'RRRRRRRRRRRRRRR'], {}),
        ('Coral', YELLOW, ['G.G.G.G.G.G.G.G', '3Y3Y3Y3Y3Y3Y3Y', 'GDGDGDGDGDGDGDG', 'Y3Y3Y3Y3Y3Y3Y3',
                           'GGGGGGGGGGGGGGG', 'YYYYYYYYYYYYYYY'], {}),
        ('Last Stand', BLUE, ['AAAAAAAAAAAAAAA', 'APPPPPPPPPPPPPA', 'APBBBBBBBBBBBPA', 'APBAAAAAAAAABPA',
                              'APBBBBBBBBBBBPA', 'APPPPPPPPPPPPPA', 'AAAAAAA.AAAAAAA'], {'no_breakers': True}),
    ]
    for name, background, pattern, kw in mixes:
        add(name, background, pattern, notes=['A mix of everything met so far'], **kw)
    # The finale: moving rings round an armoured core. The pivot lies below
    # the core, so the swinging ring stays clear of the top wall.
    spin = [brick('O' if i % 2 else 'R', 7, 3, dx=dx, dy=dy, plugs=plug_ins(Obj(
        'CBrickPlugInOrbit', ('Center', absolute(318, 190)), ('Seconds Per Rotation', 6))))
        for i, (dx, dy) in enumerate(((0, -96), (140, 0), (0, 96), (-140, 0), (100, -68), (100, 68), (-100, 68),
                                      (-100, -68)))]
    add('Finale', RED, [
        'XXXXXXXXXXXXXXX',
        '...............',
        '......333......',
        '......3A3......',
        '......333......',
        '...............',
        'ooooooooooooooo',
    ], notes=['The last round of the set'], extra=spin, no_breakers=True)
    # Last: the open sky. Its background hides the scoreboard, so the round
    # is played over the whole screen and scores nothing; what follows its
    # clearing is the game application's to decide, so it comes last.
    add('Open Sky', WIDE, [
        '...............',
        'BPBPBPBPBPBPBPB',
        'PBPBPBPBPBPBPBP',
        '...............',
        'sssssssssssssss',
    ], notes=['No scoreboard: a lap of honour over the whole screen that scores nothing'])
    return rounds


# The rounds behind the main menu: their background hides the scoreboard and
# carries the maker's logo, and each has exit teleporters, from which a click
# on the menu's background launches a ball. The menu picks a pattern whose
# name holds the word of the button the pointer rests on; the patterns lie one
# folder deeper than the menu's substring test, "/Main Menu Brick Patterns/".
PATTERN_FOLDER = 'Main Menu/Main Menu Brick Patterns'
MENU_EXITS = (11, '..x.........x..')


def with_exits(pattern):
    row, exits = MENU_EXITS
    rows = list(pattern) + ['...............'] * max(0, row - len(pattern))
    assert len(rows) == row, pattern
    return rows + [exits]


def menu_rounds():
    rounds = [
        # Index 0 of the round catalog: a reference of 0 names no round.
        Round('!None', '', '', []),
        Round('Template', 'New Round', RED, ['...............', '...............', '..RRRRRRRRRRR..'],
              notes=['The round new round sets start with']),
        Round('Main Menu Start', '', MENU, with_exits(['...............', '.BBBBBBBBBBBBB.', '.PPPPPPPPPPPPP.',
                                                      '.BBBBBBBBBBBBB.']),
              notes=['Played behind the main menu', 'Click the background to launch a ball from an exit']),
    ]
    # (word of the menu button, pattern name, pattern)
    patterns = [
        ('Start', 'Arch', ['...RRRRRRRRR...', '..RO.......OR..', '.RO.........OR.', '.R...........R.',
                           '.R...........R.']),
        ('Score', 'Waves', ['Y...Y...Y...Y..', '.G.G.G.G.G.G.G.', '..Y...Y...Y...Y', '...............',
                            'Y...Y...Y...Y..', '.G.G.G.G.G.G.G.']),
        ('Other Games', 'Grid', ['B.B.B.B.B.B.B.B', '...............', 'P.P.P.P.P.P.P.P', '...............',
                                 'B.B.B.B.B.B.B.B']),
        ('Options', 'Diamond', ['.......B.......', '......BPB......', '.....BPsPB.....', '....BPsAsPB....',
                                '.....BPsPB.....', '......BPB......', '.......B.......']),
        ('Exit', 'Stairs', ['R..............', 'RO.............', 'ROY............', 'ROYG...........',
                            'ROYGB..........', 'ROYGBP.........']),
        ('Quillmora', 'Crest', ['....XXXXXXX....', '...X3YYYYY3X...', '...XY3GGG3YX...', '....XY3G3YX....',
                                '.....XY3YX.....', '......XYX......', '.......X.......']),
    ]
    for word, name, pattern in patterns:
        rounds.append(Round('%s/%s %s' % (PATTERN_FOLDER, word, name), '', MENU, with_exits(pattern),
                            notes=['A pattern shown behind the main menu',
                                   'Shown when the pointer rests on the button of "%s"' % word]))
    return rounds


def round_set(rounds):
    return Obj('CRoundSetSeparateFiles', ('Display Name', 'Vantorel Tessaline Standard'),
               ('Author', 'Caskwel Tessaline'), ('Round List', Arr('Round', [r.file for r in rounds])))


def main():
    parser = argparse.ArgumentParser(description='Writes the standard rounds from grid patterns.')
    parser.add_argument('--game', help='game folder whose catalogs resolve the names (for --objtool)')
    parser.add_argument('--objtool', help='objtool, to write every file in the normal form')
    parser.add_argument('--out', default=RESOURCES, help='the Resources folder to write into')
    args = parser.parse_args()
    # Rounds whose style sheets the data set does not hold yet are left out.
    have = set()
    sheets = os.path.join(args.out, 'Brick Style Sheets')
    for folder, _, names in os.walk(sheets):
        for name in names:
            if name.endswith('.BrickStyleSheet'):
                have.add(os.path.relpath(os.path.join(folder, name), sheets)[:-len('.BrickStyleSheet')])
    standard = []
    for r in standard_rounds():
        missing = r.style_sheets() - have
        if missing:
            print('left out %s: no style sheet %s' % (r.file, ', '.join(sorted(missing))))
        else:
            standard.append(r)
    # The set's round files are numbered in play order.
    for n, r in enumerate(standard):
        r.file = '%s/%02d %s' % (SET, n + 1, r.file)
    # Round files of the set, and menu patterns, that the tool no longer
    # writes (renamed or moved) are removed.
    menu = menu_rounds()
    for owned, rounds in ((SET, standard), (PATTERN_FOLDER, menu)):
        folder = os.path.join(args.out, owned)
        keep = {os.path.basename(r.file) + '.Vantorel' for r in rounds if os.path.dirname(r.file) == owned}
        if os.path.isdir(folder):
            for name in os.listdir(folder):
                if name.endswith('.Vantorel') and name not in keep:
                    os.remove(os.path.join(folder, name))
    files = [(r.file + '.Vantorel', text(r.object())) for r in standard + menu]
    files.append((SET + '.VantorelKV', text(round_set(standard))))
    for name, body in files:
        path = os.path.join(args.out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', newline='') as f:
            f.write(body)
        if args.objtool and args.game:
            # The game folder's copy must hold the file too: rounds name
            # each other only through the round set, written last.
            game_copy = os.path.join(args.game, 'Data', 'Resources', name)
            os.makedirs(os.path.dirname(game_copy), exist_ok=True)
            with open(game_copy, 'w', newline='') as f:
                f.write(body)
    if args.objtool and args.game:
        for name, _ in files:
            path = os.path.join(args.out, name)
            done = subprocess.run([args.objtool, 'normalize', '--game', args.game, path], capture_output=True)
            if done.returncode != 0 or done.stderr:
                sys.stderr.write('%s: %s\n' % (name, done.stderr.decode(errors='replace')))
                return 1
            with open(path, 'wb') as f:
                f.write(done.stdout)
    print('%d rounds in the standard set, %d files written' % (len(standard), len(files)))
    return 0


if __name__ == '__main__':
    sys.exit(main())

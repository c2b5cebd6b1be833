| Logging stubs at the game routines that the widescreen's rewrites call
| through Call: each counts its calls and keeps the last D0 in its slot of
| the log (game.inc), so that the rewrite check sees whether a rewrite
| called what the game's routine calls, as often, with the same D0. A
| routine that the stand-in game needs to do more replaces its stub.
        .include "game.inc"

| the maps' redraws of the three planes: three on every redraw, then the
| horizontal or the vertical one
        at      0x1EEFA
        stub    0
        at      0x1EE22
        stub    1
        at      0x1EE58
        stub    2
        at      0x1EF16
        stub    3
        at      0x1EFA0
        stub    4
        at      0x1F31E
        stub    5
        at      0x1F280
        stub    6
        at      0x1F2B6
        stub    7
        at      0x1F33A
        stub    8
        at      0x1F3C4
        stub    9
        at      0x1F71C
        stub    10
        at      0x1F64E
        stub    11
        at      0x1F682
        stub    12
        at      0x1F73A
        stub    13
        at      0x1F7C2
        stub    14

| what the stage pieces call (a free slot, a number and the colours copied,
| slots 15 to 17, stand in pieces.s)
        at      0x15466
        stub    18
        at      0x9190A
        stub    19
        at      0x9192A
        stub    20
        at      0x16FFC
        stub    21
        at      0x36A4
        stub    22
        at      0x1520A
        stub    23
        at      0x15036
        stub    24

| what the hit tests call after the hit routine (rules.s), and the frame's
| preparation of the hit tests
        at      0x189BA
        stub    26
        at      0x188BA
        stub    27
        at      0x18E8A
        stub    28
        at      0x19030
        stub    29
        at      0x1904E
        stub    30
        at      0x1A728
        stub    31

| what the hit routine calls: the hit's effects, a guarding hit (a plain
| hit is rules.s's, logged in slot 36)
        at      0x18968
        stub    32
        at      0x1884E
        stub    33
        at      0x18952
        stub    34
        at      0x18980
        stub    35

| what the round's frame calls: the round's own steps, time over, a
| knock-out and the round's end (the clock's second is flow.s's, logged in
| slot 39)
        at      0x995A
        stub    37
        at      0xA60A
        stub    38
        at      0xA3B2
        stub    40
        at      0x9880
        stub    41
        at      0x99A8
        stub    42
        at      0xD560
        stub    43

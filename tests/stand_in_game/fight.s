| The fight: two players going through a round of moves (walking, a punch,
| a low kick, a jump kick, reeling, lying down), companions now and then,
| things thrown flying across, and the game's collision and control-reading
| routines at their addresses, written as the game's are described:
| ReadControls, the hit tests with the box test, and the push apart. Every
| frame the controls are read, each fighting player takes its step through
| the per-player routine, the hit tests run and the players are pushed
| apart. The game routines a landed hit calls are logging stubs (stubs.s).
| The bytes those routines test are stirred every frame from a seeded
| sequence, so that each of their ways is taken.
        .include "game.inc"

| ---- the fight's records, from A5
        .equ    COMPANION1,     0xC00
        .equ    COMPANION2,     0x1000
        .equ    THROWN,         0x1400          | 32 slots, 0x100 apart
        .equ    NO_HIT_TESTS,   0x137           | byte
        .equ    THROWN_COUNT,   0x79C5          | byte
        .equ    THROWN_LIST,    -0x4EF2         | words below it

| the hit tests' scratch, from A5
        .equ    ATTACKER,       -0x4BCA         | word
        .equ    TARGET,         -0x4BC8         | word
        .equ    ATTACKER2,      -0x4BC6         | word
        .equ    TARGET2,        -0x4BC4         | word
        .equ    HURT_INDEXES,   -0x4BC2         | 4 bytes
        .equ    OVERLAP_X,      -0x4BB8         | word
        .equ    CENTRE1_X,      -0x4BB6         | words x, y
        .equ    CENTRE1_Y,      -0x4BB4
        .equ    CENTRE2_X,      -0x4BB2
        .equ    CENTRE2_Y,      -0x4BB0
        .equ    HIT_CENTRES,    -0x4BAE         | 8 bytes a hurt table
        .equ    HIT_DISTANCES,  -0x4B96         | a word a hurt table
        .equ    TABLES_HIT,     -0x4B90         | byte
        .equ    THROWN_WALK,    -0x4B8A         | long

| object fields
        .equ    FACING,         0x0B
        .equ    X,              0x10
        .equ    Y,              0x14            | up; 40 on the floor
        .equ    FRAME,          0x1C
        .equ    HURT_POINTER,   0x68
        .equ    SIDE,           0x70
        .equ    HURT_TABLES,    0x80            | three longs
        .equ    ATTACKS,        0x8C
        .equ    PUSH_TABLE,     0x90
        .equ    HURT_INDEX,     0x94            | three bytes, then the push index
        .equ    PUSH_INDEX,     0x97
        .equ    TARGET_MASK,    0x108

| frame record fields (24 bytes a frame)
        .equ    HAS_HURT,       0x08            | word
        .equ    ATTACK_INDEX,   0x0A
        .equ    HOW_HIT,        0x0B            | signed

| REG.w = the box's offset across (word at BOX), mirrored when OBJECT faces
| left, plus OBJECT's place across
        .macro  centre_x box, object, reg
        move.w  \box, \reg
        tst.b   FACING(\object)
        beq     .Lcentre\@
        neg.w   \reg
.Lcentre\@:
        add.w   X(\object), \reg
        .endm

| the stand-in's own RAM
        .equ    FIGHT_FRAME,    OWN_RAM+0x80    | word
        .equ    SEED,           OWN_RAM+0x82    | word
        .equ    PLAYER_STEPS,   OWN_RAM+0x84    | a byte a side
        .equ    LIVES,          OWN_RAM+0x88    | a byte a thrown slot (32)

        .equ    FLOOR,          40
        .equ    THROW_EVERY,    37              | frames between things thrown

| ---- the game's routines, each at its address: the body lies with the
| stand-in's own code where the next routine follows too closely
        at      0x1576
        jmp     read_controls
        at      0x17F0C
        jmp     all_hit_tests
        at      0x17F22
        jmp     players_against_players
        at      0x17FF4
        jmp     hit_test
        at      0x18054
        jmp     attack_against
        at      0x19172
        jmp     boxes_overlap
        at      0x1923C
        jmp     clear_hit
        at      0x1926A
        jmp     push_apart
        at      0x193B8
        jmp     thrown_against_players
| the per-player routine: the frame data's hook stands here
        at      0x2244C
        jmp     player_step

        own

| Reads the control ports: the system ports' last four frames, each
| player's buttons and stick (both active low), the previous frame's, and
| the port kept as read.
read_controls:
        move.b  0x62(%a5), 0x63(%a5)
        move.b  0x61(%a5), 0x62(%a5)
        move.b  0x60(%a5), 0x61(%a5)
        move.b  0x66(%a5), 0x67(%a5)
        move.b  0x65(%a5), 0x66(%a5)
        move.b  0x64(%a5), 0x65(%a5)
        move.b  0x804020, %d0
        not.b   %d0                             | p
        move.b  %d0, 0x60(%a5)
        move.b  0x804021, %d1
        not.b   %d1
        move.b  %d1, 0x64(%a5)
        move.w  0x58(%a5), 0x5A(%a5)
        move.w  0x5C(%a5), 0x5E(%a5)
        move.b  0x804011, %d3
        not.b   %d3                             | r: the kicks
        move.b  0x804001, %d4
        not.b   %d4                             | s: player 1
        move.b  %d4, %d1
        andi.b  #0x0F, %d1
        move.b  %d1, 0x59(%a5)
        move.b  %d3, %d1
        lsl.b   #4, %d1
        lsr.b   #4, %d4
        or.b    %d4, %d1
        andi.b  #0x7F, %d1
        move.b  %d1, 0x58(%a5)
        move.b  0x804000, %d4
        not.b   %d4                             | t: player 2
        move.b  %d4, %d1
        andi.b  #0x0F, %d1
        move.b  %d1, 0x5D(%a5)
        lsr.b   #4, %d4
        andi.b  #0x40, %d0
        or.b    %d0, %d4
        andi.b  #0x30, %d3
        or.b    %d3, %d4
        move.b  %d4, 0x5C(%a5)
        move.b  0x7424(%a5), 0x7425(%a5)
        move.b  0x804010, 0x7424(%a5)
        clr.l   0x7420(%a5)
        rts

| The frame's hit tests, unless the game has switched them off.
all_hit_tests:
        tst.b   NO_HIT_TESTS(%a5)
        bne     1f
        jsr     0x1A728
        jsr     0x193B8                         | thrown things against the players
        jsr     0x17F22                         | players and companions against each other
1:      rts

| Each of the four slots attacks each other one its target mask names.
players_against_players:
        movem.l %d2-%d3/%a4, -(%sp)
        lea     slots, %a4
        moveq   #0, %d2                         | the attacker
1:      move.w  %d2, %d0
        add.w   %d0, %d0
        move.w  0(%a4,%d0.w), %d0
        lea     0(%a5,%d0.w), %a6
        moveq   #0, %d3                         | the target
2:      cmp.w   %d2, %d3
        beq     3f
        btst    %d3, TARGET_MASK(%a6)
        beq     3f
        move.w  %d3, %d0
        add.w   %d0, %d0
        move.w  0(%a4,%d0.w), %d0
        lea     0(%a5,%d0.w), %a1
        jsr     0x17FF4
3:      addq.w  #1, %d3
        cmpi.w  #4, %d3
        blo     2b
        addq.w  #1, %d2
        cmpi.w  #4, %d2
        blo     1b
        movem.l (%sp)+, %d2-%d3/%a4
        rts
slots:  .word   P1, P2, COMPANION1, COMPANION2

| The attacker A6 against the target A1.
hit_test:
        move.w  %a6, ATTACKER(%a5)
        move.w  %a6, ATTACKER2(%a5)
        move.w  %a1, TARGET(%a5)
        move.w  %a1, TARGET2(%a5)
        jsr     0x1923C
        tst.b   (%a6)
        beq     9f
        tst.b   0x134(%a6)
        bne     9f
        tst.b   0xB5(%a6)
        bne     9f
        move.l  FRAME(%a1), %a0
        move.b  HOW_HIT(%a0), %d0               | e
        move.b  0xB3(%a6), %d1                  | c
        beq     2f
        bmi     5f
        cmpi.b  #-3, %d0                        | c above 0: e must be -3 or -2
        beq     5f
        cmpi.b  #-2, %d0
        beq     5f
        rts
2:      cmpi.b  #-1, %d0                        | c 0: e at least -1
        blt     9f
5:      jsr     0x18054
9:      rts

| The attack box of A6 against the hurt boxes of A1; a hit calls the
| game's hit routines.
attack_against:
        movem.l %d2/%a4, -(%sp)
        moveq   #0, %d0
        tst.b   (%a1)
        beq     9f
        tst.b   0x134(%a1)
        bne     9f
        tst.b   0x147(%a1)
        bne     9f
        tst.b   0x11E(%a1)
        bne     9f
        move.l  FRAME(%a1), %a0
        tst.w   HAS_HURT(%a0)
        beq     9f
        move.l  FRAME(%a6), %a0
        tst.b   0xB4(%a6)
        bne     1f
        move.b  0x14(%a0), %d0                  | the attack's level
        cmp.b   0x145(%a1), %d0
        bcs     9f
        tst.b   0x145(%a1)
        beq     1f
        tst.b   0x1A4(%a1)
        beq     9f
1:      move.b  ATTACK_INDEX(%a0), %d0
        beq     9f
        lsl.w   #5, %d0
        move.l  ATTACKS(%a6), %a3
        adda.w  %d0, %a3
        move.b  0x10(%a3), %d0                  | the attack's id
        tst.b   0x08(%a6)
        bne     2f
        lea     0x6C(%a1), %a2                  | a player's attack hits once
        moveq   #0, %d1
        move.b  SIDE(%a6), %d1
        cmp.b   0(%a2,%d1.w), %d0
        beq     9f
2:      tst.b   0x173(%a1)
        beq     3f
        move.b  0x17(%a3), %d1
        cmpi.b  #11, %d1
        blo     3f
        cmpi.b  #14, %d1
        bls     9f
3:      move.l  HURT_POINTER(%a1), %a2
        move.l  (%a2), HURT_INDEXES(%a5)
        beq     9f
        moveq   #0, %d2                         | the hurt table
4:      moveq   #0, %d0
        lea     HURT_INDEXES(%a5), %a4
        move.b  0(%a4,%d2.w), %d0
        beq     8f
        lsl.w   #3, %d0
        move.w  %d2, %d1
        lsl.w   #2, %d1
        lea     HURT_TABLES(%a1), %a4
        move.l  0(%a4,%d1.w), %a2
        adda.w  %d0, %a2
        jsr     0x19172
        bhi     8f                              | they do not meet
        bset    %d2, TABLES_HIT(%a5)
        move.w  %d2, %d1
        lsl.w   #3, %d1
        lea     HIT_CENTRES(%a5), %a4
        adda.w  %d1, %a4
        move.w  CENTRE1_X(%a5), (%a4)+
        move.w  CENTRE1_Y(%a5), (%a4)+
        move.w  CENTRE2_X(%a5), (%a4)+
        move.w  CENTRE2_Y(%a5), (%a4)
        move.w  CENTRE1_X(%a5), %d1
        sub.w   CENTRE2_X(%a5), %d1
        bpl     5f
        neg.w   %d1
5:      move.w  CENTRE1_Y(%a5), %d0
        sub.w   CENTRE2_Y(%a5), %d0
        bpl     6f
        neg.w   %d0
6:      add.w   %d0, %d1
        lea     HIT_DISTANCES(%a5), %a4
        adda.w  %d2, %a4
        adda.w  %d2, %a4
        move.w  %d1, (%a4)
8:      addq.w  #1, %d2
        cmpi.w  #3, %d2
        blo     4b
        tst.b   TABLES_HIT(%a5)
        beq     9f
        jsr     0x18230
        jsr     0x189BA
        jsr     0x188BA
        jsr     0x18E8A
        jsr     0x19030
        jsr     0x1904E
9:      movem.l (%sp)+, %d2/%a4
        rts

| A box of A6 (record A3) against a box of A1 (record A2): across, then up.
| D0.w the summed half sizes, D1.w the distance, the flags those of their
| comparison; X the carry of the sum.
boxes_overlap:
        movem.l %d2-%d3, -(%sp)
        centre_x (%a3), %a6, %d2
        centre_x (%a2), %a1, %d3
        move.w  %d2, CENTRE1_X(%a5)
        move.w  %d3, CENTRE2_X(%a5)
        sub.w   %d2, %d3
        bpl     3f
        neg.w   %d3
3:      move.w  %d3, %d1
        move.w  4(%a3), %d0
        add.w   4(%a2), %d0
        cmp.w   %d0, %d1
        bhi     9f
        move.w  %d0, %d2
        sub.w   %d1, %d2
        move.w  %d2, OVERLAP_X(%a5)
        move.w  2(%a3), %d2
        add.w   Y(%a6), %d2
        move.w  2(%a2), %d3
        add.w   Y(%a1), %d3
        move.w  %d2, CENTRE1_Y(%a5)
        move.w  %d3, CENTRE2_Y(%a5)
        sub.w   %d2, %d3
        bpl     4f
        neg.w   %d3
4:      move.w  %d3, %d1
        move.w  6(%a3), %d0
        add.w   6(%a2), %d0
        cmp.w   %d0, %d1
9:      movem.l (%sp)+, %d2-%d3
        rts

| Empties the hit tests' scratch.
clear_hit:
        moveq   #-1, %d0
        move.w  %d0, HIT_DISTANCES(%a5)
        move.w  %d0, HIT_DISTANCES+2(%a5)
        move.w  %d0, HIT_DISTANCES+4(%a5)
        clr.b   TABLES_HIT(%a5)
        moveq   #0, %d0
        move.l  %d0, HIT_CENTRES(%a5)
        move.w  %d0, HIT_CENTRES+4(%a5)
        move.l  %d0, HIT_CENTRES+8(%a5)
        move.w  %d0, HIT_CENTRES+12(%a5)
        move.l  %d0, HIT_CENTRES+16(%a5)
        move.w  %d0, HIT_CENTRES+20(%a5)
        rts

| Every thing thrown in the list against the other side's player.
thrown_against_players:
        move.b  THROWN_COUNT(%a5), %d7
        beq     9f
        andi.w  #0xFF, %d7
        subq.w  #1, %d7
        lea     THROWN_LIST(%a5), %a4
1:      subq.l  #2, %a4
        movea.w (%a4), %a6
        move.l  %a4, THROWN_WALK(%a5)
        cmpi.b  #1, (%a6)
        bne     8f
        tst.b   0xB5(%a6)
        bne     8f
        tst.b   SIDE(%a6)
        beq     2f
        lea     P1(%a5), %a1                    | player 2's thing against player 1
        lea     P2(%a5), %a2
        bsr     thrown_against
2:      cmpi.b  #1, SIDE(%a6)
        beq     8f
        lea     P2(%a5), %a1
        lea     P1(%a5), %a2
        bsr     thrown_against
8:      move.l  THROWN_WALK(%a5), %a4
        dbf     %d7, 1b
9:      rts

| the thing A6 against the player A1 (A2 the other player)
thrown_against:
        jsr     0x1923C
        move.w  %a6, ATTACKER(%a5)
        move.w  %a2, ATTACKER2(%a5)
        move.w  %a1, TARGET(%a5)
        move.w  %a1, TARGET2(%a5)
        move.b  0xB3(%a6), %d0
        bmi     2f
        seq     %d1                             | c is 0
        move.l  FRAME(%a1), %a0
        cmpi.b  #0xFE, HOW_HIT(%a0)
        seq     %d0                             | the player lies down
        cmp.b   %d0, %d1
        beq     9f
2:      jsr     0x18054
9:      rts

| Keeps the two players apart by their push boxes: the one that moves, and
| which way, from their push directions and who is in the air.
push_apart:
        lea     P1(%a5), %a6
        lea     P2(%a5), %a4
        clr.b   0x11D(%a6)
        clr.b   0x11D(%a4)
        tst.b   0x148(%a6)
        beq     1f
        clr.b   0x148(%a6)
        clr.b   0x148(%a4)
        exg     %a6, %a4
1:      moveq   #0, %d0
        move.b  PUSH_INDEX(%a6), %d0
        beq     9f
        moveq   #0, %d1
        move.b  PUSH_INDEX(%a4), %d1
        beq     9f
        lsl.w   #3, %d0
        lsl.w   #3, %d1
        move.l  PUSH_TABLE(%a6), %a0
        adda.w  %d0, %a0                        | a's box
        move.l  PUSH_TABLE(%a4), %a1
        adda.w  %d1, %a1                        | b's box
        move.w  Y(%a4), %d0
        add.w   2(%a1), %d0
        move.w  Y(%a6), %d1
        add.w   2(%a0), %d1
        sub.w   %d1, %d0
        bpl     2f
        neg.w   %d0
2:      sub.w   6(%a0), %d0
        sub.w   6(%a1), %d0
        bpl     9f                              | apart up
        centre_x (%a1), %a4, %d0
        centre_x (%a0), %a6, %d1
        sub.w   %d1, %d0                        | J: b less a
        move.w  %d0, %d2
        bpl     5f
        neg.w   %d0
5:      sub.w   4(%a0), %d0
        sub.w   4(%a1), %d0                     | K
        tst.w   %d0
        bgt     9f                              | apart across
        addq.b  #1, 0x11D(%a6)
        addq.b  #1, 0x11D(%a4)
        neg.w   %d0
        swap    %d0
        clr.w   %d0                             | the overlap, 16.16
        move.b  0x116(%a6), %d1                 | fa
        beq     20f
        tst.b   0x116(%a4)
        bne     10f
        move.l  %a4, %a0                        | only fa: b moves by fa
        bra     move_by
10:     tst.b   0x115(%a6)
        bne     11f
        tst.b   0x38(%a6)
        bne     11f
        tst.b   0x115(%a4)
        bne     12f
        tst.b   0x38(%a4)
        bne     12f
11:     move.l  %a6, %a0                        | a moves by fb
        move.b  0x116(%a4), %d1
        bra     move_by
12:     move.l  %a4, %a0                        | b moves by fa
        bra     move_by
20:     move.b  0x116(%a4), %d1                 | fb
        beq     30f
        move.l  %a6, %a0                        | only fb: a moves by fb
move_by:
        cmpi.b  #1, %d1
        beq     21f
        neg.l   %d0
21:     add.l   %d0, X(%a0)
9:      rts
30:     tst.b   0x38(%a6)
        beq     31f
        tst.b   0x38(%a4)
        bne     40f
        move.l  %a6, %a0                        | only a in the air: away from b
        tst.w   %d2
        bmi     21b
        neg.l   %d0
        bra     21b
31:     tst.b   0x38(%a4)
        beq     40f
        move.l  %a4, %a0                        | only b in the air: away from a
        tst.w   %d2
        bpl     21b
        neg.l   %d0
        bra     21b
40:     lsr.l   #1, %d0                         | each half
        tst.w   %d2
        bpl     41f
        move.w  X(%a6), %d1
        cmp.w   X(%a4), %d1
        bcs     41f
        add.l   %d0, X(%a6)
        sub.l   %d0, X(%a4)
        rts
41:     sub.l   %d0, X(%a6)
        add.l   %d0, X(%a4)
        rts

| ---- the stand-in's fight

| The frame's fight: a round's while the game is played (flow.s), else the
| demonstration's until a game starts, nothing at the character choice.
        .global fight_step
fight_step:
        if_round round_fight
        cmpi.w  #PLAYING, MODES(%a5)
        bne     demonstration
        rts

| The demonstration: the stirred bytes, the things thrown, each fighting
| player's step, the hit tests and the push apart; nobody's health goes
| down for good.
demonstration:
        tst.w   FIGHT_FRAME
        bne     1f
        bsr     set_up_fight
1:      addq.w  #1, FIGHT_FRAME
        bsr     stir
        bsr     thrown_step
        lea     P1(%a5), %a6
        cmpi.b  #2, 4(%a6)
        bne     2f
        jsr     0x2244C
2:      lea     P2(%a5), %a6
        cmpi.b  #2, 4(%a6)
        bne     3f
        jsr     0x2244C
3:      jsr     0x17F0C
        jsr     0x1926A
        lea     P1(%a5), %a0
        moveq   #3, %d0                         | the players and the companions
4:      move.w  #288, HEALTH_BACK(%a0)
        move.w  #288, HEALTH(%a0)
        lea     0x400(%a0), %a0
        dbra    %d0, 4b
        rts

| The two players and the two companions in their places, with their
| tables; the players fighting with full health.
set_up_fight:
        move.w  #0x1234, SEED
        lea     fighters, %a1
1:      move.w  (%a1)+, %d0
        beq     9f
        lea     0(%a5,%d0.w), %a0
        move.b  #1, (%a0)
        move.b  #2, 4(%a0)
        move.b  (%a1)+, FACING(%a0)
        move.b  (%a1)+, SIDE(%a0)
        move.w  (%a1)+, X(%a0)
        move.b  (%a1)+, TARGET_MASK(%a0)
        move.b  (%a1)+, 0x382(%a0)              | the character
        bsr     fighter
        bra     1b
9:      move.l  #punch, COMPANION1+FRAME(%a5)   | the first companion punches
        move.b  #99, 0x109(%a5)                 | the round's clock
        rts
| The fighter A0 standing on the floor with full health, and its tables.
fighter:
        move.w  #FLOOR, Y(%a0)
        move.l  #stand, FRAME(%a0)
        move.l  #standing, HURT_POINTER(%a0)
        move.l  #body_boxes, HURT_TABLES(%a0)
        move.l  #head_boxes, HURT_TABLES+4(%a0)
        move.l  #leg_boxes, HURT_TABLES+8(%a0)
        move.l  #attacks, ATTACKS(%a0)
        move.l  #push_boxes, PUSH_TABLE(%a0)
        move.b  #1, PUSH_INDEX(%a0)
        move.w  #288, HEALTH_BACK(%a0)
        move.w  #288, HEALTH(%a0)
        rts

| slot, facing, side, x, target mask, character
fighters:
        .word   P1
        .byte   0, 0
        .word   480
        .byte   0x0A, 2
        .word   P2
        .byte   1, 1
        .word   536
        .byte   0x05, 13
        .word   COMPANION1
        .byte   0, 0
        .word   430
        .byte   0x02, 0
        .word   COMPANION2
        .byte   1, 1
        .word   620
        .byte   0x01, 0
        .word   0

| the next number of the seeded sequence, in D0.b (0 to 255)
random:
        move.w  SEED, %d0
        mulu.w  #25173, %d0
        addi.w  #13849, %d0
        move.w  %d0, SEED
        lsr.w   #8, %d0
        rts

| Each stirred byte: the value given below the threshold, else 0.
stir:
        lea     stirred, %a1
1:      move.w  (%a1)+, %d2
        beq     9f
        bsr     random
        cmp.b   (%a1)+, %d0
        bcc     2f
        move.b  (%a1)+, 0(%a5,%d2.w)
        bra     1b
2:      clr.b   0(%a5,%d2.w)
        addq.l  #1, %a1
        bra     1b
9:      rts
| address from A5, threshold (of 256), value
stirred:
        .word   NO_HIT_TESTS
        .byte   10, 1
        .irp    player, P1, P2
        .word   \player+0x134
        .byte   8, 1
        .word   \player+0xB5
        .byte   8, 1
        .word   \player+0x147
        .byte   8, 1
        .word   \player+0x11E
        .byte   8, 1
        .word   \player+0xB3
        .byte   48, 0xFF
        .word   \player+0xB4
        .byte   96, 1
        .word   \player+0x145
        .byte   40, 3
        .word   \player+0x1A4
        .byte   128, 1
        .word   \player+0x173
        .byte   64, 1
        .word   \player+0x115
        .byte   64, 1
        .endr
        .word   P2+0xB3
        .byte   32, 1
        .word   P2+0x6C                         | player 1's punch already took
        .byte   64, 1
        .word   P1+0x6D                         | player 2's low kick already took
        .byte   64, 2
        .word   P1+0x148
        .byte   64, 1
        .word   P1+0x116
        .byte   80, 1
        .word   P2+0x116
        .byte   80, 2
        .word   COMPANION1
        .byte   128, 1
        .word   COMPANION2
        .byte   128, 1
        .word   0

| Things thrown: one from each side in turn every few frames, flying across
| for a while; the list of those in flight, as the hit tests walk it.
thrown_step:
        moveq   #0, %d0
        move.w  FIGHT_FRAME, %d0
        divu.w  #THROW_EVERY, %d0
        swap    %d0
        tst.w   %d0
        bne     4f
        swap    %d0                             | throws so far
        move.w  %d0, %d1
        andi.w  #1, %d1                         | the thrower's side
        andi.w  #31, %d0
        lea     LIVES, %a0
        move.b  #48, 0(%a0,%d0.w)
        lsl.w   #8, %d0
        lea     THROWN(%a5), %a0
        adda.w  %d0, %a0
        move.b  #1, (%a0)
        move.b  #1, 1(%a0)
        move.b  #1, 8(%a0)                      | a thing thrown
        move.b  %d1, SIDE(%a0)
        move.b  %d1, FACING(%a0)
        lsl.w   #8, %d1
        lsl.w   #2, %d1
        lea     P1(%a5), %a1
        adda.w  %d1, %a1                        | the thrower
        move.w  X(%a1), X(%a0)
        move.w  #70, Y(%a0)
        move.l  #fireball, FRAME(%a0)
        move.l  #standing, HURT_POINTER(%a0)
        move.l  #body_boxes, HURT_TABLES(%a0)
        move.b  #1, HURT_INDEX(%a0)
        move.l  #attacks, ATTACKS(%a0)
        bsr     random
        andi.b  #3, %d0
        subq.b  #1, %d0                         | -1, 0, 1 or 2
        move.b  %d0, 0xB3(%a0)
4:      | fly, and die
        lea     THROWN(%a5), %a0
        lea     LIVES, %a1
        lea     THROWN_LIST(%a5), %a2
        moveq   #0, %d2                         | in flight
        moveq   #31, %d1
5:      tst.b   (%a0)
        beq     7f
        subq.b  #1, (%a1)
        bne     6f
        clr.b   (%a0)
        bra     7f
6:      moveq   #5, %d0
        tst.b   FACING(%a0)
        beq     61f
        neg.w   %d0
61:     add.w   %d0, X(%a0)
        move.w  %a0, -(%a2)
        addq.w  #1, %d2
7:      lea     0x100(%a0), %a0
        addq.l  #1, %a1
        dbf     %d1, 5b
        move.b  %d2, THROWN_COUNT(%a5)
        rts

| The per-player routine: the player in A6 takes the next pose of its
| round of moves (player 2 half a round behind), moving by the pose's step
| towards the way it faces; at the round's start it is back at its place.
player_step:
        if_round round_player_step
        moveq   #0, %d0
        move.b  SIDE(%a6), %d0
        lea     PLAYER_STEPS, %a0
        moveq   #0, %d1
        move.b  0(%a0,%d0.w), %d1
        addq.b  #1, 0(%a0,%d0.w)
        tst.b   %d0
        beq     1f
        addi.w  #32, %d1
1:      andi.w  #63, %d1
        bne     2f
        move.w  #480, X(%a6)
        tst.b   %d0
        beq     2f
        move.w  #536, X(%a6)
2:      lsl.w   #4, %d1
        lea     poses, %a1
        adda.w  %d1, %a1

| The player A6 takes the pose A1.
apply_pose:
        move.l  (%a1)+, FRAME(%a6)
        move.l  (%a1)+, HURT_POINTER(%a6)
        move.w  (%a1)+, %d2
        tst.b   FACING(%a6)
        beq     3f
        neg.w   %d2
3:      add.w   %d2, X(%a6)
        move.w  (%a1)+, Y(%a6)
        move.b  (%a1)+, 0x06(%a6)               | what the player does
        move.b  (%a1)+, 0x05(%a6)               | its state
        move.b  (%a1)+, 0x38(%a6)               | in the air
        move.b  (%a1)+, 0x105(%a6)              | an air attack
        move.l  HURT_POINTER(%a6), %a0
        move.b  (%a0)+, HURT_INDEX(%a6)
        move.b  (%a0)+, HURT_INDEX+1(%a6)
        move.b  (%a0)+, HURT_INDEX+2(%a6)
        rts

| A pose: frame, hurt indexes, step, height, action, state, air, air attack.
        .macro  pose frame, hurt, step, height, action, state=0, air=0, air_attack=0
        .long   \frame, \hurt
        .word   \step, \height
        .byte   \action, \state, \air, \air_attack
        .endm
        .macro  poses count, frame, hurt, step, height, action, state=0, air=0, air_attack=0
        .rept   \count
        pose    \frame, \hurt, \step, \height, \action, \state, \air, \air_attack
        .endr
        .endm

poses:
        poses   4, stand, standing, 0, FLOOR, 0
        poses   4, stand, standing, 4, FLOOR, 2         | walking in
        poses   4, punch_start, standing, 0, FLOOR, 10
        poses   3, punch, standing, 0, FLOOR, 10
        poses   5, punch_end, standing, 0, FLOOR, 10
        poses   4, crouch, crouching, 0, FLOOR, 4
        poses   2, kick_start, crouching, 0, FLOOR, 10
        poses   3, kick, crouching, 0, FLOOR, 10
        poses   5, kick_end, crouching, 0, FLOOR, 10
        poses   4, stand, standing, -4, FLOOR, 2        | walking back
        pose    jump, standing, 3, FLOOR+24, 6, 0, 1
        pose    jump, standing, 3, FLOOR+40, 6, 0, 1
        pose    jump, standing, 3, FLOOR+52, 6, 0, 1
        pose    jump, standing, 3, FLOOR+58, 6, 0, 1
        pose    air_kick, standing, 3, FLOOR+58, 6, 0, 1, 1
        pose    air_kick, standing, 3, FLOOR+52, 6, 0, 1, 1
        pose    air_kick, standing, 3, FLOOR+40, 6, 0, 1, 1
        pose    hidden_kick, standing, 3, FLOOR+24, 6, 0, 1, 1
        poses   2, stand, standing, 0, FLOOR, 10
        poses   4, reel, standing, -1, FLOOR, 10, 2
        poses   4, down, lying, 0, FLOOR, 10, 1
        poses   8, stand, standing, 0, FLOOR, 0
        .if     . - poses - 64 * 16
        .error  "a round of moves is 64 poses"
        .endif
        pose    guard, standing, -2, FLOOR, 0             | 64: guarding, stepping back
        poses   4, reel, standing, -8, FLOOR, 10, 2       | 65: knocked back in a round

| hurt indexes into the body, head and leg tables, and a fourth byte
standing:       .byte   1, 1, 1, 0
crouching:      .byte   2, 0, 1, 0
lying:          .byte   0, 0, 0, 0

| Frame records, 24 bytes: end bits, hurt boxes present, attack index, how
| the frame is hit, freeze byte, the attack's level, bit 7 with the attack
| box not out.
        .macro  frame end=0, hurt=1, attack=0, hit=0, freeze=1, level=0, flags=0
        .byte   0, \end
        .fill   6, 1, 0
        .word   \hurt
        .byte   \attack, \hit
        .fill   7, 1, 0
        .byte   \freeze, \level
        .fill   2, 1, 0
        .byte   \flags
        .endm

        .even
stand:          frame
crouch:         frame   hit=-1
punch_start:    frame
punch:          frame   attack=1, level=2
punch_end:      frame   end=0xC0
kick_start:     frame   hit=-1
kick:           frame   attack=2, level=1, hit=-1
kick_end:       frame   end=0xC0, hit=-1
jump:           frame   hit=-2
air_kick:       frame   attack=3, level=3, hit=-2
hidden_kick:    frame   attack=3, level=3, hit=-3, flags=0x80
reel:           frame   hit=-3
down:           frame   hurt=0, hit=0xFE
fireball:       frame   attack=4, level=1
guard:          frame   hit=1

| box records: x, y (up), half width, half height
        .macro  box x, y, half_width, half_height
        .word   \x, \y, \half_width, \half_height
        .endm
body_boxes:     box     0, 0, 0, 0
                box     0, 0, 14, 24
                box     0, -16, 16, 16
head_boxes:     box     0, 0, 0, 0
                box     6, 36, 10, 10
leg_boxes:      box     0, 0, 0, 0
                box     0, -30, 16, 10
push_boxes:     box     0, 0, 0, 0
                box     0, 0, 16, 40

| attack records, 32 bytes: the box, the floor bits at +0x08 and +0x09, the
| id at +0x10 and the type at +0x17
        .macro  attack x, y, half_width, half_height, id, type, floor=0
        box     \x, \y, \half_width, \half_height
        .byte   \floor, \floor
        .fill   6, 1, 0
        .byte   \id
        .fill   6, 1, 0
        .byte   \type
        .fill   8, 1, 0
        .endm
attacks:        attack  0, 0, 0, 0, 0, 0
                attack  40, 20, 24, 8, 1, 0             | a punch
                attack  36, -28, 26, 8, 2, 2, 0x80      | a low kick: it keeps to the floor
                attack  30, -10, 20, 12, 3, 44          | a jump kick
                attack  0, 0, 12, 10, 4, 12             | a fireball

| ---- a round (flow.s): the two players under their controls or the
| game's play; hit tests only while the round is fought

        .equ    PUNCH_MOVE,     8               | poses: a punch from 8 to 19,
        .equ    KICK_MOVE,      24              | a low kick from 24 to 33,
        .equ    JUMP_MOVE,      38              | a jump kick from 38 to 45,
        .equ    CROUCH_POSE,    20
        .equ    DOWN_POSE,      52
        .equ    GUARD_POSE,     64
        .equ    KNOCK_BACK,     65              | knocked back from 65 to 68 (32 pixels)
        .equ    WALK,           3               | pixels a frame
        .equ    NEAR,           72              | the game's player punches this near
        .equ    GUARD_ROOM,     0x15B           | byte
        .equ    GUARDING,       0x15E           | word: not 0 while the stick is held back
        .equ    HIT_BY,         0x6C            | a byte a side: the attack that took last

| The players in their places for a round: player 1 at 554 facing right,
| player 2 at 728 facing left, each the other's opponent; nobody else.
        .global round_set_up
round_set_up:
        clr.w   ROUND_MOVES
        clr.b   NO_HIT_TESTS(%a5)
        clr.b   THROWN_COUNT(%a5)
        clr.b   COMPANION1(%a5)
        clr.b   COMPANION2(%a5)
        lea     THROWN(%a5), %a0
        moveq   #31, %d0
1:      clr.b   (%a0)
        lea     0x100(%a0), %a0
        dbra    %d0, 1b
        lea     P1(%a5), %a0
        clr.b   FACING(%a0)
        clr.b   SIDE(%a0)
        move.l  #554<<16, X(%a0)
        move.b  #0x02, TARGET_MASK(%a0)
        move.w  #(GAME+P2)&0xFFFF, OPPONENT(%a0)
        bsr     round_fighter
        lea     P2(%a5), %a0
        move.b  #1, FACING(%a0)
        move.b  #1, SIDE(%a0)
        move.l  #728<<16, X(%a0)
        move.b  #0x01, TARGET_MASK(%a0)
        move.w  #(GAME+P1)&0xFFFF, OPPONENT(%a0)
round_fighter:
        move.b  #1, (%a0)
        move.b  #2, STATE(%a0)
        clr.w   HEALTH_FLOOR(%a0)
        move.b  #0xFF, GUARD_ROOM(%a0)
        clr.w   HIT_BY(%a0)
        bra     fighter

| The round's frame: the players face each other and take their steps,
| the hit tests while the round is fought, the push apart. The edges
| (edges.s) keep them inside the picture afterwards, and the camera's end
| stops keep the picture on the stage, so a stage's end is the picture's
| edge there.
round_fight:
        move.w  P1+X(%a5), %d0
        cmp.w   P2+X(%a5), %d0
        shi     %d0
        and.b   #1, %d0
        move.b  %d0, P1+FACING(%a5)
        eor.b   #1, %d0
        move.b  %d0, P2+FACING(%a5)
        lea     P1(%a5), %a6
        jsr     0x2244C
        lea     P2(%a5), %a6
        jsr     0x2244C
        cmpi.w  #ROUND_FOUGHT, MODES+12(%a5)
        bne     1f
        jsr     0x17F0C
1:      jmp     0x1926A

| The per-player routine in a round: the move under way goes on; else the
| controls (or the game's play) start a punch, a low kick or a jump kick,
| crouch, walk, or guard stepping back. Standing in the introduction; down
| after a knock-out.
round_player_step:
        cmpi.b  #0x7F, 0x20(%a6)                | held on a frame record: the game
        bne     round_player_moves              | does not move it on
        rts
round_player_moves:
        moveq   #0, %d0
        move.b  SIDE(%a6), %d0
        lea     ROUND_MOVES, %a2
        adda.w  %d0, %a2
        clr.w   GUARDING(%a6)
        lea     poses, %a1
        moveq   #0, %d1
        cmpi.w  #ROUND_FOUGHT, MODES+12(%a5)
        beq     1f
        clr.b   (%a2)
        cmpi.w  #ROUND_ENDED, MODES+12(%a5)
        bne     pose_d1
        moveq   #1, %d2
        sub.w   %d0, %d2                        | player 1 down: bit 1; player 2: bit 0
        btst    %d2, KNOCK_DOWN(%a5)
        beq     pose_d1
        moveq   #DOWN_POSE, %d1
        bra     pose_d1
1:      move.b  (%a2), %d1
        beq     2f
        | the move goes on to its end
        move.b  %d1, %d2
        addq.b  #1, %d2
        lea     move_ends, %a0
11:     move.b  (%a0)+, %d3
        beq     12f
        cmp.b   %d3, %d2
        bne     11b
        moveq   #0, %d2
12:     move.b  %d2, (%a2)
        bra     pose_d1
2:      bsr     controls
        moveq   #PUNCH_MOVE, %d1
        move.b  %d2, %d4
        and.b   #0x07, %d4
        bne     start_move
        moveq   #KICK_MOVE, %d1
        and.b   #0x70, %d2
        bne     start_move
        moveq   #JUMP_MOVE, %d1
        btst    #3, %d3
        bne     start_move
        moveq   #CROUCH_POSE, %d1
        btst    #2, %d3
        bne     pose_d1
        moveq   #0, %d1
        and.b   #3, %d3
        beq     pose_d1
        moveq   #2, %d4                         | back: left while facing right
        tst.b   FACING(%a6)
        beq     3f
        moveq   #1, %d4
3:      cmp.b   %d4, %d3
        bne     walk
        move.w  #1, GUARDING(%a6)
        moveq   #GUARD_POSE, %d1
pose_d1:
        lsl.w   #4, %d1
        adda.w  %d1, %a1
        bra     apply_pose
walk:   bsr     apply_pose
        moveq   #WALK, %d0
        btst    #0, %d3
        bne     4f
        neg.w   %d0
4:      add.w   %d0, X(%a6)
        rts
| a move begins: the other player can be hit by it
start_move:
        move.b  %d1, (%a2)
        addq.b  #1, (%a2)
        movea.w OPPONENT(%a6), %a0
        clr.b   HIT_BY(%a0,%d0.w)
        bra     pose_d1
| the pose after each move's last
move_ends:
        .byte   PUNCH_MOVE+12, KICK_MOVE+10, JUMP_MOVE+8, KNOCK_BACK+4, 0
        .even

| D2.b the buttons pressed this frame, D3.b the stick, of the player A6 on
| side D0: its controls, or the game's play (towards the other player, a
| punch every 32 frames when near).
controls:
        tst.b   GAME_PLAYS(%a6)
        bne     1f
        move.w  %d0, %d4
        add.w   %d4, %d4
        add.w   %d4, %d4
        move.b  BUTTONS_BEFORE(%a5,%d4.w), %d2
        not.b   %d2
        and.b   BUTTONS(%a5,%d4.w), %d2
        move.b  STICK(%a5,%d4.w), %d3
        rts
1:      moveq   #0, %d2
        moveq   #1, %d3                         | right
        movea.w OPPONENT(%a6), %a0
        move.w  X(%a0), %d4
        sub.w   X(%a6), %d4
        bpl     2f
        neg.w   %d4
        moveq   #2, %d3                         | left
2:      cmp.w   #NEAR, %d4
        bhi     3f
        moveq   #0, %d3
        move.w  FLOW_FRAME, %d4
        and.w   #31, %d4
        bne     3f
        moveq   #1, %d2
3:      rts

| The object A1, hit by a plain hit (rules.s): a player is knocked back in
| a round, reeling (its state byte +0x05 at 2) while it slides away.
        .global reels
reels:
        if_round 1f
        rts
1:      move.l  %a1, %d0
        sub.w   #(GAME+P1)&0xFFFF, %d0
        beq     2f
        cmp.w   #P2-P1, %d0
        bne     9f
        moveq   #1, %d0
2:      lea     ROUND_MOVES, %a0
        move.b  #KNOCK_BACK, 0(%a0,%d0.w)
9:      rts

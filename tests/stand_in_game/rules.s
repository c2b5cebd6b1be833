| The fight's routines as the game has them: a hit's damage, the round's
| clock and knock-out, how a landed attack is taken, and whether an attack
| is near enough to be guarded; what they call is logged (stubs.s).
        .include "game.inc"

        .equ    LOST,           20              | a plain hit's damage: lost for good,
        .equ    BACK,           8               | and what comes back

| ---- a plain hit: A1 the object hit, A3 the attack; logged like a stub
        at      0x1841C
        .global plain_hit
plain_hit:
        addq.w  #1, LOG+8*36
        move.l  %d0, LOG+8*36+4
        movem.l %d0-%d7/%a0-%a6, -(%sp)
        move.w  #LOST, -0x4BBE(%a5)
        move.w  #BACK, -0x4BBC(%a5)
        jsr     0x18AB0
        jsr     reels
        movem.l (%sp)+, %d0-%d7/%a0-%a6
        rts

| ---- a hit's damage: A1 the object hit, A3 the attack record
        at      0x18AB0
        .global take_damage
take_damage:
        movem.l %d1/%a0, -(%sp)
        move.w  -0x4BBE(%a5), %d1               | lost for good
        move.w  0x50(%a1), -0x4B82(%a5)         | the two health words as they were
        move.w  0x52(%a1), -0x4B80(%a5)
        sub.w   %d1, 0x50(%a1)
        move.w  %d1, %d4
        add.w   -0x4BBC(%a5), %d4               | and what comes back
        sub.w   %d4, 0x52(%a1)
        btst    #7, 8(%a3)
        beq     1f
        lea     0x50(%a1), %a0
        bsr     keep_floor
1:      btst    #7, 9(%a3)
        beq     2f
        lea     0x52(%a1), %a0
        bsr     keep_floor
2:      movem.l (%sp)+, %d1/%a0
        rts

| the health word at A0 above the floor (A1's +0x138), or at 0 when the
| floor is 0; D0 the floor tested
keep_floor:
        moveq   #0, %d0
        tst.w   (%a0)
        bpl     1f
        clr.w   (%a0)
        rts
1:      move.w  0x138(%a1), %d0
        cmp.w   (%a0), %d0
        bcs     2f                              | the floor below: the word stays
        move.w  %d0, (%a0)
        beq     2f
        addq.w  #1, (%a0)
2:      rts

| ---- the round's frame: its clock and knock-out
        at      0x97DC
        jmp     round_fighting
        own
round_fighting:
        tst.b   0x8A(%a5)
        beq     1f
        clr.b   0x12D(%a5)
        move.b  #0xFF, 0xBD(%a5)
        move.b  #0xFF, 0x10E(%a5)
        jsr     0x995A
        rts
1:      jsr     0xA60A
        moveq   #0, %d0
        tst.w   0x852(%a5)                      | player 2's health now
        bpl     2f
        moveq   #1, %d0
2:      tst.w   0x452(%a5)                      | player 1's
        bpl     3f
        bset    #1, %d0
3:      move.b  %d0, 0x10C(%a5)
        bne     5f
        tst.b   0x15D(%a5)
        bne     5f
        subq.b  #1, 0x10A(%a5)                  | the clock's frames
        bne     5f
        jsr     0xA3EA
        subq.b  #1, 0x109(%a5)                  | a second of the clock
        bpl     5f
        clr.b   0x109(%a5)
        move.b  #0xFF, 0x10D(%a5)
        move.b  #1, 0x14C(%a5)
        jsr     0xA3B2                          | time over
5:      move.b  0x10C(%a5), %d0
        beq     9f
        jsr     0x9880                          | a knock-out
        jsr     0x99A8
        addq.w  #2, 0x0C(%a5)
        moveq   #0, %d0
        clr.l   0x10(%a5)
        move.b  #1, 0x8F(%a5)
        move.b  #0xFF, 0xBD(%a5)
        move.b  #1, 0x107(%a5)
        move.b  #1, 0x10E(%a5)
        clr.b   0x12D(%a5)
        clr.b   0x125(%a5)
        jsr     0x995A
        jsr     0xD560
9:      rts

| ---- an attack lands: A6 the attacker, A1 the object hit, A3 the attack
        at      0x18230
        jmp     hit_lands
        own
hit_lands:
        movem.l %d1-%d4/%a2, -(%sp)
        move.b  #1, 0x39(%a6)
        clr.b   -0x4B8F(%a5)
        tst.b   8(%a6)
        beq     1f
        movea.w -0x4BC6(%a5), %a0               | a thing thrown: its thrower
        move.b  #1, 0xA0(%a0)
        move.b  #0xFF, 0xA0(%a1)
        tst.b   0x178(%a0)
        beq     2f
        move.b  #1, 0x39(%a0)
2:      subq.w  #1, 0x50(%a6)
        bra     3f
1:      move.b  #0x0E, 0x169(%a6)               | a player's attack: the target notes it
        clr.b   0xA0(%a1)
        moveq   #0, %d0
        move.b  0x70(%a6), %d0
        lea     0x6C(%a1), %a0
        move.b  0x10(%a3), (%a0,%d0.w)
3:      move.b  0x19(%a3), 0x56(%a1)
        move.b  0x0F(%a3), 0x5A(%a1)
        move.b  0x0C(%a3), %d0
        jsr     0x18968
        | d1: whether the target may guard
        moveq   #0, %d1
        tst.b   0x11F(%a1)
        bne     4f
        tst.w   0x15E(%a1)
        beq     4f
        moveq   #1, %d1
        tst.b   0x18F(%a1)
        bne     4f
        moveq   #0, %d1
        tst.b   0x38(%a1)
        bne     4f
        move.b  0x1C(%a3), %d0
        add.b   %d0, 0x161(%a1)
        move.b  #0xF0, 0x162(%a1)
        move.b  0x15B(%a1), %d0
        cmp.b   0x161(%a1), %d0
        bcs     4f
        move.l  0x1C(%a1), %a2
        tst.b   0x0B(%a2)
        bmi     4f
        moveq   #1, %d1
        | d2 low, d3 the attack's type, d4 a player's attack from the air,
        | a2 the target's frame record
4:      move.b  0x121(%a1), %d2
        move.b  0x17(%a3), %d3
        move.l  0x1C(%a1), %a2
        moveq   #0, %d4
        tst.b   8(%a6)
        bne     5f
        tst.b   0x38(%a6)
        beq     5f
        moveq   #1, %d4
5:      tst.b   %d1
        beq     not_guarding
        tst.b   0x0B(%a2)
        ble     guarding_hit
        tst.b   %d2
        bne     6f
        cmp.b   #2, %d3
        beq     guarding_hit
        cmp.b   #3, %d3
        beq     guarding_hit
        bra     7f
6:      cmp.b   #2, %d3
        bcc     7f
        tst.b   %d4
        bne     guarding_hit
7:      move.l  #0x02020000, 4(%a1)
        bra     guard

not_guarding:
        move.l  #0x02020000, 4(%a1)
        clr.b   0x161(%a1)
        clr.b   0x162(%a1)
        cmp.b   #45, %d3
        beq     plain_sequence
        tst.b   0x0B(%a2)
        ble     plain_sequence
        tst.b   0xAC(%a6)
        beq     1f
        tst.b   0x38(%a1)
        bne     turned
1:      cmp.b   #3, 0x0B(%a2)
        bne     2f
        tst.b   0x1D(%a3)
        bne     plain_sequence
        tst.b   8(%a6)
        bne     2f
        tst.b   0x38(%a6)
        beq     plain_sequence
2:      tst.b   0x3B2(%a1)
        bne     turned
        tst.b   8(%a6)
        bne     3f
        tst.b   0x190(%a6)
        bne     turned
3:      tst.b   0x85(%a5)
        beq     4f
        btst    #5, 0x7421(%a5)
        bne     turned
4:      tst.b   %d2
        bne     5f
        | standing: the low attacks hit
        cmp.b   #2, %d3
        beq     plain_sequence
        cmp.b   #3, %d3
        beq     plain_sequence
        cmp.b   #56, %d3
        beq     plain_sequence
        cmp.b   #57, %d3
        beq     plain_sequence
        bra     turned
        | crouching: the attacks that must be guarded standing hit
5:      cmp.b   #44, %d3
        beq     plain_sequence
        cmp.b   #55, %d3
        beq     plain_sequence
        cmp.b   #66, %d3
        beq     plain_sequence
        cmp.b   #72, %d3
        beq     plain_sequence
        cmp.b   #75, %d3
        beq     plain_sequence
        cmp.b   #77, %d3
        beq     plain_sequence
        tst.b   %d4
        beq     turned
        tst.b   0xAD(%a6)
        bne     turned
        cmp.b   #2, %d3
        bcs     plain_sequence
turned:
        tst.b   0x11F(%a1)
        bne     plain_sequence
        move.b  #1, -0x4B8F(%a5)

guard:
        move.b  #0xFF, 0x54(%a1)
        move.b  0x0D(%a3), %d0
        jsr     0x18968
        jsr     0x1884E
        jsr     0x18952
        jsr     0x18980
        bra     9f
plain_sequence:
        jsr     0x1841C
        jsr     0x1884E
        jsr     0x18952
        jsr     0x18980
        bra     9f
guarding_hit:
        clr.b   0x54(%a1)
        clr.w   0x164(%a1)
        move.b  #1, 0x163(%a1)
        move.b  #0x18, 0x14E(%a1)
        move.w  #4, 0x182(%a1)
        jsr     0x1884E
        jsr     0x188BA
        jsr     0x18952
        jsr     0x18980
9:      movem.l (%sp)+, %d1-%d4/%a2
        rts

| ---- the guard range: A6 the object that may guard. In range: D0 = 1 and
| the flags clear; not: D0 = 0, Z set. The first asks whether the object
| guards at all, then goes on into the second.
        at      0x27694
        .global guard_range
guard_range:
        tst.b   0x3B2(%a6)
        bne.s   1f
        btst    #0, 0x12B(%a6)
        bne.s   1f
        moveq   #0, %d0
        rts
1:                                              | guard_range_attack follows

        at      0x276A6
        .global guard_range_attack
guard_range_attack:
        movem.l %d2/%a2, -(%sp)
        | a thing thrown by the other side, under way with its attack out
        moveq   #31, %d6
        lea     0x1400(%a5), %a4
        move.b  0x70(%a6), %d0
1:      cmp.b   #1, (%a4)
        bne     2f
        tst.b   1(%a4)
        beq     2f
        tst.b   0xA2(%a4)
        bne     2f
        cmp.b   0x70(%a4), %d0
        beq     2f
        move.l  0x1C(%a4), %a1
        btst    #7, 0x17(%a1)
        beq     in_range
2:      lea     0x100(%a4), %a4
        dbra    %d6, 1b
        | the opponent
        movea.w 0x32(%a6), %a4
        tst.b   0x154(%a4)
        bne     in_range
        tst.b   0x105(%a4)
        beq     out_of_range
        tst.b   0x38(%a4)
        bne     3f
        tst.b   0xAC(%a4)
        bne     3f
        tst.b   0x38(%a6)
        bne     out_of_range
3:      move.l  0x1C(%a4), %a2
        btst    #7, 0x17(%a2)
        bne     out_of_range
        | its animation's attacks from this frame on, each box widened by 128
        move.l  0x1C(%a4), %a0
4:      move.l  0x8C(%a4), %a1
        move.b  0x0A(%a0), %d0
        beq     6f
        moveq   #0, %d2
        move.b  %d0, %d2
        lsl.w   #5, %d2
        adda.l  %d2, %a1
        move.w  (%a1), %d2
        tst.b   0x0B(%a4)
        beq     5f
        neg.w   %d2
5:      add.w   0x10(%a4), %d2
        sub.w   0x10(%a6), %d2
        bpl     7f
        neg.w   %d2
7:      move.w  %d2, %d0
        move.w  4(%a1), %d1
        add.w   #128, %d1
        cmp.w   %d1, %d0
        bls     in_range
6:      move.b  1(%a0), %d2
        and.w   #0xC0, %d2
        move.w  %d2, %d0
        bne     8f
        lea     24(%a0), %a0
        bra     4b
        | the animation ends: in range when the two are close together
8:      move.w  0x10(%a6), %d2
        sub.w   0x10(%a4), %d2
        add.w   #128, %d2
        cmp.w   #255, %d2
        bhi     out_of_range
in_range:
        moveq   #1, %d0
        bra     9f
out_of_range:
        moveq   #0, %d0
9:      movem.l (%sp)+, %d2/%a2
        rts

| The stage's edges, written as the game's routines are described: a
| player whose body passes the picture's left or right edge is put back,
| one pressed against an edge pushes the opponent along, and both players
| are kept inside together. The board's picture: no margin, nobody let out.
| Every frame a stage is shown (the camera's plane on: its first byte set),
| after the fight has moved them (in a round too), the two players on the
| camera's plane are kept inside the picture, each in turn, then both
| together unless player 2 is held out of the fight (as the model viewer
| holds it: bit 7 of its byte +0x134) or either is knocked out of its
| normal state (its byte +0x05 not 0): a knocked player is kept in on its
| own, and at an open end of a ring-out stage not at all.
        .include "game.inc"

        .equ    STATE_WORD,     0x04
        .equ    STATE_BYTE,     0x05            | 0 normal, 2 reeling, else another state
        .equ    SELECTOR,       0x0C
        .equ    X,              0x10
        .equ    BUSY,           0x38
        .equ    STANCE,         0x50
        .equ    MOVE_FLAGS,     0xA0
        .equ    EDGE,           0x116           | byte: 1 left, 2 right
        .equ    HALF,           0x132
        .equ    HELD,           0x134
        .equ    FREE,           0x150
        .equ    THROWN,         0x17B
        .equ    LOCKED,         0x186
        .equ    CAUGHT,         0x193
        .equ    STUNNED,        0x1A2

        at      0x28192
        jmp     keep_in
        at      0x2824C
        jmp     keep_both_in

        own
        .global edges_step
edges_step:
        tst.b   CAMERA
        beq     9f
        move.w  #(GAME+P2)&0xFFFF, P1+OPPONENT(%a5)
        move.w  #(GAME+P1)&0xFFFF, P2+OPPONENT(%a5)
        lea     P1(%a5), %a6
        jsr     0x28192                         | KeepIn
        lea     P2(%a5), %a6
        jsr     0x28192
        btst    #7, P2+HELD(%a5)                | player 2 kept out (the model viewer's):
        bne     9f                              | nobody to keep player 1 in with
        tst.b   P1+STATE_BYTE(%a5)
        bne     9f
        tst.b   P2+STATE_BYTE(%a5)
        bne     9f
        lea     P1(%a5), %a6
        jmp     0x2824C                         | KeepBothIn
9:      rts

| a4 = 0xFFFF0000 + the opponent's word
        .macro  opponent_in_a4
        move.w  OPPONENT(%a6), -(%sp)
        move.w  #0xFFFF, -(%sp)
        movea.l (%sp)+, %a4
        .endm

keep_in:
        tst.b   HELD(%a6)
        bne     9f
        clr.b   EDGE(%a6)
        tst.b   FREE(%a6)
        bne     9f
        moveq   #0, %d0
        move.b  SELECTOR(%a6), %d0
        jsr     plane_of_selector_a3
        tst.b   (%a3)
        beq     9f
        opponent_in_a4
        move.w  #336, %d6
        move.b  STANCE(%a6), %d1
        or.b    STANCE(%a4), %d1
        bpl     1f
        move.w  #256, %d6
1:      move.w  X(%a4), %d1
        sub.w   X(%a6), %d1
        bpl     2f
        neg.w   %d1
2:      move.w  HALF(%a6), %d2
        move.w  X(%a6), %d0
        sub.w   PLANE_PLACED_X(%a3), %d0
        sub.w   %d2, %d0                        | over the left edge
        move.l  %d3, -(%sp)
        move.w  X(%a6), %d3
        sub.w   %d2, %d3
        cmp.w   PLANE_PLACED_X(%a3), %d3
        movem.l (%sp)+, %d3
        bhi     3f
        sub.w   %d0, X(%a6)
        move.b  #1, EDGE(%a6)
        bra     4f
3:      add.w   %d2, %d0
        add.w   %d2, %d0
        add.w   %d2, %d2
        sub.w   #384, %d0                       | over the right edge
        bmi     9f
        sub.w   %d0, X(%a6)
        move.b  #2, EDGE(%a6)
4:      cmp.w   #0x0202, STATE_WORD(%a6)
        bne     9f
        cmp.w   %d6, %d1
        bhs     9f
        tst.b   BUSY(%a6)
        bne     9f
        tst.b   LOCKED(%a6)
        bne     9f
        tst.b   LOCKED(%a4)
        bne     9f
        tst.b   STUNNED(%a4)
        bne     5f
        tst.b   CAUGHT(%a4)
        bne     5f
        tst.b   THROWN(%a4)
        bne     5f
        tst.b   BUSY(%a4)
        bne     9f
        tst.b   MOVE_FLAGS(%a6)
        bmi     9f
5:      sub.w   %d0, X(%a4)
9:      rts

keep_both_in:
        opponent_in_a4
        clr.b   EDGE(%a4)
        tst.b   FREE(%a4)
        bne     9f
        move.w  X(%a6), %d1
        movea.l %a6, %a0
        movea.l %a4, %a1
        cmp.w   X(%a4), %d1
        blo     1f
        movea.l %a4, %a0
        movea.l %a6, %a1
1:      moveq   #0, %d0
        move.b  SELECTOR(%a6), %d0
        jsr     plane_of_selector_a3
        move.w  HALF(%a0), %d2
        move.w  X(%a0), %d0
        sub.w   %d2, %d0
        sub.w   PLANE_PLACED_X(%a3), %d0
        move.l  %d3, -(%sp)
        move.w  X(%a0), %d3
        sub.w   %d2, %d3
        cmp.w   PLANE_PLACED_X(%a3), %d3
        movem.l (%sp)+, %d3
        bhi     2f
        sub.w   %d0, X(%a6)
        sub.w   %d0, X(%a4)
        or.b    #1, EDGE(%a4)
2:      move.w  HALF(%a1), %d2
        move.w  X(%a1), %d0
        add.w   %d2, %d0
        sub.w   PLANE_PLACED_X(%a3), %d0
        sub.w   #384, %d0
        bmi     9f
        sub.w   %d0, X(%a6)
        sub.w   %d0, X(%a4)
        or.b    #2, EDGE(%a4)
9:      rts

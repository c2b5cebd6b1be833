| The game's routines that place the three scroll planes: where the back
| and far planes stand by a fraction of the camera's travel, or by the
| floor's rows, and placing a plane with the redraws its position asks for.
| Each routine's body is shared by the planes that use it: the entry at the
| game's address jumps to a few lines that hand the body its plane's
| constants in A4 (A3 is the body's own), keeping both for the caller.
        .include "game.inc"

| a layer's constants: the bit whose every change redraws, then the three
| routines of every redraw, the horizontal one and the vertical one
        .equ    LAYER_BIT,      1
        .equ    LAYER_ROUTINES, 2
        .macro  layer bit, r1, r2, r3, across, up
        .word   \bit
        .long   \r1, \r2, \r3, \across, \up
        .endm

        own
        .global layer8, layer16, layer32
layer8: layer   0x20, 0x1EEFA, 0x1EE22, 0x1EE58, 0x1EF16, 0x1EFA0
layer16:
        layer   0x10, 0x1F31E, 0x1F280, 0x1F2B6, 0x1F33A, 0x1F3C4
layer32:
        layer   0x20, 0x1F71C, 0x1F64E, 0x1F682, 0x1F73A, 0x1F7C2

| the same for a body that follows the floor's rows, k bytes from the
| entry the stage names
        .macro  with_row k, constants
        jmp     1f
        own
1:      movem.l %a3-%a4, -(%sp)
        lea     \constants, %a4
        move.w  #\k, -(%sp)
        bsr     across_row
        addq.l  #2, %sp
        movem.l (%sp)+, %a3-%a4
        rts
        .endm

        at      0x1DE40
        with_layer across_half, layer8
        at      0x1DE56
        with_layer across_three_quarters, layer8
        at      0x1DE6E
        with_layer across_seven_eighths, layer8
        at      0x1DE86
        with_layer across_fifteen_sixteenths, layer8
        at      0x1DE9E
        with_layer across_whole, layer8
        at      0x1DEB0
        with_row -8, layer8
        at      0x1DECE
        with_row 8, layer8
        at      0x1DEEA
        with_layer place_across, layer8
        at      0x1DF3A
        with_layer up_stays, layer8
        at      0x1DF40
        with_layer up_half, layer8
        at      0x1DF50
        with_layer up_three_quarters, layer8
        at      0x1DF64
        with_layer up_whole, layer8
        at      0x1DF70
        with_layer place_up, layer8
        at      0x1E450
        with_layer place_across, layer16
        at      0x1E4A0
        with_layer place_up, layer16
        at      0x1E75E
        with_layer across_five_eighths, layer32
        at      0x1E77A
        with_layer across_three_quarters, layer32
        at      0x1E792
        with_layer across_seven_eighths, layer32
        at      0x1E7AA
        with_layer across_whole, layer32
        at      0x1E7BC
        with_row -16, layer32
        at      0x1E7DA
        with_row -44, layer32
        at      0x1E7F6
        with_layer place_across, layer32
        at      0x1E846
        with_layer up_half, layer32
        at      0x1E856
        with_layer up_three_quarters, layer32
        at      0x1E86A
        with_layer up_whole, layer32
        at      0x1E876
        with_layer place_up, layer32

        own
| d0.w: the camera's travel across, with the stage's offset of the planes
travel_across:
        move.w  CAMERA_X_NOW, %d0
        sub.w   CAMERA_BASE_X, %d0
        add.w   PLANES_SHIFT(%a5), %d0
        rts

| the fractions across: D0.w the plane's place, D1.w what the game leaves
across_half:
        bsr     travel_across
        asr.w   #1, %d0
        bra     from_base_x
across_three_quarters:
        bsr     travel_across
        move.w  %d0, %d1
        asr.w   #2, %d1
        sub.w   %d1, %d0
        bra     from_base_x
across_seven_eighths:
        bsr     travel_across
        move.w  %d0, %d1
        asr.w   #3, %d1
        sub.w   %d1, %d0
        bra     from_base_x
across_fifteen_sixteenths:
        bsr     travel_across
        move.w  %d0, %d1
        asr.w   #4, %d1
        sub.w   %d1, %d0
        bra     from_base_x
across_five_eighths:
        bsr     travel_across
        move.w  %d0, %d1
        asl.w   #2, %d1
        add.w   %d1, %d0
        asr.w   #3, %d0
        bra     from_base_x
across_whole:
        bsr     travel_across
from_base_x:
        add.w   PLANE_BASE_X(%a6), %d0
        bra     place_across

| the plane follows the floor: the row k bytes (4(sp)) from the entry the
| stage names, less the 192 every row carries, with the camera's travel
across_row:
        movea.l ROWS+ROWS_TABLE(%a5), %a0
        move.w  ROWS_FOLLOWED(%a5), %d1
        lea     (%a0,%d1.w), %a3
        adda.w  4(%sp), %a3
        move.w  (%a3), %d0
        add.w   CAMERA_X_NOW, %d0
        sub.w   CAMERA_BASE_X, %d0
        sub.w   #192, %d0
        bra     from_base_x

| the fractions up
up_stays:
        move.w  PLANE_BASE_Y(%a6), %d0
        bra     place_up
up_half:
        move.w  CAMERA_Y_NOW, %d0
        sub.w   CAMERA_BASE_Y, %d0
        asr.w   #1, %d0
        bra     from_base_y
up_three_quarters:
        move.w  CAMERA_Y_NOW, %d0
        sub.w   CAMERA_BASE_Y, %d0
        move.w  %d0, %d1
        asr.w   #2, %d1
        sub.w   %d1, %d0
        bra     from_base_y
up_whole:
        move.w  CAMERA_Y_NOW, %d0
        sub.w   CAMERA_BASE_Y, %d0
from_base_y:
        add.w   PLANE_BASE_Y(%a6), %d0
        bra     place_up

| Places the plane in A6 across at D0.w (A4 its layer's constants): the
| direction byte from the previous place, then, while the plane redraws, a
| redraw through the layer's routines each time the position's bit meets
| the redraw byte. D0.b and D1.b as the game leaves them.
        .global place_across
place_across:
        add.w   PLANE_NEW_X(%a6), %d0
        move.b  #8, PLANE_TO_X(%a6)
        cmp.w   PLANE_BEFORE_X(%a6), %d0
        blt     1f
        move.b  #12, PLANE_TO_X(%a6)
1:      move.w  %d0, PLANE_X(%a6)
        tst.b   PLANE_PLAN(%a6)
        beq     9f
        move.b  PLANE_REDRAW_X(%a6), %d1
        and.b   LAYER_BIT(%a4), %d0
        eor.b   %d1, %d0
        bne     9f
        move.b  LAYER_BIT(%a4), %d0
        eor.b   %d0, PLANE_REDRAW_X(%a6)
        move.b  PLANE_TO_X(%a6), %d0
        movea.l LAYER_ROUTINES+0(%a4), %a3
        jsr     (%a3)
        movea.l LAYER_ROUTINES+4(%a4), %a3
        jsr     (%a3)
        movea.l LAYER_ROUTINES+8(%a4), %a3
        jsr     (%a3)
        movea.l LAYER_ROUTINES+12(%a4), %a3
        jsr     (%a3)
9:      rts

| the same up
        .global place_up
place_up:
        add.w   PLANE_NEW_Y(%a6), %d0
        clr.b   PLANE_TO_Y(%a6)
        cmp.w   PLANE_BEFORE_Y(%a6), %d0
        bge     1f
        move.b  #4, PLANE_TO_Y(%a6)
1:      move.w  %d0, PLANE_Y(%a6)
        tst.b   PLANE_PLAN(%a6)
        beq     9f
        move.b  PLANE_REDRAW_Y(%a6), %d1
        and.b   LAYER_BIT(%a4), %d0
        eor.b   %d1, %d0
        bne     9f
        move.b  LAYER_BIT(%a4), %d0
        eor.b   %d0, PLANE_REDRAW_Y(%a6)
        move.b  PLANE_TO_Y(%a6), %d0
        movea.l LAYER_ROUTINES+0(%a4), %a3
        jsr     (%a3)
        movea.l LAYER_ROUTINES+4(%a4), %a3
        jsr     (%a3)
        movea.l LAYER_ROUTINES+8(%a4), %a3
        jsr     (%a3)
        movea.l LAYER_ROUTINES+16(%a4), %a3
        jsr     (%a3)
9:      rts

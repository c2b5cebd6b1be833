| The game's picture placement, written as the game's routines are
| described: an object's plane and floor row, whether it lies within the
| picture, its screen place, and its entry in the draw lists. The board's
| picture: no margin.
        .include "game.inc"

| object fields
        .equ    IN_USE,         0x00
        .equ    DRAWN,          0x01
        .equ    STATE,          0x04
        .equ    DRAW_KIND,      0x08
        .equ    DRAW_LIST,      0x09
        .equ    SELECTOR,       0x0C
        .equ    SHIFTED_TOO,    0x0D
        .equ    X,              0x10
        .equ    Y,              0x14
        .equ    DEPTH,          0x24
        .equ    CAMERA_FROM,    0x28
        .equ    CAMERA_TO,      0x2A
        .equ    ADJUST_X,       0x10C
        .equ    ADJUST_Y,       0x10E

        .equ    ROW_TABLE,      0x380           | long: the floor's row-scroll table
        .equ    ROW_ENTRY,      0x3A0           | word: its start row's entry
        .equ    PIECES_HIDDEN,  0x118           | byte
        .equ    START_ROW,      0x7B0
        .equ    CAMERA_X,       0xFF8290

| An object on the picture from a place across on its plane (\reg)
| one way or another: not (branch to \out) when outside 0..\b across
| once \a is added, or when its y is outside the picture's lines. A3 the
| plane, D0 the row offset; D1.w the last value tested.
        .macro  outside a, b, out
        move.w  #\a, %d1
        sub.w   PLANE_PLACED_X(%a3), %d1
        add.w   X(%a6), %d1
        add.w   %d0, %d1
        cmp.w   #\b, %d1
        bhi     \out
        move.w  Y(%a6), %d1
        sub.w   PLANE_PLACED_Y(%a3), %d1
        add.w   #64, %d1
        cmp.w   #385, %d1
        bhs     \out
        .endm

| an entry in the draw list whose pointer is at \list(A5): the object's
| address below the pointer, which moves down to it; A0 the entry
        .macro  enter list, count
        movea.l \list(%a5), %a0
        subq.l  #2, %a0
        move.w  %a6, (%a0)
        move.l  %a0, \list(%a5)
        addq.b  #1, \count(%a5)
        .endm

| the same in the list (DRAW_LIST >> 1) of those from \list and \count
        .macro  enter_nth list, count
        movem.l %d2/%a1, -(%sp)
        moveq   #0, %d2
        move.b  DRAW_LIST(%a6), %d2
        lsr.b   #1, %d2
        lea     \count(%a5), %a1
        addq.b  #1, (%a1,%d2.w)
        add.w   %d2, %d2
        add.w   %d2, %d2
        lea     \list(%a5), %a1
        adda.w  %d2, %a1
        movea.l (%a1), %a0
        subq.l  #2, %a0
        move.w  %a6, (%a0)
        move.l  %a0, (%a1)
        movem.l (%sp)+, %d2/%a1
        .endm

        at      0x1549A
        jmp     thrown_gone
        at      0x154CC
        jmp     piece_by_camera
        at      0x154FE
        jmp     drawn_if_in_wide
        at      0x1551A
        jmp     drawn_if_in_picture
        at      0x15546
        jmp     drawn
        at      0x15572
        jmp     plane_and_row
        at      0x1559E
        jmp     plane_of
        at      0x15696
        jmp     piece_drawn
        at      0x1BBC2
        jmp     place_of_players
        at      0x1BC3A
        jmp     place_of_pieces
        at      0x1BC88
        jmp     place_of_panel

        own
| the plane records by selector / 4
plane_records:
        .long   0x000030, 0xFF8200, 0xFF8280, 0xFF8300
draw_routines:
        .long   0x1555C, 0x155BA, 0x155FC, 0x1560C, 0x15698

| \to = the plane record of the selector in \reg (kept)
        .macro  plane_of_selector reg, to
        move.l  \reg, -(%sp)
        and.w   #12, \reg
        lea     plane_records, \to
        movea.l (\to,\reg\().w), \to
        move.l  (%sp)+, \reg
        .endm
        .global plane_of_selector_a3
plane_of_selector_a3:                           | d0: the selector
        plane_of_selector %d0, %a3
        rts

plane_of:
        moveq   #0, %d0
        move.b  SELECTOR(%a6), %d0
        plane_of_selector %d0, %a3
        rts

| the plane in A3; on the camera plane D0 the floor's row offset of the
| object's depth
plane_and_row:
        moveq   #0, %d0
        moveq   #0, %d1
        move.b  SELECTOR(%a6), %d1
        cmp.b   #8, %d1
        bne     1f
        moveq   #0, %d2
        move.w  DEPTH(%a6), %d2
        add.w   %d2, %d2
        movea.l ROW_TABLE(%a5), %a0
        move.w  #START_ROW, %d0
        sub.w   %d2, %d0
        move.w  (%a0,%d0.w), %d0
        sub.w   #192, %d0
1:      plane_of_selector %d1, %a3
        rts

piece_drawn:
        moveq   #0, %d0
        move.b  DRAW_LIST(%a6), %d0
        move.w  %d0, %d1
        lsl.w   #3, %d1
        addq.w  #8, %d1
        enter_nth 0x79AE, 0x79D0
        rts

drawn:
        move.b  #1, DRAWN(%a6)
        moveq   #0, %d0
        move.b  DRAW_KIND(%a6), %d0
        suba.l  %a3, %a3
        cmp.b   #20, %d0
        bhs     1f
        move.l  %d0, -(%sp)
        and.w   #0x1C, %d0
        lea     draw_routines, %a3
        movea.l (%a3,%d0.w), %a3
        move.l  (%sp)+, %d0
1:      cmp.b   #4, %d0
        beq     4f
        cmp.b   #8, %d0
        beq     8f
        cmp.b   #12, %d0
        beq     12f
        cmp.b   #16, %d0
        beq     piece_drawn
        rts
4:      tst.b   DRAW_LIST(%a6)
        bne     5f
        enter   0x7986, 0x79C6
        bra     6f
5:      enter   0x798A, 0x79C7
6:      enter   0x7982, 0x79C5
        rts
8:      enter   0x798E, 0x79C8
        rts
12:     move.b  DRAW_LIST(%a6), %d0
        move.w  %d0, %d1
        lsl.w   #3, %d1
        add.w   #14, %d1
        enter_nth 0x7992, 0x79C9
        rts

| an object in use entered in its draw list when within the picture
        .macro  drawn_if_in b
        tst.b   IN_USE(%a6)
        beq     9f
        bsr     plane_and_row
        outside 64, \b, 1f
        bra     drawn
1:      clr.b   DRAWN(%a6)
9:      rts
        .endm
drawn_if_in_wide:
        drawn_if_in 640
drawn_if_in_picture:
        drawn_if_in 512

thrown_gone:
        bsr     plane_and_row
        outside 96, 576, 1f
        rts
1:      move.b  #6, STATE(%a6)
        rts

| drawn while the camera is from +0x28 on, or below +0x2A, or always when
| both are negative
piece_by_camera:
        tst.b   PIECES_HIDDEN(%a5)
        bne     9f
        tst.b   IN_USE(%a6)
        beq     9f
        move.w  CAMERA_TO(%a6), %d1
        swap    %d1
        move.w  CAMERA_FROM(%a6), %d1
        bmi     1f
        cmp.w   CAMERA_X, %d1
        bhs     8f
        rts
1:      tst.w   CAMERA_TO(%a6)
        bmi     8f
        swap    %d1
        cmp.w   CAMERA_X, %d1
        blo     8f
9:      rts
8:      moveq   #0, %d0
        bra     piece_drawn

| D4 = (y << 16 | x) + 0x1000000 on the picture, D2.w the height offset
place_of_players:
        movem.l %d2-%d3, -(%sp)
        bsr     place_row
        move.w  X(%a6), %d3
        tst.b   SHIFTED_TOO(%a6)
        beq     1f
        add.w   FLOOR_Y(%a5), %d2
1:      tst.b   DRAW_KIND(%a6)
        bne     place_end
        add.w   ADJUST_Y(%a6), %d2
        add.w   ADJUST_X(%a6), %d3
        bra     place_end

place_of_pieces:
        movem.l %d2-%d3, -(%sp)
        bsr     place_row
        move.w  X(%a6), %d3
        add.w   FLOOR_Y(%a5), %d2
place_end:
        sub.w   PLANE_PLACED_X(%a0), %d3
        sub.w   %d0, %d3
        add.w   #64, %d3
        move.w  PLANE_PLACED_Y(%a0), %d4
        sub.w   %d2, %d4
        swap    %d4
        move.w  %d3, %d4
        add.l   #0x1000000, %d4
        movem.l (%sp)+, %d2-%d3
        rts

| d4 the selector, d0 the floor's row offset (0 but on the camera plane at
| a depth), a0 the plane
place_row:
        moveq   #0, %d4
        move.b  SELECTOR(%a6), %d4
        moveq   #0, %d0
        cmp.b   #8, %d4
        bne     1f
        tst.w   DEPTH(%a6)
        beq     1f
        move.w  DEPTH(%a6), %d1
        add.w   %d1, %d1
        movea.l ROW_TABLE(%a5), %a0
        move.w  ROW_ENTRY(%a5), %d3
        sub.w   %d1, %d3
        move.w  (%a0,%d3.w), %d0
        sub.w   #192, %d0
1:      plane_of_selector %d4, %a0
        rts

place_of_panel:
        moveq   #0, %d4
        move.w  X(%a6), %d4
        add.w   #64, %d4
        move.l  %d2, -(%sp)
        swap    %d2
        clr.w   %d2
        sub.l   %d2, %d4
        move.l  (%sp)+, %d2
        add.l   #0x1000000, %d4
        rts

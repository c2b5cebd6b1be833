| The game's floor rows: once a frame the next of four row-scroll tables is
| filled from the camera's travel (lines nearer the viewer step further),
| and on a wavy floor a wave is written into a second stretch of it.
        .include "game.inc"

| a stage's floor: the divisor of the camera's travel (0: a 128th), rows
| from the start row on, rows repeating the last, rows before the start
| row, extra steps (-1: the tail repeats the row 16 bytes before the start
| row) and tail rows
        .equ    FLOOR_DIVISOR,  0
        .equ    FLOOR_FORWARD,  2
        .equ    FLOOR_REPEATED, 4
        .equ    FLOOR_BACKWARD, 6
        .equ    FLOOR_EXTRA,    8
        .equ    FLOOR_TAIL,     10
        .equ    FLOOR_SIZE,     12

        own
floors: .word   104, 18, 22, 24, 8, 38
        .word   0, 40, 0, 15, 0, 201
        .word   112, 40, 0, 72, 0, 0
        .word   80, 40, 0, 48, 0, 122
        .word   112, 40, 0, 24, 8, 192
        .word   192, 40, 0, 1, 0, 215
        .word   112, 40, 0, 10, 0, 206
        .word   72, 40, 0, 8, 0, 208
        .word   96, 40, 0, 24, -1, 192
        .word   88, 40, 0, 8, 0, 208
        .word   0, 0, 0, 0, 0, 0
        .word   0, 0, 0, 0, 0, 0

row_tables:
        .long   0x90E000, 0x90E800, 0x90F000, 0x90F800

        at      0x1FDFE
        jmp     rows_frame

| the wave: 32 entries 4 bytes apart, the high byte of each taken signed
        at      0xB7740
        .irp    k, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
        .byte   (\k*\k)/8-8, 0x5A, 0xA5, 0xA5
        .endr
        .irp    k, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1
        .byte   (\k*\k)/8-8, 0x5A, 0xA5, 0xA5
        .endr

        own
| A5 the game's variables. Leaves A4 the row record, A3 the table (after
| the wave: past its stretch), A1 the last tail row, A0 the wave table, D0
| the table's address / 256 with the floor's scroll in its low word, D1 to
| D4 as the loops leave them; D5 to D7 and A2 are kept.
        .equ    SAVED_A0,       12              | in the saved registers
        .equ    SAVED_A1,       16
rows_frame:
        movem.l %d5-%d7/%a0-%a2, -(%sp)
        lea     ROWS(%a5), %a4
        moveq   #0, %d5
        move.b  ROWS_WRITTEN+1(%a5), %d5        | the table after the one in use
        addq.b  #8, %d5
        lsr.b   #1, %d5
        and.w   #0xC, %d5
        lea     row_tables, %a2
        movea.l (%a2,%d5.w), %a3
        move.l  %a3, ROWS_TABLE(%a4)
        tst.b   ROWS_SET_UP(%a4)
        bne     1f
        move.b  #2, ROWS_SET_UP(%a4)
        clr.b   ROWS_PHASE(%a4)
        move.b  #3, ROWS_DELAY(%a4)
        move.w  #0x7B0, ROWS_START(%a4)
1:      move.l  CAMERA_X_NOW, ROWS_CAMERA_X(%a4)
        move.l  CAMERA_Y_NOW, ROWS_CAMERA_Y(%a4)
        move.w  STAGE, %d5
        lsr.w   #1, %d5
        mulu.w  #FLOOR_SIZE, %d5
        lea     floors, %a2
        adda.w  %d5, %a2
        tst.w   FLOOR_FORWARD(%a2)
        bne     2f
        move.w  #0x0410, %d1
        bra     wave

| the step: the travel (16.16) over the divisor, truncated towards zero
2:      move.l  ROWS_CAMERA_X(%a4), %d6
        sub.l   CAMERA_BASE_X, %d6
        tst.w   FLOOR_DIVISOR(%a2)
        bne     3f
        move.l  %d6, %d3
        asr.l   #7, %d3
        bra     4f
3:      moveq   #0, %d2
        move.w  FLOOR_DIVISOR(%a2), %d2
        move.l  %d6, %d4
        eor.l   %d2, %d4                        | the quotient's sign
        move.l  %d6, %d5
        bpl     5f
        neg.l   %d5
5:      move.l  %d5, %d7                        | |travel| / divisor, 16 bits at a time
        clr.w   %d7
        swap    %d7
        divu.w  %d2, %d7
        move.l  %d7, %d3
        swap    %d3
        clr.w   %d3
        move.w  %d5, %d7
        divu.w  %d2, %d7
        move.w  %d7, %d3
        tst.l   %d4
        bpl     6f
        neg.l   %d3
6:      or.w    #0xFFFF, %d4
4:      move.l  %d3, ROWS_STEP(%a4)
        clr.l   ROWS_BACKWARD(%a4)
        clr.l   ROWS_FORWARD(%a4)

| from the start row on: stepped, then repeating the last
        movea.l %a3, %a1
        adda.w  ROWS_START(%a4), %a1
        move.w  FLOOR_FORWARD(%a2), %d5
        subq.w  #1, %d5
7:      move.w  ROWS_FORWARD(%a4), %d0
        add.w   #192, %d0
        move.w  %d0, (%a1)+
        add.l   %d3, ROWS_FORWARD(%a4)
        dbra    %d5, 7b
        move.w  FLOOR_REPEATED(%a2), %d5
        bra     9f
8:      move.w  %d0, (%a1)+
9:      dbra    %d5, 8b

| before the start row: stepped back, the extra steps, the tail
        movea.l %a3, %a1
        adda.w  ROWS_START(%a4), %a1
        move.w  FLOOR_BACKWARD(%a2), %d5
        bra     11f
10:     sub.l   %d3, ROWS_BACKWARD(%a4)
        move.w  ROWS_BACKWARD(%a4), %d0
        add.w   #192, %d0
        move.w  %d0, -(%a1)
11:     dbra    %d5, 10b
        move.w  FLOOR_EXTRA(%a2), %d5
        beq     14f
        cmp.w   #-1, %d5
        bne     12f
        movea.l %a3, %a0
        adda.w  ROWS_START(%a4), %a0
        move.w  -16(%a0), %d0
        bra     14f
12:     subq.w  #1, %d5
13:     sub.l   %d3, ROWS_BACKWARD(%a4)
        dbra    %d5, 13b
        move.w  ROWS_BACKWARD(%a4), %d0
        add.w   #192, %d0
14:     move.w  FLOOR_TAIL(%a2), %d5
        bra     16f
15:     move.w  %d0, -(%a1)
16:     dbra    %d5, 15b
        move.l  #0xFFFF, %d1
        move.l  %a1, SAVED_A1(%sp)

| the wave, on a wavy floor: 112 lines from the entry after the phase,
| which moves every fourth frame
wave:   tst.b   WAVY(%a5)
        beq     scroll
        movea.l ROWS_TABLE(%a4), %a3
        lea     0x470(%a3), %a3
        lea     0xB7740, %a0
        moveq   #0x6F, %d2
        move.b  ROWS_PHASE(%a4), %d0
        subq.b  #1, ROWS_DELAY(%a4)
        bpl     1f
        move.b  #3, ROWS_DELAY(%a4)
        addq.w  #4, %d0
        and.w   #0x7C, %d0
        move.b  %d0, ROWS_PHASE(%a4)
1:      addq.w  #4, %d0
        and.w   #0x7C, %d0
        move.b  (%a0,%d0.w), %d1
        ext.w   %d1
        add.w   #192, %d1
        move.w  %d1, (%a3)+
        dbra    %d2, 1b
        move.l  %a0, SAVED_A0(%sp)

| the table for the video, and the floor's scroll
scroll: move.l  ROWS_TABLE(%a4), %d0
        lsr.l   #8, %d0
        move.w  %d0, ROWS_WRITTEN(%a5)
        tst.b   WAVY(%a5)
        beq     1f
        move.w  #256, %d0
        bra     2f
1:      move.w  ROWS_CAMERA_Y(%a4), %d0
2:      sub.w   FLOOR_Y(%a5), %d0
        and.w   #0x3FF, %d0
        move.w  %d0, FLOOR_SCROLL(%a5)
        movem.l (%sp)+, %d5-%d7/%a0-%a2
        rts

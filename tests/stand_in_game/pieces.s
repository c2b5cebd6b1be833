| The stage pieces, written as the game's routines are described: the loop
| over the 24 slots, the animation steps, the return of a slot, the flight
| legs, the five plain pieces and the numbered scripts that wide play
| changes (their board behaviour: no margin). The game's routines the
| pieces call (a free slot, a number, colours copied) stand here too, and
| the data they read: the stages' piece animations and the colours.
        .include "game.inc"

| slot fields
        .equ    IN_USE,         0x00
        .equ    KIND,           0x02
        .equ    ANIMATION,      0x03
        .equ    STATE,          0x04
        .equ    DRAW_KIND,      0x08
        .equ    FLAGS,          0x0A
        .equ    MOVING,         0x0B
        .equ    SELECTOR,       0x0C
        .equ    GIVEN_BACK,     0x0D
        .equ    X,              0x10
        .equ    Y,              0x14
        .equ    FRAME,          0x1C
        .equ    COUNTDOWN,      0x20
        .equ    ENDED,          0x21
        .equ    TRIGGER,        0x23
        .equ    DEPTH,          0x24
        .equ    INDEX,          0x26
        .equ    COPY_MARK,      0x27
        .equ    SAVED,          0x40

| the game's values, from A5
        .equ    SLOTS,          0x4800
        .equ    SLOTS_LEFT,     0xB5
        .equ    STILL,          0x134
        .equ    FREE_STACK,     0x7972          | long: moving down as slots come back
        .equ    FREE_SLOTS,     0x79C1          | byte

        .equ    CAMERA_X,       0xFF8290
        .equ    CAMERA_BASE_XW, 0xFF8288
        .equ    CAMERA_BASE_YW, 0xFF828C
        .equ    CAMERA_Y,       0xFF8294

        .equ    PIECE_DRAWN,    0x15696
        .equ    PIECE_BY_CAMERA, 0x154CC

| a script's entry: a jump to its body, then at +12 its state table (the
| word of each state 0, 2, 4, 6)
        .macro  script body, s0, s2, s4, s6
        jmp     \body
        .word   0, 0, 0
        .word   \s0, \s2, \s4, \s6
        .endm

| D0.b = the state, D1.w = its word of the state table of the script at
| \address
        .macro  state_of address
        move.b  STATE(%a6), %d0
        move.b  %d0, %d1
        and.w   #6, %d1
        move.l  %a0, -(%sp)
        lea     \address+12, %a0
        move.w  (%a0,%d1.w), %d1
        movea.l (%sp)+, %a0
        .endm

| state 0 to its set-up, state 2 on, any other gives the slot back
        .macro  dispatch setup
        tst.b   %d0
        beq     \setup
        cmp.b   #2, %d0
        bne     give_back
        .endm

        at      0x15030
        jmp     animate
        at      0x15084
        jmp     set_animation
        at      0x170A6
        jmp     give_back
        at      0x7D240
        jmp     all_pieces
        at      0x7D372
        jmp     set_stage_animation
        at      0x7E672
        jmp     take_leg
        at      0x7E77E
        jmp     fly_leg

        at      0x7D354
        script  piece_plain, 8, 42, 60, 60
        at      0x7D3A2
        script  piece_flickering, 8, 24, 66, 66
        at      0x7D3F6
        script  piece_dancers, 8, 54, 178, 178
        at      0x7D4BA
        script  piece_lady, 8, 20, 104, 104
        at      0x7D534
        script  piece_thrower, 8, 20, 86, 86
        at      0x7DDD8
        script  script7, 8, 18, 40, 40
        at      0x7DE32
        script  script8, 8, 28, 90, 90
        at      0x7DF1E
        script  script10, 8, 30, 96, 96
        at      0x7FFDE
        script  script43, 8, 34, 70, 120
        at      0x80378
        script  script46, 8, 26, 64, 64
        at      0x803E8
        script  script47, 8, 26, 66, 66
        at      0x80970
        script  script56, 8, 22, 58, 58
        at      0x809E4
        script  script57, 8, 28, 92, 92

| the game's routines the pieces call
        at      0x16FD0
        jmp     take_slot
        at      0x14E8A
        jmp     game_number
        at      0x1C3A4
        jmp     copy_colours

        own
script_table:
        .long   0x7D354, 0x7D3A2, 0x7D3F6, 0x7D4BA, 0x7D534, 0x7D59C, 0x7D710, 0x7DDD8
        .long   0x7DE32, 0x7DECE, 0x7DF1E, 0x7DF9C, 0x7E10E, 0x7E162, 0x7E20E, 0x7E5A8
        .long   0x7E62C, 0x7EA82, 0x7EBEA, 0x7ED72, 0x7EDDE, 0x7EE90, 0x7EEEC, 0x7EF7C
        .long   0x7F052, 0x7F1A4, 0x7F202, 0x7F2F0, 0x7F438, 0x7F79E, 0x7F870, 0x7F928
        .long   0x7F9E4, 0x7FA82, 0x7FB02, 0x7FB5E, 0x7FBC4, 0x7FC0C, 0x7FCF0, 0x7FE06
        .long   0x7FE5A, 0x7FF76, 0x7FFB4, 0x7FFDE, 0x80094, 0x800EC, 0x80378, 0x803E8
        .long   0x80462, 0x804D8, 0x805A4, 0x806FA, 0x80768, 0x807C0, 0x8083A, 0x8087C
        .long   0x80970, 0x809E4

| every slot in use runs the script of its kind (modulo 58)
all_pieces:
        lea     SLOTS(%a5), %a6
        move.b  #24, SLOTS_LEFT(%a5)
1:      tst.b   IN_USE(%a6)
        beq     2f
        moveq   #0, %d0
        move.b  KIND(%a6), %d0
        divu.w  #58, %d0
        clr.w   %d0
        swap    %d0
        lsl.w   #2, %d0
        lea     script_table, %a0
        movea.l (%a0,%d0.w), %a0
        moveq   #0, %d0
        jsr     (%a0)
2:      lea     0x80(%a6), %a6
        subq.b  #1, SLOTS_LEFT(%a5)
        bne     1b
        rts

animate:
        subq.b  #1, COUNTDOWN(%a6)
        bne     9f
        movea.l FRAME(%a6), %a0
        moveq   #0, %d0
        move.b  1(%a0), %d0
        btst    #7, %d0
        beq     1f
        movea.l 8(%a0), %a0
        bra     3f
1:      btst    #6, %d0
        beq     2f
        move.b  #0xFF, ENDED(%a6)
        rts
2:      addq.l  #8, %a0
3:      move.l  %a0, FRAME(%a6)
        move.l  (%a0), COUNTDOWN(%a6)
9:      rts

set_animation:
        and.l   #0xFF, %d0
        add.w   %d0, %d0
        move.w  (%a0,%d0.w), %d0
        ext.l   %d0
        adda.l  %d0, %a0
        move.l  %a0, FRAME(%a6)
        move.l  (%a0), COUNTDOWN(%a6)
        rts

set_stage_animation:
        lea     0x2776B0, %a0
        move.w  STAGE, %d1
        move.w  (%a0,%d1.w), %d1
        adda.w  %d1, %a0
        add.w   %d0, %d0
        and.w   #0x1FE, %d0
        move.w  (%a0,%d0.w), %d0
        adda.w  %d0, %a0
        move.l  %a0, FRAME(%a6)
        move.l  (%a0), COUNTDOWN(%a6)
        rts

give_back:
        moveq   #0, %d0
        clr.l   (%a6)
        clr.l   4(%a6)
        clr.l   8(%a6)
        clr.l   12(%a6)
        move.b  #16, DRAW_KIND(%a6)
        move.b  #1, GIVEN_BACK(%a6)
        movea.l FREE_STACK(%a5), %a0
        subq.l  #2, %a0
        move.w  %a6, (%a0)
        move.l  %a0, FREE_STACK(%a5)
        addq.b  #1, FREE_SLOTS(%a5)
        rts

take_leg:
        move.w  (%a0)+, INDEX(%a6)
        move.w  (%a0)+, X(%a6)
        clr.b   X+2(%a6)
        move.w  (%a0)+, Y(%a6)
        clr.b   Y+2(%a6)
        move.l  (%a0)+, 0x40(%a6)
        move.l  (%a0)+, 0x44(%a6)
        move.l  (%a0)+, 0x48(%a6)
        move.l  (%a0)+, 0x50(%a6)
        move.l  (%a0)+, 0x4C(%a6)
        move.l  (%a0)+, 0x54(%a6)
        move.l  %a0, 0x5C(%a6)
        rts

fly_leg:
        clr.b   MOVING(%a6)
        move.l  0x50(%a6), %d0
        sub.l   %d0, 0x48(%a6)
        move.l  0x40(%a6), %d0
        add.l   0x48(%a6), %d0
        bpl     1f
        move.b  #1, MOVING(%a6)
1:      add.l   %d0, X(%a6)
        move.l  0x54(%a6), %d0
        sub.l   %d0, 0x4C(%a6)
        move.l  0x44(%a6), %d0
        add.l   0x4C(%a6), %d0
        add.l   %d0, Y(%a6)
        rts

| ---- the plain pieces

| a set-up: running from the next frame with the stage's animation D0 (or
| the one the slot was given)
set_up_as_given:
        moveq   #0, %d0
        move.b  ANIMATION(%a6), %d0
set_up:
        move.b  #2, STATE(%a6)
        bra     set_stage_animation

piece_plain:
        state_of 0x7D354
        dispatch set_up_as_given
        tst.b   STILL(%a5)
        bne     1f
        bsr     animate
1:      jmp     PIECE_BY_CAMERA

piece_flickering:
        state_of 0x7D3A2
        dispatch set_up_as_given
        tst.b   STILL(%a5)
        bne     2f
        tst.b   TRIGGER(%a6)
        beq     1f
        clr.b   TRIGGER(%a6)
        jsr     0x14E8A
        and.l   #0xFFFF0003, %d0
        add.w   %d0, COUNTDOWN(%a6)
1:      bsr     animate
2:      jmp     PIECE_BY_CAMERA

piece_thrower:
        state_of 0x7D534
        dispatch 8f
        tst.b   STILL(%a5)
        bne     3f
        cmp.b   #1, TRIGGER(%a6)
        bne     2f
        clr.b   TRIGGER(%a6)
        move.b  FREE_SLOTS(%a5), -(%sp)
        jsr     0x16FD0
        tst.b   (%sp)+
        beq     2f
        move.l  #0x01010500, (%a4)              | in use, drawn, kind 5, animation 0
        move.l  0x18(%a6), 0x18(%a4)
        move.b  SELECTOR(%a6), SELECTOR(%a4)
        move.w  DEPTH(%a6), DEPTH(%a4)
        move.w  %a6, 0x30(%a4)
2:      bsr     animate
3:      jmp     PIECE_DRAWN
8:      moveq   #0, %d0
        bra     set_up

piece_lady:
        state_of 0x7D4BA
        dispatch 8f
        cmpi.w  #368, CAMERA_X
        bcs     9f
        tst.b   STILL(%a5)
        bne     3f
        bsr     animate
        tst.b   TRIGGER(%a6)
        beq     3f
        clr.w   %d0
        move.b  TRIGGER(%a6), %d0
        clr.b   TRIGGER(%a6)
        move.w  0x140(%a5), %d1
        move.l  %d2, -(%sp)
        moveq   #0, %d2
        move.b  %d0, %d2
        lsr.w   #1, %d2
        divu.w  #6, %d2
        swap    %d2
        add.w   %d2, %d2
        lea     lady_sets, %a1
        move.w  (%a1,%d2.w), %d2
        lea     0x38C298, %a0
        adda.w  %d1, %a0
        adda.w  %d2, %a0
        movea.l (%a0), %a0
        move.l  (%sp)+, %d2
        lea     0x90C3C0, %a1
        moveq   #0, %d7
        jsr     0x1C3A4
3:      jmp     PIECE_DRAWN
8:      moveq   #24, %d0
        bra     set_up
9:      rts
lady_sets:
        .word   0, 0x100, 0x1120, 0x1100, 0x1140, 0x1160

| dancers at x 384 while the camera is below 448, a still piece at 920 from
| there on; the frame of a move is not drawn
piece_dancers:
        state_of 0x7D3F6
        tst.b   %d0
        bne     1f
        move.b  #2, STATE(%a6)
        move.b  #1, FLAGS(%a6)
        moveq   #1, %d0
        move.b  #1, INDEX(%a6)
        bsr     set_stage_animation
        move.l  FRAME(%a6), 0x44(%a6)
        moveq   #10, %d0
        bsr     set_stage_animation
        move.l  FRAME(%a6), 0x40(%a6)
        rts
1:      cmp.b   #2, %d0
        bne     give_back
        cmp.b   #2, COPY_MARK(%a6)
        beq     give_back
        clr.b   COPY_MARK(%a6)
        cmpi.w  #448, CAMERA_X
        bcc     2f
        tst.b   FLAGS(%a6)
        beq     4f
        move.l  0x44(%a6), FRAME(%a6)
        clr.b   FLAGS(%a6)
        move.w  #384, X(%a6)
        move.w  #48, Y(%a6)
        rts
2:      tst.b   FLAGS(%a6)
        bne     4f
        move.l  FRAME(%a6), 0x44(%a6)
        move.l  0x40(%a6), FRAME(%a6)
        move.b  #1, FLAGS(%a6)
        move.w  #920, X(%a6)
        move.w  #112, Y(%a6)
        rts
4:      tst.b   FLAGS(%a6)
        bne     6f
        bsr     animate
        tst.b   ENDED(%a6)
        beq     6f
        moveq   #0, %d0
        move.b  INDEX(%a6), %d0
        cmp.b   #6, %d0
        bcs     5f
        moveq   #0, %d0
5:      addq.b  #1, %d0
        move.b  %d0, INDEX(%a6)
        bsr     set_stage_animation
6:      jmp     PIECE_DRAWN

| ---- the numbered scripts

| Script7 (no wide-play change): counts its frames, drawn by the camera
script7:
        state_of 0x7DDD8
        dispatch set_up_as_given
        addq.w  #1, SCRIPT7_FRAMES
        bsr     animate
        jmp     PIECE_BY_CAMERA

| Script10: walks left 48 at each end of its animation down to x 192 while
| the camera is left of 447; behind that it waits at 392 as it began
script10:
        state_of 0x7DF1E
        tst.b   %d0
        bne     1f
        move.b  #2, STATE(%a6)
        moveq   #6, %d0
        bsr     set_stage_animation
        move.l  FRAME(%a6), SAVED(%a6)
        move.l  COUNTDOWN(%a6), SAVED+4(%a6)
        rts
1:      cmp.b   #2, %d0
        bne     give_back
        cmpi.w  #447, CAMERA_X
        bcs     2f
        move.w  #392, X(%a6)
        move.l  SAVED(%a6), FRAME(%a6)
        move.l  SAVED+4(%a6), COUNTDOWN(%a6)
        rts
2:      tst.b   STILL(%a5)
        bne     3f
        bsr     animate
        tst.b   ENDED(%a6)
        beq     3f
        sub.w   #48, X(%a6)
        cmpi.w  #191, X(%a6)
        bgt     3f
        move.w  #192, X(%a6)
        rts
3:      jmp     PIECE_DRAWN

| the parallax pieces keep their place at set-up
        .macro  keep_place
        move.l  X(%a6), SAVED(%a6)
        move.l  Y(%a6), SAVED+4(%a6)
        .endm

| Script43: 17/16 of the camera's distance to its base across and up
script43:
        state_of 0x7FFDE
        tst.b   %d0
        bne     1f
        move.b  #2, STATE(%a6)
        moveq   #0, %d0
        move.b  ANIMATION(%a6), %d0
        bsr     set_stage_animation
        keep_place
        rts
1:      cmp.b   #2, %d0
        beq     2f
        cmp.b   #4, %d0
        bne     give_back
2:      bsr     animate
        cmp.b   #2, STATE(%a6)
        bne     3f
        tst.b   0x10E(%a5)
        bne     4f
        cmpi.w  #48, 0xFF8452
        blt     21f
        cmpi.w  #48, 0xFF8852
        bge     4f
21:     move.b  #4, STATE(%a6)
        bra     4f
3:      tst.b   TRIGGER(%a6)
        beq     4f
        clr.b   TRIGGER(%a6)
        move.b  #3, COUNTDOWN(%a6)
4:      move.l  %d2, -(%sp)
        move.w  CAMERA_BASE_XW, %d2
        sub.w   CAMERA_X, %d2
        move.w  %d2, %d1
        asr.w   #4, %d1
        add.w   %d1, %d2
        add.w   SAVED(%a6), %d2
        move.w  %d2, X(%a6)
        move.w  CAMERA_BASE_YW, %d2
        sub.w   CAMERA_Y, %d2
        move.w  %d2, %d1
        asr.w   #4, %d1
        add.w   %d1, %d2
        add.w   SAVED+4(%a6), %d2
        move.w  %d2, Y(%a6)
        move.w  %d2, %d0
        move.l  (%sp)+, %d2
        jmp     PIECE_BY_CAMERA

| Script46: a quarter of the camera's distance across, drawn while the
| camera is left of 632
script46:
        state_of 0x80378
        tst.b   %d0
        bne     1f
        move.b  #2, STATE(%a6)
        moveq   #16, %d0
        bsr     set_stage_animation
        keep_place
        rts
1:      cmp.b   #2, %d0
        bne     give_back
        tst.b   STILL(%a5)
        bne     2f
        bsr     animate
2:      move.w  CAMERA_X, %d1
        cmp.w   #632, %d1
        bcc     9f
        move.l  %d2, -(%sp)
        move.w  CAMERA_BASE_XW, %d2
        sub.w   CAMERA_X, %d2
        asr.w   #2, %d2
        add.w   SAVED(%a6), %d2
        move.w  %d2, X(%a6)
        move.w  CAMERA_BASE_YW, %d2
        sub.w   CAMERA_Y, %d2
        add.w   SAVED+4(%a6), %d2
        move.w  %d2, Y(%a6)
        move.w  %d2, %d0
        move.l  (%sp)+, %d2
        jmp     PIECE_DRAWN
9:      rts

| Script47: three quarters across and up, drawn while the camera is left
| of 480
script47:
        state_of 0x803E8
        tst.b   %d0
        bne     1f
        move.b  #2, STATE(%a6)
        moveq   #3, %d0
        bsr     set_stage_animation
        keep_place
        rts
1:      cmp.b   #2, %d0
        bne     give_back
        tst.b   STILL(%a5)
        bne     2f
        bsr     animate
2:      move.w  CAMERA_X, %d1
        cmp.w   #480, %d1
        bcc     9f
        move.l  %d2, -(%sp)
        move.w  CAMERA_BASE_XW, %d2
        sub.w   CAMERA_X, %d2
        move.w  %d2, %d0
        asr.w   #2, %d0
        sub.w   %d0, %d2
        add.w   SAVED(%a6), %d2
        move.w  %d2, X(%a6)
        move.w  CAMERA_BASE_YW, %d2
        sub.w   CAMERA_Y, %d2
        move.w  %d2, %d0
        asr.w   #2, %d0
        sub.w   %d0, %d2
        add.w   SAVED+4(%a6), %d2
        move.w  %d2, Y(%a6)
        move.w  %d2, %d0
        move.l  (%sp)+, %d2
        jmp     PIECE_DRAWN
9:      rts

| ---- the two-place pieces: place 0 while the camera is below T, 1 from
| it on; the flag byte records the place

| \place0 and \place1 put the piece at its places; a copy (mark 2) goes
        .macro  two_places threshold, flag, place0, place1
        cmp.b   #2, COPY_MARK(%a6)
        beq     give_back
        clr.b   COPY_MARK(%a6)
        cmpi.w  #\threshold, CAMERA_X
        bcc     1f
        tst.b   \flag(%a6)
        beq     9f
        bsr     \place0
        bra     9f
1:      tst.b   \flag(%a6)
        bne     9f
        bsr     \place1
9:      jmp     PIECE_DRAWN
        .endm

| the set-up of Script8 and Script57: at place 1, animation 0 kept for place
| 0 and D0's for place 1
two_animations:
        move.w  %d0, -(%sp)
        move.b  #1, FLAGS(%a6)
        move.b  #2, STATE(%a6)
        moveq   #0, %d0
        bsr     set_stage_animation
        move.l  FRAME(%a6), SAVED(%a6)
        move.w  (%sp)+, %d0
        bsr     set_stage_animation
        move.l  FRAME(%a6), SAVED+4(%a6)
        rts

script8:
        state_of 0x7DE32
        tst.b   %d0
        bne     1f
        moveq   #4, %d0
        cmpi.w  #8, 0x90(%a5)
        bne     two_animations
        moveq   #5, %d0
        bra     two_animations
1:      cmp.b   #2, %d0
        bne     give_back
        two_places 368, FLAGS, script8_at0, script8_at1
script8_at0:
        clr.b   FLAGS(%a6)
        move.l  SAVED(%a6), FRAME(%a6)
        move.w  #336, X(%a6)
        move.w  #84, Y(%a6)
        rts
script8_at1:
        move.b  #1, FLAGS(%a6)
        move.l  SAVED+4(%a6), FRAME(%a6)
        move.w  #812, X(%a6)
        move.w  #192, Y(%a6)
        rts

script57:
        state_of 0x809E4
        tst.b   %d0
        bne     1f
        moveq   #2, %d0
        bra     two_animations
1:      cmp.b   #2, %d0
        bne     give_back
        two_places 368, FLAGS, script57_at0, script57_at1
script57_at0:
        clr.b   FLAGS(%a6)
        move.l  SAVED(%a6), FRAME(%a6)
        move.w  #289, X(%a6)
        move.w  #0, Y(%a6)
        move.b  #2, 0x09(%a6)
        rts
script57_at1:
        move.b  #1, FLAGS(%a6)
        move.l  SAVED+4(%a6), FRAME(%a6)
        move.w  #920, X(%a6)
        move.w  #-2, Y(%a6)
        clr.b   0x09(%a6)
        rts

script56:
        state_of 0x80970
        tst.b   %d0
        bne     1f
        move.w  X(%a6), SAVED(%a6)
        move.w  Y(%a6), SAVED+2(%a6)
        move.w  #56, Y(%a6)
        move.b  #2, STATE(%a6)
        moveq   #0, %d0
        move.b  ANIMATION(%a6), %d0
        bra     set_stage_animation
1:      cmp.b   #2, %d0
        bne     give_back
        two_places 448, MOVING, script56_at0, script56_at1
script56_at0:
        clr.b   MOVING(%a6)
        move.w  SAVED(%a6), X(%a6)
        rts
script56_at1:
        move.b  #1, MOVING(%a6)
        move.w  SAVED+2(%a6), X(%a6)
        rts

| ---- the game's routines the pieces call, each logged as a stub is

| a free slot from the stack into A4, when there is one
take_slot:
        addq.w  #1, LOG+8*15
        move.l  %d0, LOG+8*15+4
        tst.b   FREE_SLOTS(%a5)
        beq     9f
        move.l  %a0, -(%sp)
        movea.l FREE_STACK(%a5), %a0
        movea.w (%a0)+, %a4
        move.l  %a0, FREE_STACK(%a5)
        movea.l (%sp)+, %a0
        subq.b  #1, FREE_SLOTS(%a5)
9:      rts

| a number: the calls so far times 5, plus 3
game_number:
        addq.w  #1, LOG+8*16
        move.l  %d0, LOG+8*16+4
        moveq   #0, %d0
        move.w  LOG+8*16, %d0
        mulu.w  #5, %d0
        addq.l  #3, %d0
        rts

| 16 colours from A0 to video RAM at A1
copy_colours:
        addq.w  #1, LOG+8*17
        move.l  %d0, LOG+8*17+4
        movem.l %d7/%a0-%a1, -(%sp)
        moveq   #15, %d7
1:      move.w  (%a0)+, (%a1)+
        dbra    %d7, 1b
        movem.l (%sp)+, %d7/%a0-%a1
        rts

| eight rows of 16 colours the colour table points at
lady_colours:
        .irp    row, 0, 1, 2, 3, 4, 5, 6, 7
        .rept   16
        .word   0xF000 + 0x111 * \row + 0x700
        .endr
        .endr

| ---- the stages' piece animations: every stage the same table; a frame is
| 8 bytes (duration, flags, six bytes for the drawing); animations 1 to 7
| end (one shot), the others go round
        at      0x2776B0
stage_animations:
        .rept   12
        .word   animations - stage_animations
        .endr
animations:
        .irp    n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
        .word   animation\n - animations
        .endr
        .irp    n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
animation\n:
        .byte   2 + \n % 3, 0, \n, 1, 0, 0, 0, 0
        .if     (\n >= 1) && (\n <= 7)
        .byte   3, 0x40, \n, 2, 0, 0, 0, 0
        .else
        .byte   3, 0, \n, 2, 0, 0, 0, 0
        .byte   2, 0x80, \n, 3, 0, 0, 0, 0
        .long   animation\n, 0
        .endif
        .endr

| the colours Lady's triggers change: longs pointing at rows of colours
        at      0x38C298
        .set    k, 0
        .rept   0x480
        .long   lady_colours + (k & 7) * 32
        .set    k, k + 1
        .endr

| ---- the pieces on the stand-in's stage: one slot of each kind built (and
| of kind 7, which runs the stand-in's own script), set up once; every
| frame the game's triggers now and then, the pieces' draw lists emptied,
| all slots run, the players, the panel and the things thrown placed, and
| the pieces drawn as short posts after the object list's other objects
        own
        .equ    PIECES_SET,     OWN_RAM+0xF0    | byte: the slots are set up
        .equ    PIECES_FRAME,   OWN_RAM+0xF2    | word: frames since
        .equ    SCRIPT7_FRAMES, OWN_RAM+0xF4    | word: Script7's frames run
        .equ    LISTS,          0xFF7000        | the pieces' four draw lists, 0x40 bytes each
        .equ    FREE_AT,        0xFF7400        | the free-slot stack: 24 words
        .equ    PIECES_LISTS,   0x79AE          | from A5: four list pointers
        .equ    PIECES_COUNTS,  0x79D0          | from A5: four counts
        .equ    PIECE_LOOK,     0x1008          | one block across, two down, palette 8
        .equ    PRIORITY,       0x2000
        .equ    ONE,            0x400           | from A5: the players
        .equ    TWO,            0x800
        .equ    HALF_WIDTH,     0x132

| kind, animation, draw list, plane selector; x, y, camera from, camera
| to, depth
        .macro  piece kind, animation, list, selector, x, y, from, to, depth
        .byte   \kind, \animation, \list, \selector
        .word   \x, \y, \from, \to, \depth
        .endm
pieces:
        piece   0, 12, 0, 4, 120, 80, 400, 0, 0        | drawn while the camera is at 400 or less
        piece   0, 14, 1, 4, 900, 60, -1, 500, 0       | drawn while the camera is past 500
        piece   1, 8, 2, 8, 600, 100, -1, -1, 10       | flickering, always drawn, on the floor
        piece   2, 0, 3, 4, 0, 0, -1, -1, 0            | the dancers
        piece   3, 0, 2, 4, 560, 90, -1, -1, 0         | Lady
        piece   4, 0, 4, 12, 700, 110, -1, -1, 0       | the thrower
        piece   7, 9, 5, 4, 300, 70, -1, -1, 0         | the stand-in's own Script7
        piece   10, 0, 5, 4, 392, 120, -1, -1, 0       | walks left
        piece   43, 11, 6, 12, 500, 30, -1, -1, 0      | parallax 17/16
        piece   46, 0, 6, 12, 260, 20, -1, -1, 0       | parallax 1/4
        piece   47, 0, 6, 12, 700, 50, -1, -1, 0       | parallax 3/4
        piece   8, 0, 7, 4, 0, 0, -1, -1, 0            | two places
        piece   57, 0, 7, 4, 0, 0, -1, -1, 0           | two places
        piece   56, 13, 7, 4, 250, 800, -1, -1, 0      | two places: x 250, or 800
        .byte   0xFF
        .balign 2

pieces_boot:
        move.b  #1, PIECES_SET
        lea     SLOTS(%a5), %a0
        move.w  #24*0x80/4-1, %d1
1:      clr.l   (%a0)+
        dbra    %d1, 1b
        lea     FREE_AT, %a0
        move.l  %a0, FREE_STACK(%a5)
        move.b  #24, FREE_SLOTS(%a5)
        move.w  #0xC800, %d0                   | the first slot's address, low word
        moveq   #23, %d1
2:      move.w  %d0, (%a0)+
        add.w   #0x80, %d0
        dbra    %d1, 2b
        lea     pieces, %a2
3:      move.b  (%a2)+, %d0
        cmp.b   #0xFF, %d0
        beq     9f
        jsr     0x16FD0
        move.b  #1, IN_USE(%a4)
        move.b  %d0, KIND(%a4)
        move.b  (%a2)+, ANIMATION(%a4)
        move.b  #16, DRAW_KIND(%a4)
        move.b  (%a2)+, 0x09(%a4)
        move.b  (%a2)+, SELECTOR(%a4)
        move.w  (%a2)+, X(%a4)
        move.w  (%a2)+, Y(%a4)
        move.w  (%a2)+, 0x28(%a4)
        move.w  (%a2)+, 0x2A(%a4)
        move.w  (%a2)+, DEPTH(%a4)
        bra     3b
9:      rts

| the game's triggers: the flickering piece every 16 frames, Lady every
| 64, the thrower every 256, Script43 every 32
triggers:
        move.w  PIECES_FRAME, %d2
        lea     SLOTS(%a5), %a0
        moveq   #23, %d1
1:      move.b  KIND(%a0), %d3
        moveq   #15, %d4
        cmp.b   #1, %d3
        beq     2f
        moveq   #31, %d4
        cmp.b   #43, %d3
        beq     2f
        move.w  #255, %d4
        cmp.b   #4, %d3
        beq     2f
        moveq   #63, %d4
        cmp.b   #3, %d3
        bne     3f
2:      and.w   %d2, %d4
        bne     3f
        move.w  %d2, %d4
        lsr.w   #5, %d4
        or.b    #1, %d4
        cmp.b   #4, %d3
        bne     21f
        moveq   #1, %d4
21:     move.b  %d4, TRIGGER(%a0)
3:      lea     0x80(%a0), %a0
        dbra    %d1, 1b
        rts

        .global pieces_step
pieces_step:
        tst.b   PIECES_SET
        bne     1f
        bsr     pieces_boot
1:      addq.w  #1, PIECES_FRAME
        | the back plane placed where the stage put it
        move.w  BACK+PLANE_X, BACK+PLANE_PLACED_X
        move.w  BACK+PLANE_Y, BACK+PLANE_PLACED_Y
        bsr     triggers
        lea     PIECES_LISTS(%a5), %a0
        move.l  #LISTS+0x40, %d0
        moveq   #3, %d1
2:      move.l  %d0, (%a0)+
        add.l   #0x40, %d0
        dbra    %d1, 2b
        clr.l   PIECES_COUNTS(%a5)
        jsr     0x7D240
        | the players and the panel placed, the things thrown tested
        lea     ONE(%a5), %a6
        bsr     place_player
        lea     TWO(%a5), %a6
        bsr     place_player
        moveq   #0, %d2
        jsr     0x1BC88
        lea     0x1400(%a5), %a6
        moveq   #31, %d5
3:      tst.b   (%a6)
        beq     4f
        jsr     0x1551A
        jsr     0x1549A
4:      lea     0x100(%a6), %a6
        dbra    %d5, 3b
        bra     draw_pieces

| a player on the camera's plane (its x is the camera's), 20 either side
place_player:
        move.b  #8, 0x0C(%a6)
        tst.w   HALF_WIDTH(%a6)
        bne     1f
        move.w  #20, HALF_WIDTH(%a6)
1:      jsr     0x1559E
        jsr     0x15572
        moveq   #0, %d2
        jmp     0x1BBC2

| the pieces' draw lists as objects, after the list's others
draw_pieces:
        movea.l OBJECTS_END, %a1
        lea     PIECES_LISTS(%a5), %a2
        lea     PIECES_COUNTS(%a5), %a3
        moveq   #3, %d5
3:      movea.l (%a2)+, %a4
        moveq   #0, %d6
        move.b  (%a3)+, %d6
        bra     5f
4:      movea.w (%a4)+, %a6
        moveq   #0, %d2
        jsr     0x1BC3A
        sub.w   #64, %d4
        and.w   #0x3FF, %d4
        or.w    #PRIORITY, %d4
        move.w  %d4, (%a1)+
        move.w  Y(%a6), %d0
        and.w   #0x7F, %d0
        add.w   #24, %d0
        move.w  %d0, (%a1)+
        move.w  #2, (%a1)+                      | the post's top
        move.w  #PIECE_LOOK, (%a1)+
5:      dbra    %d6, 4b
        dbra    %d5, 3b
        move.w  #0, (%a1)+
        move.w  #0x8000, (%a1)+
        rts

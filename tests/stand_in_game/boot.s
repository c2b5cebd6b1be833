| The vectors, the start and the loop of every frame: the steps of
| frame_steps (steps.s) run once after each vertical blank, which hands the
| video what the last steps placed.
        .include "game.inc"

        .text
        .long   0x00FFFF00                      | supervisor stack
        .long   boot
        .rept   24
        .long   unexpected                      | vectors 2 to 25
        .endr
        .long   vblank                          | 26: level 2
        .rept   37
        .long   unexpected
        .endr

        own
boot:
        move.w  #0x2700, %sr
        lea     GAME, %a5
        jsr     set_colours
        jsr     walk_boot
        move.w  #MAP8>>8, REGS_A+1*2
        move.w  #0x0000, OUTPUT+2*2             | objects over every layer
        move.w  #LAYERS_OFF, LAYERS
        move.w  #0x2000, %sr                    | interrupts on

main:   move.l  VBLANKS, %d0
        cmp.l   LAST_FRAME, %d0
        beq     main
        move.l  %d0, LAST_FRAME
        lea     GAME, %a5
        lea     frame_steps, %a2
1:      move.l  (%a2)+, %d1
        beq     main
        move.l  %d1, %a0
        move.l  %a2, -(%sp)
        jsr     (%a0)
        move.l  (%sp)+, %a2
        bra     1b

| the scroll values, the floor's rows and the layers the last frame step
| placed: the floor's rows from the line of its start row, or of its wave
        .equ    ROWS_LINE,      784             | 0x7B0 / 2 less line 200
        .equ    WAVE_LINE,      440             | 0x470 / 2 less line 128
vblank:
        addq.l  #1, VBLANKS
        move.w  GAME+SCROLL8_X, REGS_A+6*2
        move.w  GAME+SCROLL8_Y, REGS_A+7*2
        move.w  GAME+SCROLL16_X, REGS_A+8*2
        move.w  GAME+FLOOR_SCROLL, REGS_A+9*2
        move.w  GAME+SCROLL32_X, REGS_A+10*2
        move.w  GAME+SCROLL32_Y, REGS_A+11*2
        move.w  GAME+ROWS_WRITTEN, REGS_A+4*2
        move.w  #ROWS_LINE, REGS_A+16*2
        tst.b   GAME+WAVY
        beq     1f
        move.w  #WAVE_LINE, REGS_A+16*2
1:      move.w  LAYERS, REGS_B+19*2
        rte

unexpected:
        rte

| the colours: six palettes from PALETTES, copied from the table below
set_colours:
        lea     colours, %a0
1:      move.l  (%a0)+, %d0                     | where, or 0 at the end
        beq     2f
        move.l  %d0, %a1
        move.w  (%a0)+, (%a1)
        bra     1b
2:      move.w  #0x003F, REGS_B+24*2            | all six palettes
        move.w  #PALETTES>>8, REGS_A+5*2        | the copy happens now
        rts

| colour word: brightness, red, green, blue, a nibble each
        .macro  colour palette, pen, word
        .long   VIDEO_RAM+\palette+\pen*2
        .word   \word
        .endm
colours:
        colour  PALETTES+5*0x400, 511, 0xF222    | the background: dark grey
        | the panel's bars (sub-palettes 1 and 2) and the posts (8)
        colour  OBJECT_COLOURS+1*32, 1, 0xFD22
        colour  OBJECT_COLOURS+1*32, 2, 0xFF88
        colour  OBJECT_COLOURS+2*32, 1, 0xF22D
        colour  OBJECT_COLOURS+2*32, 2, 0xF88F
        colour  OBJECT_COLOURS+8*32, 1, 0xFDD2
        colour  OBJECT_COLOURS+8*32, 2, 0xF872
        | the walking players (9 and 11)
        colour  OBJECT_COLOURS+9*32, 1, 0xF2E2
        colour  OBJECT_COLOURS+9*32, 2, 0xF171
        colour  OBJECT_COLOURS+11*32, 1, 0xFE2E
        colour  OBJECT_COLOURS+11*32, 2, 0xF717
        | the fighters: player 1 (10), player 2 (16), their shadows (22)
        colour  OBJECT_COLOURS+10*32, 1, 0xF46C
        colour  OBJECT_COLOURS+10*32, 2, 0xF013
        colour  OBJECT_COLOURS+10*32, 3, 0xFFE4
        colour  OBJECT_COLOURS+16*32, 1, 0xFC54
        colour  OBJECT_COLOURS+16*32, 2, 0xF310
        colour  OBJECT_COLOURS+16*32, 3, 0xFFE4
        colour  OBJECT_COLOURS+22*32, 1, 0xF111
        | a round's lamp post, the stage's own (23)
        colour  OBJECT_COLOURS+23*32, 1, 0xF8CF
        colour  OBJECT_COLOURS+23*32, 2, 0xF135
        | the floor (the 16x16 layer's palette 0) and the hills (the 32x32's)
        colour  PALETTES+2*0x400, 1, 0xF963
        colour  PALETTES+2*0x400, 2, 0xF742
        colour  PALETTES+2*0x400, 3, 0xFEDA
        colour  PALETTES+3*0x400, 1, 0xF468
        colour  PALETTES+3*0x400, 2, 0xF9BD
        | the stage plan: a ground, grid lines and figures for each block
        .irp    block, 0, 1, 2, 3, 4, 5, 6, 7
        colour  BACK_COLOURS+\block*32, 2, 0xFCCC
        colour  BACK_COLOURS+\block*32, 3, 0xFFFF
        .endr
        colour  BACK_COLOURS+0*32, 1, 0xF520
        colour  BACK_COLOURS+1*32, 1, 0xF252
        colour  BACK_COLOURS+2*32, 1, 0xF225
        colour  BACK_COLOURS+3*32, 1, 0xF552
        colour  BACK_COLOURS+4*32, 1, 0xF255
        colour  BACK_COLOURS+5*32, 1, 0xF525
        colour  BACK_COLOURS+6*32, 1, 0xF444
        colour  BACK_COLOURS+7*32, 1, 0xF530
        .long   0

| A small game-like program for the board: vertical-blank and raster
| handlers that count into work RAM and move the scroll and the colours, a
| tile layer and objects from its own graphics, the EEPROM driven through its
| port, and sound commands handed to the sound side through the shared RAM.

        .equ    VBLANKS,        0xFF0000        | long: vertical-blank handler runs
        .equ    RASTERS,        0xFF0004        | long: raster handler runs
        .equ    RASTER_LINE,    0xFF0008        | word: vblanks seen by the last raster
        .equ    LOOPS,          0xFF000C        | long: main loop turns
        .equ    EEPROM_WORD,    0xFF0010        | word: read back from the EEPROM
        .equ    COMMANDS,       0xFF0012        | word: sound commands sent
        .equ    PRODUCT,        0xFF0014        | long: the multiplier's answer
        .equ    SCROLL,         0xFF0018        | word: 16x16 layer scroll x
        .equ    BOTH,           0xFF001A        | word: level-6 interrupts
        .equ    LAST_FRAME,     0xFF001C        | long: vblanks at the last main step

        .equ    OUTPUT,         0x400000
        .equ    SHARED,         0x618000        | Z80 0xC000 + k at SHARED + 2k + 1
        .equ    OBJECTS,        0x700000        | the bank that is shown
        .equ    REGS_A,         0x800100
        .equ    REGS_B,         0x800140
        .equ    EEPROM_PORT,    0x804040
        .equ    SYSTEM_IN,      0x804020
        .equ    OBJECT_BANK,    0x8040E0
        .equ    VIDEO_RAM,      0x900000

        .equ    MAP16,          0x04000         | 16x16 layer map in video RAM
        .equ    PALETTES,       0x20000         | six palettes of 512 colours

        .equ    EE_CS,          0x40            | high byte of the EEPROM port
        .equ    EE_CLK,         0x20
        .equ    EE_DI,          0x10

        .text
        .long   0x00FFFF00                      | supervisor stack
        .long   start
        .rept   24
        .long   unexpected                      | vectors 2 to 25 (25: level 1)
        .endr
        .long   vblank                          | 26: level 2
        .long   unexpected                      | 27: level 3
        .long   raster                          | 28: level 4
        .long   unexpected                      | 29: level 5
        .long   both                            | 30: level 6
        .rept   33
        .long   unexpected
        .endr

start:
        move.w  #0x2700, %sr
        | the sound side's mailbox: the slot free, commands offered, stereo
        move.b  #0xFF, SHARED+15*2+1
        move.b  #0x88, SHARED+0xFFD*2+1
        move.b  #1, SHARED+0xFFE*2+1
        | palettes: sub-palette 0 of every palette is a ramp of greys and
        | colours, the background (palette 5, colour 511) dark blue
        lea     VIDEO_RAM+PALETTES, %a0
        move.w  #6*512-1, %d1
        moveq   #0, %d0
1:      move.w  %d0, (%a0)+
        add.w   #0x1111, %d0
        or.w    #0xF000, %d0
        dbra    %d1, 1b
        move.w  #0xF004, VIDEO_RAM+PALETTES+5*1024+511*2
        move.w  #0x003F, REGS_B+24*2            | copy all six palettes
        move.w  #PALETTES>>8, REGS_A+5*2        | palette base: the copy happens now

        | the 16x16 layer: a map of tiles 1 and 2 in a checkerboard
        move.w  #MAP16>>8, REGS_A+2*2
        lea     VIDEO_RAM+MAP16, %a0
        move.w  #64*64-1, %d1
        moveq   #0, %d2
2:      move.w  %d2, %d0
        lsr.w   #6, %d0
        add.w   %d2, %d0
        and.w   #1, %d0
        addq.w  #1, %d0
        move.w  %d0, (%a0)+                     | tile code
        move.w  %d2, %d0
        and.w   #0x1F, %d0
        move.w  %d0, (%a0)+                     | attribute: sub-palette
        addq.w  #1, %d2
        dbra    %d1, 2b
        move.w  #0x0004, REGS_A+17*2            | second enable of the 16x16 layer
        move.w  #0x0D84, REGS_B+19*2            | order 16x16, 8x8, 32x32, objects; 16x16 on
        move.w  #0x0000, OUTPUT+2*2             | objects over every layer

        | two objects, then the end of the list
        lea     OBJECTS, %a0
        move.w  #0x2000+100, (%a0)+             | priority 1, x
        move.w  #80, (%a0)+                     | y
        move.w  #3, (%a0)+                      | tile code
        move.w  #0x1101, (%a0)+                 | 2 x 2 blocks, sub-palette 1
        move.w  #0x2000+200, (%a0)+
        move.w  #120, (%a0)+
        move.w  #3, (%a0)+
        move.w  #0x1122, (%a0)+                 | 2 x 2 blocks, mirrored, sub-palette 2
        move.w  #0, (%a0)+
        move.w  #0x8000, (%a0)+                 | end of the list

        | the raster interrupt on line 100, a quarter into the line
        move.w  #100, REGS_B+8*2
        move.w  #128, REGS_B+7*2

        | the multiplier
        move.w  #0x1234, REGS_B+0*2
        move.w  #0x0100, REGS_B+1*2
        move.w  REGS_B+3*2, %d0
        swap    %d0
        move.w  REGS_B+2*2, %d0
        move.l  %d0, PRODUCT

        | the EEPROM: write enable, write word 5, read it back
        move.w  #0x130, %d0                     | 1 00 11xxxx: write enable
        moveq   #9, %d1
        bsr     ee_send
        bsr     ee_deselect
        move.w  #0x145, %d0                     | 1 01 000101: write word 5
        moveq   #9, %d1
        bsr     ee_send
        move.w  #0xBEEF, %d0
        moveq   #16, %d1
        bsr     ee_send
        bsr     ee_deselect
        move.w  #0x185, %d0                     | 1 10 000101: read word 5
        moveq   #9, %d1
        bsr     ee_send
        moveq   #0, %d2
        moveq   #16, %d3
3:      move.b  #EE_CS, EEPROM_PORT             | clock low
        move.b  #EE_CS+EE_CLK, EEPROM_PORT      | rising edge: the next bit on the line
        move.b  SYSTEM_IN+1, %d0
        and.w   #1, %d0
        add.w   %d2, %d2
        or.w    %d0, %d2
        subq.w  #1, %d3
        bne     3b
        move.w  %d2, EEPROM_WORD
        bsr     ee_deselect

        move.w  #0x2000, %sr                    | interrupts on

main:   addq.l  #1, LOOPS
        move.l  VBLANKS, %d0
        cmp.l   LAST_FRAME, %d0
        beq     main
        move.l  %d0, LAST_FRAME
        cmp.l   #10, %d0                        | the Z80 leaves reset after ten frames
        bne     4f
        move.b  #0x08, EEPROM_PORT+1
4:      cmp.b   #0x77, SHARED+0xFFF*2+1         | the sound side is up: say we are ready
        bne     5f
        move.b  #0xFF, SHARED+0xFFF*2+1
5:      cmp.l   #20, %d0
        bne     6f
        lea     effect_command, %a1
        bsr     sound_command
        | from frame 40 a sound every six frames, effect and tune in turn
6:      cmp.l   #40, %d0
        blo     main
        move.l  %d0, %d1
        sub.l   #40, %d1
        divu.w  #6, %d1
        swap    %d1
        tst.w   %d1
        bne     main
        lea     effect_command, %a1
        btst    #16, %d1                        | the quotient's low bit
        beq     7f
        lea     tune_command, %a1
7:      bsr     sound_command
        bra     main

| sends the command at a1 (bytes 0 to 14) once the sound side has taken
| the previous one
sound_command:
        cmp.b   #1, SHARED+15*2+1
        beq     sound_command
        lea     SHARED+1, %a0
        moveq   #14, %d2
1:      move.b  (%a1)+, (%a0)
        addq.l  #2, %a0
        dbra    %d2, 1b
        move.b  #1, SHARED+15*2+1               | pending
        addq.w  #1, COMMANDS
        rts

| sound code (big-endian), four unused bytes, pan mode, position, width,
| speed and second speed (big-endian), two unused bytes
effect_command:                                 | code 1, its pan swinging from the left
        .byte   0x00, 0x01, 0, 0, 0, 0, 1, 8, 0, 0x04, 0x00, 0, 0, 0, 0
tune_command:                                   | code 2, centred and still
        .byte   0x00, 0x02, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0
        .even

| shifts out the d1 low bits of d0 to the EEPROM, highest first
ee_send:
        subq.w  #1, %d1
1:      moveq   #EE_CS, %d2
        btst    %d1, %d0
        beq     2f
        or.b    #EE_DI, %d2
2:      move.b  %d2, EEPROM_PORT
        or.b    #EE_CLK, %d2
        move.b  %d2, EEPROM_PORT
        dbra    %d1, 1b
        rts

ee_deselect:
        move.b  #0, EEPROM_PORT
        rts

vblank:
        addq.l  #1, VBLANKS
        movem.l %d0/%a0, -(%sp)
        addq.w  #1, SCROLL
        move.w  SCROLL, REGS_A+8*2              | 16x16 layer drifts left
        move.w  #0, REGS_A+9*2
        | colour cycling: colour 1 of the objects' sub-palette 1
        move.w  SCROLL, %d0
        and.w   #0x0FFF, %d0
        or.w    #0xF000, %d0
        move.w  %d0, VIDEO_RAM+PALETTES+(16+1)*2
        move.w  #PALETTES>>8, REGS_A+5*2
        | the first object walks to the right
        move.w  SCROLL, %d0
        and.w   #0xFF, %d0
        add.w   #0x2000+40, %d0
        move.w  %d0, OBJECTS
        movem.l (%sp)+, %d0/%a0
        rte

raster:
        addq.l  #1, RASTERS
        move.w  VBLANKS+2, RASTER_LINE
        move.w  #0x40, REGS_A+8*2               | split: the rest of the frame scrolls by 64
        rte

both:
        addq.w  #1, BOTH
        bsr     count_both
        rte
count_both:
        addq.l  #1, VBLANKS
        addq.l  #1, RASTERS
        rts

unexpected:
        rte

| A small game-like program for the board: vertical-blank and raster
| handlers that count into work RAM and move the scroll and the colours, a
| tile layer and objects from its own graphics, the EEPROM driven through its
| port, and sound commands handed to the sound side through the shared RAM.
| Once a frame it reads both players' controls and the operator's switches
| and shows them: each stick moves its ball, the punches and the first two
| kicks colour it, coins and starts are counted and shown as rows of dots,
| the hard kick asks for a sound, and a held test or service switch shows a
| dot of its own. The frame's steps are called through a table, as a game's
| code calls through its tables (the translator cannot follow such calls).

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
        .equ    P1_WORD,        0xFF0020        | word: player 1's controls, as the board's input word
        .equ    P2_WORD,        0xFF0022        | word: player 2's
        .equ    P1_BEFORE,      0xFF0024        | word: player 1's at the last step
        .equ    P2_BEFORE,      0xFF0026        | word: player 2's
        .equ    BALL1,          0xFF0028        | words: ball 1's x and y
        .equ    BALL2,          0xFF002C        | words: ball 2's x and y
        .equ    COINS,          0xFF0030        | word: coins put in, either slot
        .equ    STARTS1,        0xFF0032        | word: player 1's start presses
        .equ    STARTS2,        0xFF0034        | word: player 2's
        .equ    SWITCHES,       0xFF0036        | word: test 0x2, service 0x4 while held
        .equ    ASKED,          0xFF0038        | word: sounds asked for by a button

        .equ    OUTPUT,         0x400000
        .equ    PORT0,          0x804000        | sticks and punches (active low)
        .equ    PORT1,          0x804010        | kicks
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

        .equ    DOT,            5               | the dots' object block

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

        | two balls, then the end of the list
        move.w  #100, BALL1
        move.w  #80, BALL1+2
        move.w  #200, BALL2
        move.w  #120, BALL2+2
        bsr     show_objects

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
        lea     frame_steps, %a2
8:      move.l  (%a2)+, %d1
        beq     9f
        move.l  %d1, %a0
        move.l  %a2, -(%sp)
        jsr     (%a0)
        move.l  (%sp)+, %a2
        bra     8b
9:      move.l  LAST_FRAME, %d0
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

| the steps of every frame, in order
frame_steps:
        .long   read_controls, move_balls, count_presses, show_objects, 0

| the two input words rebuilt from the ports: player 2's hard kick, both
| starts and both coins are on the system port
read_controls:
        move.w  PORT0, %d1
        not.w   %d1
        move.w  PORT1, %d2
        not.w   %d2
        move.w  SYSTEM_IN, %d3
        not.w   %d3
        move.w  %d1, %d0                        | player 1: stick and punches
        and.w   #0x7F, %d0
        move.w  %d2, %d4                        | three kicks
        and.w   #7, %d4
        lsl.w   #7, %d4
        or.w    %d4, %d0
        btst    #8, %d3
        beq     1f
        or.w    #0x400, %d0
1:      btst    #12, %d3
        beq     2f
        or.w    #0x800, %d0
2:      move.w  %d0, P1_WORD
        move.w  %d1, %d0                        | player 2: stick and punches
        lsr.w   #8, %d0
        and.w   #0x7F, %d0
        move.w  %d2, %d4                        | two kicks
        lsr.w   #4, %d4
        and.w   #3, %d4
        lsl.w   #7, %d4
        or.w    %d4, %d0
        btst    #14, %d3
        beq     3f
        or.w    #0x200, %d0
3:      btst    #9, %d3
        beq     4f
        or.w    #0x400, %d0
4:      btst    #13, %d3
        beq     5f
        or.w    #0x800, %d0
5:      move.w  %d0, P2_WORD
        and.w   #6, %d3
        move.w  %d3, SWITCHES
        rts

move_balls:
        move.w  P1_WORD, %d0
        lea     BALL1, %a1
        bsr     move_ball
        move.w  P2_WORD, %d0
        lea     BALL2, %a1

| moves the ball at a1 two pixels a frame the way the word in d0 points,
| kept inside the picture
move_ball:
        btst    #0, %d0
        beq     1f
        addq.w  #2, (%a1)
1:      btst    #1, %d0
        beq     2f
        subq.w  #2, (%a1)
2:      btst    #2, %d0
        beq     3f
        addq.w  #2, 2(%a1)
3:      btst    #3, %d0
        beq     4f
        subq.w  #2, 2(%a1)
4:      move.w  #352, %d1
        bsr     clamp
        addq.l  #2, %a1
        move.w  #192, %d1
        bsr     clamp
        subq.l  #2, %a1
        rts

| keeps the word at a1 within 0 to d1
clamp:
        tst.w   (%a1)
        bge     1f
        clr.w   (%a1)
1:      cmp.w   (%a1), %d1
        bge     2f
        move.w  %d1, (%a1)
2:      rts

| counts the presses that began this frame; a hard kick asks for a sound
count_presses:
        move.w  P1_WORD, %d0
        move.w  P1_BEFORE, %d1
        move.w  %d0, P1_BEFORE
        not.w   %d1
        and.w   %d1, %d0                        | pressed since the last step
        move.w  P2_WORD, %d2
        move.w  P2_BEFORE, %d1
        move.w  %d2, P2_BEFORE
        not.w   %d1
        and.w   %d1, %d2
        btst    #11, %d0
        beq     1f
        addq.w  #1, COINS
1:      btst    #11, %d2
        beq     2f
        addq.w  #1, COINS
2:      btst    #10, %d0
        beq     3f
        addq.w  #1, STARTS1
3:      btst    #10, %d2
        beq     4f
        addq.w  #1, STARTS2
4:      btst    #9, %d0
        beq     5f
        move.w  %d2, -(%sp)
        lea     effect_command, %a1
        bsr     sound_command
        addq.w  #1, ASKED
        move.w  (%sp)+, %d2
5:      btst    #9, %d2
        beq     6f
        lea     tune_command, %a1
        bsr     sound_command
        addq.w  #1, ASKED
6:      rts

| the object list: the two balls, coloured by the punches and the first two
| kicks held, then a row of dots for the coins and one for each player's
| starts (eight at the most), a dot for each switch held, then the end of
| the list
show_objects:
        lea     OBJECTS, %a0
        lea     BALL1, %a1
        move.w  P1_WORD, %d0
        move.w  #0x1101, %d1                    | 2 x 2 blocks, sub-palette 1
        bsr     show_ball
        lea     BALL2, %a1
        move.w  P2_WORD, %d0
        move.w  #0x1122, %d1                    | mirrored, sub-palette 2
        bsr     show_ball
        move.w  COINS, %d1
        moveq   #8, %d2
        move.w  #0x0003, %d3
        bsr     show_dots
        move.w  STARTS1, %d1
        moveq   #24, %d2
        move.w  #0x0004, %d3
        bsr     show_dots
        move.w  STARTS2, %d1
        moveq   #40, %d2
        move.w  #0x0006, %d3
        bsr     show_dots
        move.w  SWITCHES, %d1
        lsr.w   #1, %d1
        and.w   #1, %d1
        moveq   #56, %d2
        move.w  #0x0008, %d3
        bsr     show_dots
        move.w  SWITCHES, %d1
        lsr.w   #2, %d1
        moveq   #72, %d2
        move.w  #0x0009, %d3
        bsr     show_dots
        move.w  #0, (%a0)+
        move.w  #0x8000, (%a0)+                 | end of the list
        rts

| an entry at a0 for the ball at a1: attribute d1, its sub-palette replaced
| by the buttons of word d0 when any is held
show_ball:
        move.w  (%a1), %d2
        add.w   #0x2000, %d2                    | priority 1
        move.w  %d2, (%a0)+
        move.w  2(%a1), (%a0)+
        move.w  #3, (%a0)+                      | the ball's first block
        lsr.w   #4, %d0
        and.w   #0x1F, %d0
        beq     1f
        and.w   #0xFFE0, %d1
        or.w    %d0, %d1
1:      move.w  %d1, (%a0)+
        rts

| up to eight one-block dots at a0 for the count d1, on line d2, attribute d3
show_dots:
        cmp.w   #8, %d1
        bls     1f
        moveq   #8, %d1
1:      move.w  #0x2000+16, %d4
        bra     3f
2:      move.w  %d4, (%a0)+
        move.w  %d2, (%a0)+
        move.w  #DOT, (%a0)+
        move.w  %d3, (%a0)+
        add.w   #18, %d4
3:      dbra    %d1, 2b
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

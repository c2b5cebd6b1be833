| The character choice: the colour and form of a chosen character, and the
| count of the board's own button code on the "?" box, as the board has
| them (no hidden characters of the game program's). A6 is the choosing
| player's record, A5 the game's variables.
        .include "game.inc"

        .equ    BOX,            0x03            | byte: the cursor's box; 11 the "?" box
        .equ    CODE_COUNT,     0x42            | byte: presses of the code on the "?" box
        .equ    SHADOW_GIVEN,   0x43            | byte: 0xFF when the box gives its character
        .equ    SIDE,           0x381           | byte: 0 or 1
        .equ    CHARACTER,      0x382
        .equ    DARK_ALLOWED,   0x394           | byte: bit 7
        .equ    COLOUR,         0x3AE           | byte: 0 to 7
        .equ    CODE_CLEARED,   0x3BC
        .equ    STATE_A,        0x8D            | A5: bytes whose OR reads 3 ...
        .equ    STATE_B,        0xAC
        .equ    SIDE_BITS,      0x131           | ... and a bit a side: the players may clash
        .equ    CODES,          0xBF            | A5: 0 lets the board's own codes work
        .equ    PLAYER1,        0xFF8400
        .equ    PLAYER2,        0xFF8800

| In: D0 the player's buttons (punches 0x100, 0x200, 0x400, kicks 0x1000,
| 0x2000, 0x4000). Out: the colour in D1 and the record, the character
| (Dark Fenwold, 18, by the board's own code), D0, D2 (1 for two or three
| buttons together) and A1, the other player's record.
        at      0x20B38
        jmp     choose_colours

        own
choose_colours:
        movem.l %d3-%d4, -(%sp)
        move.l  %d0, %d3                        | d3: the buttons as they came
        and.l   #0xFFFF7700, %d0
        moveq   #1, %d4                         | d4: 1 punches, 2 kicks, 0 neither
        moveq   #1, %d2
        moveq   #6, %d1
        cmp.w   #0x0300, %d0
        beq     3f
        cmp.w   #0x0500, %d0
        beq     3f
        cmp.w   #0x0600, %d0
        beq     3f
        cmp.w   #0x0700, %d0
        beq     3f
        moveq   #2, %d4
        moveq   #7, %d1
        cmp.w   #0x3000, %d0
        beq     3f
        cmp.w   #0x5000, %d0
        beq     3f
        cmp.w   #0x6000, %d0
        beq     3f
        cmp.w   #0x7000, %d0
        beq     3f
        | one button: the first held, in the order of the colours
        moveq   #0, %d4
        moveq   #0, %d2
        moveq   #0, %d1
        .irp    bit, 8, 9, 10, 12, 13, 14
        btst    #\bit, %d3
        bne     3f
        addq.w  #1, %d1
        .endr
        moveq   #0, %d1                         | none
        move.l  %d3, %d0
        and.l   #0xFFFF0700, %d0

        | the board's own code for the dark form
3:      tst.b   CODES(%a5)
        bne     5f
        cmp.b   #2, CHARACTER(%a6)
        bne     5f
        btst    #7, DARK_ALLOWED(%a6)
        beq     5f
        cmp.b   #1, %d4
        bne     4f
        move.b  #18, CHARACTER(%a6)
        moveq   #0, %d1
4:      moveq   #0, %d2
        cmp.b   #2, %d4
        bne     5f
        moveq   #1, %d2
        move.b  #18, CHARACTER(%a6)
        moveq   #1, %d1

        | no two identical fighters
5:      lea     PLAYER2, %a1
        tst.b   SIDE(%a6)
        beq     6f
        lea     PLAYER1, %a1
6:      move.b  STATE_A(%a5), %d0
        or.b    STATE_B(%a5), %d0
        cmp.b   #3, %d0
        bne     8f
        move.b  SIDE(%a1), %d0
        moveq   #7, %d4
        and.b   %d0, %d4
        btst    %d4, SIDE_BITS(%a5)
        beq     8f
        move.b  CHARACTER(%a6), %d0
        cmp.b   CHARACTER(%a1), %d0
        bne     8f
        cmp.b   COLOUR(%a1), %d1
        bne     8f
        addq.b  #1, %d1
        cmp.b   #18, %d0
        beq     7f
        cmp.b   #24, %d0
        beq     7f
        and.b   #7, %d1
        bra     8f
7:      and.b   #1, %d1                         | the hidden forms have two colours
8:      move.b  %d1, COLOUR(%a6)
        movem.l (%sp)+, %d3-%d4
        rts

| In: D3, bit 15 set when the code's button is pressed this frame.
        at      0x20C98
        jmp     count_shadow_code

        own
count_shadow_code:
        cmp.b   #11, BOX(%a6)
        bne     2f
        tst.b   CODES(%a5)
        bne     2f
        tst.w   %d3
        bpl     1f
        addq.b  #1, CODE_COUNT(%a6)
        cmp.b   #5, CODE_COUNT(%a6)
        bne     3f
        st      SHADOW_GIVEN(%a6)
1:      rts
3:      clr.b   SHADOW_GIVEN(%a6)
        clr.b   CODE_CLEARED(%a6)
        rts
2:      clr.b   CODE_COUNT(%a6)
        clr.b   SHADOW_GIVEN(%a6)
        clr.b   CODE_CLEARED(%a6)
        rts

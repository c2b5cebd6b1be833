| The game's flow, by its mode words: the board's boot (the main mode word
| below 12), then its own show over and over while no game is played (the
| introduction 16 to 23, the title 24 with the word after it rising from 0,
| demonstration fights and rankings 26 to 64), credits from the coin slots,
| a start for each player, the character choice, the stage chosen at
| 0xAE7C, then rounds one after another: an introduction, the fight with
| its clock (0x97DC) and a knock-out or time over. Until a game starts the
| stand-in's pictures run under it (the stage sweep, the demonstration
| fight).
        .include "game.inc"

        .equ    BOOT_BLANK,     10              | frames the main mode word reads 0 after a reset,
        .equ    BOOT_TEST,      30              | then 4 (the board's test) up to this frame,
        .equ    BOOT_NOTICE,    50              | then 6 (the notices) up to this one: the title
        .equ    INTRODUCTION,   16              | the main mode word: the introduction's first part,
        .equ    TITLE,          24              | the title (the word after it rising from 0 a frame
        .equ    TITLE_RISEN,    32              | up to this), the show's first part (demonstration
        .equ    SHOW,           26              | fights, then the rankings) and its last
        .equ    SHOW_LAST,      64
        .equ    INTRO_PART,     8               | frames of each part of the introduction,
        .equ    TITLE_FRAMES,   48              | of the title,
        .equ    SHOW_PART,      4               | and of each part of the show
        .equ    CHOICE_SHOWN,   8               | frames of the choice before it is on screen
        .equ    INTRO,          30              | frames of a round's introduction
        .equ    ROUND_OVER,     90              | frames after a knock-out or time over
        .equ    MAX_CREDITS,    9
        .equ    TIME_OVER,      0x14C           | byte: set when the clock ran out
        .equ    SECOND,         60              | clock frames a second

| the system inputs as the control reading keeps them (0x60 now, 0x61 the
| frame before): start of player 1 and 2, coin of player 1 and 2
        .equ    SYSTEM,         0x60
        .equ    STARTS,         0x03
        .equ    COINS,          0x30

        own
        .global game_step
game_step:
        jsr     0x1576                          | the controls
        bsr     coins
        addq.w  #1, FLOW_FRAME
        move.w  MODES(%a5), %d0
        cmp.w   #PLAYING, %d0
        beq     playing
        cmp.w   #12, %d0
        bcc     title
        | the boot: the board's test and the notices
        move.w  FLOW_FRAME, %d1
        moveq   #0, %d0
        cmp.w   #BOOT_BLANK, %d1
        bls     1f
        moveq   #4, %d0
        cmp.w   #BOOT_TEST, %d1
        bls     1f
        moveq   #6, %d0
        cmp.w   #BOOT_NOTICE, %d1
        bls     1f
        moveq   #INTRODUCTION, %d0
        clr.w   FLOW_FRAME
1:      move.w  %d0, MODES(%a5)
        rts

| a coin in either slot is a credit
coins:
        bsr     pressed_system
        and.b   #COINS, %d0
        beq     9f
        moveq   #0, %d1
        btst    #4, %d0
        beq     1f
        addq.b  #1, %d1
1:      btst    #5, %d0
        beq     2f
        addq.b  #1, %d1
2:      add.b   CREDITS(%a5), %d1
        cmp.b   #MAX_CREDITS, %d1
        bls     3f
        moveq   #MAX_CREDITS, %d1
3:      move.b  %d1, CREDITS(%a5)
9:      rts

| D0.b: the system inputs pressed this frame (not held the frame before)
pressed_system:
        move.b  SYSTEM+1(%a5), %d0
        not.b   %d0
        and.b   SYSTEM(%a5), %d0
        rts

| The show (the introduction, the title, the demonstration fights): a start
| with a credit begins a game at the character choice, with every player
| who pressed start.
title:
        bsr     pressed_system
        and.b   #STARTS, %d0
        beq     show
        tst.b   CREDITS(%a5)
        beq     show
        move.b  %d0, -(%sp)
        bsr     clear_fight
        move.b  (%sp)+, %d0
        move.w  #PLAYING, MODES(%a5)
        move.w  #CHOOSING, MODES+4(%a5)
        clr.w   MODES+8(%a5)
        clr.w   MODES+12(%a5)
        clr.b   SCREEN(%a5)
        clr.b   CLOCK(%a5)                      | no round's clock before the first round
        clr.w   FLOW_FRAME
        bra     joins

| The show's next part once this one's frames are over: the main mode word
| one on (the title after the introduction's last part, the show's first
| after the title, the introduction after the rankings); at the title the
| word after it rises a frame.
show:
        move.w  MODES(%a5), %d0
        moveq   #INTRO_PART, %d1
        cmp.w   #TITLE, %d0
        bcs     1f
        bne     2f
        moveq   #TITLE_FRAMES, %d1
        cmpi.w  #TITLE_RISEN, MODES+4(%a5)
        bcc     1f
        addq.w  #1, MODES+4(%a5)
        bra     1f
2:      moveq   #SHOW_PART, %d1
1:      cmp.w   FLOW_FRAME, %d1
        bhi     9f
        clr.w   FLOW_FRAME
        addq.w  #1, %d0
        cmp.w   #TITLE+1, %d0
        bne     3f
        moveq   #SHOW, %d0
3:      cmp.w   #SHOW_LAST, %d0
        bls     4f
        moveq   #INTRODUCTION, %d0
4:      move.w  %d0, MODES(%a5)
        cmp.w   #TITLE, %d0
        bne     9f
        clr.w   MODES+4(%a5)
9:      rts

| The fight's records empty: the players, the companions, the things
| thrown, the hit tests' scratch below them and the stand-in's own moves.
clear_fight:
        lea     P1(%a5), %a0
        move.w  #(0x3400-0x400)/4-1, %d0
1:      clr.l   (%a0)+
        dbra    %d0, 1b
        clr.w   ROUND_MOVES
        rts

| Each player whose bit of D0.b is set (start pressed) and who has not
| joined joins the game with a credit, choosing its character.
joins:
        lea     P1(%a5), %a0
        moveq   #0, %d1                         | the side
1:      btst    %d1, %d0
        beq     2f
        tst.b   CREDITS(%a5)
        beq     2f
        tst.b   STATE(%a0)
        bne     2f
        subq.b  #1, CREDITS(%a5)
        move.b  #3, STATE(%a0)                  | choosing
        move.b  %d1, CHARACTER(%a0)             | the cursor: Pellory, Haldrune
        clr.b   GAME_PLAYS(%a0)
2:      lea     0x400(%a0), %a0
        addq.w  #1, %d1
        cmp.w   #2, %d1
        blo     1b
        rts

playing:
        cmpi.w  #CHOOSING, MODES+4(%a5)
        beq     choice
        cmpi.w  #FIGHTING, MODES+4(%a5)
        beq     round
        rts

| The character choice: on screen after a few frames; each player who
| joined moves its cursor with the stick and chooses with a button (its
| colour and form from 0x20B38, choosing.s); the game takes a player
| nobody joined as. Both chosen: the stage, then the first round.
choice:
        bsr     pressed_system
        and.b   #STARTS, %d0
        beq     1f
        bsr     joins
1:      cmpi.w  #CHOICE_SHOWN, FLOW_FRAME
        bne     2f
        move.b  #CHARACTER_CHOICE, SCREEN(%a5)
2:      cmpi.b  #CHARACTER_CHOICE, SCREEN(%a5)
        bne     9f
        lea     P1(%a5), %a6
        moveq   #0, %d2                         | the controls' offset
        bsr     choose
        lea     P2(%a5), %a6
        moveq   #4, %d2
        bsr     choose
        | a player nobody joined as: the game's, once the other has chosen
        lea     P1(%a5), %a0
        lea     P2(%a5), %a1
        bsr     game_takes
        exg     %a0, %a1
        bsr     game_takes
        cmpi.b  #4, STATE(%a0)
        bcs     9f
        cmpi.b  #4, STATE(%a1)
        bcs     9f
        | both chosen: the stage, then the round
        clr.b   SCREEN(%a5)
        move.b  #3, STAGE_SCREEN(%a5)
        jsr     0xAE7C
        clr.b   STAGE_SCREEN(%a5)
        move.w  #FIGHTING, MODES+4(%a5)
        move.w  #4, MODES+8(%a5)
        bra     next_round
9:      rts

| The player A6 choosing (state 3), its controls at D2 from 0x58.
choose:
        cmpi.b  #3, STATE(%a6)
        bne     9f
        move.b  BUTTONS_BEFORE(%a5,%d2.w), %d0
        not.b   %d0
        and.b   BUTTONS(%a5,%d2.w), %d0
        and.b   #0x77, %d0
        beq     1f
        move.b  #4, STATE(%a6)                  | chosen
        and.w   #0x77, %d0                      | the buttons as the game's button word has them:
        lsl.w   #8, %d0                         | punches from bit 8, kicks from bit 12
        jsr     0x20B38                         | the colour, and the character's form
        move.b  CHARACTER(%a6), CHARACTER_TOO(%a6)
        rts
1:      move.b  STICK_BEFORE(%a5,%d2.w), %d0
        not.b   %d0
        and.b   STICK(%a5,%d2.w), %d0
        move.b  CHARACTER(%a6), %d1
        btst    #0, %d0
        beq     2f
        bsr     next_character
2:      btst    #1, %d0
        beq     3f
        bsr     previous_character
3:      move.b  %d1, CHARACTER(%a6)
9:      rts

| D1.b the character after it, or before it: 0 to 15, 11 never offered
next_character:
        addq.b  #1, %d1
        cmp.b   #11, %d1
        bne     1f
        addq.b  #1, %d1
1:      and.b   #15, %d1
        rts
previous_character:
        subq.b  #1, %d1
        cmp.b   #11, %d1
        bne     1f
        subq.b  #1, %d1
1:      and.b   #15, %d1
        rts

| A0 nobody joined as, A1 chosen: the game plays A0, five characters on.
game_takes:
        tst.b   STATE(%a0)
        bne     9f
        cmpi.b  #4, STATE(%a1)
        bcs     9f
        move.b  CHARACTER(%a1), %d1
        moveq   #4, %d0
1:      bsr     next_character
        dbra    %d0, 1b
        move.b  %d1, CHARACTER(%a0)
        move.b  %d1, CHARACTER_TOO(%a0)
        clr.b   COLOUR(%a0)
        move.b  #4, STATE(%a0)
        move.b  #1, GAME_PLAYS(%a0)
9:      rts

| The game's own choice of the fight's stage: player 2's character's.
        at      0xAE7C
        .global choose_stage
choose_stage:
        moveq   #0, %d0
        move.b  P2+CHARACTER(%a5), %d0
        divu.w  #12, %d0
        swap    %d0
        add.w   %d0, %d0
        move.w  %d0, STAGE-GAME(%a5)
        rts

        own
| A round: the introduction, the fight (the clock and the knock-out test
| every frame), then a pause after a knock-out or time over and the next
| round.
round:
        move.w  MODES+12(%a5), %d0
        cmp.w   #ROUND_INTRO, %d0
        beq     intro
        cmp.w   #ROUND_FOUGHT, %d0
        beq     fought
        cmpi.w  #ROUND_OVER, FLOW_FRAME
        bcc     next_round
        rts
intro:  cmpi.w  #INTRO, FLOW_FRAME
        bcs     9f
        move.w  #ROUND_FOUGHT, MODES+12(%a5)
9:      rts
fought: jsr     0x97DC
        tst.b   TIME_OVER(%a5)
        beq     1f
        clr.b   TIME_OVER(%a5)
        move.w  #ROUND_ENDED, MODES+12(%a5)
1:      cmpi.w  #ROUND_ENDED, MODES+12(%a5)
        bne     9f
        clr.w   FLOW_FRAME
9:      rts

| The next round: the players back in their places with their health, the
| clock at 99.
next_round:
        move.w  #ROUND_INTRO, MODES+12(%a5)
        clr.w   FLOW_FRAME
        move.b  #99, CLOCK(%a5)
        move.b  #SECOND, CLOCK_FRAMES(%a5)
        clr.b   KNOCK_DOWN(%a5)
        clr.b   TIME_OVER(%a5)
        jmp     round_set_up

| A second of the clock has gone: the next one begins.
        at      0xA3EA
        addq.w  #1, LOG+8*39
        move.l  %d0, LOG+8*39+4
        move.b  #SECOND, CLOCK_FRAMES(%a5)
        rts

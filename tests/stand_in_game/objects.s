| The object list, rebuilt every frame: the panel's two bars (palettes 1
| and 2, which stay put in a wide picture), two posts standing on the plan
| at x 256 and 768 (they move with the stage), and, four frames in every 32
| of a walk, an object of palette 3 with a tile code from 0x2C600, the
| kind that needs the board's own picture (its graphics are not in the set:
| nothing shows), and the two walking players (walk.s). In a round, instead
| of that object and the walkers: a panel object whose tile code lies among
| the panel's (0x13800: not in the set, nothing shows) in palette 12, which
| stays put; a lamp post of the stage (palette 23) standing on the floor at
| stage x 640, in front of the fighters, following the camera (0xFF8290);
| then the two fighters: player 1 in palette 10, player 2 in palette 16,
| each two blocks across and five down facing the other, over a shadow of
| the game's shadow blocks (palette 22, from 0xF8E0) on the floor. Player
| 1's palette is the game's byte 0xFF858B (10) of the palettes whose
| address is the game's long 0xFF80D0 (the objects' colours), copied to the
| video every frame in a round. While player 1 is held on a
| frame record (0x7F at +0x20, the model viewer's), the record chooses its
| first block (its byte 2, at +0x22, is added) and draws its effects: one
| block of the panel's bar for each count in its byte 3 (at +0x23), in
| player 1's palette plus 1 (bits 0-1), plus 2 (bits 2-3), plus 3 (bits 4-5).
        .include "game.inc"

        .equ    BAR,            0x100           | object blocks of the set: 0x100 to 0x109
        .equ    POST,           2
        .equ    POST_Y,         120
        .equ    PRIORITY,       0x2000          | above the layers
        .equ    STAGE_FRAME,    OWN_RAM+0x10    | stage.s
        .equ    FIGHTER,        0x200           | blocks 0x200, 0x201, 0x210 ... 0x241
        .equ    SHADOW,         0xF8E0          | blocks 0xF8E0, 0xF8E1
        .equ    FEET,           199             | the picture's line of the floor in a round (stage.s)
        .equ    FLOOR,          40              | a fighter's height on the floor: its middle
        .equ    LAMP_X,         640             | the stage's lamp post: its middle, in stage x
        .equ    PLAYER_PALETTE, 0x58B           | byte: player 1's first palette
        .equ    PALETTE_RAM,    0x0D0           | long: where the objects' palettes lie
        .equ    HELD,           0x7F            | at a player's +0x20: held on a frame record

        own
        .global object_step
object_step:
        lea     OBJECTS, %a0
        | x (priority in bits 13 to 15), y, tile code, attribute: blocks
        | across less one in bits 8 to 11, down less one in 12 to 15, the
        | palette in 0 to 4
        move.l  #((PRIORITY+16)<<16)+8, (%a0)+
        move.l  #(BAR<<16)+0x0901, (%a0)+
        move.l  #((PRIORITY+208)<<16)+8, (%a0)+
        move.l  #(BAR<<16)+0x0902, (%a0)+
        move.w  #256, %d0
        bsr     post
        move.w  #768, %d0
        bsr     post
        if_round fighters
        move.w  STAGE_FRAME, %d0
        and.w   #31, %d0
        cmp.w   #20, %d0
        blo     1f
        cmp.w   #24, %d0
        bhs     1f
        | tile code 0x2C600: bits 16 and 17 in bits 13 and 14 of the y word
        move.l  #((PRIORITY+100)<<16)+0x4000+100, (%a0)+
        move.l  #0xC6000003, (%a0)+
1:      jsr     walker_objects                  | walk.s
end:    move.l  %a0, OBJECTS_END
        move.w  #0, (%a0)+
        move.w  #0x8000, (%a0)+                 | the end of the list
        rts

fighters:
        | tile code 0x13800: bit 16 in bit 13 of the y word
        move.l  #((PRIORITY+184)<<16)+0x2000+16, (%a0)+
        move.l  #0x3800000C, (%a0)+
        move.w  #LAMP_X, %d0
        sub.w   CAMERA+PLANE_PLACED_X, %d0
        sub.w   #8, %d0
        and.w   #0x3FF, %d0
        or.w    #PRIORITY, %d0
        move.w  %d0, (%a0)+
        move.w  #FEET-64, (%a0)+
        move.w  #POST, (%a0)+
        move.w  #0x3017, (%a0)+                 | one block across, four down, palette 23
        move.b  #10, GAME+PLAYER_PALETTE
        | player 1's palettes are PALETTE_RAM + 32 x PLAYER_PALETTE on; they are
        | copied to the video every frame, so that a change shows at once
        move.l  #VIDEO_RAM+OBJECT_COLOURS, GAME+PALETTE_RAM
        move.w  #PALETTES>>8, REGS_A+5*2
        lea     GAME+P1, %a1
        moveq   #0, %d1
        move.b  GAME+PLAYER_PALETTE, %d1
        bsr     fighter
        lea     GAME+P2, %a1
        moveq   #16, %d1
        bsr     fighter
        lea     GAME+P1, %a1
        cmpi.b  #HELD, 0x20(%a1)
        bne     end
        bsr     effects
        bra     end

| the fighter A1 in palette D1, its shadow below it
fighter:
        move.w  0x10(%a1), %d0                  | x: its middle
        sub.w   CAMERA+PLANE_X, %d0
        sub.w   #16, %d0
        and.w   #0x3FF, %d0
        or.w    #PRIORITY, %d0
        move.w  %d0, (%a0)+
        move.w  #FEET-80+FLOOR, %d2             | its top: 80 lines above its feet
        sub.w   0x14(%a1), %d2
        move.w  %d2, (%a0)+
        moveq   #0, %d2
        cmpi.b  #HELD, 0x20(%a1)
        bne     2f
        move.b  0x22(%a1), %d2                  | the held record's block
2:      add.w   #FIGHTER, %d2
        move.w  %d2, (%a0)+
        or.w    #0x4100, %d1                    | two across, five down
        tst.b   0x0B(%a1)
        beq     1f
        or.w    #0x20, %d1                      | facing left: mirrored
1:      move.w  %d1, (%a0)+
        move.w  %d0, (%a0)+
        move.w  #FEET-8, (%a0)+
        move.w  #SHADOW, (%a0)+
        move.w  #0x0116, (%a0)+                 | two across, palette 22
        rts

| the held player A1's effects, to the right of its middle, a line a row
effects:
        movem.l %d2-%d6, -(%sp)
        moveq   #0, %d5
        move.b  0x23(%a1), %d5                  | the record's counts
        moveq   #1, %d6                         | the colour line
1:      move.w  %d5, %d4
        and.w   #3, %d4
        move.w  0x10(%a1), %d0
        sub.w   CAMERA+PLANE_X, %d0
        add.w   #20, %d0
        bra     3f
2:      move.w  %d0, %d3
        and.w   #0x3FF, %d3
        or.w    #PRIORITY, %d3
        move.w  %d3, (%a0)+
        move.w  #FEET-80+FLOOR, %d3
        sub.w   0x14(%a1), %d3
        move.w  %d6, %d2
        lsl.w   #4, %d2
        add.w   %d2, %d3
        move.w  %d3, (%a0)+
        move.w  #BAR, (%a0)+
        moveq   #0, %d3
        move.b  GAME+PLAYER_PALETTE, %d3
        add.w   %d6, %d3
        move.w  %d3, (%a0)+                     | one block, the line's palette
        add.w   #16, %d0
3:      dbra    %d4, 2b
        lsr.w   #2, %d5
        addq.w  #1, %d6
        cmp.w   #4, %d6
        blo     1b
        movem.l (%sp)+, %d2-%d6
        rts

| a post at plan x d0: on the picture at d0 less the back plane's x
post:
        sub.w   BACK+PLANE_X, %d0
        and.w   #0x3FF, %d0
        or.w    #PRIORITY, %d0
        move.w  %d0, (%a0)+
        move.w  #POST_Y, (%a0)+
        move.w  #POST, (%a0)+
        move.w  #0x3008, (%a0)+                 | one block across, four down, palette 8
        rts

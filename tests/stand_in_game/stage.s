| The stages: each begins with a short interlude (the camera out of every
| stage's range, nothing shown) in which the next stage is set up, then the
| players walk from one end stop to the other (walk.s), the camera and the
| planes following them, the back plane drawn on the 8x8 layer from the
| stage plan (plan.s). Stage 12 comes first, then 1 to 11, over and over;
| the walks go right and left in turn.
| What the video and the widescreen read while a frame is drawn changes only
| between frames that show it alike: the plan's blocks change a frame after
| the camera left the range and the layer went off, and the layer comes back
| a frame before the camera is in range twice.
| In a round (flow.s) the stage is the one chosen for the fight (0xFF8100),
| set up the same way over three frames in colours of its own, and the
| camera follows the two players.
        .include "game.inc"

        .equ    INTERLUDE,      4               | frames before the sweep
        .equ    SPEED,          8               | the players' pixels a frame
        .equ    BACK_Y,         128             | plan y of the picture's first line
        .equ    WINDOW_LEFT,    4               | tile columns drawn left of the picture
        .equ    WINDOW,         56              | tile columns drawn: the picture's 48 and both sides

        .equ    STAGE_FRAME,    OWN_RAM+0x10    | word: frames since the stage began
        .equ    STAGES,         OWN_RAM+0x12    | word: stages begun
        .equ    SWEEP,          OWN_RAM+0x14    | word: the players' step, SPEED or -SPEED
        .equ    DRAWN_LEFT,     OWN_RAM+0x16    | words: the plan's tile columns in the map,
        .equ    DRAWN_RIGHT,    OWN_RAM+0x18    | from the first to the one after the last

        .equ    FOLLOW,         8               | pixels a frame the camera follows at most
        .equ    CAMERA_Y,       -40             | a round's camera: the floor 40 lines above the picture's foot

        own
        .global stage_step
stage_step:
        if_round round_stage
        clr.b   ROUND_STAGE
        addq.w  #1, STAGE_FRAME
        move.w  STAGE_FRAME, %d0
        cmp.w   #1, %d0
        beq     end_stage
        cmp.w   #2, %d0
        beq     begin_stage
        cmp.w   #INTERLUDE, %d0
        blo     9f
        beq     show_stage
        | the walk: past the far end the next stage begins
        jsr     walk_step
        tst.b   %d0
        beq     extend_map
        clr.w   STAGE_FRAME
9:      rts

| the camera out of range and nothing shown from the next vertical blank;
| the back plane stays where it is
end_stage:
        clr.w   CAMERA+PLANE_X
        clr.w   CAMERA+PLANE_PLACED_X
        clr.b   CAMERA                          | the camera's plane off: nobody kept to it
        clr.b   BACK+PLANE_PLAN
        move.w  #LAYERS_OFF, LAYERS
        rts

| the next stage's RAM: its number, its blocks, its end stops, the walk's
| start
begin_stage:
        move.w  STAGES, %d0
        addq.w  #1, STAGES
        add.w   #11, %d0                        | stage 12 first, then 1 to 11
        ext.l   %d0
        divu.w  #12, %d0
        swap    %d0                             | stage - 1
        bsr     set_stage
        jmp     walk_begin

| the stage D0.w + 1's RAM
set_stage:
        move.w  %d0, %d1
        add.w   %d1, %d1
        move.w  %d1, STAGE
        | blocks n to n + 3 across the top, n + 4 to n + 7 below (modulo 8),
        | n the stage's number less one
        lea     BLOCKS, %a0
        moveq   #7, %d2
        and.b   #7, %d0
1:      move.b  %d0, (%a0)+
        addq.b  #1, %d0
        and.b   #7, %d0
        dbra    %d2, 1b
        | the end stops: 160 and 736 on stage 12, else 256 and 640
        move.w  #256, CAMERA+CAMERA_LEFT
        move.w  #640, CAMERA+CAMERA_RIGHT
        cmp.w   #22, %d1
        bne     2f
        move.w  #160, CAMERA+CAMERA_LEFT
        move.w  #736, CAMERA+CAMERA_RIGHT
2:      move.w  #-64, BACK+PLANE_SCROLL_X       | the scroll value shows x at column 0
        move.w  #-16, BACK+PLANE_SCROLL_Y       | ... and y at the picture's first line
        rts

| The round's stage in colours of its own: the ground of the plan's eight
| blocks in the stage's two shades, one block in the other; a stage word
| beyond stage 12 takes stage 1's.
stage_colours:
        moveq   #0, %d0
        move.w  STAGE, %d0
        cmp.w   #22, %d0
        bls     1f
        moveq   #0, %d0
1:      add.w   %d0, %d0
        lea     grounds, %a0
        add.w   %d0, %a0
        lea     VIDEO_RAM+BACK_COLOURS+2, %a1   | pen 1 of the first block's colours
        moveq   #3, %d1
2:      move.w  (%a0), (%a1)
        move.w  2(%a0), 32(%a1)
        lea     64(%a1), %a1
        dbra    %d1, 2b
        move.w  #PALETTES>>8, REGS_A+5*2        | the colours copied
        rts

| each stage's two shades of ground, stages 1 to 12
grounds:
        .word   0xF720, 0xF610, 0xF273, 0xF162, 0xF237, 0xF126, 0xF722, 0xF611
        .word   0xF552, 0xF441, 0xF265, 0xF154, 0xF526, 0xF415, 0xF662, 0xF551
        .word   0xF336, 0xF225, 0xF253, 0xF142, 0xF444, 0xF333, 0xF613, 0xF502

| the camera at its first end stop (walk.s), the plan drawn around it and
| shown
show_stage:
        move.w  #SPEED, SWEEP
        btst    #0, STAGES+1                    | the first, third ... stage goes right
        bne     1f
        neg.w   SWEEP
1:      jsr     walk_show
        bra     show_plan

| the camera at D0.w, the plan drawn around it and shown
show_at:
        move.w  %d0, CAMERA+PLANE_X
        bsr     place_planes
show_plan:
        move.w  BACK+PLANE_X, %d0
        asr.w   #3, %d0
        subq.w  #WINDOW_LEFT, %d0
        move.w  %d0, DRAWN_LEFT
        move.w  %d0, DRAWN_RIGHT
        bsr     extend_map
        move.b  #1, BACK+PLANE_PLAN
        move.b  #1, CAMERA                      | the camera's plane on (edges.s)
        move.w  #LAYERS_BACK, LAYERS
        rts

| A round's stage: the walk's stage ends, the chosen one is set up, then
| shown with the camera between the players; from then on the camera
| follows them.
round_stage:
        moveq   #0, %d0
        move.b  ROUND_STAGE, %d0
        cmp.b   #3, %d0
        beq     1f
        addq.b  #1, ROUND_STAGE
        subq.b  #1, %d0
        bmi     end_stage
        bne     show_round
        move.w  STAGE, %d0
        lsr.w   #1, %d0
        bsr     set_stage
        bra     stage_colours
show_round:
        move.w  #CAMERA_Y, CAMERA+PLANE_Y
        bsr     follow
        bra     show_at
1:      bsr     follow
        move.w  CAMERA+PLANE_X, %d1
        sub.w   %d1, %d0
        cmp.w   #FOLLOW, %d0
        ble     2f
        moveq   #FOLLOW, %d0
2:      cmp.w   #-FOLLOW, %d0
        bge     3f
        moveq   #-FOLLOW, %d0
3:      add.w   %d1, %d0
        move.w  %d0, CAMERA+PLANE_X
        bsr     place_planes
        bra     extend_map

| D0.w: the camera centred between the two players, within its end stops;
| on player 1 alone while player 2 is held out of the fight (bit 7 of its
| byte +0x134, as the model viewer holds it)
follow:
        move.w  GAME+P1+0x10, %d0
        btst    #7, GAME+P2+0x134
        beq     3f
        add.w   %d0, %d0
        bra     4f
3:      add.w   GAME+P2+0x10, %d0
4:      asr.w   #1, %d0
        sub.w   #192, %d0
        cmp.w   CAMERA+CAMERA_LEFT, %d0
        bge     1f
        move.w  CAMERA+CAMERA_LEFT, %d0
1:      cmp.w   CAMERA+CAMERA_RIGHT, %d0
        ble     2f
        move.w  CAMERA+CAMERA_RIGHT, %d0
2:      rts

| The camera placed where it is now, and the back plane with it: its x is
| the camera's distance from the left end stop.
place_planes:
        move.w  CAMERA+PLANE_X, %d0
        sub.w   CAMERA+CAMERA_LEFT, %d0
        move.w  %d0, BACK+PLANE_X
        move.w  #BACK_Y, BACK+PLANE_Y
        lea     CAMERA, %a6
        jsr     camera_placed
        lea     BACK, %a6
        jmp     back8_placed

| Draws the plan's columns that the back plane's window lacks into the map,
| at most the window's width; the map holds 64 columns, so each column
| drawn takes the place of the one 64 to the other side.
extend_map:
        move.w  BACK+PLANE_X, %d3
        asr.w   #3, %d3
        subq.w  #WINDOW_LEFT, %d3               | d3: the window's first column
        move.w  %d3, %d4
        add.w   #WINDOW, %d4                    | d4: the column after its last
1:      move.w  DRAWN_RIGHT, %d0                | to the right
        cmp.w   %d4, %d0
        bge     2f
        addq.w  #1, DRAWN_RIGHT
        bsr     draw_column
        move.w  DRAWN_RIGHT, %d0
        sub.w   #64, %d0
        cmp.w   DRAWN_LEFT, %d0
        ble     1b
        move.w  %d0, DRAWN_LEFT
        bra     1b
2:      move.w  DRAWN_LEFT, %d0                 | to the left
        cmp.w   %d3, %d0
        ble     3f
        subq.w  #1, %d0
        move.w  %d0, DRAWN_LEFT
        bsr     draw_column
        move.w  DRAWN_LEFT, %d0
        add.w   #64, %d0
        cmp.w   DRAWN_RIGHT, %d0
        bge     2b
        move.w  %d0, DRAWN_RIGHT
        bra     2b
3:      rts

| Draws the plan's tile column d0 (plan x = 8 x d0, any whole number: the
| plan repeats every 1024 pixels) into the map's column d0 modulo 64, its 64
| rows from the plan's y 0.
draw_column:
        movem.l %d0-%d7/%a0-%a3, -(%sp)
        move.w  %d0, %d1
        and.w   #63, %d1
        lsl.w   #7, %d1
        lea     VIDEO_RAM+MAP8, %a1
        add.w   %d1, %a1                        | the map's column: 32 rows, then 32 more 0x2000 on
        move.w  %d0, %d2
        asr.w   #5, %d2
        and.w   #3, %d2                         | d2: the block's column
        move.w  %d0, %d3
        asr.w   #2, %d3
        and.w   #7, %d3
        lsl.w   #4, %d3                         | d3: the cell column's first word in a block
        move.w  %d0, %d4
        and.w   #3, %d4
        lsl.w   #4, %d4                         | d4: the tile column's first tile in a cell
        moveq   #1, %d5                         | two blocks down
1:      lea     BLOCKS, %a0
        moveq   #0, %d7
        move.b  (%a0,%d2.w), %d7
        lsl.w   #7, %d7
        lea     PLAN_CELLS, %a2
        add.w   %d7, %a2
        add.w   %d3, %a2
        moveq   #7, %d6                         | eight cells down
2:      moveq   #0, %d7
        move.w  (%a2)+, %d7
        lsl.l   #6, %d7
        lea     PLAN_TILES, %a3
        add.l   %d7, %a3
        add.w   %d4, %a3
        move.l  (%a3)+, (%a1)+                  | four tiles down: code and attribute
        move.l  (%a3)+, (%a1)+
        move.l  (%a3)+, (%a1)+
        move.l  (%a3)+, (%a1)+
        dbra    %d6, 2b
        add.w   #0x2000-32*4, %a1               | the map's rows 32 to 63
        addq.w  #4, %d2                         | the block row below
        dbra    %d5, 1b
        movem.l (%sp)+, %d0-%d7/%a0-%a3
        rts

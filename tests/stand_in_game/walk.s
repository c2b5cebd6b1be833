| The walk on each stage: the two players walk from one end of the stage
| to the other, going apart and together, player 2 jumping now and then
| (the walk puts them in place at the start of every frame; the fight,
| fight.s, moves them on from there later in the frame); the camera follows
| them, the back and far planes follow the camera by the
| stage's fractions (or by the floor's rows), the three planes are placed
| and the floor's rows written, each through the game's routine at its
| address, as the game does every frame. The floor is the 16x16 layer at
| the bottom of the picture, the far plane's hills the 32x32 layer at its
| top; the players are drawn as posts of their own colours.
        .include "game.inc"

        .equ    PLAYER_FEET,    120             | y of a player standing
        .equ    HALF_WIDTH,     20
        .equ    CAMERA_REST,    24              | the camera's y while both stand
        .equ    BACK_Y,         128             | plan y of the picture's first line
        .equ    FOLLOWED_ROW,   0x7B0+2*20      | the row a plane following the floor reads
        .equ    FIGHTER,        2               | object blocks: the post (objects.s)

        .equ    SWEEP,          OWN_RAM+0x14    | stage.s: the players' step a frame
        .equ    MIDDLE,         OWN_RAM+0x20    | word: the players' middle
        .equ    WALKED,         OWN_RAM+0x22    | word: frames walked
        .equ    HIGHER,         OWN_RAM+0x24    | word: the higher player's y, for the record

| the game's routines a stage's planes move by: back across, back up, far
| across, far up; the stage's offset of the planes; the floor waves
        .macro  planes back_across, back_up, far_across, far_up, shift, wavy
        .long   \back_across, \back_up, \far_across, \far_up
        .word   \shift, \wavy
        .endm
        .equ    PLANES_SIZE,    20

        own
stage_planes:
        planes  0x1DE40, 0x1DF40, 0x1E75E, 0x1E846, 0, 0        | 1: halves, five eighths
        planes  0x1DE56, 0x1DF50, 0x1E77A, 0x1E856, 8, 0        | 2: three quarters
        planes  0x1DE6E, 0x1DF64, 0x1E792, 0x1E86A, -8, 0       | 3: seven eighths
        planes  0x1DE86, 0x1DF3A, 0x1E7AA, 0x1E846, 0, 0        | 4: fifteen sixteenths, the far one whole
        planes  0x1DE9E, 0x1DF3A, 0x1E7BC, 0x1E86A, 0, 1        | 5: whole, the far one by the rows
        planes  0x1DEB0, 0x1DF40, 0x1E7DA, 0x1E856, 0, 0        | 6: by the rows
        planes  0x1DECE, 0x1DF50, 0x1E75E, 0x1E846, 16, 0       | 7
        planes  0x1DE40, 0x1DF64, 0x1E77A, 0x1E86A, 0, 0        | 8
        planes  0x1DE56, 0x1DF3A, 0x1E792, 0x1E856, 0, 0        | 9
        planes  0x1DE6E, 0x1DF40, 0x1E7BC, 0x1E846, 0, 0        | 10
        planes  0x1DE86, 0x1DF50, 0x1E7AA, 0x1E86A, 0, 0        | 11: no floor rows
        planes  0x1DE9E, 0x1DF64, 0x1E75E, 0x1E856, 0, 1        | 12: no floor rows, the wave

| a0: the stage's planes
planes_of_stage:
        move.w  STAGE, %d0
        lsr.w   #1, %d0
        mulu.w  #PLANES_SIZE, %d0
        lea     stage_planes, %a0
        adda.w  %d0, %a0
        rts

| the stage's RAM, after its end stops are set: the camera's base at the
| left end stop, its speeds and its range up and down, the planes' bases,
| the players, the floor
        .global walk_begin
walk_begin:
        move.w  CAMERA+CAMERA_LEFT, CAMERA_BASE_X
        clr.w   CAMERA_BASE_X+2
        clr.l   CAMERA_BASE_Y
        move.w  #24, CAMERA+CAMERA_SPEED_X
        move.w  #2, CAMERA+CAMERA_SPEED_Y
        move.w  #CAMERA_REST, CAMERA+CAMERA_LOWEST
        clr.w   CAMERA+CAMERA_HIGHEST
        move.w  #-192-64, CAMERA+PLANE_SCROLL_X | the floor's rows carry 192
        clr.w   CAMERA+PLANE_SCROLL_Y
        clr.w   BACK+PLANE_BASE_X
        move.w  #BACK_Y, BACK+PLANE_BASE_Y
        clr.w   FAR+PLANE_BASE_X
        clr.w   FAR+PLANE_BASE_Y
        move.w  #-64, FAR+PLANE_SCROLL_X
        move.w  #-16-CAMERA_REST, FAR+PLANE_SCROLL_Y
        move.b  #1, FAR+PLANE_PLAN
        lea     PLAYER1(%a5), %a1
        lea     PLAYER2(%a5), %a2
        move.w  #HALF_WIDTH, PLAYER_HALF(%a1)
        move.w  #HALF_WIDTH, PLAYER_HALF(%a2)
        move.w  #PLAYER_FEET, PLAYER_Y(%a1)
        move.w  #PLAYER_FEET, PLAYER_Y(%a2)
        clr.w   WALKED
        bsr     planes_of_stage
        move.w  16(%a0), PLANES_SHIFT(%a5)
        move.b  19(%a0), WAVY(%a5)
        move.w  #FOLLOWED_ROW, ROWS_FOLLOWED(%a5)
        rts

| The camera at the end stop the walk starts from, as the play area has it
| (the camera's routine, run once locked, sets the end stops), both
| players standing; the planes placed where the stage puts them (through
| the game's placing first).
        .global walk_show
walk_show:
        lea     CAMERA, %a6
        move.b  #1, CAMERA_LOCKED(%a6)
        jsr     0x1E36E                         | CameraAcross
        clr.b   CAMERA_LOCKED(%a6)
        move.w  CAMERA_LEFT(%a6), %d0
        tst.w   SWEEP
        bpl     1f
        move.w  CAMERA_RIGHT(%a6), %d0
1:      move.w  %d0, %d1
        add.w   #192, %d1
        move.w  %d1, MIDDLE
        jsr     0x1E450                         | CameraSetAcross: d0
        move.w  #CAMERA_REST, %d0
        jsr     0x1E4A0                         | CameraSetUp
        bsr     walk
        lea     BACK, %a6
        clr.w   %d0
        jsr     0x1DEEA                         | Back8PlaceAcross
        move.w  #BACK_Y, %d0
        jsr     0x1DF70                         | Back8PlaceUp
        lea     FAR, %a6
        clr.w   %d0
        jsr     0x1E7F6                         | Far32PlaceAcross
        jsr     0x1E876                         | Far32PlaceUp
        bra     place_planes

| The walk, a frame: the players one step further, the camera after them,
| the planes and the floor. d0 not 0 once the walk is over.
        .global walk_step
walk_step:
        addq.w  #1, WALKED
        move.w  SWEEP, %d0
        add.w   %d0, MIDDLE
        bsr     walk
        lea     CAMERA, %a6
        jsr     0x1E36E                         | CameraAcross
        jsr     0x1E3F2                         | CameraUp
        bsr     place_planes
        | where the players stand; the walk is over once the camera stands
        | at the far end stop and the players' far edge is past the middle
        | of its picture
        jsr     0x1E962                         | PlayersUp: d0 the higher
        move.w  %d0, HIGHER
        jsr     0x1E8F4                         | PlayersAcross: d0 left, d1 right
        move.w  CAMERA+PLANE_X, %d2
        tst.w   SWEEP
        bmi     1f
        cmp.w   CAMERA+CAMERA_RIGHT, %d2
        bne     2f
        sub.w   %d2, %d1
        cmp.w   #192, %d1
        sgt     %d0
        rts
1:      cmp.w   CAMERA+CAMERA_LEFT, %d2
        bne     2f
        sub.w   %d2, %d0
        cmp.w   #192, %d0
        slt     %d0
        rts
2:      clr.w   %d0
        rts

| the players either side of the middle, 40 to 292 apart as the walk goes
| on; player 2 jumps in 32 frames of every 64
walk:   move.w  WALKED, %d0
        and.w   #127, %d0
        cmp.w   #64, %d0
        blo     1f
        eor.w   #127, %d0
1:      lsl.w   #2, %d0
        add.w   #40, %d0
        lsr.w   #1, %d0                         | half the distance
        move.w  MIDDLE, %d1
        lea     PLAYER1(%a5), %a1
        lea     PLAYER2(%a5), %a2
        move.w  %d1, PLAYER_X(%a1)
        sub.w   %d0, PLAYER_X(%a1)
        move.w  %d1, PLAYER_X(%a2)
        add.w   %d0, PLAYER_X(%a2)
        move.w  WALKED, %d0
        and.w   #63, %d0
        moveq   #0, %d1
        cmp.w   #32, %d0
        bhs     2f
        moveq   #31, %d1                        | a jump: t x (31 - t) / 4
        sub.w   %d0, %d1
        mulu.w  %d0, %d1
        lsr.w   #2, %d1
2:      move.w  #PLAYER_FEET, %d0
        sub.w   %d1, %d0
        move.w  %d0, PLAYER_Y(%a2)
        move.w  #PLAYER_FEET, PLAYER_Y(%a1)
        rts

| the back and far planes by the stage's routines, the three placed, the
| floor's rows
place_planes:
        bsr     planes_of_stage
        move.l  %a0, -(%sp)
        lea     BACK, %a6
        movea.l (%a0), %a1
        jsr     (%a1)
        movea.l (%sp), %a0
        movea.l 4(%a0), %a1
        jsr     (%a1)
        lea     FAR, %a6
        movea.l (%sp), %a0
        movea.l 8(%a0), %a1
        jsr     (%a1)
        movea.l (%sp)+, %a0
        movea.l 12(%a0), %a1
        jsr     (%a1)
        jsr     0x1E8C6                         | Far32Placed
        lea     BACK, %a6
        jsr     0x1DFC0                         | Back8Placed
        lea     CAMERA, %a6
        jsr     0x1E4F0                         | CameraPlaced
        jmp     0x1FDFE                         | RowsFrame

| The players as objects at a0 (objects.s): posts of palettes 9 and 11,
| feet on their y, at their place less the camera's.
        .global walker_objects
walker_objects:
        lea     PLAYER1(%a5), %a1
        moveq   #9, %d2
        bsr     1f
        lea     PLAYER2(%a5), %a1
        moveq   #11, %d2
1:      move.w  PLAYER_X(%a1), %d0
        sub.w   CAMERA+PLANE_X, %d0
        sub.w   #8, %d0
        and.w   #0x3FF, %d0
        or.w    #0x2000, %d0                    | above the layers
        move.w  %d0, (%a0)+
        move.w  PLAYER_Y(%a1), %d0
        sub.w   CAMERA+PLANE_Y, %d0
        add.w   #16, %d0
        and.w   #0x3FF, %d0
        move.w  %d0, (%a0)+
        move.w  #FIGHTER, (%a0)+
        or.w    #0x3000, %d2                    | one block across, four down
        move.w  %d2, (%a0)+
        rts

| The floor's and the hills' maps, their bases, and the two layers on.
        .equ    MAP16,          0x14000         | 64 x 64 tiles of 16 x 16
        .equ    MAP32,          0x18000         | 64 x 64 tiles of 32 x 32
        .equ    FLOOR_CLEAR,    14              | the floor's tiles: none, its edge, stripes
        .equ    FLOOR_EDGE,     16
        .equ    FLOOR,          15
        .equ    HILLS_CLEAR,    5               | the hills' tiles: none, peaks, their foot
        .equ    HILLS,          6
        .equ    HILLS_FOOT,     7
floor_rows:
        .rept   11
        .byte   FLOOR_CLEAR
        .endr
        .byte   FLOOR_EDGE, FLOOR, FLOOR, FLOOR, FLOOR, FLOOR
        .rept   10
        .byte   FLOOR_CLEAR
        .endr
        .byte   FLOOR_EDGE, FLOOR, FLOOR, FLOOR, FLOOR
        .rept   32
        .byte   FLOOR_CLEAR
        .endr
        .balign 2

        .global walk_boot
walk_boot:
        | the 16x16 map, in memory order: 4 bands of 16 rows, each column by
        | column. The floor in rows 11 to 16, where the camera's height shows
        | it, and in rows 27 to 31, where a wavy floor's fixed scroll does;
        | its edge in the first row of each
        lea     VIDEO_RAM+MAP16, %a0
        moveq   #0, %d1
1:      move.w  %d1, %d0
        lsr.w   #6, %d0
        and.w   #0x30, %d0
        move.w  %d1, %d2
        and.w   #15, %d2
        or.w    %d2, %d0                        | the row
        lea     floor_rows, %a1
        move.b  (%a1,%d0.w), %d2
        ext.w   %d2
        move.w  %d2, (%a0)+
        clr.w   (%a0)+                          | palette 0 of the layer
        addq.w  #1, %d1
        cmp.w   #4096, %d1
        bne     1b
        | the 32x32 map, in memory order: 8 bands of 8 rows, each column by
        | column; the peaks in row 0, their foot in row 1
        lea     VIDEO_RAM+MAP32, %a0
        moveq   #0, %d1
3:      move.w  %d1, %d0
        lsr.w   #6, %d0
        and.w   #0x38, %d0
        move.w  %d1, %d2
        and.w   #7, %d2
        or.w    %d2, %d0                        | the row
        move.w  #HILLS, %d2
        tst.w   %d0
        beq     4f
        move.w  #HILLS_FOOT, %d2
        cmp.w   #1, %d0
        beq     4f
        move.w  #HILLS_CLEAR, %d2
4:      move.w  %d2, (%a0)+
        clr.w   (%a0)+
        addq.w  #1, %d1
        cmp.w   #4096, %d1
        bne     3b
        move.w  #MAP16>>8, REGS_A+2*2
        move.w  #MAP32>>8, REGS_A+3*2
        move.w  #0x000D, REGS_A+17*2            | row scroll, the 16x16 and 32x32 layers
        rts

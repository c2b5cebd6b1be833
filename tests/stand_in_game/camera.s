| The game's camera: the players' extent across and up, and the camera's
| step towards keeping them in the picture, at most its speed a frame and
| within its end stops, then placing the camera plane (scroll.s).
        .include "game.inc"

        at      0x1E8F4
        jmp     players_across
        at      0x1E962
        jmp     players_up

        own
| D0.w, D1.w: the players' left and right edges (x less and plus the half
| width), or those of the one not out; D2.w: player 2's right edge.
        .global players_across
players_across:
        lea     PLAYER1(%a5), %a1
        lea     PLAYER2(%a5), %a2
        btst    #7, PLAYER_DOWN(%a1)
        beq     1f
        tst.b   PLAYER_BACK(%a1)
        beq     edges_of_2                      | player 1 out
1:      btst    #7, PLAYER_DOWN(%a2)
        beq     2f
        tst.b   PLAYER_BACK(%a2)
        beq     edges_of_1                      | player 2 out
2:      move.w  PLAYER_X(%a1), %d0
        sub.w   PLAYER_HALF(%a1), %d0
        move.w  PLAYER_X(%a2), %d1
        sub.w   PLAYER_HALF(%a2), %d1
        cmp.w   %d0, %d1
        bge     3f                              | player 1 on a tie
        move.w  %d1, %d0
3:      move.w  PLAYER_X(%a2), %d2
        add.w   PLAYER_HALF(%a2), %d2
        move.w  PLAYER_X(%a1), %d1
        add.w   PLAYER_HALF(%a1), %d1
        cmp.w   %d1, %d2
        ble     4f
        move.w  %d2, %d1
4:      rts
edges_of_1:
        move.w  PLAYER_X(%a1), %d0
        move.w  %d0, %d1
        sub.w   PLAYER_HALF(%a1), %d0
        add.w   PLAYER_HALF(%a1), %d1
        rts
edges_of_2:
        move.w  PLAYER_X(%a2), %d0
        move.w  %d0, %d1
        sub.w   PLAYER_HALF(%a2), %d0
        add.w   PLAYER_HALF(%a2), %d1
        rts

| D0, D1: the players' y, the smaller in D0; both that of the one not down.
        .global players_up
players_up:
        lea     PLAYER1(%a5), %a1
        lea     PLAYER2(%a5), %a2
        btst    #7, PLAYER_DOWN(%a1)
        bne     2f
        btst    #7, PLAYER_DOWN(%a2)
        bne     1f
        move.w  PLAYER_Y(%a1), %d0
        move.w  PLAYER_Y(%a2), %d1
        cmp.w   %d0, %d1
        bge     9f
        exg     %d0, %d1
9:      rts
1:      move.w  PLAYER_Y(%a1), %d0
        move.w  %d0, %d1
        rts
2:      move.w  PLAYER_Y(%a2), %d0
        move.w  %d0, %d1
        rts

| the camera's step across (A6 the camera): the players within 96 of each
| side while less than 192 apart, else centred on them
        at      0x1E36E
        with_layer camera_across, layer16
camera_across:
        tst.b   CAMERA_LOCKED(%a6)
        beq     1f
        move.w  PLANE_X(%a6), %d0
        bra     to_place_across
1:      jsr     0x1E8F4                         | d0 left, d1 right
        move.w  %d1, %d2
        sub.w   %d0, %d2
        cmp.w   #192, %d2
        bcc     apart                           | unsigned
        move.w  %d1, %d2
        sub.w   PLANE_X(%a6), %d2
        cmp.w   #288, %d2
        bge     2f
        move.w  %d0, %d2
        sub.w   PLANE_X(%a6), %d2
        cmp.w   #96, %d2
        ble     3f
        sub.w   #96, %d2                        | both well inside: the camera stays
        move.w  PLANE_X(%a6), %d0
        bra     to_place_across
2:      sub.w   #288, %d2
        bra     rightwards
3:      neg.w   %d2
        add.w   #96, %d2
        bra     leftwards
apart:  move.w  %d0, %d2
        add.w   %d1, %d2
        lsr.w   #1, %d2
        sub.w   PLANE_X(%a6), %d2
        cmp.w   #192, %d2
        blt     4f
        sub.w   #192, %d2
        bra     rightwards
4:      neg.w   %d2
        add.w   #192, %d2
leftwards:
        cmp.w   CAMERA_SPEED_X(%a6), %d2
        bls     1f
        move.w  CAMERA_SPEED_X(%a6), %d2
1:      move.w  PLANE_X(%a6), %d0
        sub.w   %d2, %d0
        move.w  %d0, PLANE_X(%a6)
        cmp.w   CAMERA_LEFT(%a6), %d0
        bge     to_place_across
        move.w  CAMERA_LEFT(%a6), %d0
        bra     to_place_across
rightwards:
        cmp.w   CAMERA_SPEED_X(%a6), %d2
        bls     1f
        move.w  CAMERA_SPEED_X(%a6), %d2
1:      move.w  PLANE_X(%a6), %d0
        add.w   %d2, %d0
        move.w  %d0, PLANE_X(%a6)
        cmp.w   CAMERA_RIGHT(%a6), %d0
        ble     to_place_across
        move.w  CAMERA_RIGHT(%a6), %d0
        bra     to_place_across

| the camera's step up: the lower player (the larger y) kept 96 below the
| camera's y; a locked camera is placed across, as the game does
        at      0x1E3F2
        with_layer camera_up, layer16
camera_up:
        tst.b   CAMERA_LOCKED(%a6)
        beq     1f
        move.w  PLANE_X(%a6), %d0
        bra     to_place_across
1:      jsr     0x1E962                         | d1 the larger y
        move.w  %d1, %d2
        sub.w   PLANE_Y(%a6), %d2
        cmp.w   #96, %d2
        bgt     downwards
        blt     upwards
        clr.w   %d2
        move.w  PLANE_Y(%a6), %d0
        bra     to_place_up
downwards:
        sub.w   #96, %d2
        cmp.w   CAMERA_SPEED_Y(%a6), %d2
        bls     1f
        move.w  CAMERA_SPEED_Y(%a6), %d2
1:      move.w  PLANE_Y(%a6), %d0
        add.w   %d2, %d0
        move.w  %d0, PLANE_Y(%a6)
        cmp.w   CAMERA_LOWEST(%a6), %d0
        ble     to_place_up
        move.w  CAMERA_LOWEST(%a6), %d0
        bra     to_place_up
upwards:
        neg.w   %d2
        add.w   #96, %d2
        cmp.w   CAMERA_SPEED_Y(%a6), %d2
        bls     1f
        move.w  CAMERA_SPEED_Y(%a6), %d2
1:      move.w  PLANE_Y(%a6), %d0
        sub.w   %d2, %d0
        move.w  %d0, PLANE_Y(%a6)
        cmp.w   CAMERA_HIGHEST(%a6), %d0
        bge     to_place_up
        move.w  CAMERA_HIGHEST(%a6), %d0
        bra     to_place_up

| the placing (scroll.s), with the camera's constants in A4
to_place_across:
        jmp     place_across
to_place_up:
        jmp     place_up

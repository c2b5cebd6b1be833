| The game's routines that take a plane's position as placed and work out
| the scroll values the vertical blank hands the video.
        .include "game.inc"

| Placed: the plane in A6 (A5 the game's variables) takes its position now
| as its placed position; its scroll values, wrapped as its layer wraps,
| go to A5 + x offset and A5 + y offset. D0.w and D1.w are the values.
        .macro  placed x_offset, y_offset, wrap
        move.w  PLANE_X(%a6), PLANE_PLACED_X(%a6)
        move.w  PLANE_Y(%a6), PLANE_PLACED_Y(%a6)
        move.w  PLANE_SCROLL_X(%a6), %d0
        add.w   PLANE_X(%a6), %d0
        and.w   #\wrap, %d0
        move.w  %d0, \x_offset(%a5)
        move.w  PLANE_SCROLL_Y(%a6), %d1
        add.w   PLANE_Y(%a6), %d1
        sub.w   FLOOR_Y(%a5), %d1
        and.w   #\wrap, %d1
        move.w  %d1, \y_offset(%a5)
        rts
        .endm

        at      0x1DFC0
        .global back8_placed
back8_placed:
        placed  SCROLL8_X, SCROLL8_Y, 0x1FF

        at      0x1E4F0
        .global camera_placed
camera_placed:
        placed  SCROLL16_X, SCROLL16_Y, 0x3FF

        at      0x1E8C6                         | the camera's routines follow closely
        jmp     far32_placed
        own
        .global far32_placed
far32_placed:
        placed  SCROLL32_X, SCROLL32_Y, 0x7FF

| The stage plan the 8x8 layer is drawn from: eight blocks of 8 x 8 cells,
| each cell 4 x 4 tiles. A cell shows its block's colour, a grid line on its
| left and top, and, in its second row, the number of its column among all
| the blocks' (block x 8 + column, 0 to 63), so that a picture shows which
| part of the plan lies where. The tile graphics are the set's
| (stand_in_game_set.cpp).
        .include "game.inc"

        .equ    TILE_GROUND,    1
        .equ    TILE_LEFT,      2               | a line down its left edge
        .equ    TILE_TOP,       3               | a line along its top
        .equ    TILE_CORNER,    4               | both
        .equ    TILE_DIGITS,    16              | 16 + n: the figure n

| the cell words: cell n is block n / 64, column (n / 8) modulo 8, row n
| modulo 8, stored in that order
        at      0x35AD18                        | PLAN_CELLS
        .set    cell, 0
        .rept   8*64
        .word   cell
        .set    cell, cell+1
        .endr

| each cell's tiles, column by column: code, attribute (the block's colours)
        at      0x35C918                        | PLAN_TILES
        .set    cell, 0
        .rept   8*64
        .set    number, (cell/64)*8 + (cell/8)%8
        .set    across, 0
        .rept   4
        .set    down, 0
        .rept   4
        .set    code, TILE_GROUND
        .if     across == 0
        .set    code, TILE_LEFT
        .endif
        .if     down == 0
        .set    code, TILE_TOP
        .if     across == 0
        .set    code, TILE_CORNER
        .endif
        .endif
        .if     down == 1
        .if     across == 1
        .set    code, TILE_DIGITS + number/10
        .endif
        .if     across == 2
        .set    code, TILE_DIGITS + number%10
        .endif
        .endif
        .word   code, cell/64
        .set    down, down+1
        .endr
        .set    across, across+1
        .endr
        .set    cell, cell+1
        .endr

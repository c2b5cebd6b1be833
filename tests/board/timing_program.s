| Waits in a loop with the vertical blank masked; the raster handler (level
| 4) reads back the raster position and counts its runs.
        .text
        .long   0x00FFFF00
        .long   start
        .rept   26
        .long   handler_unexpected              | vectors 2 to 27
        .endr
        .long   raster                          | 28: level 4
        .rept   35
        .long   handler_unexpected
        .endr
start:
        move.w  #0x2300, %sr
loop:   bra.s   loop

raster:
        move.w  0x80014E, 0xFF0000
        addq.w  #1, 0xFF0002
        rte

handler_unexpected:
        addq.w  #1, 0xFF0004
        rte

| The characters' animation lists as the game keeps them: three tables of a
| long per character id (list C at 0xBCE7A, A at 0xBCEFA, B at 0xBCF7A),
| each pointing at a row of word offsets to chains of frame records (byte 0
| frames shown, byte 1 what follows: below 0x40 the next record 0x18 on, bit
| 7 the next at the long at +0x18, 0x40 to 0x7F from the first again; a
| pointer at +4). The stand-in reads a held record's bytes 2 and 3 (copied
| to the player's +0x22 and +0x23, objects.s): byte 2 is added to the
| fighter's first block, byte 3 counts effect objects in the player's
| colour lines 1 (bits 0-1), 2 (bits 2-3) and 3 (bits 4-5).
|
| Pellory (id 0): A0 shows line 3 once, A1 line 1 twice, A2 lines 1 and 2
| once, C0 line 2 twice and line 3 once; so line 1 shows most in A1, line 2
| in C0, line 3 in A0 (C0 ties it, and the earlier stays). Grendak (id 3):
| two animations in A, the second jumping back into the first by pointer.
| Haldrune (id 1): one in A (its colours fill one line). Nobody has list B.
        .include "game.inc"

        .macro  record frames, follows, block, effects
        .byte   \frames, \follows, \block, \effects
        .long   records                         | a valid pointer, as the game's
        .fill   16, 1, 0                        | hurt boxes, attack: none
        .endm

        .equ    AGAIN,          0x40
        .equ    JUMPS,          0x80

        at      0xBCE7A
        .long   pellory_c, 0, 0, 0              | list C, ids 0 to 3
        .fill   28, 4, 0
        .long   pellory_a, haldrune_a, 0, grendak_a | list A
        .fill   28, 4, 0
        .fill   32, 4, 0                        | list B

        own
records:
pellory_a:
        .word   a0-pellory_a, a1-pellory_a, a2-pellory_a, none-pellory_a
pellory_c:
        .word   c0-pellory_c, none-pellory_c
haldrune_a:
        .word   a0-haldrune_a, none-haldrune_a
grendak_a:
        .word   g0-grendak_a, g1-grendak_a, none-grendak_a
a0:     record  4, 0x00, 0x00, 0x10
        record  4, AGAIN, 0x10, 0x10
a1:     record  3, 0x00, 0x00, 0x02
        record  3, AGAIN, 0x10, 0x01
a2:     record  2, AGAIN, 0x00, 0x05
c0:     record  5, AGAIN, 0x10, 0x18
g0:     record  6, 0x00, 0x00, 0x00
        record  6, AGAIN, 0x10, 0x00
g1:     record  3, JUMPS, 0x10, 0x00
        .long   g0                              | +0x18: on into the first
none:   .fill   8, 1, 0                         | no frames: the list's end

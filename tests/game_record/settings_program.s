| Calls the game's two settings routines the way the game does: A5 points
| into work RAM, the copy's RAM address, the byte offset of its first word
| and its word count less one lie at A5's offsets, and the game goes on when
| the routine returns. The routines here would only return; the rewrites
| stand in for them.

        .equ    A5_AT,          0xFF8000
        .equ    BASE,           -0x729A         | long: RAM address of the copy
        .equ    OFFSET,         -0x7290         | word: byte offset of the first word
        .equ    COUNT,          -0x7294         | word: words less one
        .equ    COPY,           0xFF2000
        .equ    READ_DONE,      0xFF0100        | word: 1 once the read returned
        .equ    WRITE_DONE,     0xFF0102        | word: 1 once the write returned
        .equ    LOOPS,          0xFF0104        | long: turns of the idle loop
        .equ    GO,             0xFF0108        | word: set by the test to go on to the write

        .text
        .long   0x00FFFF00
        .long   start
        .org    0x400
start:
        move.w  #0x2700, %sr                    | no interrupts: the wait alone
        lea     A5_AT, %a5
        move.l  #COPY, BASE(%a5)
        move.w  #0x14, OFFSET(%a5)              | from word 10
        move.w  #3, COUNT(%a5)                  | four words
        jsr     read_words
        move.w  #1, READ_DONE
1:      tst.w   GO
        beq     1b
        add.w   #0x1111, COPY+0x14+2            | change the second word
        jsr     write_words
        move.w  #1, WRITE_DONE
idle:   addq.l  #1, LOOPS
        bra     idle

        .org    0x1000
read_words:
        rts
        .org    0x1100
write_words:
        rts

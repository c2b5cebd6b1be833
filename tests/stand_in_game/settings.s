| The operator's settings and the games begun. At its first frame the
| stand-in reads its settings as the board does when it starts: five words
| of the EEPROM (from word 8) through the game's routine that copies EEPROM
| words into work RAM (0x214C, bit by bit through the EEPROM's port; the
| game program does it natively), then the ten bytes from them, and on
| through 0x116E, where the game has read its settings. Each stage begins a
| game: through 0x8F56 on the even stages, 0xA4BA on the odd ones.
        .include "game.inc"

        .equ    READ_WORDS,     0x214C          | the game's EEPROM word reader
        .equ    WORDS_BASE,     -0x729A         | long: the RAM copy's address
        .equ    WORDS_OFFSET,   -0x7290         | word: first word's byte offset, RAM and EEPROM
        .equ    WORDS_COUNT,    -0x7294         | word: words less one
        .equ    FIRST_WORD,     8               | the settings' first EEPROM word
        .equ    WAIT_FLAG,      0x87            | byte: 1 while the EEPROM is talked to

        .equ    EEPROM_LINES,   0x804040        | byte: chip select 0x40, clock 0x20, data in 0x10
        .equ    EEPROM_OUT,     0x804020        | word: bit 0 the EEPROM's data out
        .equ    SELECT,         0x40
        .equ    CLOCK,          0x20
        .equ    DATA_IN,        0x10

        .equ    SETTINGS_READ,  OWN_RAM+0x40    | byte: not 0 once read
        .equ    GAMES,          OWN_RAM+0x42    | word: games begun through 0x8F56
        .equ    GAMES_TWO,      OWN_RAM+0x44    | word: through 0xA4BA
        .equ    SETTING_WORDS,  OWN_RAM+0x48    | 10 bytes: the words read
        .equ    STAGE_FRAME,    OWN_RAM+0x10    | stage.s: 2 when a stage begins

        own
        .global settings_step
settings_step:
        tst.b   SETTINGS_READ
        bne     1f
        jsr     read_settings
1:      cmp.w   #2, STAGE_FRAME
        bne     2f
        btst    #1, STAGE+1                     | (stage - 1) x 2: bit 1 set on the even stages
        beq     3f
        jmp     game_begins
3:      jmp     game_begins_two
2:      rts

| the settings bytes, as offsets from A5, in the order of the words' bytes:
| difficulty, attack, timer, speed, gauges, event, automatic, continue,
| demo sound, censorship
setting_bytes:
        .byte   0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xBB, 0x98, 0x99, 0x8C
        .balign 2

read_settings:
        move.b  #1, SETTINGS_READ
        move.l  #SETTING_WORDS-2*FIRST_WORD, WORDS_BASE(%a5)
        move.w  #2*FIRST_WORD, WORDS_OFFSET(%a5)
        move.w  #4, WORDS_COUNT(%a5)
        jsr     READ_WORDS
        lea     SETTING_WORDS, %a0
        lea     setting_bytes, %a1
        moveq   #9, %d1
        moveq   #0, %d0
1:      move.b  (%a1)+, %d0
        move.b  (%a0)+, 0(%a5,%d0.w)
        dbra    %d1, 1b
        jmp     settings_read

        at      0x116E
settings_read:
        rts

        at      0x8F56
game_begins:
        addq.w  #1, GAMES
        rts

        at      0xA4BA
game_begins_two:
        addq.w  #1, GAMES_TWO
        rts

| The game's reading of EEPROM words into work RAM: the word count less one
| at A5-0x7294, the first word's byte offset at A5-0x7290 (from the RAM
| copy's address at A5-0x729A and, halved, the first EEPROM word). One read
| command, then the chip runs on from word to word. Leaves D0 the last word,
| D3 0xFFFF, D4's low word the read command after the last word's, D5's low
| word 0xFFFF and A0 past the last word; D1 and D2 are its scratch.
        at      0x214C
read_words:
        move.b  #1, WAIT_FLAG(%a5)
        move.w  WORDS_OFFSET(%a5), %d1
        movea.l WORDS_BASE(%a5), %a0
        adda.w  %d1, %a0
        and.w   #0xFF, %d1
        lsr.w   #1, %d1                         | the first word
        move.w  #0x180, %d4                     | start bit, read (10), the word
        add.w   %d1, %d4
        move.w  %d4, %d2
        and.w   #0x1BF, %d2                     | the word's six bits
        clr.b   EEPROM_LINES                    | a command from its start
        moveq   #8, %d3                         | nine bits, the start bit first
1:      btst    %d3, %d2
        sne     %d0
        and.b   #DATA_IN, %d0
        or.b    #SELECT, %d0
        move.b  %d0, EEPROM_LINES
        or.b    #CLOCK, %d0
        move.b  %d0, EEPROM_LINES               | taken on the rising edge
        dbra    %d3, 1b
        move.w  WORDS_COUNT(%a5), %d5
2:      moveq   #0, %d0
        moveq   #15, %d3                        | sixteen bits, the highest first
3:      move.b  #SELECT, EEPROM_LINES
        move.b  #SELECT+CLOCK, EEPROM_LINES     | the next bit on the line
        move.w  EEPROM_OUT, %d1
        lsr.w   #1, %d1
        roxl.w  #1, %d0
        dbra    %d3, 3b
        move.w  %d0, (%a0)+
        addq.w  #1, %d4
        dbra    %d5, 2b
        clr.b   EEPROM_LINES
        clr.b   WAIT_FLAG(%a5)
        rts

| The operator's settings and the games begun. At its first frame the
| stand-in reads its settings as the board does when it starts: five words
| of the EEPROM (from word 8) through the game's routine that copies EEPROM
| words into work RAM (0x214C, which the game program does natively; the
| stand-in has no routine of its own there), then the ten bytes from them,
| and on through 0x116E, where the game has read its settings. Each stage
| begins a game: through 0x8F56 on the even stages, 0xA4BA on the odd ones.
        .include "game.inc"

        .equ    READ_WORDS,     0x214C          | the game's EEPROM word reader
        .equ    WORDS_BASE,     -0x729A         | long: the RAM copy's address
        .equ    WORDS_OFFSET,   -0x7290         | word: first word's byte offset, RAM and EEPROM
        .equ    WORDS_COUNT,    -0x7294         | word: words less one
        .equ    FIRST_WORD,     8               | the settings' first EEPROM word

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

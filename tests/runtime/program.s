| The runtime tests' 68000 program. The routines from 0x400 to 0x50F have
| translated twins in fixture_code.cpp; everything else only ever runs in the
| interpreter, under hooks and rewrites, or through calls from native code.
| Addresses are fixed with .org because the tests and the translated twins
| name them.

	.text
	.org 0
	.long 0x00FFF000          | supervisor stack
	.long main                | reset
	.org 0x64
	.rept 7                   | autovectors, levels 1 to 7
	.long irq_handler
	.endr

| ---- translated: a loop calling a summing routine and a hooked leaf
	.org 0x400
main:
	moveq #20,%d0
	bsr.w sum
main_ret:
	move.w %d1,(0xFF0100).l
	bsr.w leaf
main_ret2:
	addq.l #1,%d7
	bra.s main

	.org 0x420
sum:
	moveq #0,%d1
sum_loop:
	add.w %d0,%d1
	dbra %d0,sum_loop
	rts

	.org 0x440
leaf:                             | a hook site
	addq.w #1,%d6
	rts

| ---- translated: recursion deeper than translated code nests natively
	.org 0x460
rec:
	subq.w #1,%d2
	beq.s rec_ret
	bsr.w rec
rec_ret:
	rts

	.org 0x480
rec_driver:
	moveq #100,%d2
	bsr.w rec
	addq.l #1,%d5
	bra.s rec_driver

| ---- translated: one block that raises an interrupt in its first instruction
	.org 0x500
trigger:
	move.w #4,(0x800000).l    | the test bus raises level 4
	moveq #1,%d3
	moveq #2,%d3
	bra.s trigger_end
	.org 0x510
trigger_end:
	bra.s trigger_end

| ---- interpreted only
	.org 0x540
irq_handler:
	move.w %d3,(0xFF0300).l
	move.b (0xFF0600).l,(0xFF0302).l
	rte

	.org 0x580
stopper:
	stop #0x2000
	moveq #7,%d4
stopper_idle:
	bra.s stopper_idle

	.org 0x600
caller:                           | calls the summing routine twice
	jsr (sum_words).l
	jsr (sum_words).l
caller_idle:
	bra.s caller_idle

	.org 0x620
call_sum:                         | a routine that calls the summing routine and returns
	jsr (sum_words).l
	rts

	.org 0x640
sum_words:                        | d0 = the sum of four words at (a0)+, kept at 0xFF0400
	moveq #0,%d0
	moveq #3,%d1
1:	add.w (%a0)+,%d0
	dbra %d1,1b
	move.w %d0,(0xFF0400).l
	rts

	.org 0x680
spin:                             | waits for a flag that nothing sets
	tst.w (0xFF0500).l
	beq.s spin
	rts

	.org 0x690
single_rts:
	rts

	.org 0x6A0
push_pop:                         | passes its return address with other data on the stack
	move.l %d0,-(%a7)
	jmp (push_pop_land).l
push_pop_land:
	move.l (%a7)+,%d0
	rts

	.org 0x6C0
slow:                             | the game's version of a routine with a rewrite that waits
	rts

	.org 0x6E0
wait_caller:
	jsr (slow).l
wait_after:
	move.b (0xFF0600).l,%d4
wait_idle:
	bra.s wait_idle

	.org 0x700
words:
	.word 1, 2, 3, 0x7FF0

| a small 68000 program for the extraction test: the reset vector, a loop
| with a call, and a trap handler
	.text
	.globl	_start
_start:
	.long	0x00FFFF00		| supervisor stack at the top of work ram
	.long	reset
	.rept	30
	.long	unexpected		| vectors 2-31
	.endr
	.long	trap			| 32 trap #0
	.rept	31
	.long	unexpected
	.endr

reset:
	moveq	#0,%d0
	move.w	#99,%d1
loop:
	bsr	step
	dbra	%d1,loop
	trap	#0
done:
	stop	#0x2700
	bra.s	done			| never falls through into the zeros after the program

step:
	add.l	%d1,%d0
	rts

trap:
	move.l	%d0,0x800020		| the result to the device
	rte

unexpected:
	stop	#0x2700
	bra.s	unexpected

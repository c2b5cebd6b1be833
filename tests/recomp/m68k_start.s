| start-up of the 68000 test workload: vectors, reset, the trap and
| interrupt handlers, and the helpers the C code calls
	.text
	.globl	_start
_start:
	.long	0x00FFFF00		| supervisor stack at the top of work ram
	.long	reset
	.rept	22
	.long	unexpected		| vectors 2-23
	.endr
	.long	unexpected		| 24 spurious
	.long	interrupt		| 25-31 autovectors
	.long	interrupt
	.long	interrupt
	.long	interrupt
	.long	interrupt
	.long	interrupt
	.long	interrupt
	.rept	16
	.long	trap			| 32-47 trap #0-#15
	.endr
	.rept	16
	.long	unexpected
	.endr

reset:
	move.w	#0x2000,%sr		| interrupts on
	jsr	work_main
	move.l	%d0,0x800020		| the result to the device
	stop	#0x2700
	bra.s	reset

| interrupts count in work ram and tell the device
interrupt:
	addq.l	#1,0xFF8000
	move.w	0xFF8002,0x800004
	rte

| trap #n adds n to d0
trap:
	move.w	%sr,-(%sp)
	move.w	6+2(%sp),%d1		| the low word of the return address
	move.l	2+2(%sp),%a0
	move.w	-2(%a0),%d1		| the trap instruction itself
	andi.w	#15,%d1
	add.l	%d1,%d0
	addq.l	#2,%sp
	rte

unexpected:
	move.w	#0xDEAD,0x800006
	stop	#0x2700
	bra.s	unexpected

| int trap_add(int value, int n): trap #n for n 0-3 by a table
	.globl	trap_add
trap_add:
	move.l	4(%sp),%d0
	move.l	8(%sp),%d1
	andi.w	#3,%d1
	add.w	%d1,%d1
	move.w	traps(%pc,%d1.w),%d1
	jmp	traps(%pc,%d1.w)
traps:
	.word	t0-traps, t1-traps, t2-traps, t3-traps
t0:	trap	#0
	rts
t1:	trap	#1
	rts
t2:	trap	#2
	rts
t3:	trap	#3
	rts

| the device's timer: a word that reads the cycle counter
	.globl	read_timer
read_timer:
	moveq	#0,%d0
	move.w	0x800002,%d0
	rts

	.globl	divide_words
| unsigned divide_words(unsigned a, unsigned short b): a / b with DIVU when
| the quotient fits
divide_words:
	move.l	4(%sp),%d0
	move.w	10(%sp),%d1
	divu.w	%d1,%d0
	rts

| unsigned __mulsi3(unsigned a, unsigned b): three word multiplications
	.globl	__mulsi3
__mulsi3:
	movem.l	%d2-%d3,-(%sp)
	move.l	12(%sp),%d0
	move.l	16(%sp),%d1
	move.w	%d0,%d2
	mulu.w	%d1,%d2			| low a x low b
	move.l	%d0,%d3
	swap	%d3
	mulu.w	%d1,%d3			| high a x low b
	swap	%d1
	mulu.w	%d1,%d0			| low a x high b
	add.w	%d3,%d0
	swap	%d0
	clr.w	%d0
	add.l	%d2,%d0
	movem.l	(%sp)+,%d2-%d3
	rts

| hook sites entered every way translated code enters a block (a branch, a
| loop's back edge, fall-through, a native call), each first setting the
| flags the flags of the code before it have to reach the hook with; and
| the forms that translated code once got wrong: jumps through operands that
| are no control address, decimal arithmetic, a division in mid-routine; and
| computed calls, into translated code and into code only they reach
	.text
	.globl	_start
_start:
	.long	0x00FFFF00		| supervisor stack at the top of work ram
	.long	reset
	.rept	62
	.long	exception		| every other vector returns at once
	.endr
| 0x100: places the test looks up
	.long	divide
	.long	decimal
	.long	exception
	.long	computed_calls
	.long	leaf
	.long	untranslated

	.org	0x200
reset:
	moveq	#-1,%d1
	moveq	#5,%d2
	cmp.w	%d1,%d1			| z set: the hook must see it
	beq.s	hook_taken
	nop
hook_taken:
	tst.w	%d2			| clears z
	moveq	#3,%d3
hook_loop:
	cmp.w	%d2,%d3			| n set, c set
	subq.w	#1,%d3
	bne.s	hook_loop
	cmp.l	%d1,%d2
hook_fall:
	tst.l	%d3			| z set, n, v and c clear
	moveq	#9,%d4
	add.w	%d4,%d4			| x clear
	bsr.s	hook_entry
	bsr	divide
	bsr	decimal
	bsr	odd_jumps
	bsr	leaf
	bsr	computed_calls
	move.l	%d0,0x800020		| the result to the device
	stop	#0x2700
	bra.s	reset

hook_entry:
	tst.b	%d4
	rts

| a division, and one by zero, which traps to a handler that returns
divide:
	move.l	#1000,%d0
	moveq	#7,%d1
	divu.w	%d1,%d0
	addq.w	#1,%d0
	moveq	#0,%d7
	divu.w	%d7,%d0			| by zero: the exception, which returns
	rts

| decimal arithmetic between registers and in memory, with x and z carried
decimal:
	move.l	#0x99458619,0xFF1000
	move.l	#0x01590982,0xFF1004
	lea	0xFF1004,%a0
	lea	0xFF1008,%a1
	move.w	#0x0019,%d0
	move.w	#0x0083,%d1
	moveq	#0,%d2
	abcd	%d1,%d0			| 0x0102: carry
	sbcd	%d0,%d1
	abcd	-(%a0),-(%a1)
	sbcd	-(%a0),-(%a1)
	abcd	-(%a0),-(%a1)
	nbcd	%d2
	nbcd	(%a1)
	nbcd	-(%a0)
	scs	%d5
	add.b	%d0,%d5			| flags that only the decimal steps read
	sbcd	%d5,%d1
	scs	%d6
	rts

| jmp and jsr through a register, (An)+, -(An) and an immediate: no
| control address, and the interpreter runs them as it decodes them
odd_jumps:
	lea	1f,%a0
	.word	0x4ED8			| jmp (a0)+
1:	lea	2f+4,%a0
	.word	0x4EA0			| jsr -(a0), to 2f
2:	addq.l	#4,%sp
	.word	0x4EFC			| jmp #3f
	.long	3f
3:	rts

| jsr through a register: into a translated routine, which translated code
| calls itself, and into code that only this reaches, which is left to the
| run loop
computed_calls:
	lea	leaf,%a0
	jsr	(%a0)
	lea	untranslated,%a0
	jsr	(%a0)
	rts

leaf:
	addq.l	#3,%d0
	rts

untranslated:
	addq.l	#5,%d0
	rts

exception:
	rte

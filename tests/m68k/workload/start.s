| Start-up of the compute workload: the reset vectors, a stack, main, STOP.
	.text
	.globl	_start
	.long	0x00FFFFF0		| initial supervisor stack pointer
	.long	_start			| initial program counter
	.skip	0x400 - 8		| the rest of the vector table
_start:
run:
	move.l	#0x00FFFFF0, %sp
	jsr	main
	stop	#0x2700
	bra.s	run

	.section .note.GNU-stack,"",%progbits	| no executable stack wanted

#ifndef COMMON_TYPED_AHEAD_H
#define COMMON_TYPED_AHEAD_H

// What a program that reads one line from a terminal does with what was
// typed or pasted after that line: left there, the shell would read it as
// commands once the program ends.

// Whether `fd` is a terminal.
bool input_is_terminal(int fd);

// Discards what waits to be read on the terminal `fd`: the complete lines
// are read and counted, waiting briefly for the rest of a paste still on
// its way, and then the terminal's input queue is flushed, which drops an
// unfinished line too. `rest_of_line`: the line that was read is not yet
// complete, so the first line end ends it and is not counted. Returns the
// number of lines discarded (0 where the platform cannot discard).
long discard_typed_ahead(int fd, bool rest_of_line);

#endif

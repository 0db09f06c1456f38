#ifndef CONST_FOLD_TABLE_FILE_H
#define CONST_FOLD_TABLE_FILE_H

// A table of quadruples read from a file (CONST_FOLD_TABLE) instead of the
// built-in one. A line holds one record: its four fields in the printed
// order (op, operand1, operand2, result), separated by blanks (spaces or
// tabs), with blanks before and after them allowed. A line of blanks only,
// or no byte at all, holds no record. A line ends at a line feed, a
// carriage return and line feed, or the end of the file.

#include <cstdio>

#include "quadruple.h"
#include "stage_limits.h"

// Reads the records of `in` into table[0] onwards, at most `room` of them.
// Returns the number of records, or -1 when the file is not a table: then
// `messages` has got one line for each bad line (the first fault of that
// line), each starting "NAME:LINE:COLUMN: error: " (columns count bytes
// from 1), up to TABLE_MESSAGES of them (then a note at the next, where
// the reading stops), and the records of the table are undefined beyond
// those the reading had stored. Faults: a line of
// fewer or more than four fields, a field longer than its width allows, a
// control byte (any byte below 0x20 but the tab, a carriage return not
// followed by a line feed, and 0x7F), a record beyond the room (reported
// once), and a read error ("NAME:LINE: error: ...").
int readTable(FILE *in, const char *name, Quadruple *table, int room, FILE *messages);

// Opens the file `path` in binary mode, so that every platform reads the
// same bytes, and reads it with readTable. A file that cannot be opened
// gets "PATH: error: cannot open the table: REASON". Returns what
// readTable returns, or -1.
int loadTable(const char *path, Quadruple *table, int room, FILE *messages);

#endif

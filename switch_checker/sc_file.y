%{
/* switch_checker: checks whether the file named on the command line begins
 * with one well-formed switch statement, and says so on standard output:
 * "Input accepted." or "Input rejected: <reason>". */
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include "stdout_check.h"

/* The parser's values are plain ints that carry nothing. A parser compiled
 * as C++ grows its stack (200 entries, doubling up to 10000) only when the
 * value type is declared trivially copyable; otherwise it gives up with
 * "memory exhausted" once the first 200 entries are full. The generated
 * header declares it for the default int, but the stack depth should not
 * hang on that, so it is declared here as well. */
#define YYSTYPE_IS_TRIVIAL 1

/* What happens once the whole switch statement has been read: the verdict,
 * then the end of the process, so nothing after the closing brace is ever
 * read. A build that must keep the process alive (a fuzzing harness) can
 * define its own, for example as puts("Input accepted."); YYACCEPT. */
#ifndef ACCEPT_INPUT
#define ACCEPT_INPUT()               \
    do {                             \
        puts("Input accepted.");     \
        exit(0);                     \
    } while (0)
#endif

/* Two scanners are built from switch_checker.l. yylex, with full tables,
 * serves a regular file, where every byte is already there. stream_lex
 * serves a pipe, a FIFO or a terminal: it never reads past a token that
 * cannot go on, so the verdict falls as soon as the bytes that decide it
 * have arrived, even while the writer holds its end open. main picks one
 * before the parse, and the parser asks the chosen one for every token. */
int yylex(void);
int stream_lex(void);
extern FILE *yyin;
extern FILE *stream_in;
static bool reading_stream;
#define yylex() (reading_stream ? stream_lex() : yylex())

void yyerror(const char *message);
%}

/* The named tokens in this order take the codes 258 to 269 that the
 * scanner returns; a single character is a token with its own code. */
%token IDENTIFIER NUMBER SWITCH CASE DEFAULT BREAK
%token LESSEQUAL GREATEREQUAL EQUAL NOTEQUAL OR AND

/* Precedence, loosest first. Assignment binds loosest, so its right side
 * takes in every operator that follows; its left side is always a single
 * identifier, so '=' never meets '=' in a conflict and needs a precedence
 * but no associativity. Unlike common practice, OR and AND share one level,
 * and so do the relational and equality operators. */
%precedence '='
%left OR AND
%left '<' '>' LESSEQUAL GREATEREQUAL EQUAL NOTEQUAL
%left '+' '-'
%left '*' '/'

/* The precedence above resolves every conflict; a new one fails the build. */
%expect 0

%start start

%%

start
    : switch_statement                                  { ACCEPT_INPUT(); }
    ;

switch_statement
    : SWITCH '(' IDENTIFIER ')' '{' switch_body '}'
    ;

switch_body
    : case_list default_clause
    | case_list
    | default_clause
    ;

case_list
    : case_list case_clause
    | case_clause
    ;

case_clause
    : CASE NUMBER ':' statement_list
    ;

default_clause
    : DEFAULT ':' statement_list
    ;

statement_list
    : statement_list statement
    | statement
    ;

statement
    : expression ';'
    | BREAK ';'
    ;

expression
    : IDENTIFIER '=' expression
    | expression '+' expression
    | expression '-' expression
    | expression '*' expression
    | expression '/' expression
    | expression '<' expression
    | expression '>' expression
    | expression LESSEQUAL expression
    | expression GREATEREQUAL expression
    | expression EQUAL expression
    | expression NOTEQUAL expression
    | expression OR expression
    | expression AND expression
    | IDENTIFIER
    | NUMBER
    ;

%%

void yyerror(const char *message)
{
    printf("Input rejected: %s\n", message);
}

int main(int argc, char *argv[])
{
    check_stdout_at_exit("switch_checker");

    if (argc != 2) {
        fprintf(stderr, "Usage: %s <inputfile>\n", argv[0]);
        return 1;
    }
    FILE *input = fopen(argv[1], "r");
    if (input == nullptr) {
        perror(argv[1]);
        return 1;
    }
    struct stat file_info;
    reading_stream = fstat(fileno(input), &file_info) != 0 || !S_ISREG(file_info.st_mode);
    if (reading_stream)
        stream_in = input;
    else
        yyin = input;
    /* An accepted file ends the process inside the parser; a return means
     * the file was rejected and yyerror has said why. */
    yyparse();
    fclose(input);
    return 0;
}

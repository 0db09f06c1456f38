%{
/* switch_checker: checks whether the file named on the command line begins
 * with one well-formed switch statement, and says so on standard output:
 * "Input accepted." or "Input rejected: <reason>". */
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include "explain.h"
#include "stdout_check.h"

/* The parser's values are plain ints that carry nothing (the explaining
 * build's carry the start of a token's text, for its trace). A parser compiled
 * as C++ grows its stack (200 entries, doubling up to 10000) only when the
 * value type is declared trivially copyable; otherwise it gives up with
 * "memory exhausted" once the first 200 entries are full. The generated
 * header declares it for the default int, but the stack depth should not
 * hang on that, so it is declared here as well. */
#define YYSTYPE_IS_TRIVIAL 1

/* What happens once the whole switch statement has been read: the verdict,
 * then the end of the process, so nothing after the closing brace is ever
 * scanned. A build that must keep the process alive (a fuzzing harness) can
 * define its own, for example as puts("Input accepted."); YYACCEPT. */
#ifndef ACCEPT_INPUT
#define ACCEPT_INPUT()               \
    do {                             \
        puts("Input accepted.");     \
        exit(0);                     \
    } while (0)
#endif

/* A rejection's verdict is written at once: if it cannot be, the program
 * ends there (stdout_check.h), before any diagnostic. */
static void print_rejection(const char *message)
{
    printf("Input rejected: %s\n", message);
    fflush(stdout);
    check_stdout_now();
}

#ifdef EXPLAINING_BUILD
/* The explaining parser, built from this file with locations, a trace and
 * exact expected-token lists (cmake/Explaining.cmake), takes its tokens from the
 * explaining scanner, which shares its explain_ prefix: its yylex is that
 * scanner's. It runs only when asked for through the environment. */
int yylex(void);
extern FILE *explain_in;
#else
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
#endif

void yyerror(const char *message);
%}

/* The named tokens in this order take the codes 258 to 269 that the
 * scanner returns; a single character is a token with its own code. The
 * quoted names are how the explaining build's trace and messages call them. */
%token IDENTIFIER "identifier" NUMBER "number"
%token SWITCH "switch" CASE "case" DEFAULT "default" BREAK "break"
%token LESSEQUAL "<=" GREATEREQUAL ">=" EQUAL "==" NOTEQUAL "!=" OR "||" AND "&&"

/* The explaining build's trace shows the text of identifiers and numbers;
 * the plain build has no trace, and no use for this. */
%printer { print_token_text(yyo, &$$); } IDENTIFIER NUMBER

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

#ifdef EXPLAINING_BUILD

/* A syntax error in the explaining parser: the verdict, as the plain parser
 * gives it, and the diagnostic when it was asked for. The expected tokens
 * come from the parser's look-ahead correction, so each would really let
 * the parse go on. */
static int yyreport_syntax_error(const yypcontext_t *context)
{
    print_rejection("syntax error");
    yysymbol_kind_t expected[YYNTOKENS];
    int count = yypcontext_expected_tokens(context, expected, YYNTOKENS);
    const char *names[YYNTOKENS];
    for (int i = 0; i < count && expected[i] != YYSYMBOL_YYEMPTY; i++)
        names[i] = yysymbol_name(expected[i]);
    yysymbol_kind_t token = yypcontext_token(context);
    explain_syntax_error(token == YYSYMBOL_YYEOF, token == YYSYMBOL_YYUNDEF,
                         yysymbol_name(token), names, count < 0 ? 0 : count);
    return 0;
}

void yyerror(const char *message)
{
    print_rejection(message);
    explain_other_error(message);
}

int explaining_parse(FILE *input, bool trace)
{
    explain_in = input;
    yydebug = trace;
    return yyparse();
}

#else

void yyerror(const char *message)
{
    print_rejection(message);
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
    /* Asked for through the environment, the explaining parser checks the
     * file instead, with the same verdicts. */
    if (start_explaining(argv[1], input)) {
        explaining_parse(input, tracing_asked());
        fclose(input);
        return 0;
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

#endif

%{
/* switch_checker: checks whether the file named on the command line begins
 * with one well-formed switch statement, and says so on standard output:
 * "Input accepted." or "Input rejected: <reason>". */
#include <cstdio>
#include <cstdlib>
#include "explain.h"
#include "platform.h"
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

#ifdef EXPLAINING_BUILD
/* The explaining parser, built from this file with locations, a trace and
 * exact expected-token lists (switch_checker/CMakeLists.txt), takes its
 * tokens from the explaining scanner, which shares its explain_ prefix: its
 * yylex is that scanner's. It runs only when asked for through the
 * environment. */
int yylex(void);
extern FILE *explain_in;
#else
/* Two scanners are built from switch_checker.l. file_lex, with full tables,
 * serves a regular file, where every byte is already there. stream_lex
 * serves a pipe, a FIFO or a terminal: it never reads past a token that
 * cannot go on, so the verdict falls as soon as the bytes that decide it
 * have arrived, even while the writer holds its end open. main picks one
 * before the parse through reading_stream, and yylex, which the parser
 * calls for every token, asks the chosen one. */
int file_lex(void);
int stream_lex(void);
extern FILE *file_in;
extern FILE *stream_in;
extern bool reading_stream;
int yylex(void);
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

/* The verdict on a rejected file, with the parser's reason. It is written
 * at once: if it cannot be, the program ends there (stdout_check.h),
 * before any diagnostic. */
static void print_rejection(const char *reason)
{
    printf("Input rejected: %s\n", reason);
    fflush(stdout);
    check_stdout_now();
}

/* A rejection that the parser reports itself: its stack is full (both
 * parsers), or a syntax error (the plain parser). */
void yyerror(const char *message)
{
    print_rejection(message);
#ifdef EXPLAINING_BUILD
    /* With its own syntax error reports (yyreport_syntax_error), the
     * explaining parser calls yyerror only when its stack is full. */
    explain_stack_full(message, YYMAXDEPTH);
#endif
}

#ifdef EXPLAINING_BUILD

/* The binary operators, one item in the lists of expected tokens: the
 * tokens of the %left lines above. */
static const int binary_operators[] = {OR, AND, '<', '>', LESSEQUAL, GREATEREQUAL, EQUAL, NOTEQUAL,
                                       '+', '-', '*', '/'};
static const int binary_operator_count = sizeof binary_operators / sizeof binary_operators[0];

/* A token of the grammar, by its symbol kind, as the diagnostics name it. */
static grammar_token token_of(yysymbol_kind_t kind)
{
    grammar_token token = {yysymbol_name(kind), NAMED_TOKEN, false};
    if (kind == YYSYMBOL_YYEOF)
        token.role = END_OF_INPUT;
    else if (kind == YYSYMBOL_YYUNDEF)
        token.role = UNKNOWN_BYTE;
    else if (kind == YYSYMBOL_IDENTIFIER)
        token.role = IDENTIFIER_TOKEN;
    else if (kind == YYSYMBOL_NUMBER)
        token.role = NUMBER_TOKEN;
    for (int code : binary_operators)
        if (kind == YYTRANSLATE(code))
            token.binary_operator = true;
    return token;
}

/* A syntax error in the explaining parser: the verdict, as the plain parser
 * gives it, and the diagnostic when it was asked for. The expected tokens
 * come from the parser's look-ahead correction, so each would really let
 * the parse go on. */
static int yyreport_syntax_error(const yypcontext_t *context)
{
    print_rejection(YY_("syntax error"));
    yysymbol_kind_t kinds[YYNTOKENS];
    int count = yypcontext_expected_tokens(context, kinds, YYNTOKENS);
    grammar_token expected[YYNTOKENS];
    for (int i = 0; i < count; i++)
        expected[i] = token_of(kinds[i]);
    explain_syntax_error(token_of(yypcontext_token(context)), expected, count < 0 ? 0 : count,
                         binary_operator_count);
    return 0;
}

int explaining_parse(FILE *input, bool trace)
{
    explain_in = input;
    yydebug = trace;
    return yyparse();
}

#else

bool reading_stream;

int yylex(void)
{
    return reading_stream ? stream_lex() : file_lex();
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
    reading_stream = !platform_is_regular_file(fileno(input));
    if (reading_stream)
        stream_in = input;
    else
        file_in = input;
    /* An accepted file ends the process inside the parser; a return means
     * the file was rejected and yyerror has said why. */
    yyparse();
    fclose(input);
    return 0;
}

#endif

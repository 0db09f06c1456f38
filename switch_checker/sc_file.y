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
 * INPUT_ACCEPTED, then the end of the process, so nothing after the closing
 * brace is ever scanned. A fuzzing harness defines its own, which returns. */
#define INPUT_ACCEPTED "Input accepted."
#ifndef ACCEPT_INPUT
#ifdef EXPLAINING_BUILD
/* The explaining build may show the parse tree before the end. */
#define ACCEPT_INPUT()               \
    do {                             \
        fflush(stderr);              \
        puts(INPUT_ACCEPTED);        \
        fflush(stdout);              \
        explain_accepted();          \
        exit(0);                     \
    } while (0)
#else
#define ACCEPT_INPUT()               \
    do {                             \
        fflush(stderr);              \
        puts(INPUT_ACCEPTED);        \
        exit(0);                     \
    } while (0)
#endif
#endif

#ifdef EXPLAINING_BUILD
/* The explaining parser, built from this file with locations, a trace and
 * exact expected-token lists (switch_checker/CMakeLists.txt), takes its
 * tokens from the explaining scanner, which shares its explain_ prefix: its
 * yylex is that scanner's. It runs only when asked for through the
 * environment. */
#include <cstring>
extern FILE *explain_in;
/* The parser takes its tokens through explain.h, which keeps the last few
 * for the diagnostics and reads on past an error; the pure parser is handed
 * each one's value and place there (explain_token, below). */
#include "lr_tables.h"
#undef yylex
#define yylex explain_token
/* Its trace shows bounded stack lines (explain.h). */
#define YYFPRINTF print_trace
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

%code {
#ifdef EXPLAINING_BUILD
/* The explaining parser's yylex and yyerror, as a pure parser with
 * locations calls them. */
static int explain_token(YYSTYPE *value, YYLTYPE *place);
void yyerror(YYLTYPE *place, const char *message);
#endif
}

/* The program's parser: yylex and yyerror without arguments, as the
 * scanner and main meet it; the explaining build forces its own options over
 * these (switch_checker/CMakeLists.txt), a grammar file holding no option
 * for one build only. */
%define api.pure false          /* the scanner's globals carry the tokens: nothing to pass */
%define api.value.type {int}    /* a token carries no value */
%define parse.error simple      /* "syntax error" is the one reason a rejection gives */
%define parse.lac none          /* the verdict needs no look ahead past the error */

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
 * before any diagnostic. A trace buffered on standard error goes out
 * first, so that with both streams to one place the verdict keeps its
 * place in the trace (also on acceptance, above). */
static void print_rejection(const char *reason)
{
    fflush(stderr);
    printf("Input rejected: %s\n", reason);
    fflush(stdout);
    check_stdout_now();
}

/* A rejection that the parser reports itself: its stack is full (both
 * parsers), or a syntax error (the plain parser). */
void yyerror(const char *message)
{
    print_rejection(message);
}

#ifdef EXPLAINING_BUILD

/* With its own syntax error reports (yyreport_syntax_error), the
 * explaining parser calls yyerror only when its stack is full. */
void yyerror(YYLTYPE *, const char *message)
{
    print_rejection(message);
    explain_stack_full(message, YYMAXDEPTH);
}

/* The next token for the explaining parser, read through explain.h, with
 * its text as the value (for the trace) and its place. */
static int explain_token(YYSTYPE *value, YYLTYPE *place)
{
    int code = read_token();
    const scanned_token &token = last_token_read();
    place->first_line = place->last_line = (int)token.line;
    place->first_column = (int)token.column;
    place->last_column = (int)token.column + token.length;
    // The start of the text, and "..." where it is cut.
    size_t room = sizeof value->text - 1;
    size_t length = (size_t)token.length < sizeof token.text ? (size_t)token.length
                                                             : sizeof token.text;
    size_t copied = length < room ? length : room;
    memcpy(value->text, token.text, copied);
    value->text[copied] = '\0';
    if ((size_t)token.length > room)
        memcpy(value->text + room - 3, "...", 3);
    return code;
}

#endif

#ifdef EXPLAINING_BUILD

/* A token of the grammar, by its symbol kind, as the diagnostics name it. */
grammar_token lr_token(int symbol)
{
    yysymbol_kind_t kind = (yysymbol_kind_t)symbol;
    grammar_token token = {yysymbol_name(kind), NAMED_TOKEN};
    if (kind == YYSYMBOL_YYerror)
        token.role = UNKNOWN_BYTE;
    if (kind == YYSYMBOL_YYEOF)
        token.role = END_OF_INPUT;
    else if (kind == YYSYMBOL_YYUNDEF)
        token.role = UNKNOWN_BYTE;
    else if (kind == YYSYMBOL_IDENTIFIER)
        token.role = IDENTIFIER_TOKEN;
    else if (kind == YYSYMBOL_NUMBER)
        token.role = NUMBER_TOKEN;
    return token;
}

/* A syntax error in the explaining parser: the verdict, as the plain parser
 * gives it, at once, since explaining reads on. Then the parser's stack is
 * handed over (explain.h): its states run from the top down to state 0,
 * which only the bottom entry holds. */
static int yyreport_syntax_error(const yypcontext_t *context)
{
    print_rejection(YY_("syntax error"));
    const yy_state_t *top = context->yyssp;
    const yy_state_t *bottom = top;
    while (*bottom != 0)
        bottom--;
    short states[YYMAXDEPTH];
    int depth = 0;
    for (const yy_state_t *state = bottom; state <= top; state++)
        states[depth++] = (short)*state;
    keep_error_stack(states, depth);
    /* The expected tokens are listed from the tables (repair.cpp), for this
     * error and the ones after it alike. */
    (void)yypcontext_expected_tokens;
    return 0;
}

int explaining_parse(FILE *input, bool trace)
{
    explain_in = input;
    yydebug = trace;
    start_reading();
    int verdict = yyparse();
    explain_rest(verdict);
    return verdict;
}

const lr_symbol_kinds lr_symbols = {
    YYSYMBOL_YYEOF, YYSYMBOL_YYerror, YYSYMBOL_YYUNDEF,
    YYSYMBOL_IDENTIFIER, YYSYMBOL_NUMBER,
    YYSYMBOL_SWITCH, YYSYMBOL_CASE, YYSYMBOL_DEFAULT, YYSYMBOL_BREAK,
    YYSYMBOL_AND, YYSYMBOL_OR,
    YYSYMBOL_expression, YYSYMBOL_statement, YYSYMBOL_statement_list, YYSYMBOL_case_list,
};

/* The tables behind lr_tables.h: the only code outside the generated parser
 * that reads them. Each function restates one step of the generated
 * parser's own loop (yybackup, yydefault, yyreduce). */
int lr_state_count() { return YYNSTATES; }
int lr_terminal_count() { return YYNTOKENS; }
int lr_symbol_count() { return YYNTOKENS + YYNNTS; }
int lr_final_state() { return YYFINAL; }
int lr_max_depth() { return YYMAXDEPTH; }
int lr_rule_lhs(int rule) { return yyr1[rule]; }
int lr_rule_length(int rule) { return yyr2[rule]; }
int lr_accessing_symbol(int state) { return yystos[state]; }

const char *lr_symbol_name(int symbol)
{
    return yysymbol_name((yysymbol_kind_t)symbol);
}

int lr_translate(int token_code)
{
    return token_code <= 0 ? YYSYMBOL_YYEOF : YYTRANSLATE(token_code);
}

int lr_default_reduction(int state)
{
    return yypact_value_is_default(yypact[state]) ? yydefact[state] : 0;
}

int lr_action(int state, int symbol)
{
    int index = yypact[state];
    if (yypact_value_is_default(index) || (index += symbol) < 0 || YYLAST < index
        || yycheck[index] != symbol)
        return -yydefact[state];
    int action = yytable[index];
    if (yytable_value_is_error(action))
        return 0;
    return action;
}

int lr_goto(int state, int nonterminal)
{
    int lhs = nonterminal - YYNTOKENS;
    int index = yypgoto[lhs] + state;
    return 0 <= index && index <= YYLAST && yycheck[index] == state ? yytable[index]
                                                                     : yydefgoto[lhs];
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

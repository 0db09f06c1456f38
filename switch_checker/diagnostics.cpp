// switch_checker's diagnostics (diagnostics.h): how a token is named for a
// person, the message with its source line, the repairs as help lines with
// the first shown in the line, the notes and warnings for learners, the
// count and the parse tree.
#include "diagnostics.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "escape.h"
#include "lr.h"

namespace {

// ---- Names and places ----

// Writes `byte` as a character token: 'x', or an escape for a byte that
// does not print (escape.h).
void print_byte(FILE *out, unsigned char byte)
{
    fputc('\'', out);
    print_escaped_byte(out, byte, '\'');
    fputc('\'', out);
}

// Writes a token of the grammar the way a person reads it: the end of the
// input in words, identifier and number as the grammar calls them, a
// character token as bison names it, in single quotes ('('), and any other
// name of the grammar in double quotes ("case", "<=").
void print_token_name(FILE *out, const grammar_token &token)
{
    if (token.role == END_OF_INPUT)
        fputs("end of input", out);
    else if (token.role == IDENTIFIER_TOKEN || token.role == NUMBER_TOKEN || token.name[0] == '\'')
        fputs(token.name, out);
    else
        fprintf(out, "\"%s\"", token.name);
}

// Writes the name of the checked file. A control byte of it (a newline,
// say) is escaped, so that a diagnostic's prefix stays on one line; every
// other byte stands for itself.
void print_path(const explain_session &session)
{
    for (const char *byte = session.path; *byte != '\0'; byte++) {
        if ((unsigned char)*byte < 0x20 || *byte == 0x7F)
            print_escaped_byte(stderr, (unsigned char)*byte, '\0');
        else
            fputc(*byte, stderr);
    }
}

void print_location(const explain_session &session, long line, long column)
{
    print_path(session);
    fprintf(stderr, ":%ld:%ld: ", line, column);
}

void print_note(const explain_session &session, long line, long column, const char *text)
{
    print_location(session, line, column);
    fprintf(stderr, "note: %s\n", text);
}

void print_file_note(const explain_session &session, const char *text)
{
    print_path(session);
    fprintf(stderr, ": note: %s\n", text);
}

// Writes a token found in the input the way the diagnostic names it
// (identifier "speed", number 12, "case", ';', '\r', end of input).
void print_found(FILE *out, const scanned_token &token)
{
    grammar_token found = lr_token(token.symbol);
    // An identifier's or a number's text, cut after 40 bytes.
    int shown = token.length < 40 ? token.length : 40;
    const char *cut = token.length > shown ? "..." : "";
    if (token.nul)
        fputs("NUL byte '\\0'", out);
    else if (found.role == UNKNOWN_BYTE)
        print_byte(out, (unsigned char)token.text[0]);
    else if (found.role == IDENTIFIER_TOKEN)
        fprintf(out, "%s \"%.*s%s\"", found.name, shown, token.text, cut);
    else if (found.role == NUMBER_TOKEN)
        fprintf(out, "%s %.*s%s", found.name, shown, token.text, cut);
    else
        print_token_name(out, found);
}

// Writes a symbol the way a list of expected tokens names it (identifier,
// "break", ';', an operator).
void print_symbol(FILE *out, int symbol)
{
    if (symbol == ANY_OPERATOR)
        fputs("an operator", out);
    else
        print_token_name(out, lr_token(symbol));
}

// Writes what comes before item `index` of a list of `count` read as a
// sentence, "A", "A and B", "A, B or C": nothing before the first, `last`
// (" and ", " or ") before the last, and ", " before the others.
void print_list_joint(int index, int count, const char *last)
{
    fputs(index == 0 ? "" : index == count - 1 ? last : ", ", stderr);
}

// ---- The source line ----

// How a byte of the source shows in a diagnostic's line: itself, a tab as a
// tab, any other byte that does not print as its escape (escape.h). Its
// width in columns.
int shown_width(unsigned char byte)
{
    if (byte == '\t' || (byte >= 0x20 && byte < 0x7F))
        return 1;
    return byte == 0 || byte == '\n' || byte == '\r' || byte == '\f' || byte == '\v' ? 2 : 4;
}

void print_shown_byte(unsigned char byte)
{
    if (shown_width(byte) == 1)
        fputc(byte, stderr);
    else
        print_escaped_byte(stderr, byte, '\0');
}

// Writes the source line of `line_number` with a caret under `column`, when
// the line is at hand and not longer than the room kept for it; otherwise
// nothing. Tabs stay tabs in both lines, so that the caret lines up
// whatever a tab's width; a byte that does not print shows as '?'.
void print_source_line(long line_number, long column, long long line_start, bool input_ended)
{
    char line[SC_SOURCE_LINE];
    long length = read_source_line(line_start, line, sizeof line, input_ended);
    if (length <= 0 || column > length + 1)
        return;
    fprintf(stderr, "%5ld | ", line_number);
    for (long i = 0; i < length; i++) {
        unsigned char byte = (unsigned char)line[i];
        fputc(byte == '\t' || (byte >= 0x20 && byte < 0x7F) ? byte : '?', stderr);
    }
    fputs("\n      | ", stderr);
    for (long i = 0; i < column - 1; i++)
        fputc(line[i] == '\t' ? '\t' : ' ', stderr);
    fputs("^\n", stderr);
}

// The diagnostic's first line, for `found` where only the `count` symbols
// of `expected` may stand, and the source line with a caret.
void explain_syntax_error(const explain_session &session, const scanned_token &found,
                          const int expected[], int count)
{
    print_location(session, found.line, found.column);
    fputs("syntax error: unexpected ", stderr);
    print_found(stderr, found);
    if (count > 0)
        fputs(", expecting ", stderr);
    for (int i = 0; i < count; i++) {
        print_list_joint(i, count, " or ");
        print_symbol(stderr, expected[i]);
    }
    fputc('\n', stderr);
    print_source_line(found.line, found.column, found.offset - found.column + 1,
                      session.tokens->input_ended);
}

// ---- The repairs ----

// How an inserted symbol is typed in the fixed line: a keyword or an
// operator as itself, an identifier as x, a number as 0.
void typed_text(int symbol, char *text, size_t room)
{
    if (symbol == ANY_OPERATOR) {
        snprintf(text, room, "+");
        return;
    }
    grammar_token token = lr_token(symbol);
    if (token.role == IDENTIFIER_TOKEN)
        snprintf(text, room, "x");
    else if (token.role == NUMBER_TOKEN)
        snprintf(text, room, "0");
    else if (token.name[0] == '\'' || token.name[0] == '"')
        snprintf(text, room, "%.*s", (int)strlen(token.name) - 2, token.name + 1);
    else
        snprintf(text, room, "%s", token.name);
}

// A symbol that goes right after the text before it, with no blank.
bool attaches_left(int symbol)
{
    return symbol == lr_translate(';') || symbol == lr_translate(':')
           || symbol == lr_translate(')');
}

// Where a help line stands: at the first token it deletes or replaces, or
// right after the token before an insertion.
void repair_place(const explain_session &session, const repair &r, long *line, long *column)
{
    const repair_search &search = session.search;
    if (r.deleted > 0 || r.at == 0 || r.at - 1 < search.kept_first) {
        const scanned_token &at = repair_token(search, r.at);
        *line = r.deleted > 0 || r.at != 0 ? at.line : 1;
        *column = r.deleted > 0 || r.at != 0 ? at.column : 1;
        return;
    }
    const scanned_token &before = repair_token(search, r.at - 1);
    *line = before.line;
    *column = before.column + before.length;
}

// The line of the help's place with the repair applied, and a line of
// marks under it: '+' under what is inserted, '~' under what replaces,
// '-' where deleted text stood. Nothing when the edit reaches over more
// than the one line or the line is not at hand.
void show_fix(const explain_session &session, const repair &r, int joined_at)
{
    const repair_search &search = session.search;
    long line_number, column;
    repair_place(session, r, &line_number, &column);
    const scanned_token &first = repair_token(search, r.at);
    const scanned_token &last = repair_token(search, r.at + (r.deleted > 0 ? r.deleted - 1 : 0));
    long long line_start;
    long from, to;  // the bytes of the line that the edit replaces
    if (r.deleted > 0) {
        if (first.line != line_number || last.line != line_number)
            return;
        line_start = first.offset - first.column + 1;
        from = first.column - 1;
        to = last.column - 1 + last.length;
    } else if (r.at > 0 && r.at - 1 >= search.kept_first) {
        const scanned_token &before = repair_token(search, r.at - 1);
        line_start = before.offset - before.column + 1;
        from = to = before.column - 1 + before.length;
    } else {
        if (first.line != 1)
            return;
        line_start = 0;
        from = to = 0;
    }
    char line[SC_SOURCE_LINE];
    long length = read_source_line(line_start, line, sizeof line, session.tokens->input_ended);
    if (length < 0 || to > length)
        return;
    // The text put in: the symbols one blank apart, and a blank on either
    // side where it would run into a word or follow text (unless it
    // attaches to it); at the start of a line, a blank after it.
    char text[SC_REPAIR_MAX_COST * 16 + 4] = "";
    size_t used = 0;
    for (int k = 0; k < r.insert_count; k++) {
        char typed[16];
        typed_text(k == joined_at ? ANY_OPERATOR : r.inserted[k], typed, sizeof typed);
        bool blank = !attaches_left(r.inserted[k])
                     && (k > 0 || (r.deleted == 0 && from > 0)
                         || (from > 0 && isalnum((unsigned char)line[from - 1])
                             && isalnum((unsigned char)typed[0])));
        used += (size_t)snprintf(text + used, sizeof text - used, "%s%s", blank ? " " : "", typed);
    }
    if (used > 0 && to < length && isalnum((unsigned char)text[used - 1])
        && isalnum((unsigned char)line[to]))
        used += (size_t)snprintf(text + used, sizeof text - used, " ");
    else if (r.deleted == 0 && from == 0 && r.insert_count > 0 && length > 0)
        used += (size_t)snprintf(text + used, sizeof text - used, " ");
    // A deletion takes a blank on one side with it, so that no two stay.
    bool blank_before = from > 0 && (line[from - 1] == ' ' || line[from - 1] == '\t');
    if (r.insert_count == 0) {
        if ((from == 0 || blank_before) && to < length && line[to] == ' ')
            to++;
        else if (blank_before && (to == length || !isalnum((unsigned char)line[to])))
            from--;
    }
    // A sign that attaches to the text before it takes the blank's place.
    if (r.deleted > 0 && r.insert_count > 0 && attaches_left(r.inserted[0]) && blank_before)
        from--;
    char mark = r.insert_count == 0 ? '-' : r.deleted > 0 ? '~' : '+';
    // The new line, byte by byte: the kept start, the text, the kept rest.
    fprintf(stderr, "%5ld | ", line_number);
    for (long i = 0; i < from; i++)
        print_shown_byte((unsigned char)line[i]);
    fputs(text, stderr);
    for (long i = to; i < length; i++)
        print_shown_byte((unsigned char)line[i]);
    fputs("\n      | ", stderr);
    for (long i = 0; i < from; i++) {
        int width = shown_width((unsigned char)line[i]);
        if (line[i] == '\t')
            fputc('\t', stderr);
        else
            fprintf(stderr, "%*s", width, "");
    }
    if (mark == '-') {
        fputc('-', stderr);
    } else {
        for (size_t i = 0; i < used; i++)
            fputc(text[i] == ' ' ? ' ' : mark, stderr);
    }
    fputc('\n', stderr);
}

// The help lines, repairs that differ only in one operator written as one
// with "an operator"; under the first, the fix in its line.
void print_repairs(explain_session &session, const scanned_token &found)
{
    repair_search &search = session.search;
    const lr_grammar &g = lr_facts();
    bool *shown = session.shown;
    int lines = 0, more = 0;
    for (int i = 0; i < search.candidate_count; i++)
        shown[i] = false;
    for (int i = 0; i < search.candidate_count; i++) {
        if (shown[i])
            continue;
        shown[i] = true;
        const repair &r = search.candidates[i];
        int joined_at = -1;
        for (int at = 0; at < r.insert_count && joined_at < 0; at++) {
            if (!g.is_operator[r.inserted[at]])
                continue;
            int matches[256], found_count = 0;
            for (int j = i + 1; j < search.candidate_count; j++) {
                const repair &other = search.candidates[j];
                bool alike = !shown[j] && same_rank(search, r, other) && other.at == r.at
                             && other.deleted == r.deleted && other.comment == r.comment
                             && other.insert_count == r.insert_count
                             && g.is_operator[other.inserted[at]];
                for (int k = 0; alike && k < r.insert_count; k++)
                    alike = k == at || other.inserted[k] == r.inserted[k];
                if (alike && found_count < 256)
                    matches[found_count++] = j;
            }
            if (found_count + 1 == g.operator_total) {
                joined_at = at;
                for (int j = 0; j < found_count; j++)
                    shown[matches[j]] = true;
            }
        }
        if (lines == SC_REPAIR_SHOWN) {
            more++;
            continue;
        }
        lines++;
        long line, column;
        repair_place(session, r, &line, &column);
        print_location(session, line, column);
        fputs("help: ", stderr);
        if (r.comment)
            fputs(r.insert_count > 0 ? "replace the comment" : "delete the comment", stderr);
        else if (r.deleted > 0)
            fputs(r.insert_count > 0 ? "replace " : "delete ", stderr);
        for (int k = 0; k < r.deleted && !r.comment; k++) {
            print_list_joint(k, r.deleted, " and ");
            print_found(stderr, repair_token(search, r.at + k));
        }
        if (r.insert_count > 0)
            fputs(r.deleted > 0 ? " with " : "insert ", stderr);
        for (int k = 0; k < r.insert_count; k++) {
            print_list_joint(k, r.insert_count, " and ");
            // A keyword put in place of an identifier is written as text.
            print_symbol(stderr, k == joined_at ? ANY_OPERATOR : r.inserted[k]);
        }
        fputc('\n', stderr);
        if (lines == 1)
            show_fix(session, r, joined_at);
    }
    if (more > 0) {
        print_location(session, found.line, found.column);
        fprintf(stderr, "help: and %d more\n", more);
    }
}

// ---- Notes for learners ----

// Keywords of C's statements that people write here, where they read as
// identifiers.
const char *const c_statements[] = {"return", "if", "while", "for", "continue", "goto", "else",
                                    "do"};

bool has(const int list[], int count, int symbol)
{
    for (int i = 0; i < count; i++)
        if (list[i] == symbol)
            return true;
    return false;
}

bool adjacent(const scanned_token &left, const scanned_token &right)
{
    return left.offset + left.length == right.offset;
}

bool is_byte(const scanned_token &token, char byte)
{
    return token.length == 1 && token.text[0] == byte && !token.nul;
}

bool is_text(const scanned_token &token, const char *text)
{
    size_t length = strlen(text);
    return (size_t)token.length == length && memcmp(token.text, text, length) == 0;
}

void print_notes(explain_session &session, const scanned_token &found,
                 const scanned_token *before, const scanned_token &after, const int expected[],
                 int count)
{
    const repair_search &search = session.search;
    const lr_stack s = {search.error_stack, search.error_depth, nullptr, 0, 0};
    int slash = lr_translate('/'), star = lr_translate('*');
    bool case_label = count == 1 && expected[0] == lr_symbols.number;
    bool statement_start = has(expected, count, lr_symbols.break_keyword);
    bool operand_expected = has(expected, count, lr_symbols.identifier);
    long line = found.line, column = found.column;

    if (found.nul) {
        print_note(session, line, column, "a NUL byte ends the input: nothing after it is read");
    } else if (found.symbol == lr_symbols.undefined) {
        const char *note = byte_note((unsigned char)found.text[0], case_label);
        if (note != nullptr)
            print_note(session, line, column, note);
    }
    // case A, B: a comma after a case label's number.
    if (is_byte(found, ',') && has(expected, count, lr_translate(':')) && before != nullptr
        && before->symbol == lr_symbols.number)
        print_note(session, line, column,
                   "a case label holds one number: write one label for each value, "
                   "each with its statements");
    if (found.symbol == lr_symbols.case_keyword || found.symbol == lr_symbols.default_keyword) {
        for (int i = 0; i < search.error_depth; i++)
            if (lr_accessing_symbol(search.error_stack[i]) == lr_symbols.default_keyword) {
                print_note(session, line, column,
                           "the default clause comes last and once: no case or default "
                           "clause follows it");
                break;
            }
        if (before != nullptr && before->symbol == lr_translate(':') && statement_start)
            print_note(session, line, column,
                       "a case label needs a statement before the next label: labels "
                       "cannot share one clause here");
    }
    if (found.symbol == lr_symbols.switch_keyword && statement_start)
        print_note(session, line, column,
                   "a clause holds break and expression statements only: a switch "
                   "statement cannot stand inside another");
    if ((found.symbol == slash && (after.symbol == slash || after.symbol == star)
         && adjacent(found, after))
        || ((found.symbol == slash || found.symbol == star) && before != nullptr
            && before->symbol == slash && adjacent(*before, found)))
        print_note(session, line, column,
                   "there are no comments: \"/*\" and \"//\" are read as operators");
    if (found.symbol == lr_translate('-') && has(expected, count, lr_symbols.number))
        print_note(session, line, column,
                   case_label ? "there is no unary minus: a case label is a number "
                                "without a sign"
                              : "there is no unary minus: an operand is an identifier or "
                                "a number without a sign; write 0 - x");
    // x++ and x--: a second '+' or '-' right after the first.
    if (before != nullptr && operand_expected && adjacent(*before, found)
        && ((is_byte(*before, '+') && is_byte(found, '+'))
            || (is_byte(*before, '-') && is_byte(found, '-'))))
        print_note(session, before->line, before->column,
                   is_byte(found, '+') ? "there is no \"++\": write x = x + 1"
                                       : "there is no \"--\": write x = x - 1");
    // x += 2: an operator right before '='.
    if (before != nullptr && found.symbol == lr_translate('=') && adjacent(*before, found)
        && before->length == 1 && strchr("+-*/", before->text[0]) != nullptr) {
        char note[120];
        snprintf(note, sizeof note, "there is no \"%c=\": write x = x %c y", before->text[0],
                 before->text[0]);
        print_note(session, before->line, before->column, note);
    }
    // A call f(x) or a parenthesis in an expression.
    if (found.symbol == lr_translate('(') && !has(expected, count, lr_translate('('))) {
        bool c_word = false;
        for (const char *word : c_statements)
            c_word = c_word || (before != nullptr && is_text(*before, word));
        if (c_word)
            ;  // the note on the word says it
        else if (before != nullptr && before->symbol == lr_symbols.identifier)
            print_note(session, line, column,
                       "there are no function calls: a statement is \"break;\" or an "
                       "expression of identifiers, numbers and operators");
        else
            print_note(session, line, column,
                       "there are no parentheses in expressions: the operators' precedence "
                       "decides how they group");
    }
    // A word glued to its number (case2): an identifier to the scanner.
    const lr_grammar &g = lr_facts();
    const scanned_token *words[] = {before, &found};
    for (const scanned_token *word : words) {
        if (word == nullptr || word->symbol != lr_symbols.identifier)
            continue;
        for (int i = 0; i < g.keyword_count; i++) {
            size_t length = strlen(g.keyword_text[i]);
            if ((size_t)word->length > length && word->length < 40
                && memcmp(word->text, g.keyword_text[i], length) == 0
                && strspn(word->text + length, "0123456789") == (size_t)word->length - length) {
                char note[200];
                snprintf(note, sizeof note,
                         "\"%.*s\" is one identifier: write a blank between \"%s\" and its "
                         "number", word->length, word->text, g.keyword_text[i]);
                print_note(session, word->line, word->column, note);
            }
        }
    }
    // An identifier that starts a statement: it stands on the stack above a
    // state that would shift "break".
    if (before != nullptr && before->symbol == lr_symbols.identifier && lr_depth(s) >= 2
        && lr_accessing_symbol(lr_top_state(s)) == before->symbol
        && lr_action(lr_state_at(s, lr_depth(s) - 2), lr_symbols.break_keyword) > 0) {
        for (const char *keyword : c_statements) {
            if (is_text(*before, keyword)) {
                char note[200];
                snprintf(note, sizeof note,
                         "\"%s\" is an identifier here, and the language has no such "
                         "statement: a statement is \"break;\" or an expression and ';'",
                         keyword);
                print_note(session, before->line, before->column, note);
            }
        }
        for (int i = 0; i < g.keyword_count; i++)
            if (near_keyword(before->text, before->length, g.keyword_text[i])) {
                char note[200];
                snprintf(note, sizeof note, "\"%.*s\" is an identifier: did you mean \"%s\"?",
                         before->length, before->text, g.keyword_text[i]);
                print_note(session, before->line, before->column, note);
                break;
            }
    }
}

// ---- Warnings ----

void add_warning(explain_session &session, const scanned_token &at, const char *text)
{
    if (!session.explaining)
        return;
    if (session.warning_count == SC_WARNINGS) {
        session.warnings_dropped++;
        return;
    }
    warning_line &w = session.warnings[session.warning_count++];
    w.offset = at.offset;
    w.line = at.line;
    w.column = at.column;
    snprintf(w.text, sizeof w.text, "%s", text);
}

// Writes the warnings that stand before `offset`, in order.
void print_warnings_before(explain_session &session, long long offset)
{
    while (session.warnings_printed < session.warning_count
           && session.warnings[session.warnings_printed].offset < offset) {
        const warning_line &w = session.warnings[session.warnings_printed++];
        print_location(session, w.line, w.column);
        fprintf(stderr, "warning: %s\n", w.text);
    }
}

void print_all_warnings(explain_session &session)
{
    print_warnings_before(session, -1ULL >> 1);
    if (session.warnings_dropped > 0) {
        char note[120];
        snprintf(note, sizeof note, "%d more warnings not shown (the first %d are)",
                 session.warnings_dropped, (int)SC_WARNINGS);
        print_file_note(session, note);
    }
}

// An expression statement has ended at its ';': what a teacher would flag.
void check_statement(explain_session &session)
{
    const statement_words &st = session.statement;
    if (st.count == 0 || !st.well_formed || !st.after_operand || st.assigns)
        return;
    const scanned_token &first = st.first;
    char text[200];
    if (st.count == 1 && first.symbol == lr_symbols.identifier) {
        int shown = first.length < 40 ? first.length : 40;
        const lr_grammar &g = lr_facts();
        for (int i = 0; i < g.keyword_count; i++)
            if (near_keyword(first.text, first.length, g.keyword_text[i])) {
                snprintf(text, sizeof text,
                         "\"%.*s\" is an identifier, so this statement does nothing; "
                         "did you mean \"%s\"?", shown, first.text, g.keyword_text[i]);
                add_warning(session, first, text);
                return;
            }
        for (const char *word : c_statements)
            if (is_text(first, word)) {
                snprintf(text, sizeof text,
                         "\"%s\" is an identifier here, and the language has no such "
                         "statement: this statement does nothing", word);
                add_warning(session, first, text);
                return;
            }
    }
    add_warning(session, first,
                st.compares ? "this statement has no effect: '==' compares, '=' assigns"
                            : "this statement has no effect: its value is computed and "
                              "dropped");
}

// Every token read, in order: follows the statements of the body.
void token_seen(void *context, const scanned_token &token)
{
    explain_session &session = *(explain_session *)context;
    statement_words &st = session.statement;
    const lr_grammar &g = lr_facts();
    int symbol = token.symbol;
    if (symbol == lr_translate(';')) {
        if (session.in_body)
            check_statement(session);
        st.count = 0;
        st.well_formed = true;
        st.assigns = st.compares = st.after_operand = false;
        return;
    }
    if (symbol == lr_translate(':') || symbol == lr_translate('{')
        || symbol == lr_symbols.case_keyword || symbol == lr_symbols.default_keyword
        || symbol == lr_symbols.break_keyword || symbol == lr_symbols.switch_keyword
        || symbol == lr_translate('}')) {
        if (symbol == lr_translate('{'))
            session.in_body = true;
        st.count = 0;
        st.well_formed = symbol == lr_translate(':') || symbol == lr_translate('{');
        st.assigns = st.compares = st.after_operand = false;
        return;
    }
    if (st.count == 0)
        st.first = token;
    st.count++;
    bool operand = symbol == lr_symbols.identifier || symbol == lr_symbols.number;
    if (operand) {
        st.well_formed = st.well_formed && !st.after_operand;
        st.after_operand = true;
    } else if (symbol == lr_translate('=') || (symbol < 256 && g.is_operator[symbol])) {
        st.well_formed = st.well_formed && st.after_operand;
        st.after_operand = false;
        if (symbol == lr_translate('='))
            st.assigns = true;
        if (token.length == 2 && token.text[0] == '=' && token.text[1] == '=')
            st.compares = true;
    } else {
        st.well_formed = false;
    }
}

// The statement's closing '}' stands before token `next`: text after it is
// never read by the checker.
void check_text_after(explain_session &session, long long next)
{
    const scanned_token &after = window_token(*session.tokens, next);
    if (!only_line_ends(*session.tokens, next))
        add_warning(session, after, "text after the statement's closing '}' is not read");
}

// ---- The tree ----

int new_node(explain_session &session, int symbol, int rule, long long token)
{
    if (session.node_count == session.node_room) {
        session.node_room = session.node_room == 0 ? 256 : session.node_room * 2;
        session.nodes = (tree_node *)must_allocate(
            realloc(session.nodes, (size_t)session.node_room * sizeof *session.nodes));
    }
    session.nodes[session.node_count] = {symbol, rule, token, token, -1, -1};
    return session.node_count++;
}

void tree_shifted(void *context, int entry, int symbol, long long token)
{
    explain_session &session = *(explain_session *)context;
    session.stack_nodes[entry] = new_node(session, symbol, 0, token);
}

// The rule's right side stood in entries entry .. entry + length - 1; its
// node takes the first one's place.
void tree_reduced(void *context, int entry, int length, int rule)
{
    explain_session &session = *(explain_session *)context;
    long long first_token = session.nodes[session.stack_nodes[entry]].token;
    long long last_token = session.nodes[session.stack_nodes[entry + length - 1]].last;
    int node = new_node(session, lr_rule_lhs(rule), rule, first_token);
    tree_node *nodes = session.nodes;
    nodes[node].last = last_token;
    for (int i = length - 1; i >= 0; i--) {
        int child = session.stack_nodes[entry + i];
        nodes[child].next_sibling = nodes[node].first_child;
        nodes[node].first_child = child;
    }
    session.stack_nodes[entry] = node;
}

void print_tree_from(explain_session &session, int root)
{
    // Depth first without recursion: a long expression nests deep.
    int *pending = (int *)must_allocate(malloc((size_t)(session.node_count + 1) * sizeof(int)));
    int *levels = (int *)must_allocate(malloc((size_t)(session.node_count + 1) * sizeof(int)));
    token_window &tokens = *session.tokens;
    int count = 0;
    pending[count] = root;
    levels[count++] = 0;
    while (count > 0) {
        count--;
        const tree_node &node = session.nodes[pending[count]];
        int level = levels[count];
        // Past 40 levels the indentation stops growing and the level is written.
        for (int i = 0; i < (level < 40 ? level : 40); i++)
            fputs("  ", stderr);
        if (level > 40)
            fprintf(stderr, "[%d] ", level);
        // Where the node stands: from the first byte of its first token to
        // the last byte of its last (a token lies within one line).
        const scanned_token &at = window_token(tokens, node.token);
        const scanned_token &last = window_token(tokens, node.last);
        long end_column = last.column + (last.length > 0 ? last.length - 1 : 0);
        if (node.symbol >= lr_terminal_count()) {
            fprintf(stderr, "%s (rule %d) ", lr_symbol_name(node.symbol), node.rule - 1);
        } else {
            print_found(stderr, at);
            fputc(' ', stderr);
        }
        fprintf(stderr, "%ld:%ld-%ld:%ld\n", at.line, at.column, last.line, end_column);
        // Children are pushed last first, so they come out in order.
        int children = 0;
        for (int child = node.first_child; child >= 0; child = session.nodes[child].next_sibling)
            children++;
        int index = count + children;
        for (int child = node.first_child; child >= 0; child = session.nodes[child].next_sibling) {
            pending[--index] = child;
            levels[index] = level + 1;
        }
        count += children;
    }
    free(pending);
    free(levels);
}

// Parses the tokens again from the first, building the tree, up to the
// verdict or the first error; writes the whole tree or the subtrees on the
// stack.
void print_tree(explain_session &session)
{
    token_window &tokens = *session.tokens;
    if (tokens.first > 0 || tokens.end > SC_TREE_TOKENS) {
        char note[120];
        snprintf(note, sizeof note,
                 "no parse tree: it is shown for statements of up to %d tokens",
                 (int)SC_TREE_TOKENS);
        print_file_note(session, note);
        return;
    }
    short *states = (short *)must_allocate(malloc((size_t)lr_max_depth() * sizeof *states));
    session.stack_nodes =
        (int *)must_allocate(malloc((size_t)lr_max_depth() * sizeof *session.stack_nodes));
    session.node_count = 0;
    states[0] = 0;
    lr_stack s = {nullptr, 0, states, 1, lr_max_depth()};
    session.stack_nodes[0] = -1;
    const lr_builder builder = {tree_shifted, tree_reduced, &session};
    for (long long n = 0;; n++) {
        lr_result taken = lr_step(s, window_token(tokens, n).symbol, n, &builder);
        if (taken == LR_ACCEPTED) {
            print_tree_from(session, session.stack_nodes[lr_depth(s)]);
            break;
        }
        if (taken != LR_SHIFTED) {
            for (int i = 1; i < lr_depth(s); i++)
                print_tree_from(session, session.stack_nodes[i]);
            break;
        }
    }
    free(states);
    free(session.stack_nodes);
    session.stack_nodes = nullptr;
}

void explain_count(const explain_session &session, int errors)
{
    print_path(session);
    fprintf(stderr, ": %d error%s\n", errors, errors == 1 ? "" : "s");
}

}  // namespace

const char *byte_note(unsigned char byte, bool case_label)
{
    if (byte == '\r')
        return "a carriage return, as from CRLF line ends, is not whitespace here; "
               "convert the file first (tr -d '\\r')";
    if (byte >= 0x80)
        return "bytes from 0x80 up (UTF-8 text among them) belong to no token";
    if (byte == '_')
        return "names are letters and digits only; the underscore is not a letter";
    if ((byte == '\'' || byte == '"') && case_label)
        return "there are no character or string literals: a case label is a number";
    if (byte == '\'' || byte == '"')
        return "there are no character or string literals: a statement is made of "
               "identifiers, numbers and operators";
    if (byte == '[' || byte == ']')
        return "there are no arrays: '[' and ']' belong to no token";
    if (byte == '%')
        return "there is no '%' operator: the operators are + - * / < > <= >= == != || &&";
    if (byte == '!')
        return "there is no '!' operator: \"!=\" is the only operator with '!'";
    if (byte == '&' || byte == '|')
        return "'&' and '|' alone are no operators: \"&&\" and \"||\" are";
    if (byte == ',')
        return "there is no ',': a statement ends with ';', a case label with ':'";
    return nullptr;
}

void start_session(explain_session &session, const char *path, bool explaining, bool showing_tree)
{
    session.path = path;
    session.explaining = explaining;
    session.showing_tree = showing_tree;
}

void start_statement(explain_session &session, token_window *tokens)
{
    session.tokens = tokens;
    tokens->seen = token_seen;
    tokens->seen_context = &session;
    session.error_kept = false;
    session.warning_count = session.warnings_printed = session.warnings_dropped = 0;
    session.statement = {};
    session.statement.well_formed = true;
    session.in_body = false;
    session.node_count = 0;
}

void keep_first_error(explain_session &session, const short *states, int depth, long long token)
{
    start_repair_search(session.search, session.tokens, states, depth, token);
    session.error_kept = true;
}

void explain_accepted_statement(explain_session &session)
{
    if (session.explaining) {
        check_text_after(session, session.tokens->end);
        print_all_warnings(session);
    }
    if (session.showing_tree)
        print_tree(session);
}

void explain_rejected_statement(explain_session &session)
{
    if (!session.explaining && !session.showing_tree)
        return;
    if (!session.error_kept) {  // the parser's stack was full
        if (session.explaining)
            explain_count(session, 1);
        return;
    }
    if (!session.explaining) {
        print_tree(session);
        return;
    }
    repair_search &search = session.search;
    token_window &tokens = *session.tokens;
    bool tree_pending = session.showing_tree;
    int errors = 0;
    for (;;) {
        errors++;
        // The error's line whole, for a pipe: read on past its end.
        scanned_token found = window_token(tokens, search.error_token);
        for (long long n = search.error_token; !tokens.input_ended; n++) {
            const scanned_token &next = window_token(tokens, n);
            if (next.line > found.line || next.offset > found.offset + SC_SOURCE_LINE)
                break;
        }
        found = window_token(tokens, search.error_token);
        scanned_token before_token = {}, after = window_token(tokens, search.error_token + 1);
        const scanned_token *before = nullptr;
        if (search.error_token > 0 && search.error_token - 1 >= tokens.first) {
            before_token = window_token(tokens, search.error_token - 1);
            before = &before_token;
        }
        print_warnings_before(session, found.offset);
        const lr_stack s = {search.error_stack, search.error_depth, nullptr, 0, 0};
        int expected[256];
        int count = lr_expected(s, expected);
        explain_syntax_error(session, found, expected, count);
        find_repairs(search);
        print_repairs(session, found);
        print_notes(session, found, before, after, expected, count);
        if (tree_pending) {
            print_tree(session);
            tree_pending = false;
        }
        bool best_accepted = false;
        long long best_next = 0;
        if (search.candidate_count > 0) {
            const repair_outcome &best = repair_result(search, search.candidates[0]);
            best_accepted = best.accepted;
            best_next = best.next;
        }
        bool going_on = errors < SC_MAX_ERRORS && go_on_from_best(search);
        if (best_accepted)
            check_text_after(session, best_next);
        if (!going_on)
            break;
    }
    print_all_warnings(session);
    explain_count(session, errors);
}

void explain_full_stack(explain_session &session, const char *message, int stack_entries)
{
    if (!session.explaining)
        return;
    long line, column;
    long long line_start;
    last_match_place(&line, &column, &line_start);
    print_location(session, line, column);
    fprintf(stderr, "%s: the parser's stack is full at its %d entries\n", message, stack_entries);
    print_source_line(line, column, line_start, false);
    // Each open head holds two entries, so about half the stack's entries
    // in heads fill it.
    print_location(session, line, column);
    fprintf(stderr, "note: each assignment head (an identifier and '=') still open holds two "
                    "entries until its right side ends, so one statement of about %d heads "
                    "fills the stack\n", stack_entries / 2);
}

// The token listers' explaining mode (token_explain.h): where each token
// stands, how it shows, and the notes for what a learner most likely meant.
#include "token_explain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "environment.h"
#include "escape.h"
#include "lister_keywords.h"
#include "platform.h"
#include "stage_limits.h"

namespace {

const char *input_name = "";
const lister_keyword *more_keywords = nullptr;
bool query_notes = false;

// Where the next match begins: line and column, both from 1.
long line = 1;
long column = 1;

// The token before, for the notes: its first bytes, its whole length,
// whether it was a number, whether it was a byte from 0x80 up with no blank
// since (a run of such bytes gets one note), and what followed it: blanks,
// or a line break (with any blanks). Newlines do not replace the token
// before, so that the two words of a keyword split by a line break meet.
char previous_text[NOTE_PREVIOUS_TOKEN_SIZE];

// Whether the first word of every two-word keyword fits in previous_text
// with room to spare, as two_word_keyword needs to find it there.
constexpr bool first_words_fit()
{
    for (const lister_keyword *keyword = table_keywords; keyword->word != nullptr; keyword++) {
        size_t length = 0;
        while (keyword->word[length] != '\0')
            length++;
        if (keyword->second_word != nullptr && length >= NOTE_PREVIOUS_TOKEN_SIZE)
            return false;
    }
    return true;
}
static_assert(first_words_fit(), "NOTE_PREVIOUS_TOKEN_SIZE must exceed every first word of a two-word keyword");
size_t previous_length = 0;
bool previous_number = false;
bool previous_high_byte = false;
enum blanks_seen { NO_BLANKS, ONE_SPACE, OTHER_BLANKS, LINE_BREAK } blanks_after_previous = NO_BLANKS;

// A quote opens a literal that the same quote closes on its line, and only
// the opening quote gets the note. `open_quote`: the quote of the literal
// still open, or 0; `closed_quote`: the quote that closed one just before
// this token, which directly followed by the same quote goes on with the
// literal (a doubled quote stands for one inside an SQL literal).
char open_quote = 0;
char closed_quote = 0;

// Notes given once a run: a CRLF file has a carriage return on every
// line, and a query's decimal numbers and operators tell the same thing
// each time.
bool carriage_return_noted = false;
bool decimal_noted = false;
bool comparison_noted = false;

// Line-buffered streams while explaining, in buffers of our own.
char stdout_line[EXPLAIN_LINE_BUFFER_SIZE];
char stderr_line[EXPLAIN_LINE_BUFFER_SIZE];

bool is_lower(char c)
{
    return c >= 'a' && c <= 'z';
}

// Whether `text` spells `word` (upper case) in any case; `exact`: in upper
// case only.
bool spells(const char *text, size_t length, const char *word, bool exact)
{
    if (length != strlen(word))
        return false;
    for (size_t i = 0; i < length; i++) {
        char c = is_lower(text[i]) && !exact ? (char)(text[i] - 'a' + 'A') : text[i];
        if (c != word[i])
            return false;
    }
    return true;
}

// The one-word keyword of `table` (lister_keywords.h) that `text` spells
// in any case, or nullptr.
const char *one_word_keyword(const lister_keyword *table, const char *text, size_t length)
{
    for (const lister_keyword *keyword = table; keyword != nullptr && keyword->word != nullptr;
         keyword++)
        if (keyword->second_word == nullptr && spells(text, length, keyword->word, false))
            return keyword->word;
    return nullptr;
}

// The one-word keyword that `text` spells in another case, or nullptr.
const char *keyword_in_other_case(const char *text, size_t length)
{
    const char *keyword = one_word_keyword(table_keywords, text, length);
    return keyword != nullptr ? keyword : one_word_keyword(more_keywords, text, length);
}

// The two-word keyword whose words are the token before and `text`, in
// upper case when `exact`: its row in table_keywords, or -1.
int two_word_keyword(const char *text, size_t length, bool exact)
{
    if (previous_length >= sizeof previous_text)
        return -1;
    for (int i = 0; table_keywords[i].word != nullptr; i++)
        if (table_keywords[i].second_word != nullptr
            && spells(previous_text, previous_length, table_keywords[i].word, exact)
            && spells(text, length, table_keywords[i].second_word, exact))
            return i;
    return -1;
}

// Whether a quote opens a literal (or is a quote inside one, or closes
// it), and keeps track of the literal open.
bool quote_opens_literal(char quote)
{
    if (open_quote == 0 && closed_quote == quote && blanks_after_previous == NO_BLANKS) {
        open_quote = quote;  // a doubled quote: the literal goes on
        return false;
    }
    if (open_quote == 0) {
        open_quote = quote;
        return true;
    }
    if (open_quote == quote)
        open_quote = 0;
    return false;
}

// Whether `text` is the second byte of a comparison of two bytes (<=, >=,
// <>, !=) whose first byte is the token just before it.
bool is_comparison_pair(const char *text, size_t length)
{
    if (length != 1 || previous_length != 1 || blanks_after_previous != NO_BLANKS)
        return false;
    char first = previous_text[0], second = text[0];
    return (second == '=' && (first == '<' || first == '>' || first == '!'))
           || (first == '<' && second == '>');
}

void print_place(long at_line, long at_column)
{
    fprintf(stderr, "%s:%ld:%ld: ", input_name, at_line, at_column);
}

// The note on a token, if a learner most likely meant something else.
void print_note(const char *name, const char *text, size_t length, long at_line,
                long at_column)
{
    bool identifier = strcmp(name, "IDENTIFIER") == 0;
    unsigned char byte = (unsigned char)text[0];
    int pair;
    if ((blanks_after_previous == OTHER_BLANKS || blanks_after_previous == LINE_BREAK)
        && (pair = two_word_keyword(text, length, true)) >= 0) {
        print_place(at_line, at_column);
        fprintf(stderr, "note: \"%s\" and \"%s\" are two tokens: a two-word keyword takes "
                        "exactly one space between its words (%s %s)\n",
                table_keywords[pair].word, table_keywords[pair].second_word,
                table_keywords[pair].word, table_keywords[pair].second_word);
    } else if ((blanks_after_previous == ONE_SPACE || blanks_after_previous == OTHER_BLANKS)
               && (pair = two_word_keyword(text, length, false)) >= 0) {
        // Blanks that are not one space are noted above; one space between
        // the words in upper case is the keyword: some letter is lower case.
        print_place(at_line, at_column);
        fputs("note: keywords are upper case: \"", stderr);
        fwrite(previous_text, 1, previous_length, stderr);
        fputc(' ', stderr);
        fwrite(text, 1, length, stderr);
        fprintf(stderr, "\" is two tokens; the keyword is %s %s\n", table_keywords[pair].word,
                table_keywords[pair].second_word);
    } else if (const char *keyword = identifier ? keyword_in_other_case(text, length) : nullptr) {
        print_place(at_line, at_column);
        fputs("note: keywords are upper case: \"", stderr);
        fwrite(text, 1, length, stderr);
        fprintf(stderr, "\" is an identifier; the keyword is %s\n", keyword);
    } else if (strcmp(name, "OTHER") == 0) {
        const char *note = nullptr;
        if (byte == '\r') {
            if (!carriage_return_noted)
                note = "a carriage return: the line ends in CRLF; convert the file first (tr -d '\\r')";
            carriage_return_noted = true;
        } else if (byte >= 0x80) {
            if (!previous_high_byte)
                note = "bytes from 0x80 up are not letters: each is an OTHER token (UTF-8 text among them)";
        } else if (byte == '\'' || byte == '"') {
            if (quote_opens_literal((char)byte))
                note = "there are no string literals: a quote is an OTHER token of its own";
        } else if (query_notes && byte == '.' && previous_number
                   && blanks_after_previous == NO_BLANKS) {
            if (!decimal_noted)
                note = "there are no decimal numbers: a number is digits only, and \".\" is an "
                       "OTHER token of its own";
            decimal_noted = true;
        } else if (query_notes && is_comparison_pair(text, length)) {
            if (!comparison_noted) {
                print_place(at_line, at_column);
                fprintf(stderr, "note: there are no two-byte comparison operators (<=, >=, <>, !=): "
                                "\"%c%c\" is two tokens, one for each byte\n",
                        previous_text[0], byte);
            }
            comparison_noted = true;
        }
        if (note != nullptr) {
            print_place(at_line, at_column);
            fprintf(stderr, "note: %s\n", note);
        }
    }
}

// Moves the place past `text`.
void advance(const char *text, size_t length)
{
    for (size_t i = 0; i < length; i++) {
        if (text[i] == '\n') {
            line++;
            column = 1;
        } else {
            column++;
        }
    }
}

}  // namespace

bool explain_tokens_if_asked(const char *variable, const char *name,
                             const lister_keyword extra_keywords[], bool query_lister)
{
    if (!environment_asks(variable))
        return false;
    input_name = name;
    more_keywords = extra_keywords;
    query_notes = query_lister;
    platform_line_buffered(stdout, stdout_line, sizeof stdout_line);
    platform_line_buffered(stderr, stderr_line, sizeof stderr_line);
    return true;
}

void explain_token(const char *name, int rule, const char *text, size_t length)
{
    long at_line = line, at_column = column;
    // The place of the token's last byte: a token is never empty.
    advance(text, length - 1);
    long end_line = line, end_column = column;
    advance(text + length - 1, 1);

    print_place(at_line, at_column);
    fprintf(stderr, "%s \"", name);
    print_escaped(stderr, text, length, '"');
    fprintf(stderr, "\" (rule %d) %ld:%ld-%ld:%ld\n", rule, at_line, at_column, end_line,
            end_column);
    print_note(name, text, length, at_line, at_column);

    closed_quote = 0;
    if (text[0] == '\n') {
        // The token before stays, for a keyword split by the line break;
        // a literal ends with its line.
        blanks_after_previous = LINE_BREAK;
        previous_high_byte = false;
        open_quote = 0;
        return;
    }
    bool other = strcmp(name, "OTHER") == 0;
    if (other && length == 1 && (text[0] == '\'' || text[0] == '"') && open_quote == 0)
        closed_quote = text[0];
    size_t kept = length < sizeof previous_text ? length : sizeof previous_text;
    memcpy(previous_text, text, kept);
    previous_length = length;
    previous_number = strcmp(name, "NUMBER") == 0;
    previous_high_byte = other && (unsigned char)text[0] >= 0x80;
    blanks_after_previous = NO_BLANKS;
}

void explain_blanks(const char *text, size_t length)
{
    advance(text, length);
    // A long run comes in pieces: a single space after another piece is
    // not one space.
    if (blanks_after_previous != LINE_BREAK)
        blanks_after_previous = blanks_after_previous == NO_BLANKS && length == 1 && text[0] == ' '
                                    ? ONE_SPACE : OTHER_BLANKS;
    previous_high_byte = false;
}

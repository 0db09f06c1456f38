// The token listers' explaining mode (token_explain.h): where each token
// stands, how it shows, and the notes for what a learner most likely meant.
#include "token_explain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "environment.h"
#include "escape.h"
#include "platform.h"

namespace {

const char *input_name = "";
const char *const *more_keywords = nullptr;

// Where the next match begins: line and column, both from 1.
long line = 1;
long column = 1;

// The token before, for the notes: its first bytes, its whole length,
// whether it was a byte from 0x80 up with no blank since (a run of such
// bytes gets one note), and the blanks that followed it.
char previous_text[16];
size_t previous_length = 0;
bool previous_high_byte = false;
enum Blanks { NO_BLANKS, ONE_SPACE, OTHER_BLANKS } blanks_after_previous = NO_BLANKS;

// Line-buffered streams while explaining, in buffers of our own.
char stdout_line[4096];
char stderr_line[4096];

// The one-word keywords of table definitions, and the two-word ones.
const char *const keywords[] = {
    "CREATE", "GLOBAL", "LOCAL",  "TEMPORARY", "TABLE", "DELETE", "PRESERVE",
    "ROWS",   "REFERENCES", "UNIQUE", "CASCADE", "DATE", "TIME", "NUMERIC",
    "INTEGER", "FLOAT", "REAL", "CHAR", "VARCHAR", nullptr};
const char *const two_word_keywords[][2] = {
    {"ON", "COMMIT"},   {"FOREIGN", "KEY"}, {"ON", "UPDATE"},
    {"ON", "DELETE"},   {"NOT", "NULL"},    {"PRIMARY", "KEY"},
    {"SET", "NULL"},    {"SET", "DEFAULT"}, {"NO", "ACTION"}};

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

// The one-word keyword that `text` spells in another case, or nullptr.
const char *keyword_in_other_case(const char *text, size_t length)
{
    for (const char *const *word = keywords; *word != nullptr; word++)
        if (spells(text, length, *word, false))
            return *word;
    for (const char *const *word = more_keywords; word != nullptr && *word != nullptr; word++)
        if (spells(text, length, *word, false))
            return *word;
    return nullptr;
}

// The two-word keyword whose words are the token before and `text`, in
// upper case when `exact`, or -1.
int two_word_keyword(const char *text, size_t length, bool exact)
{
    if (previous_length >= sizeof previous_text)
        return -1;
    for (int i = 0; i < (int)(sizeof two_word_keywords / sizeof two_word_keywords[0]); i++)
        if (spells(previous_text, previous_length, two_word_keywords[i][0], exact)
            && spells(text, length, two_word_keywords[i][1], exact))
            return i;
    return -1;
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
    if (blanks_after_previous == OTHER_BLANKS && (pair = two_word_keyword(text, length, true)) >= 0) {
        print_place(at_line, at_column);
        fprintf(stderr, "note: \"%s\" and \"%s\" are two tokens: a two-word keyword takes "
                        "exactly one space between its words (%s %s)\n",
                two_word_keywords[pair][0], two_word_keywords[pair][1],
                two_word_keywords[pair][0], two_word_keywords[pair][1]);
    } else if (blanks_after_previous != NO_BLANKS
               && (pair = two_word_keyword(text, length, false)) >= 0) {
        // Blanks that are not one space are noted above; one space between
        // the words in upper case is the keyword: some letter is lower case.
        print_place(at_line, at_column);
        fputs("note: keywords are upper case: \"", stderr);
        fwrite(previous_text, 1, previous_length, stderr);
        fputc(' ', stderr);
        fwrite(text, 1, length, stderr);
        fprintf(stderr, "\" is two tokens; the keyword is %s %s\n", two_word_keywords[pair][0],
                two_word_keywords[pair][1]);
    } else if (const char *keyword = identifier ? keyword_in_other_case(text, length) : nullptr) {
        print_place(at_line, at_column);
        fputs("note: keywords are upper case: \"", stderr);
        fwrite(text, 1, length, stderr);
        fprintf(stderr, "\" is an identifier; the keyword is %s\n", keyword);
    } else if (strcmp(name, "OTHER") == 0) {
        const char *note = nullptr;
        if (byte == '\r')
            note = "a carriage return: the line ends in CRLF; convert the file first (tr -d '\\r')";
        else if (byte >= 0x80 && !previous_high_byte)
            note = "bytes from 0x80 up are not letters: each is an OTHER token (UTF-8 text among them)";
        else if (byte == '\'' || byte == '"')
            note = "there are no string literals: a quote is an OTHER token of its own";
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
                             const char *const extra_keywords[])
{
    if (!environment_asks(variable))
        return false;
    input_name = name;
    more_keywords = extra_keywords;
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

    size_t kept = length < sizeof previous_text ? length : sizeof previous_text;
    memcpy(previous_text, text, kept);
    previous_length = length;
    previous_high_byte = strcmp(name, "OTHER") == 0 && (unsigned char)text[0] >= 0x80;
    blanks_after_previous = NO_BLANKS;
}

void explain_blanks(const char *text, size_t length)
{
    advance(text, length);
    // A long run comes in pieces: a single space after another piece is
    // not one space.
    blanks_after_previous = blanks_after_previous == NO_BLANKS && length == 1 && text[0] == ' '
                                ? ONE_SPACE : OTHER_BLANKS;
    previous_high_byte = false;
}

#ifndef COMMON_LISTER_KEYWORDS_H
#define COMMON_LISTER_KEYWORDS_H

// The keywords of the two token listers, in one table: what each matches
// (its word, or its two words, which the rule joins by exactly one space)
// and the name of its token line. The rule files write the same keywords
// as flex patterns, and tests/test_keywords.py checks them against this
// table: the same words and names, in this order, in both rule files
// (query_lexer writes the alternatives of one token line as one rule), and
// what each program lists for each word. The listers' explaining mode
// reads it for its notes (token_explain.cpp). A new keyword is one row
// here and one rule in each rule file that knows it.

struct lister_keyword {
    const char *word;         // the keyword, or the first of its two words
    const char *second_word;  // the second word of a two-word keyword, or nullptr
    const char *token;        // the name its token line prints
};

// The keywords of table definitions, which both listers know, in the order
// of ddl_lexer's rules; ended by a row of nullptr.
inline constexpr lister_keyword table_keywords[] = {
    {"CREATE",     nullptr,   "CREATE"},
    {"GLOBAL",     nullptr,   "GLOB_LOC"},
    {"LOCAL",      nullptr,   "GLOB_LOC"},
    {"TEMPORARY",  nullptr,   "TEMPORARY"},
    {"TABLE",      nullptr,   "TABLE"},
    {"ON",         "COMMIT",  "ON_COMMIT"},
    {"DELETE",     nullptr,   "DELETE_PRESERVE"},
    {"PRESERVE",   nullptr,   "DELETE_PRESERVE"},
    {"ROWS",       nullptr,   "ROWS"},
    {"REFERENCES", nullptr,   "REFERENCES"},
    {"FOREIGN",    "KEY",     "FOREIGN_KEY"},
    {"ON",         "UPDATE",  "ON_UPDATE"},
    {"ON",         "DELETE",  "ON_DELETE"},
    {"NOT",        "NULL",    "NOT_NULL"},
    {"UNIQUE",     nullptr,   "UNIQUE"},
    {"PRIMARY",    "KEY",     "PRIMARY_KEY"},
    {"CASCADE",    nullptr,   "TRIGGER_ACTION"},
    {"SET",        "NULL",    "TRIGGER_ACTION"},
    {"SET",        "DEFAULT", "TRIGGER_ACTION"},
    {"NO",         "ACTION",  "TRIGGER_ACTION"},
    {"DATE",       nullptr,   "DATE"},
    {"TIME",       nullptr,   "TIME"},
    {"NUMERIC",    nullptr,   "NUMERIC"},
    {"INTEGER",    nullptr,   "INTEGER"},
    {"FLOAT",      nullptr,   "FLOAT"},
    {"REAL",       nullptr,   "REAL"},
    {"CHAR",       nullptr,   "CHAR"},
    {"VARCHAR",    nullptr,   "VARCHAR"},
    {nullptr,      nullptr,   nullptr},
};

// The words that query_lexer adds, in the order of its rules, after those
// of table definitions; ended by a row of nullptr.
inline constexpr lister_keyword query_keywords[] = {
    {"SELECT",     nullptr,   "SELECT"},
    {"FROM",       nullptr,   "FROM"},
    {"WHERE",      nullptr,   "WHERE"},
    {nullptr,      nullptr,   nullptr},
};

#endif

"""What the tables of the two listers share: query_lexer's prompt line,
and the notes that both print in their explaining mode, each a template
whose first field is the place (LINE:COLUMN, or FILE:LINE:COLUMN)."""

PROMPT = "Enter your SQL query:"

# A keyword written in lower or mixed case: the word, the keyword.
CASE_NOTE = '%s: note: keywords are upper case: "%s" is an identifier; the keyword is %s'
# A two-word keyword so written: its text, the keyword.
PAIR_CASE_NOTE = '%s: note: keywords are upper case: "%s" is two tokens; the keyword is %s'
# A two-word keyword split by more than one space or by a tab: the two
# words as written, then as the keyword writes them.
BLANKS_NOTE = ('%s: note: "%s" and "%s" are two tokens: a two-word keyword takes exactly'
               ' one space between its words (%s %s)')
CR_NOTE = "%s: note: a carriage return: the line ends in CRLF; convert the file first (tr -d '\\r')"
HIGH_NOTE = ("%s: note: bytes from 0x80 up are not letters: each is an OTHER token"
             " (UTF-8 text among them)")
QUOTE_NOTE = "%s: note: there are no string literals: a quote is an OTHER token of its own"

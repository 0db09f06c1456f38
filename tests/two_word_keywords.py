"""The two-word keywords that ddl_lexer and query_lexer share, split: two
spaces or a tab between the words make the first word an identifier and
the second whatever it is alone. Rows: (text, token lines)."""

# (first word, second word, the second word's token line alone)
KEYWORDS = [
    ("ON", "COMMIT", "IDENTIFIER: COMMIT"),
    ("FOREIGN", "KEY", "IDENTIFIER: KEY"),
    ("ON", "UPDATE", "IDENTIFIER: UPDATE"),
    ("ON", "DELETE", "DELETE_PRESERVE"),
    ("NOT", "NULL", "IDENTIFIER: NULL"),
    ("PRIMARY", "KEY", "IDENTIFIER: KEY"),
    ("SET", "NULL", "IDENTIFIER: NULL"),
    ("SET", "DEFAULT", "IDENTIFIER: DEFAULT"),
    ("NO", "ACTION", "IDENTIFIER: ACTION"),
]

SPLIT = [(first + blank + second, ["IDENTIFIER: " + first, alone])
         for first, second, alone in KEYWORDS
         for blank in ("  ", "\t")]

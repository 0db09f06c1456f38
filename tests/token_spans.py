"""The span that ends each token line of the listers' explaining mode
(ddl_lexer, query_lexer): "NAME:1:14: IDENTIFIER "t1" (rule 29) 1:14-1:15",
the places of the token's first and last byte.

The tables of notes and escapes state their token lines without the span;
`without_spans` checks that every token line has one, beginning where the
line's own place says, and takes it off. SPANS states whole lines where the
end is what matters: tokens of one byte and of many, a tab and blanks
before them, a two-word keyword, bytes from 0x80 up, the newline token and
a second line (`spans`). Rows: (text, lines without the input's name)."""
import re

TOKEN_LINE = re.compile(rb'^([^\n]*?:(\d+):(\d+): [A-Z_]+ "(?:[^"\\\n]|\\.)*" \(rule \d+\))'
                        rb'(?: (\d+):(\d+)-(\d+):(\d+))?$', re.M)


def without_spans(data):
    """`data` (explaining lines) with the span of each token line taken off;
    AssertionError if a token line has none, or one that does not begin at
    the line's place."""
    def take_off(found):
        if found.group(4) is None:
            raise AssertionError("a token line without its span: %r" % found.group(0))
        if found.group(2, 3) != found.group(4, 5):
            raise AssertionError("a span that begins elsewhere than its line: %r" % found.group(0))
        return found.group(1)
    return TOKEN_LINE.sub(take_off, data)




def spans(not_null_rule):
    """The rows of one line, for a lister whose rule for NOT NULL has that
    number (the other rules met here have the same numbers in both)."""
    return [
        ("\tid  NOT NULL, 12345 \x01\xc3\xa9\n", [
            '1:2: IDENTIFIER "id" (rule 29) 1:2-1:3',
            '1:6: NOT_NULL "NOT NULL" (rule %d) 1:6-1:13' % not_null_rule,
            '1:14: COMMA "," (rule 31) 1:14-1:14',
            '1:16: NUMBER "12345" (rule 30) 1:16-1:20',
            '1:22: OTHER "\\x01" (rule 37) 1:22-1:22',
            '1:23: OTHER "\\xC3" (rule 37) 1:23-1:23',
            '1:23: note: bytes from 0x80 up are not letters: each is an OTHER token'
            ' (UTF-8 text among them)',
            '1:24: OTHER "\\xA9" (rule 37) 1:24-1:24',
            '1:25: NEWLINE "\\n" (rule 32) 1:25-1:25']),
    ]

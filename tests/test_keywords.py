"""The listers' keyword table (common/lister_keywords.h) against their rule
files and their programs. The rule files write the keywords as flex
patterns, the explaining mode's notes read them from the table: both must
say the same. Each rule file's keyword rules hold exactly the table's words
with its token names, in its order, before the identifier rule
(query_lexer writes the alternatives of one token line as one rule, and
adds its query words); and each program lists every word of the table as
the table names it."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import ProgramTest, lines, main, run  # noqa: E402
from listers import PROMPT  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return f.read()


def table(name):
    """The rows of the table `name` in lister_keywords.h, as (keyword text,
    token name), a two-word keyword's words joined by one space."""
    body = re.search(r"\b%s\[\] = \{(.*?)\n\};" % name, read("common/lister_keywords.h"), re.S)
    rows = []
    for word, second, token in re.findall(
            r'\{"([A-Z]+)",\s*(?:"([A-Z]+)"|nullptr),\s*"([A-Z_]+)"\}', body.group(1)):
        rows.append((word + " " + second if second else word, token))
    return rows


TABLE = table("table_keywords")
QUERY = table("query_keywords")

# A rule: its pattern (quoted parts may hold blanks) and its action.
RULE = re.compile(r'^((?:"[^"]*"|[^\s"])+)\s+(\S.*)$')


def keyword_rules(path):
    """The keyword rules of the rule file at `path`, in order, as (keyword
    text, token name, rule number), one row per alternative of a pattern;
    and the number of its identifier rule. A keyword rule is one whose
    alternatives are upper-case words (quoted where two)."""
    rules = read(path).split("\n%%\n")[1]
    keywords, number, identifier = [], 0, None
    for line in rules.splitlines():
        match = RULE.match(line)
        if match is None:  # a comment or an empty line
            continue
        number += 1
        pattern, action = match.groups()
        if 'LEXEME_LINE("IDENTIFIER")' in action:
            identifier = number
        texts = [alternative.strip('"') for alternative in pattern.split("|")]
        if all(re.fullmatch(r"[A-Z]+( [A-Z]+)?", text) for text in texts):
            token = re.fullmatch(r'TOKEN_LINE\("([A-Z_]+)"\);.*', action)
            keywords += [(text, token and token.group(1), number) for text in texts]
    return keywords, identifier


class RuleFiles(ProgramTest):
    def test_table_is_read(self):
        # Guards the parsing below: a table read as empty would agree with anything.
        self.assertEqual((len(TABLE), len(QUERY)), (28, 3))
        self.assertIn(("ON COMMIT", "ON_COMMIT"), TABLE)

    def test_rules_are_the_table(self):
        for path, expected in (("ddl_lexer/ddl_lexer.l", TABLE),
                               ("query_lexer/query_lexer.l", TABLE + QUERY)):
            with self.subTest(path=path):
                keywords, identifier = keyword_rules(path)
                self.assertEqual([(text, token) for text, token, _ in keywords], expected)
                self.assertTrue(all(number < identifier for _, _, number in keywords),
                                "a keyword rule after the identifier rule would never win")

    def test_programs_list_the_table(self):
        text = " ".join(word for word, _ in TABLE + QUERY)
        tokens = [token for _, token in TABLE]
        query_words = ["IDENTIFIER: " + word for word, _ in QUERY]
        self.assertRun(run("ddl_lexer", files={"test.txt": text}),
                       stdout=lines(*tokens, *query_words))
        self.assertRun(run("query_lexer", stdin=text),
                       stdout=lines(PROMPT) + lines(*tokens, *(token for _, token in QUERY)))


if __name__ == "__main__":
    main()

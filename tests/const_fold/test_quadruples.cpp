// The constant folder's functions, called directly: isNumber, foldVerdict,
// foldConstant and applyConstantFolding on single records and small tables,
// the exact bytes printQuadruples writes, and readTable's records.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "quadruple.h"
#include "table_file.h"

namespace {

struct NumberCase {
    const char *text;
    int numeric;
};

const NumberCase NUMBER_CASES[] = {
    {"", 1},          // no character fails
    {"-", 1},
    {"0", 1},
    {"0123456789", 1},
    {"-5", 1},
    {"5-", 1},
    {"1-2", 1},
    {"--", 1},
    {"+2", 0},
    {" 1", 0},
    {"1 ", 0},
    {"1.5", 0},
    {"t1", 0},
    {"1e3", 0},
    {"/", 0},         // the byte before '0'
    {":", 0},         // the byte after '9'
    {"1\x80", 0},
    {"\xb9", 0},      // superscript one in Latin-1
    {"\xff", 0},      // a signed char of -1, the value of EOF
};

TEST(IsNumber, DigitsAndMinusSignsOnly)
{
    for (const NumberCase &c : NUMBER_CASES) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        EXPECT_EQ(isNumber(c.text), c.numeric);
    }
}

struct FoldCase {
    Quadruple before;
    Quadruple after;  // all four fields; equal to before when not folded
};

const FoldCase FOLD_CASES[] = {
    {{"+", "2", "3", "t1"},            {"=", "", "", "5"}},
    {{"-", "3", "10", "t1"},           {"=", "", "", "-7"}},
    {{"*", "-4", "25", "t1"},          {"=", "", "", "-100"}},
    {{"/", "7", "2", "t1"},            {"=", "", "", "3"}},
    {{"/", "-7", "2", "t1"},           {"=", "", "", "-3"}},
    {{"/", "7", "-2", "t1"},           {"=", "", "", "-3"}},
    {{"+", "1", "1", "abcdefghi"},     {"=", "", "", "2"}},
    // Conversion as atoi: empty and "-" are 0, a second minus ends the number.
    {{"+", "", "5", "t1"},             {"=", "", "", "5"}},
    {{"+", "-", "5", "t1"},            {"=", "", "", "5"}},
    {{"+", "1-2", "3", "t1"},          {"=", "", "", "4"}},
    {{"+", "--5", "3", "t1"},          {"=", "", "", "3"}},
    {{"*", "007", "2", "t1"},          {"=", "", "", "14"}},
    // A divisor that converts to 0 leaves the record.
    {{"/", "5", "0", "t1"},            {"/", "5", "0", "t1"}},
    {{"/", "5", "000", "t1"},          {"/", "5", "000", "t1"}},
    {{"/", "5", "", "t1"},             {"/", "5", "", "t1"}},
    {{"/", "5", "-", "t1"},            {"/", "5", "-", "t1"}},
    {{"/", "0", "5", "t1"},            {"=", "", "", "0"}},
    // Not numeric, or no operator of the four.
    {{"*", "t1", "4", "t2"},           {"*", "t1", "4", "t2"}},
    {{"*", "4", "t1", "t2"},           {"*", "4", "t1", "t2"}},
    {{"+", "+2", "3", "t1"},           {"+", "+2", "3", "t1"}},
    {{"+", "2", "\xb3", "t1"},         {"+", "2", "\xb3", "t1"}},
    {{"=", "", "", "5"},               {"=", "", "", "5"}},
    {{"++", "1", "2", "t1"},           {"++", "1", "2", "t1"}},
    {{"%", "7", "2", "t1"},            {"%", "7", "2", "t1"}},
    {{"", "7", "2", "t1"},             {"", "7", "2", "t1"}},
    // Values at the edges of what result holds, and just beyond them.
    {{"+", "999999998", "1", "t1"},    {"=", "", "", "999999999"}},
    {{"+", "999999999", "1", "t1"},    {"+", "999999999", "1", "t1"}},
    {{"-", "-99999998", "1", "t1"},    {"=", "", "", "-99999999"}},
    {{"-", "-99999999", "1", "t1"},    {"-", "-99999999", "1", "t1"}},
    {{"*", "99999", "99999", "t1"},    {"*", "99999", "99999", "t1"}},
    {{"*", "999999999", "999999999", "t1"}, {"*", "999999999", "999999999", "t1"}},
    {{"*", "-99999999", "-99999999", "t1"}, {"*", "-99999999", "-99999999", "t1"}},
    {{"/", "-99999999", "-1", "t1"},   {"=", "", "", "99999999"}},
    // Even a quotient can need ten characters.
    {{"/", "999999999", "-1", "t1"},   {"/", "999999999", "-1", "t1"}},
    {{"/", "99999999", "-1", "t1"},    {"=", "", "", "-99999999"}},
};

std::string describe(const Quadruple &q)
{
    return std::string("\"") + q.op + "\" \"" + q.operand1 + "\" \"" + q.operand2 +
           "\" \"" + q.result + "\"";
}

void expectFields(const Quadruple &got, const Quadruple &expected)
{
    EXPECT_STREQ(got.op, expected.op);
    EXPECT_STREQ(got.operand1, expected.operand1);
    EXPECT_STREQ(got.operand2, expected.operand2);
    EXPECT_STREQ(got.result, expected.result);
}

TEST(FoldConstant, FoldsOrLeavesEachRecord)
{
    for (const FoldCase &c : FOLD_CASES) {
        SCOPED_TRACE(describe(c.before));
        Quadruple q = c.before;
        foldConstant(&q);
        expectFields(q, c.after);
    }
}

TEST(FoldConstant, NeverWritesOutsideTheRecord)
{
    // Records on both sides of the folded one must keep every byte.
    Quadruple table[3];
    memset(table, 0x5a, sizeof table);
    table[1] = Quadruple{"-", "-9999999", "90000000", "abcdefghi"};
    Quadruple guard;
    memset(&guard, 0x5a, sizeof guard);
    foldConstant(&table[1]);
    expectFields(table[1], Quadruple{"=", "", "", "-99999999"});
    EXPECT_EQ(memcmp(&table[0], &guard, sizeof guard), 0);
    EXPECT_EQ(memcmp(&table[2], &guard, sizeof guard), 0);
}

struct VerdictCase {
    Quadruple q;
    FoldVerdict verdict;
    long long value;  // for FOLDED and RESULT_TOO_LONG
};

// The first test that fails decides, in foldConstant's order: operand1,
// operand2, the operator, the divisor, the value's length.
const VerdictCase VERDICT_CASES[] = {
    {{"+", "2", "3", "t1"},                    FOLDED, 5},
    {{"/", "-7", "2", "t1"},                   FOLDED, -3},
    {{"*", "t1", "4", "t2"},                   OPERAND1_NOT_NUMBER, 0},
    {{"*", "t1", "t2", "t3"},                  OPERAND1_NOT_NUMBER, 0},
    {{"%", "t1", "2", "t3"},                   OPERAND1_NOT_NUMBER, 0},
    {{"*", "4", "t1", "t2"},                   OPERAND2_NOT_NUMBER, 0},
    {{"%", "7", "2", "t1"},                    NOT_AN_OPERATOR, 0},
    {{"%", "7", "0", "t1"},                    NOT_AN_OPERATOR, 0},
    {{"=", "", "", "5"},                       NOT_AN_OPERATOR, 0},
    {{"/", "5", "0", "t1"},                    DIVISION_BY_ZERO, 0},
    {{"/", "5", "-", "t1"},                    DIVISION_BY_ZERO, 0},
    {{"+", "999999999", "1", "t1"},            RESULT_TOO_LONG, 1000000000},
    {{"-", "-99999999", "1", "t1"},            RESULT_TOO_LONG, -100000000},
    {{"*", "999999999", "999999999", "t1"},    RESULT_TOO_LONG, 999999998000000001LL},
};

TEST(FoldVerdict, FirstFailingTestDecides)
{
    for (const VerdictCase &c : VERDICT_CASES) {
        SCOPED_TRACE(describe(c.q));
        long long value = 0;
        EXPECT_EQ(foldVerdict(&c.q, &value), c.verdict);
        if (c.verdict == FOLDED || c.verdict == RESULT_TOO_LONG) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(FoldVerdict, AgreesWithFoldConstant)
{
    // FOLDED exactly where foldConstant changes the record, with the value
    // it writes.
    for (const FoldCase &c : FOLD_CASES) {
        SCOPED_TRACE(describe(c.before));
        long long value = 0;
        bool folded = foldVerdict(&c.before, &value) == FOLDED;
        EXPECT_EQ(folded, memcmp(&c.before, &c.after, sizeof c.after) != 0);
        if (folded) {
            EXPECT_EQ(std::to_string(value), c.after.result);
        }
    }
}

// readTable on a file held in memory; messages go to a file of their own.
int readFrom(const std::string &text, Quadruple *table, int room, std::string *messages)
{
    FILE *in = fmemopen((void *)text.data(), text.size(), "rb");
    FILE *out = tmpfile();
    int count = readTable(in, "t", table, room, out);
    fclose(in);
    messages->clear();
    rewind(out);
    for (int c; (c = getc(out)) != EOF;)
        *messages += (char)c;
    fclose(out);
    return count;
}

TEST(ReadTable, FieldsArePaddedWithNul)
{
    // Every byte behind a terminator is NUL, as in the built-in table, and
    // the records beyond the count are not touched.
    Quadruple table[3];
    memset(table, 0x5a, sizeof table);
    std::string messages;
    ASSERT_EQ(readFrom("+ 2 3 t1\n\t* 123456789 x abcdefghi\n", table, 3, &messages), 2);
    EXPECT_EQ(messages, "");
    const Quadruple expected[2] = {{"+", "2", "3", "t1"}, {"*", "123456789", "x", "abcdefghi"}};
    EXPECT_EQ(memcmp(table, expected, sizeof expected), 0);
    Quadruple guard;
    memset(&guard, 0x5a, sizeof guard);
    EXPECT_EQ(memcmp(&table[2], &guard, sizeof guard), 0);
}

TEST(ReadTable, NeverWritesBeyondTheRoom)
{
    // Records beyond the room, and fields beyond their width, are read
    // into nothing.
    for (const char *text : {"+ 1 1 a\n+ 1 1 b\n+ 1 1 c\n+ 1 1 d\n",
                             "+ 1 1 a\n+ 1 1 b\n+ 1 1 cccccccccccccccccccc\n",
                             "+ 1 1 a\n+ 1 1 b\n++++++ 1 1 c\n"}) {
        SCOPED_TRACE(text);
        Quadruple table[3];
        memset(table, 0x5a, sizeof table);
        std::string messages;
        EXPECT_EQ(readFrom(text, table, 2, &messages), -1);
        EXPECT_NE(messages, "");
        Quadruple guard;
        memset(&guard, 0x5a, sizeof guard);
        EXPECT_EQ(memcmp(&table[2], &guard, sizeof guard), 0);
    }
}

const Quadruple INITIAL_TABLE[5] = {
    {"+", "2", "3", "t1"},
    {"*", "t1", "4", "t2"},
    {"+", "t2", "5", "t3"},
    {"-", "10", "3", "t4"},
    {"*", "t3", "t4", "result"},
};

TEST(ApplyConstantFolding, FoldsEachRecordOnItsOwnText)
{
    Quadruple table[5];
    memcpy(table, INITIAL_TABLE, sizeof table);
    applyConstantFolding(table, 5);
    const Quadruple folded[5] = {
        {"=", "", "", "5"},
        {"*", "t1", "4", "t2"},
        {"+", "t2", "5", "t3"},
        {"=", "", "", "7"},
        {"*", "t3", "t4", "result"},
    };
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE("position " + std::to_string(i));
        expectFields(table[i], folded[i]);
    }

    // A second pass finds nothing more to fold.
    Quadruple again[5];
    memcpy(again, table, sizeof again);
    applyConstantFolding(again, 5);
    EXPECT_EQ(memcmp(again, table, sizeof table), 0);
}

// Six records that all fold, each to its own value, and what they fold to.
const Quadruple FOLDABLE[6] = {
    {"+", "0", "1", "t1"},
    {"+", "1", "1", "t2"},
    {"-", "5", "2", "t3"},
    {"*", "2", "2", "t4"},
    {"/", "10", "2", "t5"},
    {"+", "3", "3", "t6"},
};
const Quadruple FOLDED[6] = {
    {"=", "", "", "1"},
    {"=", "", "", "2"},
    {"=", "", "", "3"},
    {"=", "", "", "4"},
    {"=", "", "", "5"},
    {"=", "", "", "6"},
};

TEST(ApplyConstantFolding, FoldsExactlyTheCountedRecords)
{
    // Every count leaves a foldable record just beyond it, and from 1 up its
    // last counted record is foldable too.
    for (int count : {-1, 0, 1, 3, 5}) {
        SCOPED_TRACE("count " + std::to_string(count));
        Quadruple table[6];
        memcpy(table, FOLDABLE, sizeof table);
        applyConstantFolding(table, count);
        for (int i = 0; i < 6; i++) {
            SCOPED_TRACE("position " + std::to_string(i));
            expectFields(table[i], i < count ? FOLDED[i] : FOLDABLE[i]);
        }
    }
}

// What printQuadruples writes to standard output: the output descriptor is
// pointed at a temporary file for the call.
std::string printed(const Quadruple *table, int count)
{
    fflush(stdout);
    FILE *capture = tmpfile();
    int saved = dup(fileno(stdout));
    dup2(fileno(capture), fileno(stdout));
    printQuadruples(table, count);
    fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);

    std::string text;
    rewind(capture);
    for (int c; (c = getc(capture)) != EOF;)
        text += (char)c;
    fclose(capture);
    return text;
}

struct PrintCase {
    const char *name;
    Quadruple table[2];
    int count;
    const char *output;
};

const PrintCase PRINT_CASES[] = {
    {"folded record", {{"=", "", "", "5"}}, 1, "=   5\n"},
    {"all fields empty", {{"", "", "", ""}}, 1, "   \n"},
    {"full-width fields", {{"abc", "123456789", "-12345678", "resultxyz"}}, 1,
     "abc 123456789 -12345678 resultxyz\n"},
    {"two records", {{"+", "2", "3", "t1"}, {"=", "", "", "7"}}, 2, "+ 2 3 t1\n=   7\n"},
    {"count 1 of 2", {{"+", "2", "3", "t1"}, {"=", "", "", "7"}}, 1, "+ 2 3 t1\n"},
    {"count 0", {{"+", "2", "3", "t1"}}, 0, ""},
    {"negative count", {{"+", "2", "3", "t1"}}, -2, ""},
};

TEST(PrintQuadruples, OneLinePerCountedRecord)
{
    for (const PrintCase &c : PRINT_CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(printed(c.table, c.count), c.output);
    }
}

TEST(PrintQuadruples, InitialTable)
{
    EXPECT_EQ(printed(INITIAL_TABLE, 5),
              "+ 2 3 t1\n* t1 4 t2\n+ t2 5 t3\n- 10 3 t4\n* t3 t4 result\n");
}

}  // namespace

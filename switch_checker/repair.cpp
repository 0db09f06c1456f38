// switch_checker's explaining run past the first syntax error. At each
// error it tries every repair of up to three tokens (delete the next d
// tokens, then insert a sequence) on copies of the parser's stack, keeps
// those of the least cost after which the parser shifts the next three
// tokens or accepts, ranks them by how far each lets the parse go on, and
// reports them. Then it goes on from the best one to the next error, up to
// the end of the statement or 20 errors. The copies of the stack run the
// parser's own tables (lr_tables.h), as its look-ahead correction does.
//
// Memory: the tokens read but not yet passed (a window that holds a few
// tokens, and at most the line of an error, 4 KiB of it), the stack of the
// error and one stack copy for each distinct outcome of the repairs being
// ranked (each lr_max_depth() states). With SWITCH_CHECKER_TREE, every token
// and every node of the tree is kept.
#include "repair.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "explain.h"
#include "explain/sc_file.tab.hpp"
#include "lr_tables.h"

int explain_lex(void);

namespace {

const int max_errors = 20;
const int max_cost = 3;
const int checked_tokens = 3;  // a repair must let the parser shift this many
const int shown_repairs = 5;
// Room for the valid repairs of one error; for this grammar a few dozen
// at most (a repair past the room would be left out).
const int max_candidates = 4096;

// ---- The tokens read ----

// Token number N of the input is tokens[N - first] while first <= N < end.
scanned_token *tokens;
long long first, end, room;
bool input_ended;  // the scanner has returned the end of the input (or a NUL)

void *must_allocate(void *block)
{
    if (block == nullptr) {
        fputs("switch_checker: out of memory for the explanation\n", stderr);
        exit(2);
    }
    return block;
}

// Reads one more token from the scanner into the window; returns the code
// the scanner gave.
int read_one()
{
    if (end - first == room) {
        room = room == 0 ? 64 : room * 2;
        tokens = (scanned_token *)must_allocate(realloc(tokens, (size_t)room * sizeof *tokens));
    }
    int code = input_ended ? 0 : explain_lex();
    if (input_ended) {
        tokens[end - first] = tokens[end - first - 1];
    } else {
        describe_last_match(lr_translate(code), &tokens[end - first]);
        input_ended = code <= 0;
    }
    end++;
    return code;
}

// Token `n`, read when it has not been yet.
const scanned_token &token(long long n)
{
    while (end <= n)
        read_one();
    return tokens[n - first];
}

// The tree keeps every token of the statement, up to this many; past them
// it is left out.
const long long tree_tokens = 100000;  // as print_tree says

bool keeping_all()
{
    return tree_asked() && end <= tree_tokens;
}

// Forgets the tokens before `n`, unless the tree keeps them.
void forget_before(long long n)
{
    if (keeping_all() || n <= first + room / 2 || n > end)
        return;
    memmove(tokens, tokens + (n - first), (size_t)(end - n) * sizeof *tokens);
    first = n;
}

// ---- Stacks of states ----

// A stack: the lowest `base_depth` entries of a stack shared by others,
// read-only, with its own entries above them.
struct stack_view {
    const short *base;
    int base_depth;
    short *top;
    int top_depth;
    int top_room;
};

int depth(const stack_view &s)
{
    return s.base_depth + s.top_depth;
}

int state_at(const stack_view &s, int index)
{
    return index < s.base_depth ? s.base[index] : s.top[index - s.base_depth];
}

int top_state(const stack_view &s)
{
    return state_at(s, depth(s) - 1);
}

void pop(stack_view &s, int count)
{
    if (count <= s.top_depth) {
        s.top_depth -= count;
    } else {
        s.base_depth -= count - s.top_depth;
        s.top_depth = 0;
    }
}

// False when the parser would give up ("memory exhausted") or the room
// of the copy is used up.
bool push(stack_view &s, int state)
{
    if (depth(s) + 1 >= lr_max_depth() || s.top_depth == s.top_room)
        return false;
    s.top[s.top_depth++] = (short)state;
    return true;
}

// ---- The parse tree, when asked for ----

struct tree_node {
    int symbol;
    int rule;          // for a nonterminal
    long long token;   // for a token: its number; for a nonterminal: its first token's
    long long last;    // the number of its last token
    int first_child;
    int next_sibling;
};

tree_node *nodes;
int node_count, node_room;
int *stack_nodes;  // the node of each entry of the stack being replayed

int new_node(int symbol, int rule, long long token_number)
{
    if (node_count == node_room) {
        node_room = node_room == 0 ? 256 : node_room * 2;
        nodes = (tree_node *)must_allocate(realloc(nodes, (size_t)node_room * sizeof *nodes));
    }
    nodes[node_count] = {symbol, rule, token_number, token_number, -1, -1};
    return node_count++;
}

// ---- One step of the parser ----

enum step_result { SHIFTED, ACCEPTED, FAILED, EXHAUSTED };

// Whether the parser has the whole statement in `state`, where only the
// end of the input would lead on to the final state. The rule of the
// statement accepts on its reduction, with no look at the next token.
bool accepts(int state)
{
    return lr_action(state, 0) == lr_final_state();
}

// Whether `symbol` would be shifted after the reductions it calls for:
// only reductions happen before, and each pops at least as much as it
// pushes (the grammar has no empty rule), so a few entries hold them.
bool can_shift(const stack_view &s, int symbol)
{
    if (symbol <= 2)  // the end of the input, the error token, an unknown byte
        return false;
    int below = depth(s);
    short pushed[8];
    int count = 0;
    for (;;) {
        int state = count > 0 ? pushed[count - 1] : state_at(s, below - 1);
        int action = lr_action(state, symbol);
        if (action == 0)
            return false;
        if (action > 0)
            return true;
        int length = lr_rule_length(-action);
        if (length <= count) {
            count -= length;
        } else {
            below -= length - count;
            count = 0;
        }
        int under = count > 0 ? pushed[count - 1] : state_at(s, below - 1);
        int next = lr_goto(under, lr_rule_lhs(-action));
        if (accepts(next) || count == 8)
            return false;
        pushed[count++] = (short)next;
    }
}

step_result reduce(stack_view &s, int rule, bool building_tree)
{
    int length = lr_rule_length(rule);
    int node = -1;
    if (building_tree) {
        int first_entry = depth(s) - length;
        node = new_node(lr_rule_lhs(rule), rule, nodes[stack_nodes[first_entry]].token);
        nodes[node].last = nodes[stack_nodes[first_entry + length - 1]].last;
        for (int i = length - 1; i >= 0; i--) {
            int child = stack_nodes[first_entry + i];
            nodes[child].next_sibling = nodes[node].first_child;
            nodes[node].first_child = child;
        }
    }
    pop(s, length);
    int next = lr_goto(top_state(s), lr_rule_lhs(rule));
    if (building_tree)
        stack_nodes[depth(s)] = node;
    if (accepts(next))
        return ACCEPTED;
    return push(s, next) ? SHIFTED : EXHAUSTED;
}

// The parser takes `symbol` (token `number` of the input, or -1 for an
// inserted one): the reductions it calls for, its shift, and the
// reductions that follow without a look at the next token. Nothing
// changes when it cannot be shifted.
step_result step(stack_view &s, int symbol, long long number, bool building_tree)
{
    if (!can_shift(s, symbol))
        return FAILED;
    for (;;) {
        int action = lr_action(top_state(s), symbol);
        if (action > 0) {
            if (!push(s, action))
                return EXHAUSTED;
            if (building_tree)
                stack_nodes[depth(s) - 1] = new_node(symbol, 0, number);
            break;
        }
        step_result result = reduce(s, -action, building_tree);
        if (result != SHIFTED)
            return result;
    }
    while (int rule = lr_default_reduction(top_state(s))) {
        step_result result = reduce(s, rule, building_tree);
        if (result != SHIFTED)
            return result;
    }
    return SHIFTED;
}

// ---- What the grammar says ----

bool is_operator[256];
int operator_total;

// The binary operators: the tokens that, after an expression, lead to a
// state that shifts an identifier, the start of another expression.
void find_operators()
{
    static bool found;
    if (found)
        return;
    found = true;
    int expression = -1, identifier = lr_translate(IDENTIFIER);
    for (int symbol = lr_terminal_count(); symbol < lr_symbol_count(); symbol++)
        if (strcmp(lr_symbol_name(symbol), "expression") == 0)
            expression = symbol;
    for (int state = 0; state < lr_state_count(); state++) {
        if (lr_accessing_symbol(state) != expression)
            continue;
        for (int symbol = 3; symbol < lr_terminal_count() && symbol < 256; symbol++) {
            int action = lr_action(state, symbol);
            if (action > 0 && lr_action(action, identifier) > 0 && !is_operator[symbol]) {
                is_operator[symbol] = true;
                operator_total++;
            }
        }
    }
}

// The terminals in the order lists show them: the others in the grammar's
// order, then the operators.
int listed_order[256];
int listed_count;

void order_terminals()
{
    if (listed_count > 0)
        return;
    find_operators();
    for (int pass = 0; pass < 2; pass++)
        for (int symbol = 3; symbol < lr_terminal_count() && symbol < 256; symbol++)
            if (is_operator[symbol] == (pass == 1))
                listed_order[listed_count++] = symbol;
}

// The tokens the parser would shift on `s`, in the order of the list,
// the operators as ANY_OPERATOR when all of them are there.
int expected_list(const stack_view &s, int list[])
{
    int count = 0, operators = 0;
    for (int i = 0; i < listed_count; i++)
        if (can_shift(s, listed_order[i]) && is_operator[listed_order[i]])
            operators++;
    bool joined = operators == operator_total, placed = false;
    for (int i = 0; i < listed_count; i++) {
        int symbol = listed_order[i];
        if (!can_shift(s, symbol))
            continue;
        if (joined && is_operator[symbol]) {
            if (!placed)
                list[count++] = ANY_OPERATOR;
            placed = true;
        } else {
            list[count++] = symbol;
        }
    }
    return count;
}

// ---- The error being explained ----

short *error_stack;
int error_depth;
long long error_token = -1;

// ---- Repairs ----

// The parser after a repair and the tokens checked: the entries above
// the error stack's lowest `floor` that it left alone.
struct outcome {
    int floor;
    short top[16];
    int top_depth;
    long long next;   // the next input token
    int shifted;      // input tokens shifted since the repair
    bool accepted;    // by an input token (its closing brace) or an inserted one
    bool by_input;
    bool live;
    bool exhausted;
    short *stack;     // its own entries while the parse goes on
    int merged_into;  // another outcome that it met on the way, or -1
    int ahead;        // then: its input tokens shifted less the other's
};

struct repair {
    int deleted;
    int inserted[max_cost];
    int insert_count;
    int outcome;
};

repair candidates[max_candidates];
int candidate_count;
outcome outcomes[max_candidates];
int outcome_count;

// Entry `index` of an outcome's stack.
int entry(const outcome &o, int index)
{
    return index < o.floor ? error_stack[index]
                           : (o.stack != nullptr ? o.stack : o.top)[index - o.floor];
}

// Whether two outcomes stand at the same token with the same stack, so
// that the parse goes on alike from both.
bool same_outcome(const outcome &a, const outcome &b)
{
    if (a.next != b.next || a.accepted || b.accepted
        || a.floor + a.top_depth != b.floor + b.top_depth)
        return false;
    int low = a.floor < b.floor ? a.floor : b.floor;
    for (int i = a.floor + a.top_depth - 1; i >= low; i--)
        if (entry(a, i) != entry(b, i))
            return false;
    return true;
}

// After the repair's insertions: the next tokens of the input, from
// `next` on; records the repair when they pass.
void check_repair(stack_view s, long long next, const repair &tried, bool accepted)
{
    short entries[16];
    if (s.top_depth > 0)  // an empty stack may have no array at all
        memcpy(entries, s.top, (size_t)s.top_depth * sizeof *entries);
    s.top = entries;
    s.top_room = 16;
    outcome result = {};
    result.accepted = accepted;
    for (int i = 0; i < checked_tokens && !result.accepted; i++) {
        step_result taken = step(s, token(next).symbol, next, false);
        if (taken == FAILED || taken == EXHAUSTED)
            return;
        next++;
        result.shifted++;
        result.accepted = result.by_input = taken == ACCEPTED;
    }
    if (candidate_count == max_candidates)
        return;
    result.floor = s.base_depth;
    memcpy(result.top, s.top, (size_t)s.top_depth * sizeof *s.top);
    result.top_depth = s.top_depth;
    result.next = next;
    result.live = !result.accepted;
    result.merged_into = -1;
    int index = 0;
    while (index < outcome_count && !same_outcome(outcomes[index], result))
        index++;
    if (index == outcome_count)
        outcomes[outcome_count++] = result;
    candidates[candidate_count] = tried;
    candidates[candidate_count++].outcome = index;
}

// Tries every sequence of `left` more insertions after `tried`'s.
void try_insertions(const stack_view &s, long long next, repair &tried, int left)
{
    if (left == 0) {
        check_repair(s, next, tried, false);
        return;
    }
    for (int i = 0; i < listed_count; i++) {
        short entries[16];
        stack_view copy = s;
        if (s.top_depth > 0)  // an empty stack may have no array at all
            memcpy(entries, s.top, (size_t)s.top_depth * sizeof *entries);
        copy.top = entries;
        copy.top_room = 16;
        step_result taken = step(copy, listed_order[i], -1, false);
        if (taken == FAILED || taken == EXHAUSTED)
            continue;
        tried.inserted[tried.insert_count++] = listed_order[i];
        // An insertion that completes the statement is valid only as the last.
        if (taken == ACCEPTED) {
            if (left == 1)
                check_repair(copy, next, tried, true);
        } else {
            try_insertions(copy, next, tried, left - 1);
        }
        tried.insert_count--;
    }
}

// Every valid repair of the least cost, at the error stack and token.
void find_repairs()
{
    candidate_count = outcome_count = 0;
    for (int cost = 1; cost <= max_cost && candidate_count == 0; cost++)
        for (int deleted = 0; deleted <= cost; deleted++) {
            bool deletable = true;
            for (int i = 0; i < deleted; i++)
                deletable = deletable && token(error_token + i).symbol != 0;
            if (!deletable)
                continue;
            short none[1];
            stack_view s = {error_stack, error_depth, none, 0, 0};
            repair tried = {};
            tried.deleted = deleted;
            try_insertions(s, error_token + deleted, tried, cost - deleted);
        }
}

// Lets every distinct outcome parse on, all of them through the same
// tokens at once, until each meets its next error or the verdict, so that
// the window need not hold more than a few tokens.
void parse_on()
{
    for (int i = 0; i < outcome_count; i++) {
        outcome &o = outcomes[i];
        if (!o.live)
            continue;
        o.stack = (short *)must_allocate(malloc((size_t)lr_max_depth() * sizeof *o.stack));
        memcpy(o.stack, o.top, (size_t)o.top_depth * sizeof *o.stack);
    }
    for (long long round = 1;; round++) {
        // Outcomes that meet (an operator inserted or another, once its
        // expression is reduced) go on as one, so that the parse on does
        // not cost each of them the rest of the input.
        if (round % 32 == 0)
            for (int i = 0; i < outcome_count; i++)
                for (int j = i + 1; j < outcome_count && outcomes[i].live; j++)
                    if (outcomes[j].live && same_outcome(outcomes[i], outcomes[j])) {
                        outcomes[j].live = false;
                        outcomes[j].merged_into = i;
                        outcomes[j].ahead = outcomes[j].shifted - outcomes[i].shifted;
                    }
        long long at = -1;
        int best_live = -1;
        for (int i = 0; i < outcome_count; i++)
            if (outcomes[i].live) {
                if (at < 0 || outcomes[i].next < at)
                    at = outcomes[i].next;
                if (outcomes[i].shifted > best_live)
                    best_live = outcomes[i].shifted;
            }
        if (at < 0)
            break;
        // The tokens still needed: from those of the outcomes that may
        // still rank first, and the two before (the notes look back).
        long long needed = at;
        for (int i = 0; i < outcome_count; i++) {
            const outcome &o = outcomes[i];
            if (!o.accepted && o.merged_into < 0 && (o.live || o.shifted >= best_live)
                && o.next < needed)
                needed = o.next;
        }
        forget_before(needed - 2);
        int symbol = token(at).symbol;
        for (int i = 0; i < outcome_count; i++) {
            outcome &o = outcomes[i];
            if (!o.live || o.next != at)
                continue;
            stack_view s = {error_stack, o.floor, o.stack, o.top_depth, lr_max_depth()};
            step_result taken = step(s, symbol, at, false);
            o.floor = s.base_depth;
            o.top_depth = s.top_depth;
            if (taken == SHIFTED || taken == ACCEPTED) {
                o.next++;
                o.shifted++;
            }
            o.live = taken == SHIFTED;
            o.accepted = o.by_input = taken == ACCEPTED;
            o.exhausted = taken == EXHAUSTED;
        }
    }
    // An outcome merged into one found before it ends as that one does.
    for (int i = 0; i < outcome_count; i++) {
        outcome &o = outcomes[i];
        if (o.merged_into < 0)
            continue;
        const outcome &other = outcomes[o.merged_into];
        o.shifted = other.shifted + o.ahead;
        o.accepted = other.accepted;
        o.by_input = other.by_input;
        o.exhausted = other.exhausted;
        o.next = other.next;
    }
}

// Whether repair a ranks before repair b: reaching the verdict through the
// input first, then by the input tokens shifted; the order they were found
// in (fewer deletions first, then the order of the lists) breaks ties.
int rank_class(const repair &r)
{
    return outcomes[r.outcome].by_input ? 1 : 0;
}

bool ranks_before(const repair &a, const repair &b)
{
    if (rank_class(a) != rank_class(b))
        return rank_class(a) > rank_class(b);
    return outcomes[a.outcome].shifted > outcomes[b.outcome].shifted;
}

void rank_repairs()
{
    // Insertion sort: stable, and the lists are short.
    for (int i = 1; i < candidate_count; i++) {
        repair moved = candidates[i];
        int j = i;
        while (j > 0 && ranks_before(moved, candidates[j - 1])) {
            candidates[j] = candidates[j - 1];
            j--;
        }
        candidates[j] = moved;
    }
}

bool same_rank(const repair &a, const repair &b)
{
    return rank_class(a) == rank_class(b)
           && outcomes[a.outcome].shifted == outcomes[b.outcome].shifted;
}

// Writes "A", "A and B", "A, B and C".
void print_joined(int count, int index)
{
    fputs(index == 0 ? "" : index == count - 1 ? " and " : ", ", stderr);
}

// The help lines, repairs that differ only in one operator written as one
// with "an operator".
void print_repairs(const scanned_token &found, const scanned_token *before,
                   const scanned_token deleted[])
{
    static bool shown[max_candidates];
    int lines = 0, more = 0;
    for (int i = 0; i < candidate_count; i++)
        shown[i] = false;
    for (int i = 0; i < candidate_count; i++) {
        if (shown[i])
            continue;
        shown[i] = true;
        const repair &r = candidates[i];
        int joined_at = -1;
        for (int at = 0; at < r.insert_count && joined_at < 0; at++) {
            if (!is_operator[r.inserted[at]])
                continue;
            int matches[256], found_count = 0;
            for (int j = i + 1; j < candidate_count; j++) {
                const repair &other = candidates[j];
                bool alike = !shown[j] && same_rank(r, other) && other.deleted == r.deleted
                             && other.insert_count == r.insert_count
                             && is_operator[other.inserted[at]];
                for (int k = 0; alike && k < r.insert_count; k++)
                    alike = k == at || other.inserted[k] == r.inserted[k];
                if (alike && found_count < 256)
                    matches[found_count++] = j;
            }
            if (found_count + 1 == operator_total) {
                joined_at = at;
                for (int j = 0; j < found_count; j++)
                    shown[matches[j]] = true;
            }
        }
        if (lines == shown_repairs) {
            more++;
            continue;
        }
        lines++;
        if (r.deleted > 0)
            print_location(deleted[0].line, deleted[0].column);
        else if (before != nullptr)
            print_location(before->line, before->column + before->length);
        else
            print_location(1, 1);
        fputs("help: ", stderr);
        if (r.deleted > 0)
            fputs("delete ", stderr);
        for (int k = 0; k < r.deleted; k++) {
            print_joined(r.deleted, k);
            print_found(stderr, deleted[k]);
        }
        if (r.insert_count > 0)
            fputs(r.deleted > 0 ? ", then insert " : "insert ", stderr);
        for (int k = 0; k < r.insert_count; k++) {
            print_joined(r.insert_count, k);
            print_symbol(stderr, k == joined_at ? ANY_OPERATOR : r.inserted[k]);
        }
        fputc('\n', stderr);
    }
    if (more > 0) {
        print_location(found.line, found.column);
        fprintf(stderr, "help: and %d more\n", more);
    }
}

// ---- Notes for learners ----

// Keywords of C's statements that people write here, where they read as
// identifiers.
const char *const c_statements[] = {"return", "if", "while", "for", "continue", "goto"};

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

void print_notes(const scanned_token &found, const scanned_token *before,
                 const scanned_token &after, const int expected[], int count)
{
    const stack_view s = {error_stack, error_depth, nullptr, 0, 0};
    int slash = lr_translate('/'), star = lr_translate('*');
    bool case_label = count == 1 && expected[0] == lr_translate(NUMBER);
    bool statement_start = has(expected, count, lr_translate(BREAK));
    long line = found.line, column = found.column;

    if (found.nul) {
        print_note(line, column, "a NUL byte ends the input: nothing after it is read");
    } else if (found.symbol == 2) {
        const char *note = byte_note((unsigned char)found.text[0], case_label);
        if (note != nullptr)
            print_note(line, column, note);
    }
    if (found.symbol == lr_translate(CASE) || found.symbol == lr_translate(DEFAULT)) {
        for (int i = 0; i < error_depth; i++)
            if (lr_accessing_symbol(error_stack[i]) == lr_translate(DEFAULT)) {
                print_note(line, column,
                           "the default clause comes last and once: no case or default "
                           "clause follows it");
                break;
            }
    }
    if (found.symbol == lr_translate(SWITCH) && statement_start)
        print_note(line, column,
                   "a clause holds break and expression statements only: a switch "
                   "statement cannot stand inside another");
    if ((found.symbol == slash && (after.symbol == slash || after.symbol == star)
         && adjacent(found, after))
        || ((found.symbol == slash || found.symbol == star) && before != nullptr
            && before->symbol == slash && adjacent(*before, found)))
        print_note(line, column,
                   "there are no comments: \"/*\" and \"//\" are read as operators");
    if (found.symbol == lr_translate('-') && has(expected, count, lr_translate(NUMBER)))
        print_note(line, column,
                   case_label ? "there is no unary minus: a case label is a number "
                                "without a sign"
                              : "there is no unary minus: an operand is an identifier or "
                                "a number without a sign; write 0 - x");
    // An identifier that starts a statement: it stands on the stack above a
    // state that would shift "break".
    if (before != nullptr && before->symbol == lr_translate(IDENTIFIER) && depth(s) >= 2
        && lr_accessing_symbol(top_state(s)) == before->symbol
        && lr_action(state_at(s, depth(s) - 2), lr_translate(BREAK)) > 0) {
        for (const char *keyword : c_statements) {
            size_t length = strlen(keyword);
            if ((size_t)before->length == length && memcmp(before->text, keyword, length) == 0) {
                char note[200];
                snprintf(note, sizeof note,
                         "\"%s\" is an identifier here, and the language has no such "
                         "statement: a statement is \"break;\" or an expression and ';'",
                         keyword);
                print_note(before->line, before->column, note);
            }
        }
    }
}

// ---- The tree ----

void print_tree_from(int root)
{
    // Depth first without recursion: a long expression nests deep.
    int *pending = (int *)must_allocate(malloc((size_t)(node_count + 1) * sizeof(int)));
    int *levels = (int *)must_allocate(malloc((size_t)(node_count + 1) * sizeof(int)));
    int count = 0;
    pending[count] = root;
    levels[count++] = 0;
    while (count > 0) {
        count--;
        const tree_node &node = nodes[pending[count]];
        int level = levels[count];
        // Past 40 levels the indentation stops growing and the level is written.
        for (int i = 0; i < (level < 40 ? level : 40); i++)
            fputs("  ", stderr);
        if (level > 40)
            fprintf(stderr, "[%d] ", level);
        // Where the node stands: from the first byte of its first token to
        // the last byte of its last (a token lies within one line).
        const scanned_token &at = tokens[node.token - first];
        const scanned_token &last = tokens[node.last - first];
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
        for (int child = node.first_child; child >= 0; child = nodes[child].next_sibling)
            children++;
        int index = count + children;
        for (int child = node.first_child; child >= 0; child = nodes[child].next_sibling) {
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
void print_tree()
{
    if (first > 0 || end > tree_tokens) {
        print_file_note("no parse tree: it is shown for statements of up to 100000 tokens");
        return;
    }
    short *states = (short *)must_allocate(malloc((size_t)lr_max_depth() * sizeof *states));
    stack_nodes = (int *)must_allocate(malloc((size_t)lr_max_depth() * sizeof *stack_nodes));
    states[0] = 0;
    stack_view s = {nullptr, 0, states, 1, lr_max_depth()};
    stack_nodes[0] = -1;
    for (long long n = 0;; n++) {
        step_result taken = step(s, token(n).symbol, n, true);
        if (taken == ACCEPTED) {
            print_tree_from(stack_nodes[depth(s)]);
            break;
        }
        if (taken != SHIFTED) {
            for (int i = 1; i < depth(s); i++)
                print_tree_from(stack_nodes[i]);
            break;
        }
    }
    free(states);
    free(stack_nodes);
}

}  // namespace

int read_token(void)
{
    int code = read_one();
    forget_before(end - 3);
    return code;
}

void start_reading()
{
    first = end = 0;
    input_ended = false;
    error_token = -1;
    node_count = 0;
    order_terminals();
}

void keep_error_stack(const short *states, int depth)
{
    if (error_stack == nullptr)
        error_stack = (short *)must_allocate(malloc((size_t)lr_max_depth() * sizeof *error_stack));
    memcpy(error_stack, states, (size_t)depth * sizeof *states);
    error_depth = depth;
    error_token = end - 1;
}

void explain_accepted()
{
    if (tree_asked())
        print_tree();
}

void explain_rest(int verdict)
{
    if (verdict == 0 || !(diagnostics_asked() || tree_asked()))
        return;
    if (error_token < 0) {  // the parser's stack was full
        if (diagnostics_asked())
            explain_count(1);
        return;
    }
    if (!diagnostics_asked()) {
        print_tree();
        return;
    }
    bool tree_pending = tree_asked();
    int errors = 0;
    for (;;) {
        errors++;
        stack_view s = {error_stack, error_depth, nullptr, 0, 0};
        // The error's line whole, for a pipe: read on past its end.
        scanned_token found = token(error_token);
        for (long long n = error_token; !input_ended; n++) {
            const scanned_token &next = token(n);
            if (next.line > found.line || next.offset > found.offset + 4096)
                break;
        }
        found = token(error_token);
        scanned_token before_token = {}, after = token(error_token + 1);
        const scanned_token *before = nullptr;
        if (error_token > 0 && error_token - 1 >= first) {
            before_token = token(error_token - 1);
            before = &before_token;
        }
        scanned_token deleted[max_cost];
        for (int i = 0; i < max_cost; i++)
            deleted[i] = token(error_token + i);
        found = token(error_token);

        int expected[256];
        int count = expected_list(s, expected);
        explain_syntax_error(found, expected, count, input_ended);
        find_repairs();
        parse_on();
        rank_repairs();
        print_repairs(found, before, deleted);
        print_notes(found, before, after, expected, count);
        if (tree_pending) {
            print_tree();
            tree_pending = false;
        }

        bool going_on = candidate_count > 0 && errors < max_errors;
        if (going_on) {
            int index = candidates[0].outcome;
            while (outcomes[index].merged_into >= 0)
                index = outcomes[index].merged_into;
            const outcome &best = outcomes[index];
            going_on = !best.accepted && !best.exhausted;
            if (going_on) {
                memcpy(error_stack + best.floor, best.stack, (size_t)best.top_depth * sizeof *best.stack);
                error_depth = best.floor + best.top_depth;
                error_token = best.next;
            }
        }
        for (int i = 0; i < outcome_count; i++)
            if (outcomes[i].stack != nullptr) {
                free(outcomes[i].stack);
                outcomes[i].stack = nullptr;
            }
        if (!going_on)
            break;
    }
    explain_count(errors);
}

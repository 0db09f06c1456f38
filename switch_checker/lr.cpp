// The parser's automaton driven one step at a time on stacks of its own
// (lr.h), as the parser's look-ahead correction does inside it.
#include "lr.h"

#include <cstring>

int lr_depth(const lr_stack &s)
{
    return s.base_depth + s.top_depth;
}

int lr_state_at(const lr_stack &s, int index)
{
    // Index 0 is the bottom of the stack: indexes below `base_depth` read the shared base, and the
    // rest read this stack's own entries from 0 up.
    return index < s.base_depth ? s.base[index] : s.top[index - s.base_depth];
}

int lr_top_state(const lr_stack &s)
{
    return lr_state_at(s, lr_depth(s) - 1);
}

namespace {

// Takes the stack's own entries first, and only then lowers `base_depth`, so the shared base is
// never written. For example, with base_depth 10 and top_depth 2, popping 3 leaves base_depth 9
// and top_depth 0.
void pop(lr_stack &s, int count)
{
    if (count <= s.top_depth) {
        s.top_depth -= count;
    } else {
        s.base_depth -= count - s.top_depth;
        s.top_depth = 0;
    }
}

// False when the parser would give up ("memory exhausted") or the room of
// the stack's own entries is used up.
bool push(lr_stack &s, int state)
{
    // Refuses the push that would bring the depth to lr_max_depth(), the depth at which the parser
    // itself gives up.
    if (lr_depth(s) + 1 >= lr_max_depth() || s.top_depth == s.top_room)
        return false;
    s.top[s.top_depth++] = (short)state;
    return true;
}

lr_result reduce(lr_stack &s, int rule, const lr_builder *builder)
{
    int length = lr_rule_length(rule);
    // The builder is told before the pop: `entry` is the lowest of the `length` entries the rule
    // spans, and the goto state is pushed into that same entry. For example, at depth 10 with a
    // rule of length 3, entry is 7.
    if (builder != nullptr)
        builder->reduced(builder->context, lr_depth(s) - length, length, rule);
    pop(s, length);
    int next = lr_goto(lr_top_state(s), lr_rule_lhs(rule));
    // An accepting goto state is not pushed: the stack is left popped, with the statement
    // complete.
    if (lr_accepts(next))
        return LR_ACCEPTED;
    return push(s, next) ? LR_SHIFTED : LR_EXHAUSTED;
}

}  // namespace

bool lr_accepts(int state)
{
    // A state accepts when its action on the end of the input shifts into the final state.
    return lr_action(state, lr_symbols.end_of_input) == lr_final_state();
}

bool lr_can_shift(const lr_stack &s, int symbol)
{
    // These three symbols are never shifted as tokens, so they are refused before any table is
    // read.
    if (symbol == lr_symbols.end_of_input || symbol == lr_symbols.error
        || symbol == lr_symbols.undefined)
        return false;
    // Only reductions happen before the shift, and each pops at least as
    // much as it pushes (the grammar has no empty rule), so a few entries
    // hold them.
    int below = lr_depth(s);
    // States pushed by the simulated reductions. `s` itself is only read, and `below` marks how
    // much of it the reductions have popped so far.
    short pushed[8];
    int count = 0;
    for (;;) {
        int state = count > 0 ? pushed[count - 1] : lr_state_at(s, below - 1);
        int action = lr_action(state, symbol);
        if (action == 0)
            return false;
        if (action > 0)
            return true;
        int length = lr_rule_length(-action);
        // As in pop(), a reduction takes the simulated entries first and then lowers `below` into
        // `s`.
        if (length <= count) {
            count -= length;
        } else {
            below -= length - count;
            count = 0;
        }
        int under = count > 0 ? pushed[count - 1] : lr_state_at(s, below - 1);
        int next = lr_goto(under, lr_rule_lhs(-action));
        // Acceptance or eight simulated entries both stop the simulation with false, since the
        // symbol was never shifted.
        if (lr_accepts(next) || count == 8)
            return false;
        pushed[count++] = (short)next;
    }
}

lr_result lr_step(lr_stack &s, int symbol, long long token, const lr_builder *builder)
{
    // Checking first means a failing symbol leaves `s` untouched. Without this check, its
    // reductions would already have popped the stack.
    if (!lr_can_shift(s, symbol))
        return LR_FAILED;
    for (;;) {
        int action = lr_action(lr_top_state(s), symbol);
        if (action > 0) {
            if (!push(s, action))
                return LR_EXHAUSTED;
            if (builder != nullptr)
                builder->shifted(builder->context, lr_depth(s) - 1, symbol, token);
            break;
        }
        // The action here is negative: lr_can_shift() has proved that no error action comes before
        // the shift.
        lr_result result = reduce(s, -action, builder);
        if (result != LR_SHIFTED)
            return result;
    }
    // After the shift, each default reduction needs no look-ahead. The loop stops at a state with
    // none (rule 0), or when a reduction accepts or exhausts the stack.
    while (int rule = lr_default_reduction(lr_top_state(s))) {
        lr_result result = reduce(s, rule, builder);
        if (result != LR_SHIFTED)
            return result;
    }
    return LR_SHIFTED;
}

const lr_grammar &lr_facts()
{
    // Computed on the first call only; every later call returns the same table.
    static lr_grammar facts;
    static bool found;
    if (found)
        return facts;
    found = true;
    int first = lr_symbols.undefined + 1;
    for (int state = 0; state < lr_state_count(); state++) {
        if (lr_accessing_symbol(state) != lr_symbols.expression)
            continue;
        // Symbols are capped below 256 because the arrays in lr_grammar have that many slots.
        for (int symbol = first; symbol < lr_terminal_count() && symbol < 256; symbol++) {
            int action = lr_action(state, symbol);
            if (action > 0 && lr_action(action, lr_symbols.identifier) > 0
                && !facts.is_operator[symbol]) {
                facts.is_operator[symbol] = true;
                facts.operator_total++;
            }
        }
    }
    // Pass 0 lists the terminals that are not operators and pass 1 lists the operators, so the
    // operators always come last.
    for (int pass = 0; pass < 2; pass++)
        for (int symbol = first; symbol < lr_terminal_count() && symbol < 256; symbol++)
            if (facts.is_operator[symbol] == (pass == 1))
                facts.listed[facts.listed_count++] = symbol;
    // A keyword's name is its text (the grammar's alias, "switch").
    const int keywords[] = {lr_symbols.switch_keyword, lr_symbols.case_keyword,
                            lr_symbols.default_keyword, lr_symbols.break_keyword};
    for (int keyword : keywords) {
        facts.keywords[facts.keyword_count] = keyword;
        facts.keyword_text[facts.keyword_count++] = lr_symbol_name(keyword);
    }
    return facts;
}

int lr_expected(const lr_stack &s, int list[])
{
    const lr_grammar &g = lr_facts();
    int count = 0, operators = 0;
    for (int i = 0; i < g.listed_count; i++)
        if (g.is_operator[g.listed[i]] && lr_can_shift(s, g.listed[i]))
            operators++;
    // When every operator can be shifted, one ANY_OPERATOR takes the place of the first of them,
    // and the others are left out of the list.
    bool joined = operators == g.operator_total, placed = false;
    for (int i = 0; i < g.listed_count; i++) {
        int symbol = g.listed[i];
        if (!lr_can_shift(s, symbol))
            continue;
        if (joined && g.is_operator[symbol]) {
            if (!placed)
                list[count++] = ANY_OPERATOR;
            placed = true;
        } else {
            list[count++] = symbol;
        }
    }
    return count;
}

bool lr_at_statement_start(const lr_stack &s)
{
    return lr_action(lr_top_state(s), lr_symbols.break_keyword) > 0;
}

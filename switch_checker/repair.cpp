// The search for the repairs of a syntax error (repair.h). At each error it
// tries every edit of up to SC_REPAIR_MAX_COST tokens, from the start of the
// statement or label up to the error's token, on copies of the parser's
// stack, keeps the valid ones of least cost, lets each go on through the
// rest of the input, and ranks them by what a learner most likely meant.
//
// Memory: the error's stack and one stack for each distinct outcome of the
// repairs being ranked (each lr_max_depth() states), the room for
// SC_REPAIR_CANDIDATES repairs and as many outcomes.
#include "repair.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

const int checked_room = 2 * SC_REPAIR_LOOK_BACK + 16;

const scanned_token &token_at(repair_search &search, long long n)
{
    return window_token(*search.tokens, n);
}

bool is_end(const scanned_token &token)
{
    return token.symbol == lr_symbols.end_of_input;
}

// The stack before token back_token + k.
lr_stack stack_before(repair_search &search, int k)
{
    return {search.error_stack, search.floors[k], search.stacks[k], search.depths[k],
            2 * SC_REPAIR_LOOK_BACK + 8};
}

// Entry `index` of an outcome's stack.
int entry(const repair_search &search, const repair_outcome &o, int index)
{
    return index < o.floor ? search.error_stack[index]
                           : (o.stack != nullptr ? o.stack : o.top)[index - o.floor];
}

// Whether two outcomes stand at the same token with the same stack, so that
// the parse goes on alike from both.
bool same_outcome(const repair_search &search, const repair_outcome &a, const repair_outcome &b)
{
    if (a.next != b.next || a.accepted || b.accepted
        || a.floor + a.top_depth != b.floor + b.top_depth)
        return false;
    int low = a.floor < b.floor ? a.floor : b.floor;
    for (int i = a.floor + a.top_depth - 1; i >= low; i--)
        if (entry(search, a, i) != entry(search, b, i))
            return false;
    return true;
}

// The statement's closing '}' has been reached before token `next`: whether
// that may count, and whether text follows it.
bool closing_counts(repair_search &search, long long next, bool *trailing)
{
    *trailing = !only_line_ends(*search.tokens, next);
    return !(*trailing && search.whole_file);
}

bool finished(const repair_outcome &o)
{
    return o.accepted && !o.trailing;
}

// After the repair's insertions: the next tokens of the input, from `next`
// on; records the repair when they pass.
void check_repair(repair_search &search, lr_stack s, long long next, const repair &tried,
                  bool accepted)
{
    short entries[checked_room];
    if (s.top_depth > 0)  // an empty stack may have no array at all
        memcpy(entries, s.top, (size_t)s.top_depth * sizeof *entries);
    s.top = entries;
    s.top_room = checked_room;
    repair_outcome result = {};
    if (accepted && !closing_counts(search, next, &result.trailing))
        return;
    result.accepted = accepted;
    long long must_reach = next + search.checked_tokens;
    if (must_reach < search.error_token + 1)
        must_reach = search.error_token + 1;
    while (!result.accepted && next < must_reach) {
        lr_result taken = lr_step(s, token_at(search, next).symbol, next, nullptr);
        if (taken == LR_FAILED || taken == LR_EXHAUSTED)
            return;
        next++;
        if (taken == LR_ACCEPTED) {
            if (!closing_counts(search, next, &result.trailing))
                return;
            result.accepted = true;
        }
    }
    if (search.candidate_count == SC_REPAIR_CANDIDATES)
        return;
    result.floor = s.base_depth;
    memcpy(result.top, s.top, (size_t)s.top_depth * sizeof *s.top);
    result.top_depth = s.top_depth;
    result.next = next;
    result.live = !result.accepted;
    result.merged_into = -1;
    int index = 0;
    while (index < search.outcome_count && !same_outcome(search, search.outcomes[index], result))
        index++;
    if (index == search.outcome_count)
        search.outcomes[search.outcome_count++] = result;
    search.candidates[search.candidate_count] = tried;
    search.candidates[search.candidate_count++].outcome = index;
}

// Tries every sequence of `left` more insertions after `tried`'s. The first
// one put in place of deleted tokens is never the first of them again (that
// is a cheaper repair further on).
void try_insertions(repair_search &search, const lr_stack &s, long long next, repair &tried,
                    int left)
{
    if (left == 0) {
        check_repair(search, s, next, tried, false);
        return;
    }
    const lr_grammar &g = lr_facts();
    for (int i = 0; i < g.listed_count; i++) {
        int symbol = g.listed[i];
        if (tried.insert_count == 0 && tried.deleted > 0 && !tried.comment
            && token_at(search, tried.at).symbol == symbol)
            continue;
        short entries[checked_room];
        lr_stack copy = s;
        if (s.top_depth > 0)
            memcpy(entries, s.top, (size_t)s.top_depth * sizeof *entries);
        copy.top = entries;
        copy.top_room = checked_room;
        lr_result taken = lr_step(copy, symbol, -1, nullptr);
        if (taken == LR_FAILED || taken == LR_EXHAUSTED)
            continue;
        tried.inserted[tried.insert_count++] = symbol;
        // An insertion that completes the statement is valid only as the last.
        if (taken == LR_ACCEPTED) {
            if (left == 1)
                check_repair(search, copy, next, tried, true);
        } else {
            try_insertions(search, copy, next, tried, left - 1);
        }
        tried.insert_count--;
    }
}

// Tries the repairs at token back_token + k that delete `deleted` tokens (or
// the comment there) and insert `inserted`.
void try_edit(repair_search &search, int k, int deleted, int inserted, bool comment)
{
    long long at = search.back_token + k;
    for (int i = 0; i < deleted; i++)
        if (is_end(token_at(search, at + i)))
            return;
    repair tried = {};
    tried.at = at;
    tried.deleted = deleted;
    tried.comment = comment;
    lr_stack s = stack_before(search, k);
    try_insertions(search, s, at + deleted, tried, inserted);
}

// Every valid repair of the least cost, under the current rule.
void find_least(repair_search &search)
{
    int positions = (int)(search.error_token - search.back_token);
    for (int cost = 1; cost <= SC_REPAIR_MAX_COST && search.candidate_count == 0; cost++)
        for (int k = positions; k >= 0; k--) {
            // Insertions, then deletions, then replacements; a comment
            // deleted whole costs one, with any insertion in its place.
            try_edit(search, k, 0, cost, false);
            try_edit(search, k, cost, 0, false);
            for (int deleted = 1; deleted <= cost; deleted++)
                for (int inserted = 1; inserted <= cost; inserted++)
                    if (deleted == cost || inserted == cost)
                        try_edit(search, k, deleted, inserted, false);
            int comment = comment_tokens(*search.tokens, search.back_token + k);
            if (comment > 0)
                try_edit(search, k, comment, cost == 1 ? 0 : cost, true);
            if (comment > 0 && cost == 1)
                try_edit(search, k, comment, 1, true);
        }
}

// Lets every distinct outcome parse on, all of them through the same tokens
// at once, until each meets its next error or the verdict, so that the
// window need not hold more than a few tokens.
void parse_on(repair_search &search)
{
    for (int i = 0; i < search.outcome_count; i++) {
        repair_outcome &o = search.outcomes[i];
        if (!o.live)
            continue;
        o.stack = (short *)must_allocate(malloc((size_t)lr_max_depth() * sizeof *o.stack));
        memcpy(o.stack, o.top, (size_t)o.top_depth * sizeof *o.stack);
    }
    for (long long round = 1;; round++) {
        // Outcomes that meet (an operator inserted or another, once its
        // expression is reduced) go on as one, so that the parse on does not
        // cost each of them the rest of the input.
        if (round % 32 == 0)
            for (int i = 0; i < search.outcome_count; i++)
                for (int j = i + 1; j < search.outcome_count && search.outcomes[i].live; j++)
                    if (search.outcomes[j].live
                        && same_outcome(search, search.outcomes[i], search.outcomes[j])) {
                        search.outcomes[j].live = false;
                        search.outcomes[j].merged_into = i;
                    }
        long long at = -1;
        int live_learner = -1000;
        for (int i = 0; i < search.outcome_count; i++) {
            const repair_outcome &o = search.outcomes[i];
            if (o.live && (at < 0 || o.next < at))
                at = o.next;
            if (o.live && o.learner > live_learner)
                live_learner = o.learner;
        }
        if (at < 0)
            break;
        // The tokens still needed: from the least advanced outcome on, and
        // from one that stopped but may still rank first (a learner more
        // likely meant it than any outcome still going), and a few before
        // each (the notes look back).
        // One that falls more than SC_REPAIR_BEHIND tokens behind is left
        // behind: it ranks after those still going, and its tokens go.
        long long needed = at;
        for (int i = 0; i < search.outcome_count; i++) {
            repair_outcome &o = search.outcomes[i];
            if (o.live || o.merged_into >= 0 || finished(o) || o.learner <= live_learner
                || o.left_behind)
                continue;
            if (at - o.next > SC_REPAIR_BEHIND)
                o.left_behind = true;
            else if (o.next < needed)
                needed = o.next;
        }
        window_forget_before(*search.tokens, needed - SC_REPAIR_LOOK_BACK - 2);
        int symbol = token_at(search, at).symbol;
        for (int i = 0; i < search.outcome_count; i++) {
            repair_outcome &o = search.outcomes[i];
            if (!o.live || o.next != at)
                continue;
            lr_stack s = {search.error_stack, o.floor, o.stack, o.top_depth, lr_max_depth()};
            lr_result taken = lr_step(s, symbol, at, nullptr);
            o.floor = s.base_depth;
            o.top_depth = s.top_depth;
            if (taken == LR_SHIFTED || taken == LR_ACCEPTED)
                o.next++;
            o.live = taken == LR_SHIFTED;
            o.exhausted = taken == LR_EXHAUSTED;
            if (taken == LR_ACCEPTED) {
                o.accepted = true;
                o.trailing = !only_line_ends(*search.tokens, o.next);
            }
        }
    }
}

// ---- What a learner meant ----

// Words of C's statements and declarations that learners write here, where
// they read as identifiers.
const char *const c_words[] = {"return", "if", "else", "while", "for", "do", "continue",
                               "goto", "int", "printf"};

bool is_c_word(const scanned_token &token)
{
    if (token.symbol != lr_symbols.identifier)
        return false;
    for (const char *word : c_words)
        if ((size_t)token.length == strlen(word) && memcmp(token.text, word, token.length) == 0)
            return true;
    return false;
}

// Whether the statement's body has begun below the error: a '{' on the stack.
bool in_body(const repair_search &search)
{
    for (int i = 0; i < search.error_depth; i++)
        if (lr_accessing_symbol(search.error_stack[i]) == lr_translate('{'))
            return true;
    return false;
}

// A token that a note explains as foreign to the language: a word of C, a
// byte no token is made of, a parenthesis in the body.
bool foreign(const repair_search &search, const scanned_token &token)
{
    if (is_c_word(token) || token.symbol == lr_symbols.undefined)
        return true;
    return (token.symbol == lr_translate('(') || token.symbol == lr_translate(')'))
           && in_body(search);
}

// Punctuation a learner writes for another that looks like it.
bool looks_alike(const scanned_token &found, int symbol)
{
    const struct {
        char from;
        int to;
    } pairs[] = {
        {';', lr_translate(':')}, {':', lr_translate(';')}, {'(', lr_translate('{')},
        {'{', lr_translate('(')}, {')', lr_translate('}')}, {'}', lr_translate(')')},
        {',', lr_translate(';')}, {',', lr_translate(':')}, {'.', lr_translate(';')},
        {'&', lr_symbols.and_operator}, {'|', lr_symbols.or_operator},
    };
    if (found.length != 1)
        return false;
    for (const auto &pair : pairs)
        if (found.text[0] == pair.from && symbol == pair.to)
            return true;
    return false;
}

int learner_score(repair_search &search, const repair &r)
{
    const lr_grammar &g = lr_facts();
    const scanned_token &at = token_at(search, r.at);
    int score = 0;
    if (r.comment) {
        score += 6;
    } else if (r.insert_count == 0) {
        bool all = true;
        for (int i = 0; i < r.deleted; i++)
            all = all && foreign(search, token_at(search, r.at + i));
        if (all)
            score += 6;
    }
    // A token typed twice (c = = 3), the second deleted.
    if (r.deleted == 1 && r.insert_count == 0 && !r.comment && r.at > search.tokens->first) {
        const scanned_token &previous = token_at(search, r.at - 1);
        if (previous.symbol == at.symbol && previous.length == at.length
            && memcmp(previous.text, at.text, (size_t)at.length < sizeof at.text
                                                  ? (size_t)at.length : sizeof at.text) == 0)
            score += 2;
    }
    // A sign typed once too often, glued to a two-byte operator that ends
    // in it (a === b reads as "==" and '='): the extra one deleted.
    if (r.deleted == 1 && r.insert_count == 0 && !r.comment && r.at > search.tokens->first
        && at.length == 1) {
        const scanned_token &previous = token_at(search, r.at - 1);
        if (previous.offset + previous.length == at.offset && previous.length == 2
            && previous.text[1] == at.text[0] && previous.symbol != lr_symbols.identifier
            && previous.symbol != lr_symbols.number)
            score += 2;
    }
    // Punctuation glued into one sign of another language (case 1 -> x),
    // replaced whole.
    if (r.deleted >= 2 && !r.comment) {
        bool glued = true;
        for (int i = 1; i < r.deleted; i++) {
            const scanned_token &left = token_at(search, r.at + i - 1);
            const scanned_token &right = token_at(search, r.at + i);
            glued = glued && left.offset + left.length == right.offset
                    && left.symbol != lr_symbols.identifier && left.symbol != lr_symbols.number
                    && right.symbol != lr_symbols.identifier && right.symbol != lr_symbols.number;
        }
        if (glued)
            score += 2;
    }
    if (r.deleted == 1 && r.insert_count == 1 && !r.comment) {
        for (int i = 0; i < g.keyword_count; i++)
            if (at.symbol == lr_symbols.identifier && r.inserted[0] == g.keywords[i]
                && near_keyword(at.text, at.length, g.keyword_text[i]))
                score += 8;
        if (looks_alike(at, r.inserted[0]))
            score += 4;
        // A word of C, or a byte foreign to the language, replaced.
        if (foreign(search, at))
            score += 2;
    }
    // What is put in at `at`, in front of it (an insertion) or in its place
    // (a replacement of one token).
    if ((r.deleted == 0 || (r.deleted == 1 && !r.comment)) && r.insert_count > 0) {
        bool after_first = r.at > search.tokens->first;
        const scanned_token *before = after_first ? &token_at(search, r.at - 1) : nullptr;
        const scanned_token &next = token_at(search, r.at + r.deleted);
        // A ';' forgotten at the end of a line; within a line, a learner
        // more likely left out something else.
        if (r.inserted[0] == lr_translate(';') && before != nullptr)
            score += next.line > before->line || is_end(next) ? 3 : -1;
        // ... or before an assignment that begins a statement of its own.
        if (r.deleted == 0 && r.insert_count == 1 && r.inserted[0] == lr_translate(';')
            && next.symbol == lr_symbols.identifier
            && token_at(search, r.at + r.deleted + 1).symbol == lr_translate('='))
            score += 3;
        // ... or before a "break" (x = 1 break;): the break is meant.
        if (r.deleted == 0 && r.insert_count == 1 && r.inserted[0] == lr_translate(';')
            && next.symbol == lr_symbols.break_keyword)
            score += 3;
        // Between two operands, '=' is meant after a statement's first
        // identifier (speed 5 for speed = 5), an operator elsewhere.
        if (r.insert_count == 1 && r.inserted[0] == lr_translate('=')) {
            lr_stack s = stack_before(search, (int)(r.at - search.back_token));
            bool first_word = lr_depth(s) >= 2
                              && lr_accessing_symbol(lr_top_state(s)) == lr_symbols.identifier;
            if (first_word) {
                lr_stack below = s;
                below.top_depth = s.top_depth > 0 ? s.top_depth - 1 : 0;
                if (s.top_depth == 0)
                    below.base_depth--;
                first_word = lr_at_statement_start(below);
            }
            score += first_word ? 1 : -1;
        }
    }
    // A statement of one operand does nothing: a repair that makes one
    // (brake; for brake, x; for a stray ';') is seldom meant, and a stray
    // ';' where a statement begins is an empty statement of C, deleted.
    {
        lr_stack s = stack_before(search, (int)(r.at - search.back_token));
        const scanned_token &next = token_at(search, r.at + r.deleted);
        bool lone_first_word = false;
        if (lr_depth(s) >= 2 && (lr_accessing_symbol(lr_top_state(s)) == lr_symbols.identifier
                                 || lr_accessing_symbol(lr_top_state(s)) == lr_symbols.number)) {
            lr_stack below = s;
            below.top_depth = s.top_depth > 0 ? s.top_depth - 1 : 0;
            if (s.top_depth == 0)
                below.base_depth--;
            lone_first_word = lr_at_statement_start(below);
        }
        if (r.insert_count > 0 && r.inserted[0] == lr_translate(';') && lone_first_word)
            score -= 2;
        if (r.insert_count == 1 && !r.comment && lr_at_statement_start(s)
            && (r.inserted[0] == lr_symbols.identifier || r.inserted[0] == lr_symbols.number)
            && next.symbol == lr_translate(';'))
            score -= 2;
        if (r.insert_count == 0 && !r.comment && r.deleted == 1 && lr_at_statement_start(s)
            && at.symbol == lr_translate(';'))
            score += 1;
    }
    if (r.deleted == 0 && r.insert_count > 0) {
        // Where a unary minus stands, a learner means 0 - x.
        if (r.insert_count == 1 && r.inserted[0] == lr_symbols.number
            && at.symbol == lr_translate('-'))
            score += 2;
        // An empty clause: a learner means "break;".
        if (r.insert_count == 2 && r.inserted[0] == lr_symbols.break_keyword)
            score += 2;
    }
    return score;
}

bool ranks_before(const repair_search &search, const repair &a, const repair &b)
{
    const repair_outcome &x = repair_result(search, a), &y = repair_result(search, b);
    if (finished(x) != finished(y))
        return finished(x);
    if (x.left_behind != y.left_behind)
        return y.left_behind;
    if (a.learner != b.learner)
        return a.learner > b.learner;
    return x.next > y.next;
}

// What a learner meant of each repair, and of each outcome the most any
// of its repairs gives.
void score(repair_search &search)
{
    for (int i = 0; i < search.outcome_count; i++)
        search.outcomes[i].learner = -1000;
    for (int i = 0; i < search.candidate_count; i++) {
        repair &r = search.candidates[i];
        r.learner = learner_score(search, r);
        repair_outcome &o = search.outcomes[r.outcome];
        if (r.learner > o.learner)
            o.learner = r.learner;
    }
}

void rank(repair_search &search)
{
    // Insertion sort: stable, and the lists are short.
    for (int i = 1; i < search.candidate_count; i++) {
        repair moved = search.candidates[i];
        int j = i;
        while (j > 0 && ranks_before(search, moved, search.candidates[j - 1])) {
            search.candidates[j] = search.candidates[j - 1];
            j--;
        }
        search.candidates[j] = moved;
    }
}

void free_outcomes(repair_search &search)
{
    for (int i = 0; i < search.outcome_count; i++) {
        free(search.outcomes[i].stack);
        search.outcomes[i].stack = nullptr;
    }
    search.outcome_count = search.candidate_count = 0;
}

// Finds where the statement or label of the error begins, within the
// look-back and the tokens still at hand, and the parser's stack before each
// token from there: the stack at the error holds the one at the start as
// its lower part (nothing of the statement has been reduced), up to the
// last entry entered through a statement list, a ':' or a '{'. (A case
// list is no such entry: it was reduced by the label's own "case", and the
// stack before that token is gone.) The tokens are parsed again from there, and the look-back is
// used only when that gives the error's stack again.
void find_look_back(repair_search &search)
{
    search.back_token = search.error_token;
    search.floors[0] = search.error_depth;
    search.depths[0] = 0;
    long long start = search.error_token;
    int semicolon = lr_translate(';'), colon = lr_translate(':'), brace = lr_translate('{');
    while (start > search.tokens->first && search.error_token - start < SC_REPAIR_LOOK_BACK) {
        int symbol = token_at(search, start - 1).symbol;
        if (symbol == semicolon || symbol == colon || symbol == brace)
            break;
        start--;
    }
    // Nothing to go back over, or the start lies further back than the
    // look-back or the tokens at hand. The input's first token starts the
    // statement too, on the stack of state 0 alone.
    if (start == search.error_token)
        return;
    int floor = 0;
    if (start > 0) {
        if (start == search.tokens->first)
            return;
        int boundary = token_at(search, start - 1).symbol;
        if (boundary != semicolon && boundary != colon && boundary != brace)
            return;
        floor = search.error_depth - 1;
        while (floor > 0) {
            int symbol = lr_accessing_symbol(search.error_stack[floor]);
            if (symbol == lr_symbols.statement_list || symbol == colon || symbol == brace)
                break;
            floor--;
        }
        if (floor == 0)
            return;
    }
    int count = (int)(search.error_token - start);
    search.floors[0] = floor + 1;
    bool same = true;
    for (int k = 0; k < count && same; k++) {
        lr_stack s = stack_before(search, k);
        short entries[2 * SC_REPAIR_LOOK_BACK + 8];
        memcpy(entries, s.top, (size_t)s.top_depth * sizeof *entries);
        s.top = entries;
        same = lr_step(s, token_at(search, start + k).symbol, start + k, nullptr) == LR_SHIFTED;
        search.floors[k + 1] = s.base_depth;
        search.depths[k + 1] = s.top_depth;
        memcpy(search.stacks[k + 1], entries, (size_t)s.top_depth * sizeof *entries);
    }
    lr_stack last = stack_before(search, count);
    same = same && lr_depth(last) == search.error_depth;
    for (int i = last.base_depth; same && i < search.error_depth; i++)
        same = lr_state_at(last, i) == search.error_stack[i];
    if (!same) {
        search.floors[0] = search.error_depth;
        search.depths[0] = 0;
        return;
    }
    search.back_token = start;
    // The stack at the error's token: the error stack itself.
    search.floors[count] = search.error_depth;
    search.depths[count] = 0;
}

}  // namespace

void start_repair_search(repair_search &search, token_window *tokens, const short *states,
                         int depth, long long error_token)
{
    if (search.error_stack == nullptr) {
        search.error_stack =
            (short *)must_allocate(malloc((size_t)lr_max_depth() * sizeof *search.error_stack));
        search.candidates = (repair *)must_allocate(
            malloc((size_t)SC_REPAIR_CANDIDATES * sizeof *search.candidates));
        search.outcomes = (repair_outcome *)must_allocate(
            calloc((size_t)SC_REPAIR_CANDIDATES, sizeof *search.outcomes));
    }
    free_outcomes(search);
    search.tokens = tokens;
    if (states != search.error_stack)
        memcpy(search.error_stack, states, (size_t)depth * sizeof *states);
    search.error_depth = depth;
    search.error_token = error_token;
}

void find_repairs(repair_search &search)
{
    find_look_back(search);
    // The whole-file rule with the tokens checked after a repair, then with
    // one (the next mistake may stand right after this one), and only then
    // the statement's '}' as enough, whatever follows it.
    const struct {
        bool whole_file;
        int checked_tokens;
    } rules[] = {{true, SC_REPAIR_CHECKED_TOKENS}, {true, 1}, {false, SC_REPAIR_CHECKED_TOKENS}};
    for (const auto &rule : rules) {
        search.whole_file = rule.whole_file;
        search.checked_tokens = rule.checked_tokens;
        find_least(search);
        if (search.candidate_count > 0)
            break;
    }
    search.kept_first = search.back_token > search.tokens->first ? search.back_token - 1
                                                                  : search.back_token;
    search.kept_count = 0;
    const int room = (int)(sizeof search.kept / sizeof search.kept[0]);
    while (search.kept_count < room) {
        const scanned_token &kept = token_at(search, search.kept_first + search.kept_count);
        search.kept[search.kept_count++] = kept;
        if (is_end(kept))
            break;
    }
    score(search);
    parse_on(search);
    rank(search);
}

const scanned_token &repair_token(const repair_search &search, long long n)
{
    long long index = n - search.kept_first;
    if (index < 0)
        index = 0;
    if (index >= search.kept_count)
        index = search.kept_count - 1;
    return search.kept[index];
}

const repair_outcome &repair_result(const repair_search &search, const repair &r)
{
    int index = r.outcome;
    while (search.outcomes[index].merged_into >= 0)
        index = search.outcomes[index].merged_into;
    return search.outcomes[index];
}

bool same_rank(const repair_search &search, const repair &a, const repair &b)
{
    return !ranks_before(search, a, b) && !ranks_before(search, b, a);
}

bool go_on_from_best(repair_search &search)
{
    if (search.candidate_count == 0)
        return false;
    const repair_outcome &best = repair_result(search, search.candidates[0]);
    bool going_on = !best.accepted && !best.exhausted && best.stack != nullptr;
    if (going_on) {
        memcpy(search.error_stack + best.floor, best.stack,
               (size_t)best.top_depth * sizeof *best.stack);
        search.error_depth = best.floor + best.top_depth;
        search.error_token = best.next;
    }
    free_outcomes(search);
    return going_on;
}

bool only_line_ends(token_window &tokens, long long n)
{
    for (;; n++) {
        const scanned_token &token = window_token(tokens, n);
        if (token.symbol == lr_symbols.end_of_input)
            return true;
        if (token.symbol != lr_symbols.undefined || token.length != 1 || token.text[0] != '\r')
            return false;
    }
}

int comment_tokens(token_window &tokens, long long n)
{
    const scanned_token &slash = window_token(tokens, n);
    if (slash.symbol != lr_translate('/'))
        return 0;
    const scanned_token &second = window_token(tokens, n + 1);
    if (second.offset != slash.offset + 1)
        return 0;
    bool line_comment = second.symbol == lr_translate('/');
    if (!line_comment && second.symbol != lr_translate('*'))
        return 0;
    long line = slash.line;
    for (int count = 2; count <= SC_COMMENT_TOKENS; count++) {
        const scanned_token &next = window_token(tokens, n + count);
        if (line_comment && (next.symbol == lr_symbols.end_of_input || next.line != line))
            return count;
        if (next.symbol == lr_symbols.end_of_input)
            return 0;
        const scanned_token &previous = window_token(tokens, n + count - 1);
        if (!line_comment && count >= 3 && next.symbol == lr_translate('/')
            && previous.symbol == lr_translate('*') && next.offset == previous.offset + 1)
            return count + 1;
    }
    return 0;
}

bool near_keyword(const char *word, int length, const char *keyword)
{
    int size = (int)strlen(keyword);
    if (length > 12 || length < 2 || size > 12)
        return false;
    char lower[13];
    for (int i = 0; i < length; i++)
        lower[i] = (char)tolower((unsigned char)word[i]);
    // Optimal string alignment distance: insertions, deletions,
    // substitutions and swaps of two neighbours.
    int d[13][13];
    for (int i = 0; i <= length; i++)
        d[i][0] = i;
    for (int j = 0; j <= size; j++)
        d[0][j] = j;
    for (int i = 1; i <= length; i++)
        for (int j = 1; j <= size; j++) {
            int best = d[i - 1][j - 1] + (lower[i - 1] != keyword[j - 1]);
            if (d[i - 1][j] + 1 < best)
                best = d[i - 1][j] + 1;
            if (d[i][j - 1] + 1 < best)
                best = d[i][j - 1] + 1;
            if (i > 1 && j > 1 && lower[i - 1] == keyword[j - 2] && lower[i - 2] == keyword[j - 1]
                && d[i - 2][j - 2] + 1 < best)
                best = d[i - 2][j - 2] + 1;
            d[i][j] = best;
        }
    int distance = d[length][size];
    if (distance <= 1)
        return true;
    // Two letters off, the same letters in another order (brake, break).
    if (distance > 2 || length != size)
        return false;
    int counts[256] = {};
    for (int i = 0; i < size; i++) {
        counts[(unsigned char)lower[i]]++;
        counts[(unsigned char)keyword[i]]--;
    }
    for (int count : counts)
        if (count != 0)
            return false;
    return true;
}

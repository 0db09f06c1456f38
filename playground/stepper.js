// switch_checker's parser, step by step. With SWITCH_CHECKER_TRACE the
// program writes its parser's own trace on standard error: each token read
// with its place, each shift and reduction, each state entered and the
// states on the stack ("Stack now", from the bottom). This file cuts that
// trace into steps and shows one step at a time: the stack, the action, the
// look-ahead token marked in the source, and the items of the state on top
// of the stack, read from the parser's state report (sc_file.output, which
// bison wrote when it made the parser; assemble.py brings it into the page).
// The rule texts come from the report's Grammar section, each stack entry's
// symbol from its state's items (the symbol just before the dot). Nothing
// of the parser is worked out here.
//
// Only the current step is ever in the page, so a trace of many thousand
// steps costs one step's worth of elements.
(function () {
  'use strict';

  const pictures = () => window.compilerStagesPictures;

  // ---- The state report ---------------------------------------------------

  // {rules: {N: 'lhs: rhs'}, states: {N: {items: [line], actions: [line],
  // symbol}}} from the report's text.
  function readReport(text) {
    const rules = {};
    const states = {};
    const lines = text.split('\n');
    let k = 0;
    let lhs = '';
    // Grammar: "   N lhs: rhs" and "   N    | rhs" for the next rule of lhs.
    while (k < lines.length && lines[k] !== 'Grammar')
      k++;
    for (k++; k < lines.length && !/^\S/.test(lines[k]); k++) {
      const rule = /^\s*(\d+) (?:(\S+): |\s*\| )(.*)$/.exec(lines[k]);
      if (!rule)
        continue;
      if (rule[2] !== undefined)
        lhs = rule[2];
      rules[rule[1]] = lhs + ': ' + rule[3].trim();
    }
    for (; k < lines.length; k++) {
      const head = /^State (\d+)$/.exec(lines[k]);
      if (!head)
        continue;
      const state = {items: [], actions: [], symbol: ''};
      states[head[1]] = state;
      for (k++; k < lines.length && !/^State \d+$/.test(lines[k]); k++) {
        const line = lines[k];
        if (!line.trim())
          continue;
        if (/^\s+\d+ /.test(line) && line.includes('\u2022')) {
          state.items.push(line.replace(/^\s{2}/, ''));
          // The symbol the parser came into this state by: the one just
          // before the dot of an item that has one.
          if (!state.symbol) {
            const before = /(\S+) \u2022/.exec(line.replace(/^\s*\d+ [^:|]*[:|]/, ''));
            if (before)
              state.symbol = before[1];
          }
        } else {
          state.actions.push(line.replace(/^\s{4}/, ''));
        }
      }
      k--;
    }
    return {rules, states};
  }

  let report = null;

  function theReport() {
    if (report === null) {
      const text = (window.compilerStagesReports || {})['sc_file.output'] || '';
      report = readReport(text);
    }
    return report;
  }

  // ---- The trace ------------------------------------------------------------

  // A place as the trace writes it: L.C, L.C-C2 or L.C-L2.C2, the end the
  // last column (inclusive).
  function placeOf(text) {
    const found = /^(\d+)\.(\d+)(?:-(?:(\d+)\.)?(\d+))?$/.exec(text);
    if (!found)
      return null;
    const line = Number(found[1]), column = Number(found[2]);
    return {line, column, endLine: found[3] ? Number(found[3]) : line,
            endColumn: found[4] ? Number(found[4]) : column, text};
  }

  // "token identifier (1.9-15: command)" -> {kind, name, place, value}
  function symbolOf(text) {
    const found = /^(token|nterm) (.+) \(([\d.\-]+): (.*)\)$/.exec(text);
    if (!found)
      return {name: text, place: null, value: ''};
    return {kind: found[1], name: found[2], place: placeOf(found[3]), value: found[4]};
  }

  const PATTERNS = [
    ['next', /^Next token is (.*)$/],
    ['end', /^Now at end of input\.$/],
    ['shift', /^Shifting (.*)$/],
    ['reduce', /^Reducing stack by rule (\d+) \(line \d+\):$/],
    ['operand', /^ {3}\$\d+ = (.*)$/],
    ['result', /^-> \$\$ = (.*)$/],
    ['enter', /^Entering state (\d+)$/],
    ['stack', /^Stack now (.*)$/],
    // The look-ahead checked before it is taken: the reductions (R), gotos
    // (G) and shift (S) it would cause, then Err where no action takes it.
    ['rejected', /^LAC: checking lookahead (.*?): ((?:[RGS]\d+ )*)(?:Always )?Err$/],
    ['popping', /^Error: popping (.*)$/],
    ['discard', /^Cleanup: discarding lookahead (.*)$/],
    ['cleanup', /^Cleanup: popping (.*)$/],
  ];

  // The steps of the trace on `stderr`: where it starts, then one step per
  // shift, reduction, error, pop and discard, each with the trace's lines
  // that make it (first, last: line numbers) and its stack line.
  function readTrace(stderr, verdict) {
    const lines = stderr.split('\n');
    const begin = lines.indexOf('Starting parse');
    if (begin < 0)
      return null;
    const steps = [];
    let lookahead = null;
    let stack = null;
    let step = {kind: 'start', first: begin, last: begin, lookahead: null};
    steps.push(step);
    const open = (kind, k) => {
      step = {kind, first: k, last: k, lookahead, stack};
      steps.push(step);
      return step;
    };
    for (let k = begin + 1; k < lines.length; k++) {
      const line = lines[k];
      let kind = null, found = null;
      for (const [name, pattern] of PATTERNS) {
        found = pattern.exec(line);
        if (found) {
          kind = name;
          break;
        }
      }
      if (!kind)
        continue;
      switch (kind) {
      case 'next':
        lookahead = symbolOf(found[1]);
        step.last = k;
        break;
      case 'end':
        lookahead = {kind: 'token', name: 'end of file', place: null, value: ''};
        step.last = k;
        break;
      case 'shift':
        open('shift', k).symbol = symbolOf(found[1]);
        step.lookahead = lookahead;
        lookahead = null;
        break;
      case 'reduce':
        open('reduce', k).rule = found[1];
        step.operands = [];
        break;
      case 'operand':
        if (step.operands)
          step.operands.push(symbolOf(found[1]));
        step.last = k;
        break;
      case 'result':
        step.symbol = symbolOf(found[1]);
        step.last = k;
        break;
      case 'enter':
        step.entered = Number(found[1]);
        step.last = k;
        break;
      case 'stack':
        stack = k;
        step.stack = k;
        step.last = k;
        break;
      case 'rejected':
        open('error', k).symbol = lookahead;
        step.checked = found[2].trim() ? found[2].trim().split(' ') : [];
        break;
      case 'popping':
        open('pop', k).symbol = symbolOf(found[1]);
        break;
      case 'discard':
        // The end of the input, read without a place, gets it here.
        if (lookahead && !lookahead.place && symbolOf(found[1]).name === lookahead.name)
          lookahead.place = symbolOf(found[1]).place;
        open('discard', k).symbol = symbolOf(found[1]);
        lookahead = null;
        step.lookahead = null;
        break;
      case 'cleanup':
        // The parser gives up (its stack is full): it throws its whole
        // stack away, one entry a line; one step says so.
        if (step.kind !== 'cleanup') {
          open('cleanup', k).popped = 0;
        }
        step.popped++;
        step.last = k;
        break;
      }
    }
    // A reduction that the trace ends in, with no result: its action ended
    // the program, as the rule of the whole statement does on acceptance.
    const last = steps[steps.length - 1];
    if (last.kind === 'reduce' && !last.symbol && /accepted/.test(verdict))
      last.kind = 'accept';
    // Where the parser stopped: the first error, or the stack given up.
    let stop = steps.findIndex(s => s.kind === 'error');
    if (stop < 0)
      stop = steps.findIndex(s => s.kind === 'cleanup');
    if (stop < 0)
      stop = steps.length - 1;
    return {lines, steps, stop, verdict};
  }

  // The state where an error step's look-ahead found no action: the last
  // the check went to, or else the one on top of the stack.
  function failedIn(trace, step) {
    const gotos = (step.checked || []).filter(move => move[0] === 'G');
    if (gotos.length)
      return Number(gotos[gotos.length - 1].slice(1));
    const states = stackAt(trace, step).states;
    return states.length ? states[states.length - 1] : null;
  }

  // The states on the stack at a step: [state numbers], with the count of
  // entries below them that the trace leaves out.
  function stackAt(trace, step) {
    if (step.stack === null || step.stack === undefined)
      return {below: 0, states: []};
    const text = /^Stack now (.*)$/.exec(trace.lines[step.stack])[1];
    const below = /^\((\d+) below\) /.exec(text);
    const rest = below ? text.slice(below[0].length) : text;
    return {below: below ? Number(below[1]) : 0, states: rest.trim().split(/\s+/).map(Number)};
  }

  // ---- Showing a step ---------------------------------------------------------

  const current = {trace: null, at: 0, text: null, places: null};
  const timing = {lastStep: null, lastTrace: null};

  function element(tag, className, text) {
    const e = document.createElement(tag);
    if (className)
      e.className = className;
    if (text !== undefined)
      e.textContent = text;
    return e;
  }

  function code(text) {
    return element('code', '', text);
  }

  function placeText(place) {
    if (!place)
      return '';
    return place.line === place.endLine
      ? (place.column === place.endColumn ? 'line ' + place.line + ', column ' + place.column
         : 'line ' + place.line + ', columns ' + place.column + '\u2013' + place.endColumn)
      : 'lines ' + place.line + ':' + place.column + '\u2013' + place.endLine + ':' + place.endColumn;
  }

  function symbolText(symbol) {
    if (!symbol)
      return '';
    return symbol.name + (symbol.value ? ' ' + symbol.value : '');
  }

  // What the step did, in words, with the rule's text from the report.
  function actionOf(trace, step) {
    const rules = theReport().rules;
    const p = element('p', 'step-action');
    const kind = element('strong', 'step-kind', '');
    p.appendChild(kind);
    switch (step.kind) {
    case 'start':
      kind.textContent = 'start';
      p.append(': the stack holds state 0 alone.');
      break;
    case 'shift':
      kind.textContent = 'shift';
      p.append(' ', code(symbolText(step.symbol)), ' (' + placeText(step.symbol.place) + ')'
               + (step.entered !== undefined ? ', and go to state ' + step.entered : '') + '.');
      break;
    case 'reduce':
    case 'accept':
      kind.textContent = step.kind === 'accept' ? 'accept' : 'reduce';
      p.append(' by rule ' + step.rule + ' ', code(rules[step.rule] || ''));
      if (step.kind === 'accept') {
        p.append(': its action ends the run with ', code(trace.verdict.trim()));
      } else {
        p.append(': ' + step.operands.length + ' entr' + (step.operands.length === 1 ? 'y' : 'ies')
                 + ' popped, ', code(step.symbol ? step.symbol.name : ''), ' pushed'
                 + (step.symbol && step.symbol.place ? ' (' + placeText(step.symbol.place) + ')' : '')
                 + (step.entered !== undefined ? ', go to state ' + step.entered : '') + '.');
      }
      break;
    case 'error': {
      kind.textContent = 'error';
      const top = failedIn(trace, step);
      if (step.checked && step.checked.length) {
        // The parser checked the look-ahead first: the reductions it would
        // make, as the trace lists them, and the state where none takes it.
        p.append(': checking ', code(symbolText(step.symbol)), step.symbol && step.symbol.place
                   ? ' (' + placeText(step.symbol.place) + ')' : '', ' ahead, the parser would ',
                 step.checked.map(move => ({R: 'reduce by rule ', G: 'go to state ', S: 'shift, to state '})[move[0]]
                                          + move.slice(1)).join(', '),
                 '; no action of state ' + top + ' takes it. ');
      } else {
        p.append(': no action of the state on top of the stack takes ',
                 code(symbolText(step.symbol)), step.symbol && step.symbol.place
                   ? ' (' + placeText(step.symbol.place) + ')' : '', '. ');
      }
      // What the state's actions in the report name, in their order.
      const info = theReport().states[top];
      if (info) {
        const named = info.actions.map(line => line.trim().split(/\s+/)[0])
                                  .filter(token => token !== '$default' && !/^Conflict/.test(token));
        const tokens = [...new Set(named)].filter(token => /\b(shift|reduce|accept)\b/.test(
          info.actions.find(line => line.trim().startsWith(token + ' ')) || ''));
        if (tokens.length) {
          p.append('The report lists state ' + top + "'s actions for ");
          tokens.forEach((token, k) => p.append(k ? ', ' : '', code(token)));
          p.append(info.actions.some(line => line.trim().startsWith('$default'))
                   ? ', and a default reduction. ' : '. ');
        }
      }
      p.append(element('br'), code(trace.verdict.trim()));
      break;
    }
    case 'pop':
      kind.textContent = 'error';
      p.append(': no state on the stack can take the error; the parser pops ',
               code(symbolText(step.symbol)), '.');
      break;
    case 'discard':
      kind.textContent = 'end';
      p.append(': the look-ahead ', code(symbolText(step.symbol)), ' is dropped; the parse is over. ',
               code(trace.verdict.trim()));
      break;
    case 'cleanup':
      kind.textContent = 'error';
      p.append(': the parser gives up and throws away its ' + step.popped + ' stack entries. ',
               code(trace.verdict.trim()));
      break;
    }
    return p;
  }

  function stackOf(trace, step) {
    const {below, states} = stackAt(trace, step);
    const list = element('ol', 'stack-cells');
    list.setAttribute('aria-label', 'The stack, from the bottom');
    if (below) {
      const item = element('li', 'stack-below', below + ' entries below');
      list.appendChild(item);
    }
    const symbols = theReport().states;
    states.forEach((state, k) => {
      const item = element('li', 'stack-cell' + (k === states.length - 1 ? ' top' : ''));
      const symbol = symbols[state] ? symbols[state].symbol : '';
      item.append(element('span', 'stack-symbol', symbol || '\u00a0'), element('span', 'stack-state', String(state)));
      item.title = 'state ' + state + (symbol ? ', reached by ' + symbol : '');
      list.appendChild(item);
    });
    return {list, top: states.length ? states[states.length - 1] : null};
  }

  // The items and actions of `state`, as the report writes them; the
  // action line for the look-ahead stands out.
  function stateOf(state, lookahead, where) {
    const box = element('div', 'state-items');
    const info = theReport().states[state];
    if (state === null || !info) {
      box.appendChild(element('p', '', state === null ? 'The stack is empty.' : 'State ' + state + ' is not in the report.'));
      return box;
    }
    box.appendChild(element('h3', '', 'State ' + state + ', ' + (where || 'on top of the stack')));
    const items = element('pre', 'items', info.items.join('\n'));
    // Scrolled sideways when narrow: a keyboard reaches them too.
    items.tabIndex = 0;
    items.setAttribute('aria-label', 'The items of state ' + state);
    const bare = name => name.replace(/^"(.*)"$/, '$1');
    const actions = element('pre', 'actions');
    actions.tabIndex = 0;
    actions.setAttribute('aria-label', 'The actions of state ' + state);
    for (const line of info.actions) {
      const token = line.trim().split(/\s+/)[0];
      const row = element('span', lookahead && bare(token) === bare(lookahead.name) ? 'for-lookahead' : '', line + '\n');
      actions.appendChild(row);
    }
    box.append(items, actions);
    return box;
  }

  function render() {
    const started = performance.now();
    const trace = current.trace;
    const step = trace.steps[current.at];
    const total = trace.steps.length;
    const slider = document.getElementById('step-slider');
    slider.max = String(total - 1);
    slider.value = String(current.at);
    slider.setAttribute('aria-valuetext', 'step ' + current.at + ' of ' + (total - 1) + ': ' + step.kind);
    document.getElementById('step-count').textContent = 'Step ' + current.at + ' of ' + (total - 1);
    // Marked, not disabled: a disabled button would drop the keyboard's focus.
    document.getElementById('step-back').setAttribute('aria-disabled', String(current.at === 0));
    document.getElementById('step-first').setAttribute('aria-disabled', String(current.at === 0));
    document.getElementById('step-next').setAttribute('aria-disabled', String(current.at === total - 1));
    const stopKind = trace.steps[trace.stop].kind;
    const toStop = document.getElementById('step-stop');
    toStop.textContent = stopKind === 'error' || stopKind === 'cleanup' ? 'Run to the error \u25b6\u25b6' : 'Run to the end \u25b6\u25b6';
    toStop.setAttribute('aria-disabled', String(current.at === trace.stop));

    const body = document.getElementById('step-body');
    const lookahead = step.lookahead;
    const ahead = element('p', 'step-lookahead');
    if (lookahead) {
      ahead.append('Look-ahead: ', code(symbolText(lookahead)),
                   lookahead.place ? ' at ' + placeText(lookahead.place) : '');
    } else {
      ahead.append('Look-ahead: none (the parser has not read the next token yet).');
    }
    const {list, top} = stackOf(trace, step);
    const stack = element('div', 'step-stack');
    stack.append(element('h3', '', 'The stack'), list);
    const columns = element('div', 'step-columns');
    // At an error, the state where the look-ahead found no action.
    const failed = step.kind === 'error' ? failedIn(trace, step) : top;
    columns.append(stack, stateOf(failed, lookahead,
                                  failed === top ? null : 'where the check of the look-ahead ends'));
    const lines = element('details', 'step-lines');
    lines.open = document.getElementById('step-lines-open') !== null
                 && document.getElementById('step-lines-open').open;
    lines.id = 'step-lines-open';
    lines.append(element('summary', '', "The trace's lines for this step"),
                 element('pre', '', trace.lines.slice(step.first, step.last + 1).join('\n')));
    body.replaceChildren(actionOf(trace, step), ahead, columns, lines);

    // The source: the look-ahead, and what the step shifted or reduced.
    const mark = pictures().mark;
    const sameText = current.text === document.getElementById('source').value;
    const marking = (kind, place) => {
      if (!sameText || !place)
        return mark(kind, null);
      mark(kind, current.places.index(place.line, place.column),
           current.places.index(place.endLine, place.endColumn + 1));
    };
    marking('lookahead', lookahead && lookahead.place);
    marking('step', (step.kind === 'shift' || step.kind === 'reduce' || step.kind === 'pop') && step.symbol
                    ? step.symbol.place : null);
    return started;
  }

  // Shows step `at`. `cause`, the event that asked for it, dates the
  // request: timing.lastStep says how long until the step was drawn and
  // painted (the first task after the next animation frame).
  function go(at, cause) {
    if (!current.trace)
      return;
    current.at = Math.max(0, Math.min(current.trace.steps.length - 1, at));
    const asked = cause ? cause.timeStamp : performance.now();
    const started = render();
    const record = {step: current.at, asked, drawn: performance.now() - started, shown: null};
    timing.lastStep = record;
    requestAnimationFrame(() => setTimeout(() => {
      record.shown = performance.now() - asked;
    }, 0));
  }

  function onKey(event) {
    if (!current.trace || event.altKey || event.ctrlKey || event.metaKey)
      return;
    // The slider moves by its own keys, and tells us by 'input'.
    if (event.target.id === 'step-slider')
      return;
    const keys = {
      ArrowRight: () => go(current.at + 1, event), ArrowLeft: () => go(current.at - 1, event),
      Home: () => go(0, event), End: () => go(current.trace.steps.length - 1, event),
      e: () => go(current.trace.stop, event),
    };
    if (keys[event.key]) {
      event.preventDefault();
      keys[event.key]();
    }
  }

  function panel() {
    let section = document.getElementById('stepper-panel');
    if (section)
      return section;
    section = document.createElement('section');
    section.id = 'stepper-panel';
    section.className = 'picture-panel';
    section.setAttribute('aria-labelledby', 'stepper-heading');
    section.innerHTML =
        '<h2 id="stepper-heading">The parser, step by step</h2>'
      + '<p class="picture-help">From the trace. Keys here: \u2192 step, \u2190 step back, Home and End,'
      + ' e runs to the error.</p>'
      + '<div class="step-controls" role="group" aria-label="Steps">'
      + '<button type="button" id="step-first" aria-keyshortcuts="Home">\u25c0\u25c0 Start</button>'
      + '<button type="button" id="step-back" aria-keyshortcuts="ArrowLeft">\u25c0 Step back</button>'
      + '<button type="button" id="step-next" aria-keyshortcuts="ArrowRight">Step \u25b6</button>'
      + '<button type="button" id="step-stop" aria-keyshortcuts="e">Run to the error \u25b6\u25b6</button>'
      + '<input type="range" id="step-slider" min="0" max="0" value="0" aria-label="Step">'
      + '<output id="step-count" aria-live="polite"></output>'
      + '</div>'
      + '<div id="step-body" class="step-body"></div>';
    // Ahead of the tree, when both are shown.
    const pictureSide = document.getElementById('pictures');
    pictureSide.insertBefore(section, pictureSide.firstChild);
    section.querySelector('#step-first').addEventListener('click', event => go(0, event));
    section.querySelector('#step-back').addEventListener('click', event => go(current.at - 1, event));
    section.querySelector('#step-next').addEventListener('click', event => go(current.at + 1, event));
    section.querySelector('#step-stop').addEventListener('click', event => go(current.trace.stop, event));
    section.querySelector('#step-slider').addEventListener('input',
                                                           event => go(Number(event.target.value), event));
    section.addEventListener('keydown', onKey);
    return section;
  }

  function shown(detail) {
    const section = panel();
    const wanted = detail.view === 'switch_checker' && detail.env && detail.env.SWITCH_CHECKER_TRACE;
    const started = performance.now();
    const trace = wanted ? readTrace(new TextDecoder().decode(detail.result.stderr),
                                     new TextDecoder().decode(detail.result.stdout)) : null;
    timing.lastTrace = trace ? {steps: trace.steps.length, ms: performance.now() - started} : null;
    section.hidden = !trace;
    if (!trace) {
      current.trace = null;
      pictures().mark('lookahead', null);
      pictures().mark('step', null);
      return;
    }
    // A new run of the same view keeps its place, as far as the new trace goes.
    const keep = current.trace ? current.at : 0;
    current.trace = trace;
    current.text = detail.text;
    current.places = pictures().placesOf(detail.text);
    go(keep);
  }

  document.addEventListener('compilerstages:shown', event => shown(event.detail));

  window.compilerStagesPictures = Object.assign(window.compilerStagesPictures || {}, {
    readReport, readTrace, stepTiming: timing,
    step: () => current.trace ? {at: current.at, count: current.trace.steps.length,
                                 kind: current.trace.steps[current.at].kind} : null,
  });
})();

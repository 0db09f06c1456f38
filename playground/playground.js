// The playground page: runs the four programs, compiled to WebAssembly, on
// what is typed, and shows what each run gives. Nothing of the programs is
// done here: this file only hands a run its input and shows its output,
// drawing on the editor the places that the output names.
//
// The interface, for tests and for pages that embed this one:
//
//   window.compilerStages.run(program, {input, env, file, files})
//     -> Promise of {stdout, stderr, status, order}
//
// program  "ddl_lexer", "switch_checker", "query_lexer" or "const_fold".
// input    what the program reads, in its own terms: for ddl_lexer the
//          contents of test.txt in its current folder, for switch_checker
//          the contents of the file named on its command line, for
//          query_lexer its standard input (the typed line with its newline),
//          for const_fold nothing (it is ignored). A Uint8Array is taken
//          byte for byte, a string as its UTF-8 encoding. null or undefined:
//          the file does not exist (standard input is empty).
// env      {NAME: value} set in the program's environment (DDL_LEXER_EXPLAIN,
//          SWITCH_CHECKER_EXPLAIN, SWITCH_CHECKER_TRACE, SWITCH_CHECKER_TREE,
//          QUERY_LEXER_EXPLAIN, CONST_FOLD_TABLE...); a value of null
//          removes the variable.
// file     switch_checker only: the file's name, on the command line and in
//          the diagnostics (default "switch.txt").
// files    {NAME: contents} more files in the program's current folder
//          (const_fold's table named by CONST_FOLD_TABLE).
//
// stdout and stderr are Uint8Array: the bytes the program wrote, exactly.
// order is a Uint8Array as long as both together: for each byte written,
// in the order the program wrote them, 1 if it went to standard output
// and 2 if to standard error (what one place given both, 2>&1, receives).
// status is the exit status (a number), or null if the program did not exit
// but stopped with an error of the WebAssembly machine (stderr then ends
// with that error's message).
//
// Every run is a fresh instance of the program: new memory, a new file
// system holding only the input file, main called once, as on a command line.
//
// For the page's other modules (the pictures drawn from a run, tree.js and
// stepper.js): the event compilerstages:shown on the document after each
// run shown, its detail {view, text, env, result}; compilerstages:changed
// when the text changes; #pictures, the element to draw in.
(function () {
  'use strict';

  const SWITCH_FILE = 'switch.txt';
  const TABLE_FILE = 'table.txt';

  // What each program reads and how it is started.
  const PROGRAMS = {
    ddl_lexer: {factory: 'ddl_lexer_program', file: () => 'test.txt', args: () => []},
    switch_checker: {factory: 'switch_checker_program', file: options => options.file || SWITCH_FILE,
                     args: options => [options.file || SWITCH_FILE]},
    query_lexer: {factory: 'query_lexer_program', stdin: true, args: () => []},
    const_fold: {factory: 'const_fold_program', args: () => []},
  };

  function bytesOf(input) {
    if (input === null || input === undefined)
      return null;
    if (input instanceof Uint8Array)
      return input;
    return new TextEncoder().encode(String(input));
  }

  // A growable byte buffer for what a stream receives, one byte at a time.
  function sink() {
    let bytes = new Uint8Array(4096);
    let length = 0;
    return {
      put(byte) {
        if (length === bytes.length) {
          const grown = new Uint8Array(bytes.length * 2);
          grown.set(bytes);
          bytes = grown;
        }
        bytes[length++] = byte & 255;
      },
      bytes: () => bytes.slice(0, length),
    };
  }

  // Each program's WebAssembly, compiled once (a promise); every run makes
  // its own instance of it.
  const compiled = {};

  function compiledProgram(program) {
    if (!compiled[program]) {
      const bytes = Uint8Array.from(atob(window.compilerStagesWasm[program]), c => c.charCodeAt(0));
      compiled[program] = WebAssembly.compile(bytes);
    }
    return compiled[program];
  }

  function run(program, options) {
    options = options || {};
    const how = PROGRAMS[program];
    if (!how)
      return Promise.reject(new Error('no program called ' + program));
    const input = bytesOf(options.input);
    const stdin = how.stdin && input ? input : new Uint8Array(0);
    const out = sink();
    const err = sink();
    const order = sink();
    const toOut = byte => { out.put(byte); order.put(1); };
    const toErr = byte => { err.put(byte); order.put(2); };
    let position = 0;
    let exitStatus = null;
    return window[how.factory]({
      thisProgram: program,
      preRun: [function (module) {
        module.FS.init(() => position < stdin.length ? stdin[position++] : null, toOut, toErr);
        // A program that reads no variable has no environment to set.
        for (const [name, value] of Object.entries(module.ENV ? options.env || {} : {})) {
          if (value === null || value === undefined)
            delete module.ENV[name];
          else
            module.ENV[name] = String(value);
        }
      }],
      // A shell sees the status modulo 256 (exit(-1) gives 255).
      onExit: code => { exitStatus = code & 255; },
      instantiateWasm: (imports, receive) => {
        compiledProgram(program)
          .then(module => WebAssembly.instantiate(module, imports).then(instance => receive(instance, module)));
        return {};
      },
    }).then(module => {
      module.FS.mkdir('/home/run');
      module.FS.chdir('/home/run');
      if (how.file && input)
        module.FS.writeFile(how.file(options), input);
      for (const [name, contents] of Object.entries(options.files || {}))
        module.FS.writeFile(name, bytesOf(contents));
      try {
        const returned = module.callMain(how.args(options));
        if (exitStatus === null)
          exitStatus = returned & 255;
      } catch (error) {
        exitStatus = null;
        new TextEncoder().encode(String(error) + '\n').forEach(toErr);
      }
      return {stdout: out.bytes(), stderr: err.bytes(), status: exitStatus, order: order.bytes()};
    });
  }

  // The lines of a run as one place given both streams receives them:
  // [{stream: 1 or 2, bytes}], each line with its newline taken off, in the
  // order in which their first bytes were written.
  function interleavedLines(result) {
    const lines = [];
    const open = {1: null, 2: null};
    const from = {1: result.stdout, 2: result.stderr};
    const at = {1: 0, 2: 0};
    for (const stream of result.order) {
      const i = at[stream]++;
      if (open[stream] === null) {
        open[stream] = {stream, start: i, bytes: null};
        lines.push(open[stream]);
      }
      if (from[stream][i] === 10) {
        open[stream].bytes = from[stream].subarray(open[stream].start, i);
        open[stream] = null;
      }
    }
    for (const stream of [1, 2])
      if (open[stream] !== null)
        open[stream].bytes = from[stream].subarray(open[stream].start, at[stream]);
    return lines;
  }

  // ---- Showing bytes ----------------------------------------------------

  // The escapes the programs write (common/escape.cpp, read by assemble.py):
  // one for each byte it names, \xHH for every other byte that does not print.
  const ESCAPES = window.compilerStagesEscapes;

  function escapeOf(byte) {
    if (ESCAPES.named[byte] !== undefined)
      return ESCAPES.named[byte];
    const hex = byte.toString(16).padStart(2, '0');
    return ESCAPES.hexPrefix + (ESCAPES.upperCase ? hex.toUpperCase() : hex);
  }

  // Length of the well-formed UTF-8 sequence at bytes[i] (a lead byte from
  // 0xC2 up), or 0.
  function utf8Length(bytes, i) {
    const lead = bytes[i];
    const n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (n === 0 || lead > 0xF4 || i + n > bytes.length)
      return 0;
    for (let k = 1; k < n; k++) {
      if ((bytes[i + k] & 0xC0) !== 0x80)
        return 0;
    }
    const second = bytes[i + 1];
    if ((lead === 0xE0 && second < 0xA0) || (lead === 0xED && second > 0x9F)
        || (lead === 0xF0 && second < 0x90) || (lead === 0xF4 && second > 0x8F))
      return 0;
    return n;
  }

  // Fills `element` with `bytes` as text. Printing characters, newlines,
  // tabs and well-formed UTF-8 show as themselves. Any other byte shows as
  // its escape (drawn by the style sheet from data-show) around the byte's
  // own character, which takes no room on screen but is what a copy gives;
  // a byte that is no UTF-8 can only be copied as U+FFFD.
  const decoder = new TextDecoder();

  function showBytes(element, bytes) {
    const parts = document.createDocumentFragment();
    let start = 0;
    const flush = end => {
      if (end > start)
        parts.appendChild(document.createTextNode(decoder.decode(bytes.subarray(start, end))));
    };
    let i = 0;
    while (i < bytes.length) {
      const byte = bytes[i];
      if (byte === 9 || byte === 10 || (byte >= 32 && byte < 127)) {
        i++;
        continue;
      }
      const n = byte >= 0x80 ? utf8Length(bytes, i) : 0;
      if (n > 0) {
        i += n;
        continue;
      }
      flush(i);
      const mark = document.createElement('span');
      mark.className = 'np';
      mark.dataset.show = escapeOf(byte);
      mark.textContent = byte < 0x80 ? String.fromCharCode(byte) : '\uFFFD';
      parts.appendChild(mark);
      start = ++i;
    }
    flush(i);
    element.replaceChildren(parts);
  }

  // ---- Places in the text ------------------------------------------------

  // The programs name a place by line and column, both from 1, a column
  // counting bytes of the UTF-8 text. Places(text).at(line, column) is the
  // character that holds that byte: [index in the text, its length], the
  // length 0 past the end of the line (or at its newline) or of the text.
  function Places(text) {
    const starts = [0];
    for (let i = text.indexOf('\n'); i >= 0; i = text.indexOf('\n', i + 1))
      starts.push(i + 1);
    const lines = [];  // per line: the index of the character that holds each byte
    const encoder = new TextEncoder();
    function byteMap(line) {
      if (!lines[line]) {
        const start = starts[line - 1];
        const end = line < starts.length ? starts[line] - 1 : text.length;
        const map = [];
        for (let at = start; at < end;) {
          const ch = String.fromCodePoint(text.codePointAt(at));
          const n = encoder.encode(ch).length;
          for (let k = 0; k < n; k++)
            map.push(at);
          at += ch.length;
        }
        map.push(end);
        lines[line] = map;
      }
      return lines[line];
    }
    return {
      at(line, column) {
        if (line < 1 || line > starts.length)
          return [text.length, 0];
        const map = byteMap(line);
        if (column < 1)
          column = 1;
        if (column > map.length - 1)
          return [map[map.length - 1], 0];
        const index = map[column - 1];
        return [index, String.fromCodePoint(text.codePointAt(index)).length];
      },
      // The text between the first byte of one place and the last of another.
      range(line, column, endLine, endColumn) {
        const [from] = this.at(line, column);
        const [last, length] = this.at(endLine, endColumn);
        return [from, Math.max(from, last + length)];
      },
      lineRange(line) {
        if (line < 1 || line > starts.length)
          return null;
        return [starts[line - 1], line < starts.length ? starts[line] - 1 : text.length];
      },
    };
  }

  // ---- The editors -------------------------------------------------------

  // A field (the text area, or the query's one-line field) over a copy of
  // its text, the backdrop, on which ranges of the text are drawn: the
  // token kinds, the lexeme of the token shown, the places of errors and
  // helps. Both lay text out alike; the backdrop follows the field's
  // scrolling. While token kinds are drawn the field's own text is
  // transparent and the backdrop's shows, coloured; any change of the text
  // takes the drawing off until the next run has been shown.
  function Editor(field, backdrop) {
    const layers = {};
    const editor = {
      field,
      text: () => field.value,
      places: () => Places(field.value),
      // layer(name, ranges): ranges [{from, to, className, title, mark}], drawn
      // until the text changes; an empty range stands at a place (a mark
      // at the end of a line or of the text).
      layer(name, ranges) {
        if (ranges && ranges.length)
          layers[name] = ranges;
        else
          delete layers[name];
        draw();
      },
      clear() {
        for (const name of Object.keys(layers))
          delete layers[name];
        draw();
      },
      // Lights the elements drawn for the ranges of class `name`-`index`
      // (token-3), or none.
      light(name, index) {
        for (const lit of backdrop.querySelectorAll('.lit'))
          lit.classList.remove('lit');
        if (index === null || index === undefined)
          return null;
        const found = backdrop.querySelectorAll('.' + name + '-' + index);
        found.forEach(e => e.classList.add('lit'));
        return found.length ? found : null;
      },
      focusAt(index, end) {
        field.focus();
        field.setSelectionRange(index, end === undefined ? index : end);
        revealCursor();
      },
    };

    // Scrolls the field so that its cursor shows: setting the selection
    // does not scroll a field that was not focused before.
    function revealCursor() {
      if (field.tagName !== 'TEXTAREA')
        return;
      const before = field.value.slice(0, field.selectionStart);
      const line = before.split('\n').length - 1;
      const lineHeight = parseFloat(getComputedStyle(field).lineHeight) || 20;
      const top = line * lineHeight;
      if (top < field.scrollTop || top + lineHeight > field.scrollTop + field.clientHeight)
        field.scrollTop = Math.max(0, top - field.clientHeight / 3);
    }

    function draw() {
      const text = field.value;
      const ranges = [];
      for (const name of Object.keys(layers))
        for (const range of layers[name])
          ranges.push(range);
      field.parentElement.classList.toggle('coloured', !!layers.tokens);
      if (!ranges.length) {
        backdrop.replaceChildren();
        return;
      }
      // Split the text at every edge of a range: each piece is one element
      // with the classes of the ranges over it. A range of no text is an
      // element of one space (at a line's end it takes no place anything
      // else needs).
      const edges = new Set([0, text.length]);
      for (const r of ranges) {
        edges.add(r.from);
        edges.add(r.to);
      }
      const points = [...edges].filter(p => p >= 0 && p <= text.length).sort((a, b) => a - b);
      // Swept from left to right: the ranges begun and not yet ended, and
      // the ranges of no text by their place.
      const byStart = ranges.filter(r => r.to > r.from).sort((a, b) => a.from - b.from);
      const places = new Map();
      for (const r of ranges)
        if (r.to <= r.from)
          places.set(r.from, [...(places.get(r.from) || []), r]);
      let active = [];
      let next = 0;
      const parts = [];
      const element = (covering, content) => {
        const mark = covering.some(r => r.mark);
        const e = document.createElement(mark ? 'mark' : 'span');
        e.textContent = content;
        const classes = new Set();
        // An error's title wins over a help's at the same place.
        for (const r of covering) {
          for (const c of (r.className || '').split(' '))
            if (c)
              classes.add(c);
          if (r.title && (!e.title || /^error/.test(r.className)))
            e.title = r.title;
        }
        if (classes.size)
          e.className = [...classes].join(' ');
        return e;
      };
      for (let k = 0; k < points.length; k++) {
        const at = points[k];
        const empty = places.get(at);
        if (empty) {
          const e = element(empty, ' ');
          e.classList.add('at-end');
          parts.push(e);
        }
        if (k + 1 === points.length)
          break;
        while (next < byStart.length && byStart[next].from <= at)
          active.push(byStart[next++]);
        active = active.filter(r => r.to > at);
        const covering = active;
        const piece = text.slice(at, points[k + 1]);
        if (covering.length && piece !== '\n')
          parts.push(element(covering, piece));
        else
          parts.push(document.createTextNode(piece));
      }
      // A text area shows a line after a last newline; a <pre> needs one more.
      parts.push(document.createTextNode('\n'));
      backdrop.replaceChildren(...parts);
      backdrop.scrollTop = field.scrollTop;
      backdrop.scrollLeft = field.scrollLeft;
    }

    field.addEventListener('scroll', () => {
      backdrop.scrollTop = field.scrollTop;
      backdrop.scrollLeft = field.scrollLeft;
    });
    return editor;
  }

  // ---- The page ---------------------------------------------------------

  const DEBOUNCE_MS = 150;

  // One view per program. `edit`: what the page edits ('file', 'line',
  // 'table' or nothing). `samples`: names in samples/. `switches`:
  // environment variables set when the box is ticked. `lesson`: what the
  // output is read as ('tokens': the listers' explaining lines;
  // 'diagnostics': switch_checker's).
  const VIEWS = {
    ddl_lexer: {
      command: '$ ddl_lexer',
      about: 'Reads test.txt in its current folder and prints one line per token. Edit test.txt:',
      edit: 'file', samples: ['test.txt'], lesson: 'tokens',
      switches: [{env: 'DDL_LEXER_EXPLAIN', key: 'explain',
                  label: 'explain each token, and show it in the text'}],
    },
    switch_checker: {
      command: '$ switch_checker ' + SWITCH_FILE,
      about: 'Says whether ' + SWITCH_FILE + ' begins with one well-formed switch statement. Edit '
             + SWITCH_FILE + ':',
      edit: 'file', samples: ['switch_accepted.txt', 'switch_rejected.txt'], lesson: 'diagnostics',
      switches: [
        {env: 'SWITCH_CHECKER_EXPLAIN', key: 'explain', label: 'explain each error, with repairs'},
        {env: 'SWITCH_CHECKER_TRACE', key: 'trace', label: "the parser's trace"},
        {env: 'SWITCH_CHECKER_TREE', key: 'tree', label: 'the parse tree'},
      ],
    },
    query_lexer: {
      command: '$ query_lexer',
      about: 'Asks for one SQL query and lists its tokens. Type the line it reads at its prompt;'
             + ' Enter sends it with its newline (each change runs it too):',
      edit: 'line', samples: ['query.sql'], lesson: 'tokens',
      switches: [{env: 'QUERY_LEXER_EXPLAIN', key: 'explain',
                  label: 'explain each token, and show it in the line'}],
    },
    const_fold: {
      command: '$ const_fold',
      about: 'Folds the constants of its table of quadruples, printed before and after. It starts'
             + ' on its built-in table; edit the table (one quadruple a line: operator, two'
             + ' operands, result) and it reads yours from ' + TABLE_FILE + ' (CONST_FOLD_TABLE='
             + TABLE_FILE + '):',
      edit: 'table', samples: [], lesson: 'diagnostics',
      switches: [{env: 'CONST_FOLD_EXPLAIN', key: 'explain',
                  label: 'explain what the pass does with each record'}],
    },
  };

  const $ = id => document.getElementById(id);
  // texts: each view's input as edited; on: the ticked switches, by
  // variable; edited: the views whose table the learner has edited.
  const state = {view: 'ddl_lexer', texts: {}, on: {}, tableEdited: false};
  let written = '';
  let generation = 0;
  let timer = 0;
  let waiting = false;
  let inFlight = 0;
  const timing = {firstOutput: null, lastRun: null, lastChange: null};
  let sourceEditor = null;
  let lineEditor = null;
  let lesson = null;  // what the last run's lesson list holds

  function sampleText(name) {
    const encoded = (window.compilerStagesSamples || {})[name];
    if (encoded === undefined)
      return '';
    const bytes = Uint8Array.from(atob(encoded), c => c.charCodeAt(0));
    return new TextDecoder().decode(bytes);
  }

  function defaultText(view) {
    const first = VIEWS[view].samples[0];
    const text = first ? sampleText(first) : '';
    return VIEWS[view].edit === 'line' ? text.split('\n')[0] : text;
  }

  function currentEditor() {
    const edit = VIEWS[state.view].edit;
    return edit === 'line' ? lineEditor : edit ? sourceEditor : null;
  }

  function currentText() {
    const editor = currentEditor();
    return editor ? editor.text() : '';
  }

  function envOf(view) {
    const env = {};
    for (const s of VIEWS[view].switches)
      if (state.on[s.env])
        env[s.env] = '1';
    return env;
  }

  // The URL fragment: the program shown, its input and its ticked switches
  // (input=..., explain=1), and every other view's that differs from what
  // the page starts with (ddl_lexer.input=..., switch_checker.tree=1). The
  // const_fold view's input is there once its table has been edited.
  function fragmentParams() {
    const params = new URLSearchParams();
    params.set('program', state.view);
    for (const name of [state.view, ...Object.keys(VIEWS).filter(v => v !== state.view)]) {
      const prefix = name === state.view ? '' : name + '.';
      const view = VIEWS[name];
      const kept = name === 'const_fold' ? state.tableEdited
                                         : name in state.texts && state.texts[name] !== defaultText(name);
      if (view.edit && (kept || (name === state.view && name !== 'const_fold')))
        params.set(prefix + 'input', state.texts[name] === undefined ? '' : state.texts[name]);
      for (const s of view.switches)
        if (state.on[s.env])
          params.set(prefix + s.key, '1');
    }
    return params;
  }

  function saveFragment() {
    written = '#' + fragmentParams().toString();
    history.replaceState(null, '', written);
  }

  function loadFragment() {
    const params = new URLSearchParams(location.hash.slice(1));
    const current = params.get('program');
    if (!VIEWS[current])
      return false;
    state.view = current;
    for (const name of Object.keys(VIEWS)) {
      const prefix = name === current ? '' : name + '.';
      if (params.has(prefix + 'input')) {
        state.texts[name] = params.get(prefix + 'input');
        if (name === 'const_fold')
          state.tableEdited = true;
      }
      for (const s of VIEWS[name].switches)
        state.on[s.env] = params.get(prefix + s.key) === '1';
    }
    return true;
  }

  // ---- The lesson: tokens in the text ------------------------------------

  // An explaining line of a lister: FILE:LINE:COLUMN: NAME "TEXT" (rule N) SPAN,
  // the span the places of the token's first and last byte.
  const TOKEN_LINE = /^.*?:(\d+):(\d+): ([A-Z_]+) "((?:[^"\\]|\\.)*)" \(rule (\d+)\) (\d+):(\d+)-(\d+):(\d+)$/;
  const NOTE_LINE = /^.*?:\d+:\d+: note: /;
  const PUNCTUATION = new Set(['LB', 'RB', 'COMMA', 'SEMICOLON', 'STAR', 'LESSTHAN']);

  // The colour a token's name gets in the editor.
  function kindOf(name) {
    if (name === 'IDENTIFIER' || name === 'NUMBER' || name === 'OTHER' || name === 'NEWLINE')
      return name.toLowerCase();
    return PUNCTUATION.has(name) ? 'punctuation' : 'keyword';
  }

  // The lines of both streams in the order written, gathered into items: a
  // token line on standard output with the explaining lines that follow it
  // (the token's, then its notes), each note so beside its token; a line of
  // either stream that belongs to no token (the prompt) is an item alone.
  function tokenItems(result) {
    const decoder = new TextDecoder();
    const items = [];
    let last = null;
    for (const line of interleavedLines(result)) {
      if (line.stream === 1) {
        last = {lines: [line], token: null};
        items.push(last);
        continue;
      }
      const text = decoder.decode(line.bytes);
      const found = TOKEN_LINE.exec(text);
      if (found) {
        const token = {name: found[3], rule: Number(found[5]),
                       span: found.slice(6, 10).map(Number)};
        if (last && !last.token && last.lines.every(l => l.stream === 1)) {
          last.token = token;
          last.lines.push(line);
        } else {
          last = {lines: [line], token};
          items.push(last);
        }
      } else if (last && last.token) {
        line.note = NOTE_LINE.test(text);
        last.lines.push(line);
      } else {
        last = {lines: [line], token: null};
        items.push(last);
      }
    }
    return items;
  }

  function showTokens(result, editor) {
    const list = $('lesson-list');
    const items = tokenItems(result);
    const places = editor.places();
    const ranges = [];
    const rows = [];
    const all = document.createDocumentFragment();
    items.forEach(item => {
      const li = document.createElement('li');
      for (const line of item.lines) {
        const row = document.createElement('span');
        row.className = 'row ' + (line.stream === 1 ? 'out' : line.note ? 'err note' : 'err');
        showBytes(row, line.bytes);
        li.appendChild(row);
      }
      if (item.token) {
        const index = ranges.length;
        const [from, to] = places.range(...item.token.span);
        item.range = [from, to];
        item.index = index;
        ranges.push({from, to, className: 'tk tk-' + kindOf(item.token.name) + ' token-' + index});
        li.className = 'token';
        li.tabIndex = -1;
        li.dataset.token = String(index);
        li.setAttribute('aria-label', li.textContent + ' (' + describePlace(item.token.span) + ')');
        rows.push(li);
      }
      all.appendChild(li);
    });
    list.appendChild(all);
    if (rows.length)
      rows[0].tabIndex = 0;
    editor.layer('tokens', ranges);
    lesson = {kind: 'tokens', items: items.filter(i => i.token), rows, editor};
  }

  function describePlace(span) {
    const [line, column, endLine, endColumn] = span;
    return line === endLine && column === endColumn ? 'line ' + line + ', column ' + column
         : 'line ' + line + ', columns ' + column + ' to ' + endColumn;
  }

  // The token under the editor's cursor: the one whose text holds it, else
  // the one that ends just before it; null if none.
  function cursorToken() {
    if (!lesson || lesson.kind !== 'tokens' || document.activeElement !== lesson.editor.field)
      return null;
    const at = lesson.editor.field.selectionStart;
    let before = null;
    for (const item of lesson.items) {
      if (item.range[0] <= at && at < item.range[1])
        return item.index;
      if (item.range[1] === at && item.range[1] > item.range[0])
        before = item.index;
    }
    return before;
  }

  // Shows token `index` (or none): its lexeme lit in the editor, its item
  // in the list marked, and scrolled into the list's view when `reveal`.
  function lightToken(index, reveal) {
    if (!lesson || lesson.kind !== 'tokens')
      return;
    lesson.editor.light('token', index);
    for (const row of $('lesson-list').querySelectorAll('li.current')) {
      row.classList.remove('current');
      row.removeAttribute('aria-current');
    }
    const row = index === null ? null : lesson.rows[index];
    if (!row)
      return;
    row.classList.add('current');
    row.setAttribute('aria-current', 'true');
    if (reveal) {
      const list = $('lesson-list');
      if (row.offsetTop < list.scrollTop || row.offsetTop + row.offsetHeight > list.scrollTop + list.clientHeight)
        list.scrollTop = row.offsetTop - list.clientHeight / 3;
    }
  }

  // The token list is one stop of the Tab key; the arrow keys, Home and End
  // move in it.
  function moveInList(event) {
    if (!lesson || !lesson.rows.length)
      return;
    const rows = lesson.kind === 'tokens' ? lesson.rows : [];
    const at = rows.indexOf(document.activeElement);
    if (at < 0)
      return;
    const to = {ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: rows.length - 1}[event.key];
    if (to === undefined || to < 0 || to >= rows.length)
      return;
    event.preventDefault();
    rows[at].tabIndex = -1;
    rows[to].tabIndex = 0;
    rows[to].focus();
  }

  // ---- The lesson: diagnostics ------------------------------------------

  // A diagnostic of switch_checker: FILE:LINE:COLUMN: KIND..., with the
  // lines that show its source line under it; a help's "show the fix" is
  // the source line as the fix makes it, then a line marking the change.
  const DIAGNOSTIC = /^(.*?):(\d+):(\d+): (syntax error|error|warning|help|note)\b(.*)$/;
  const UNPLACED = /^([^:\n]+): (warning|error|note): /;
  const SOURCE_LINE = /^ {0,4}(\d+) \| (.*)$/;
  const MARKER_LINE = /^ {6}\|( .*)?$/;
  const SUMMARY = /^[^\n]*: \d+ errors?$/;
  // const_fold's explaining lines: one per record, and notes.
  const RECORD = /^record \d+: /;
  const BARE_NOTE = /^note: /;

  function diagnosticItems(stderr) {
    const items = [];
    let last = null;
    for (const text of new TextDecoder().decode(stderr).split('\n')) {
      const found = DIAGNOSTIC.exec(text);
      if (found) {
        const kind = found[4] === 'syntax error' ? 'error' : found[4];
        last = {kind, text, lines: [], line: Number(found[2]), column: Number(found[3])};
        items.push(last);
      } else if (last && (SOURCE_LINE.test(text) || MARKER_LINE.test(text))) {
        last.lines.push(text);
      } else if (UNPLACED.test(text) || SUMMARY.test(text)) {
        last = null;
        items.push({kind: SUMMARY.test(text) ? 'summary' : UNPLACED.exec(text)[2], text, lines: []});
      } else if (RECORD.test(text) || BARE_NOTE.test(text)) {
        last = null;
        items.push({kind: RECORD.test(text) ? 'record' : 'note', text, lines: []});
      } else {
        last = null;
      }
    }
    return items;
  }

  // A help's fix, if it can be applied: the line it changes and that line
  // as the fix makes it. A shown line that holds an escape (a byte that
  // does not print, \r \0 \xC3, or a backslash that may begin one) is not
  // applied: its text stands for other bytes, which it would replace.
  const ESCAPE_IN_LINE = /\\|[^\t\x20-\x7e]/;

  function fixOf(item, text) {
    if (item.kind !== 'help' || item.lines.length < 2)
      return null;
    const shown = SOURCE_LINE.exec(item.lines[0]);
    if (!shown || !MARKER_LINE.test(item.lines[1]))
      return null;
    const line = Number(shown[1]);
    const range = Places(text).lineRange(line);
    if (!range)
      return null;
    if (ESCAPE_IN_LINE.test(shown[2]))
      return null;
    return {line, text: shown[2], range};
  }

  function showDiagnostics(result, editor) {
    const list = $('lesson-list');
    const text = editor.text();
    const places = editor.places();
    const items = diagnosticItems(result.stderr);
    const marks = [];
    const rows = [];
    const marked = new Set();
    items.forEach(item => {
      const li = document.createElement('li');
      li.className = 'diagnostic ' + item.kind;
      if (item.line) {
        const [index, length] = places.at(item.line, item.column);
        const where = 'line ' + item.line + ', column ' + item.column;
        const go = document.createElement('button');
        go.type = 'button';
        go.className = 'goto';
        go.textContent = item.text;
        go.setAttribute('aria-label', item.text + ' (move the cursor to ' + where + ')');
        go.addEventListener('click', () => editor.focusAt(index));
        li.appendChild(go);
        const key = item.kind + index;
        if ((item.kind === 'error' || item.kind === 'help') && !marked.has(key)) {
          marked.add(key);
          const insert = item.kind === 'help' && / help: insert /.test(item.text);
          marks.push({from: index, to: index + length, mark: true,
                      className: item.kind + (insert ? ' insert' : ''),
                      title: item.kind === 'error' ? where : where + ': ' + item.text.replace(/^.*? help: /, 'help: ')});
        }
      } else {
        const words = document.createElement('span');
        words.className = 'words';
        words.textContent = item.text;
        li.appendChild(words);
      }
      if (item.lines.length) {
        const excerpt = document.createElement('pre');
        excerpt.className = 'excerpt';
        excerpt.textContent = item.lines.join('\n');
        li.appendChild(excerpt);
      }
      const fix = fixOf(item, text);
      if (fix) {
        const apply = document.createElement('button');
        apply.type = 'button';
        apply.className = 'apply';
        apply.textContent = 'Apply this fix to line ' + fix.line;
        apply.addEventListener('click', () => applyFix(editor, fix));
        li.appendChild(apply);
      }
      list.appendChild(li);
      rows.push(li);
    });
    editor.layer('marks', marks);
    lesson = {kind: 'diagnostics', items, rows, editor};
    return items.length;
  }

  // Replaces the fix's line with the line as the fix makes it, as one edit
  // of the text area, which its own undo (Ctrl+Z) takes back.
  function applyFix(editor, fix) {
    const field = editor.field;
    field.focus();
    field.setSelectionRange(fix.range[0], fix.range[1]);
    if (fix.text === '')
      document.execCommand('delete');
    else
      document.execCommand('insertText', false, fix.text);
  }

  // ---- Showing a run -----------------------------------------------------

  function showLesson(result, env) {
    const view = VIEWS[state.view];
    const list = $('lesson-list');
    list.replaceChildren();
    lesson = null;
    const editor = currentEditor();
    if (editor)
      editor.clear();
    const explaining = view.switches.some(s => s.key === 'explain' && env[s.env]);
    let kind = null;
    if (view.lesson === 'tokens' && explaining && editor) {
      kind = 'tokens';
      $('lesson-title').textContent = 'Tokens, in the order written (as 2>&1 shows them)';
      $('lesson-about').textContent = 'Each token line, its explanation and notes. Point at one, '
        + 'or move to it with the arrow keys, to see its text lit in the input; move the cursor '
        + 'in the input to find its token here.';
      showTokens(result, editor);
    } else if (view.lesson === 'diagnostics' && editor) {
      if (showDiagnostics(result, editor) > 0) {
        kind = 'diagnostics';
        $('lesson-title').textContent = state.view === 'const_fold' ? 'What the pass says'
                                                                      : 'Diagnostics';
        $('lesson-about').textContent = 'Click one with a place to put the cursor there.';
      }
    }
    $('lesson').hidden = kind === null;
    $('apart').hidden = kind !== 'tokens';
    document.body.dataset.lesson = kind || '';
    if (kind === 'tokens')
      lightToken(cursorToken(), false);
  }

  function show(result, env) {
    showBytes($('stdout'), result.stdout);
    showBytes($('stderr'), result.stderr);
    $('status').textContent = result.status === null ? 'none: stopped by an error' : String(result.status);
    const verdict = document.querySelector('.verdict');
    verdict.classList.toggle('failed', result.status !== 0);
    showLesson(result, env);
    if (state.view === 'const_fold')
      fillBuiltinTable(result);
  }

  // The const_fold view starts on the built-in table: its text for the
  // editor is the table as the program printed it before folding (one
  // quadruple a line, the fields as printed), until the learner edits it.
  function fillBuiltinTable(result) {
    if (state.tableEdited)
      return;
    const printed = new TextDecoder().decode(result.stdout).split('\n');
    const start = printed.indexOf('Before Constant Folding:');
    if (start < 0)
      return;
    const rows = [];
    for (let k = start + 1; k < printed.length && printed[k] !== ''; k++)
      rows.push(printed[k]);
    state.texts.const_fold = rows.join('\n') + '\n';
    $('source').value = state.texts.const_fold;
  }

  function runOptions(view) {
    const edit = VIEWS[view].edit;
    const text = currentText();
    const env = envOf(view);
    if (edit === 'file')
      return {input: text, env};
    if (edit === 'line')
      return {input: text + '\n', env};
    if (edit === 'table' && state.tableEdited)
      return {env: Object.assign(env, {CONST_FOLD_TABLE: TABLE_FILE}), files: {[TABLE_FILE]: text}};
    return {env};
  }

  function runNow() {
    clearTimeout(timer);
    waiting = false;
    inFlight++;
    const mine = ++generation;
    const view = state.view;
    const started = performance.now();
    const options = runOptions(view);
    const text = currentText();
    document.body.classList.add('running');
    return run(view, options).then(result => {
      if (mine !== generation) {
        inFlight--;
        return;
      }
      const ran = performance.now();
      show(result, options.env);
      // The pictures (tree.js, stepper.js) draw from the same output.
      document.dispatchEvent(new CustomEvent('compilerstages:shown',
        {detail: {view, text, env: options.env, result}}));
      document.body.classList.remove('running');
      document.body.offsetHeight;  // lay out now, to time it
      const laidOut = performance.now();
      // Shown: the frame that draws the output has been painted (the first
      // task after the next animation frame runs once it has).
      requestAnimationFrame(() => setTimeout(() => {
        const shown = performance.now();
        timing.lastRun = {started, ran, laidOut, shown, ms: shown - started};
        if (timing.firstOutput === null)
          timing.firstOutput = shown;
        $('output-side').dataset.runs = String(mine);
        inFlight--;
      }, 0));
    }, error => {
      inFlight--;
      document.body.classList.remove('running');
      $('stderr').textContent = 'The page could not start the program: ' + error;
    });
  }

  function changed() {
    timing.lastChange = performance.now();
    if (state.view === 'const_fold')
      state.tableEdited = true;
    state.texts[state.view] = currentText();
    saveFragment();
    // What is drawn on the text stands for the last run's text: gone once
    // the text changes.
    const editor = currentEditor();
    if (editor)
      editor.clear();
    document.dispatchEvent(new CustomEvent('compilerstages:changed'));
    clearTimeout(timer);
    waiting = true;
    timer = setTimeout(runNow, DEBOUNCE_MS);
  }

  function openView(name) {
    state.view = name;
    const view = VIEWS[name];
    if (!(name in state.texts))
      state.texts[name] = defaultText(name);
    for (const b of document.querySelectorAll('#views button'))
      b.setAttribute('aria-current', b.dataset.view === name ? 'page' : 'false');
    document.body.dataset.view = name;
    $('command').textContent = view.command;
    $('about').textContent = view.about;
    $('editor').hidden = view.edit !== 'file' && view.edit !== 'table';
    $('editor-keys').hidden = $('editor').hidden;
    $('line-editor').hidden = view.edit !== 'line';
    $('again').hidden = view.edit !== null && view.edit !== 'table';
    $('builtin').hidden = view.edit !== 'table';
    $('builtin').disabled = !state.tableEdited;
    $('source').setAttribute('aria-label', view.edit === 'table' ? 'The table of quadruples'
                             : 'The file ' + (name === 'ddl_lexer' ? 'test.txt' : SWITCH_FILE));
    if (view.edit === 'file' || view.edit === 'table')
      $('source').value = state.texts[name];
    if (view.edit === 'line')
      $('line').value = state.texts[name];
    sourceEditor.clear();
    lineEditor.clear();
    $('lesson').hidden = true;
    $('lesson-list').replaceChildren();
    lesson = null;
    setApart(false);

    const samples = $('samples');
    samples.replaceChildren();
    for (const sample of view.samples) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = 'samples/' + sample;
      button.addEventListener('click', () => {
        const text = sampleText(sample);
        if (view.edit === 'line')
          $('line').value = text.split('\n')[0];
        else
          $('source').value = text;
        changed();
      });
      samples.appendChild(button);
    }
    const switches = $('switches');
    switches.replaceChildren();
    for (const s of view.switches) {
      const label = document.createElement('label');
      const box = document.createElement('input');
      box.type = 'checkbox';
      box.name = s.key;
      box.checked = !!state.on[s.env];
      box.addEventListener('change', () => {
        state.on[s.env] = box.checked;
        changed();
      });
      const code = document.createElement('code');
      code.textContent = s.env + '=1';
      label.append(box, ' ' + s.label + ' ', code);
      switches.appendChild(label);
    }
    saveFragment();
    return runNow();
  }

  function setApart(on) {
    $('apart').setAttribute('aria-expanded', on ? 'true' : 'false');
    document.body.classList.toggle('apart', on);
  }

  function start() {
    sourceEditor = Editor($('source'), $('backdrop'));
    lineEditor = Editor($('line'), $('line-backdrop'));
    for (const b of document.querySelectorAll('#views button'))
      b.addEventListener('click', () => openView(b.dataset.view));
    $('source').addEventListener('input', changed);
    $('line').addEventListener('input', changed);
    // The query is read when Enter ends the line: run it at once.
    $('line').addEventListener('keydown', event => {
      if (event.key === 'Enter') {
        event.preventDefault();
        runNow();
      }
    });
    $('again').addEventListener('click', runNow);
    $('builtin').addEventListener('click', () => {
      state.tableEdited = false;
      $('builtin').disabled = true;
      saveFragment();
      runNow();
    });
    $('apart').addEventListener('click', () =>
      setApart($('apart').getAttribute('aria-expanded') !== 'true'));
    $('lesson-list').addEventListener('keydown', moveInList);
    // A token line pointed at, focused or clicked: its token lit, or the
    // cursor put on its text.
    const tokenRow = event => lesson && lesson.kind === 'tokens' && event.target.closest
      ? event.target.closest('li.token') : null;
    $('lesson-list').addEventListener('mouseover', event => {
      const row = tokenRow(event);
      if (row)
        lightToken(Number(row.dataset.token), false);
    });
    $('lesson-list').addEventListener('mouseleave', () => {
      if (lesson && lesson.kind === 'tokens')
        lightToken(lesson.rows.includes(document.activeElement)
                   ? Number(document.activeElement.dataset.token) : cursorToken(), false);
    });
    $('lesson-list').addEventListener('focusin', event => {
      const row = tokenRow(event);
      if (row)
        lightToken(Number(row.dataset.token), false);
    });
    $('lesson-list').addEventListener('click', event => {
      const row = tokenRow(event);
      if (row) {
        const item = lesson.items[Number(row.dataset.token)];
        lesson.editor.focusAt(item.range[0], item.range[1]);
      }
    });
    // A tab key types a tab, as in an editor (switch_checker's diagnostics
    // keep tabs), instead of leaving the editor; after Esc it leaves.
    let escaped = false;
    $('source').addEventListener('keydown', event => {
      if (event.key === 'Escape') {
        escaped = true;
        return;
      }
      if (event.key === 'Tab' && !escaped && !event.ctrlKey && !event.altKey && !event.metaKey) {
        event.preventDefault();
        document.execCommand('insertText', false, '\t');
      }
      escaped = false;
    });
    // The editors' cursor: its token lit, and the pictures told.
    for (const field of [$('source'), $('line')]) {
      const moved = () => {
        if (field !== currentEditor()?.field)
          return;
        if (lesson && lesson.kind === 'tokens')
          lightToken(cursorToken(), true);
      };
      for (const type of ['keyup', 'click', 'focus', 'select'])
        field.addEventListener(type, moved);
      field.addEventListener('blur', () => {
        if (lesson && lesson.kind === 'tokens' && !lesson.rows.includes(document.activeElement))
          setTimeout(() => {
            if (!lesson || !lesson.rows.includes(document.activeElement))
              lightToken(cursorToken(), false);
          }, 0);
      });
    }
    // A link followed or a fragment typed in the address bar.
    window.addEventListener('hashchange', () => {
      if (location.hash !== written && loadFragment())
        openView(state.view);
    });
    loadFragment();
    openView(state.view);
  }

  // idle(): whether the last change has been run and shown (for tests).
  window.compilerStages = {
    run, programs: Object.keys(PROGRAMS), timing, debounceMs: DEBOUNCE_MS,
    idle: () => !waiting && inFlight === 0,
    interleavedLines,
  };
  start();
})();

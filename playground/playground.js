// The playground page: runs the four programs, compiled to WebAssembly, on
// what is typed, and shows what each run gives. Nothing of the programs is
// done here: this file only hands a run its input and shows its output.
//
// The interface, for tests and for pages that embed this one:
//
//   window.compilerStages.run(program, {input, env, file})
//     -> Promise of {stdout, stderr, status}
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
//          QUERY_LEXER_EXPLAIN);
//          a value of null removes the variable. const_fold reads none.
// file     switch_checker only: the file's name, on the command line and in
//          the diagnostics (default "switch.txt").
//
// stdout and stderr are Uint8Array: the bytes the program wrote, exactly.
// status is the exit status (a number), or null if the program did not exit
// but stopped with an error of the WebAssembly machine (stderr then ends
// with that error's message).
//
// Every run is a fresh instance of the program: new memory, a new file
// system holding only the input file, main called once, as on a command line.
(function () {
  'use strict';

  const SWITCH_FILE = 'switch.txt';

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
    let position = 0;
    let exitStatus = null;
    return window[how.factory]({
      thisProgram: program,
      preRun: [function (module) {
        module.FS.init(() => position < stdin.length ? stdin[position++] : null,
                       out.put, err.put);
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
      try {
        const returned = module.callMain(how.args(options));
        if (exitStatus === null)
          exitStatus = returned & 255;
      } catch (error) {
        exitStatus = null;
        new TextEncoder().encode(String(error) + '\n').forEach(err.put);
      }
      return {stdout: out.bytes(), stderr: err.bytes(), status: exitStatus};
    });
  }

  // ---- Showing bytes ----------------------------------------------------

  // The escape shown for a byte that does not print.
  function escapeOf(byte) {
    const named = {0: '\\0', 7: '\\a', 8: '\\b', 11: '\\v', 12: '\\f', 13: '\\r', 27: '\\e'};
    if (named[byte])
      return named[byte];
    return '\\x' + byte.toString(16).toUpperCase().padStart(2, '0');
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
  function showBytes(element, bytes) {
    const decoder = new TextDecoder();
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

  // ---- The page ---------------------------------------------------------

  const DEBOUNCE_MS = 150;

  // One view per program. `edit`: what the page edits ('file', 'line' or
  // nothing). `samples`: names in samples/. `switches`: environment
  // variables set when the box is ticked.
  const VIEWS = {
    ddl_lexer: {
      command: '$ ddl_lexer',
      about: 'Reads test.txt in its current folder and prints one line per token. Edit test.txt:',
      edit: 'file', samples: ['test.txt'],
      switches: [{env: 'DDL_LEXER_EXPLAIN', key: 'explain', label: 'explain each token'}],
    },
    switch_checker: {
      command: '$ switch_checker ' + SWITCH_FILE,
      about: 'Says whether ' + SWITCH_FILE + ' begins with one well-formed switch statement. Edit '
             + SWITCH_FILE + ':',
      edit: 'file', samples: ['switch_accepted.txt', 'switch_rejected.txt'],
      switches: [
        {env: 'SWITCH_CHECKER_EXPLAIN', key: 'explain', label: 'explain each error, with repairs'},
        {env: 'SWITCH_CHECKER_TRACE', key: 'trace', label: "the parser's trace"},
        {env: 'SWITCH_CHECKER_TREE', key: 'tree', label: 'the parse tree'},
      ],
      marks: true,
    },
    query_lexer: {
      command: '$ query_lexer',
      about: 'Asks for one SQL query and lists its tokens. The line typed at its prompt (Enter adds the newline):',
      edit: 'line', samples: ['query.sql'],
      switches: [{env: 'QUERY_LEXER_EXPLAIN', key: 'explain', label: 'explain each token'}],
    },
    const_fold: {
      command: '$ const_fold',
      about: 'Folds the constants of its built-in table of quadruples; it reads nothing.',
      edit: null, samples: [], switches: [],
    },
  };

  const $ = id => document.getElementById(id);
  const state = {view: 'ddl_lexer', texts: {}, on: {}};
  let written = '';
  let generation = 0;
  let timer = 0;
  let waiting = false;
  let inFlight = 0;
  const timing = {firstOutput: null, lastRun: null, lastChange: null};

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

  function currentText() {
    const view = VIEWS[state.view];
    if (view.edit === 'file')
      return $('source').value;
    if (view.edit === 'line')
      return $('line').value;
    return '';
  }

  function envOf(view) {
    const env = {};
    for (const s of VIEWS[view].switches)
      if (state.on[s.key])
        env[s.env] = '1';
    return env;
  }

  // The URL fragment: the program, its input, and the ticked switches.
  function saveFragment() {
    const params = new URLSearchParams();
    params.set('program', state.view);
    if (VIEWS[state.view].edit)
      params.set('input', currentText());
    for (const s of VIEWS[state.view].switches)
      if (state.on[s.key])
        params.set(s.key, '1');
    written = '#' + params.toString();
    history.replaceState(null, '', written);
  }

  function loadFragment() {
    const params = new URLSearchParams(location.hash.slice(1));
    const view = params.get('program');
    if (!VIEWS[view])
      return false;
    state.view = view;
    if (params.has('input'))
      state.texts[view] = params.get('input');
    for (const s of VIEWS[view].switches)
      state.on[s.key] = params.get(s.key) === '1';
    return true;
  }

  // The editor's marks: the place of each error that the diagnostics on
  // standard error name (FILE:LINE:COLUMN: ... error, columns counted in
  // bytes from 1), drawn on a copy of the text behind the editor; without a
  // mark the copy is left out.
  function placeOf(text, line, column) {
    let start = 0;
    for (let k = 1; k < line; k++) {
      const end = text.indexOf('\n', start);
      if (end < 0)
        return text.length;
      start = end + 1;
    }
    // The column counts bytes: walk the line's characters by their UTF-8 length.
    const encoder = new TextEncoder();
    let at = start;
    for (let byte = 1; byte < column && at < text.length && text[at] !== '\n';) {
      const ch = String.fromCodePoint(text.codePointAt(at));
      byte += encoder.encode(ch).length;
      at += ch.length;
    }
    return at;
  }

  function showMarks(stderr) {
    const backdrop = $('backdrop');
    const text = $('source').value;
    const places = new Map();
    if (VIEWS[state.view].marks) {
      const diagnostics = new TextDecoder().decode(stderr);
      for (const found of diagnostics.matchAll(/^[^\n]*?:(\d+):(\d+): [^\n]*error/gm)) {
        const index = placeOf(text, Number(found[1]), Number(found[2]));
        if (!places.has(index))
          places.set(index, 'line ' + found[1] + ', column ' + found[2]);
      }
    }
    const parts = [];
    let done = 0;
    for (const index of [...places.keys()].sort((a, b) => a - b)) {
      parts.push(document.createTextNode(text.slice(done, index)));
      const mark = document.createElement('mark');
      const marked = index < text.length && text[index] !== '\n' ? 1 : 0;
      // At the end of a line or of the input the mark is a place, not a character.
      mark.textContent = marked ? text.slice(index, index + 1) : ' ';
      if (!marked)
        mark.className = 'at-end';
      mark.title = places.get(index);
      parts.push(mark);
      done = index + marked;
    }
    if (parts.length)
      parts.push(document.createTextNode(text.slice(done) + '\n'));
    backdrop.replaceChildren(...parts);
  }

  function show(result) {
    showBytes($('stdout'), result.stdout);
    showBytes($('stderr'), result.stderr);
    $('status').textContent = result.status === null ? 'none: stopped by an error' : String(result.status);
    showMarks(result.stderr);
  }

  function runNow() {
    clearTimeout(timer);
    waiting = false;
    inFlight++;
    const mine = ++generation;
    const view = state.view;
    const started = performance.now();
    const edit = VIEWS[view].edit;
    const text = currentText();
    const input = edit === 'file' ? text : edit === 'line' ? text + '\n' : null;
    document.body.classList.add('running');
    return run(view, {input, env: envOf(view)}).then(result => {
      if (mine !== generation) {
        inFlight--;
        return;
      }
      const ran = performance.now();
      show(result);
      // The pictures (tree.js, stepper.js) draw from the same output.
      document.dispatchEvent(new CustomEvent('compilerstages:shown',
        {detail: {view, text, env: envOf(view), result}}));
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
    state.texts[state.view] = currentText();
    saveFragment();
    // A mark stands for the last run's text: gone once the text changes.
    $('backdrop').replaceChildren();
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
    $('editor').hidden = view.edit !== 'file';
    $('line').hidden = view.edit !== 'line';
    $('again').hidden = view.edit !== null;
    if (view.edit === 'file')
      $('source').value = state.texts[name];
    if (view.edit === 'line')
      $('line').value = state.texts[name];
    $('backdrop').replaceChildren();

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
      box.checked = !!state.on[s.key];
      box.addEventListener('change', () => {
        state.on[s.key] = box.checked;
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

  function start() {
    for (const b of document.querySelectorAll('#views button'))
      b.addEventListener('click', () => openView(b.dataset.view));
    $('source').addEventListener('input', changed);
    $('line').addEventListener('input', changed);
    $('again').addEventListener('click', runNow);
    // A tab key types a tab, as in an editor (switch_checker's diagnostics
    // keep tabs), instead of leaving the editor.
    $('source').addEventListener('keydown', event => {
      if (event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey) {
        event.preventDefault();
        document.execCommand('insertText', false, '\t');
      }
    });
    $('source').addEventListener('scroll', () => {
      $('backdrop').scrollTop = $('source').scrollTop;
      $('backdrop').scrollLeft = $('source').scrollLeft;
    });
    // A link followed or a fragment typed in the address bar.
    window.addEventListener('hashchange', () => {
      if (location.hash !== written && loadFragment())
        openView(state.view);
    });
    loadFragment();
    openView(state.view);
  }

  // idle(): whether the last change has been run and shown (for tests).
  window.compilerStages = {run, programs: Object.keys(PROGRAMS), timing, debounceMs: DEBOUNCE_MS,
                           idle: () => !waiting && inFlight === 0};
  start();
})();

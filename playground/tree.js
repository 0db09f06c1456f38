// switch_checker's parse tree, drawn. With SWITCH_CHECKER_TREE the program
// writes its tree on standard error, one node a line:
//
//   expression (rule 15) 3:17-3:28       a nonterminal, its rule, its span
//   identifier "speed" 3:17-3:21         a token as the program names it
//
// indented two spaces a level (past 40 levels the line begins with its
// level in brackets), each span START-END as LINE:COLUMN with columns in
// bytes from 1 and END the last byte of the node's last token. This file
// reads those lines and draws them as an SVG picture, top-down, the tokens
// as leaves in source order; it decides nothing about the tree itself.
// Focusing or clicking a node marks its span in the editor; moving the
// editor's cursor marks the innermost node there.
//
// It also keeps the marks that the pictures put on the editor's text (a
// layer of its own under the text area, apart from the diagnostics' marks)
// and the conversion of the programs' places to places in the text, which
// stepper.js shares: window.compilerStagesPictures.
(function () {
  'use strict';

  // ---- Places in the text ------------------------------------------------

  // The run's text with its line starts, to turn the programs' places
  // (LINE and COLUMN, columns counting bytes from 1) into indices of the
  // editor's text and back.
  function placesOf(text) {
    const starts = [0];
    for (let i = text.indexOf('\n'); i >= 0; i = text.indexOf('\n', i + 1))
      starts.push(i + 1);
    const encoder = new TextEncoder();
    return {
      text,
      // Index of the character at LINE:COLUMN (or where it would be).
      index(line, column) {
        if (line < 1)
          return 0;
        if (line > starts.length)
          return text.length;
        const start = starts[line - 1];
        let at = start;
        for (let byte = 1; byte < column && at < text.length && text[at] !== '\n';) {
          const code = text.charCodeAt(at);
          if (code < 0x80) {
            byte++;
            at++;
            continue;
          }
          const ch = String.fromCodePoint(text.codePointAt(at));
          byte += encoder.encode(ch).length;
          at += ch.length;
        }
        return at;
      },
      // LINE:COLUMN of the character at `index`, as a number that orders
      // places (line * 2^24 + column).
      key(index) {
        let low = 0, high = starts.length - 1;
        while (low < high) {
          const mid = (low + high + 1) >> 1;
          if (starts[mid] <= index)
            low = mid;
          else
            high = mid - 1;
        }
        const column = 1 + encoder.encode(text.slice(starts[low], index)).length;
        return placeKey(low + 1, column);
      },
    };
  }

  function placeKey(line, column) {
    return line * 16777216 + column;
  }

  // ---- The marks on the editor ------------------------------------------

  // A copy of the editor's text behind it, laid out as the text area is,
  // on which ranges of kinds ('node', 'lookahead', 'step') are marked.
  const marked = {};
  let layer = null;

  function markLayer() {
    if (layer)
      return layer;
    const editor = document.getElementById('editor');
    const source = document.getElementById('source');
    layer = document.createElement('pre');
    layer.className = 'backdrop pictures-layer';
    layer.id = 'pictures-layer';
    layer.setAttribute('aria-hidden', 'true');
    editor.insertBefore(layer, editor.firstChild);
    source.addEventListener('scroll', () => {
      layer.scrollTop = source.scrollTop;
      layer.scrollLeft = source.scrollLeft;
    });
    return layer;
  }

  // Marks characters start..end-1 of the editor's text as `kind` (an empty
  // range marks a place), or with start null takes the mark away.
  function mark(kind, start, end) {
    if (start === null || start === undefined)
      delete marked[kind];
    else
      marked[kind] = [start, Math.max(start, end)];
    drawMarks();
  }

  function drawMarks() {
    const target = markLayer();
    const text = document.getElementById('source').value;
    const kinds = Object.keys(marked);
    if (kinds.length === 0) {
      target.replaceChildren();
      return;
    }
    // An empty range is a place: it marks the character there, or, at the
    // end of a line or of the text, a blank put there (nothing follows it
    // on its line, so nothing moves).
    const ranges = {};
    const places = [];
    for (const kind of kinds) {
      let [start, end] = marked[kind];
      start = Math.min(start, text.length);
      end = Math.min(end, text.length);
      if (start === end) {
        if (start < text.length && text[start] !== '\n') {
          end = start + 1;
        } else {
          places.push([start, kind]);
          continue;
        }
      }
      ranges[kind] = [start, end];
    }
    // Cut the text where a mark begins or ends; each piece carries the
    // kinds that cover it.
    const cuts = new Set([0, text.length]);
    for (const [start, end] of Object.values(ranges)) {
      cuts.add(start);
      cuts.add(end);
    }
    for (const [at] of places)
      cuts.add(at);
    const points = [...cuts].sort((a, b) => a - b);
    const parts = [];
    for (let k = 0; k < points.length; k++) {
      const from = points[k];
      for (const [at, kind] of places) {
        if (at === from) {
          const place = document.createElement('mark');
          place.className = kind + ' at-place';
          place.textContent = ' ';
          parts.push(place);
        }
      }
      if (k + 1 === points.length)
        break;
      const to = points[k + 1];
      const covering = Object.keys(ranges).filter(kind => ranges[kind][0] <= from && to <= ranges[kind][1]);
      const piece = text.slice(from, to);
      if (covering.length === 0) {
        parts.push(document.createTextNode(piece));
        continue;
      }
      const element = document.createElement('mark');
      element.className = covering.join(' ');
      element.textContent = piece;
      parts.push(element);
    }
    parts.push(document.createTextNode('\n'));
    target.replaceChildren(...parts);
    target.scrollTop = document.getElementById('source').scrollTop;
    target.scrollLeft = document.getElementById('source').scrollLeft;
  }

  // The marked text of `kind`, for tests and for the stepper's captions.
  function markedText(kind) {
    if (!marked[kind])
      return null;
    return document.getElementById('source').value.slice(marked[kind][0], marked[kind][1]);
  }

  // ---- Reading the tree ---------------------------------------------------

  const TREE_LINE = /^( *)(?:\[(\d+)\] )?(.+) (\d+):(\d+)-(\d+):(\d+)$/;
  const NONTERMINAL = /^([A-Za-z_][A-Za-z_0-9]*) \(rule (\d+)\)$/;
  const NAMED_TOKEN = /^([a-z]+) (.+)$/;
  // The note the program writes instead of a tree too large to keep.
  const NO_TREE = /\bno parse tree\b/;
  const NO_CHILDREN = Object.freeze([]);

  // The nodes of the tree lines on `stderr` (a string), in the order
  // written (each parent before its children), with the roots (one for an
  // accepted statement, the subtrees left on the stack for a rejected one);
  // and the program's note where it wrote none.
  function readTree(stderr) {
    const nodes = [];
    const roots = [];
    const path = [];
    let depth = 0;
    let note = null;
    for (const line of stderr.split('\n')) {
      const found = TREE_LINE.exec(line);
      if (!found) {
        if (NO_TREE.test(line))
          note = line;
        continue;
      }
      const level = found[2] !== undefined ? Number(found[2]) : found[1].length / 2;
      if (!Number.isInteger(level) || level > depth)
        continue;
      const line1 = Number(found[4]), column1 = Number(found[5]);
      const line2 = Number(found[6]), column2 = Number(found[7]);
      // A leaf shares one empty list of children: a tree of many thousand
      // nodes makes no garbage it need not.
      const node = {
        index: nodes.length, level,
        // The line as written, less its indentation or level.
        line: found[0].slice(found[0].length - found[3].length - found[4].length - found[5].length
                             - found[6].length - found[7].length - 4),
        children: NO_CHILDREN, collapsed: false,
        start: placeKey(line1, column1), end: placeKey(line2, column2),
        line1, column1, line2, column2,
      };
      const nonterminal = NONTERMINAL.exec(found[3]);
      if (nonterminal) {
        node.terminal = false;
        node.name = nonterminal[1];
        node.detail = '(rule ' + nonterminal[2] + ')';
      } else {
        const named = NAMED_TOKEN.exec(found[3]);
        node.terminal = true;
        // identifier "speed" and number 1: the text, with the token's name
        // under it; a keyword or a character token as written.
        node.name = named ? named[2] : found[3];
        node.detail = named ? named[1] : '';
      }
      // path[k]: the last node read at level k, for the levels up to this one.
      if (level === 0)
        roots.push(node);
      else
        (path[level - 1].children === NO_CHILDREN ? (path[level - 1].children = []) : path[level - 1].children)
          .push(node);
      node.parent = level === 0 ? null : path[level - 1];
      path[level] = node;
      depth = level + 1;
      nodes.push(node);
    }
    return {nodes, roots, note};
  }

  // ---- Drawing ------------------------------------------------------------

  const LEVEL_HEIGHT = 48;
  const BOX_HEIGHT = 34;
  const GAP = 10;
  const PAD = 8;
  // Past this many nodes the deeper levels start collapsed.
  const SHOWN_NODES = 1500;

  let charWidth = 0;

  function textWidth(text) {
    if (!charWidth) {
      const probe = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
      probe.setAttribute('class', 'tree-picture');
      probe.style.position = 'absolute';
      probe.style.visibility = 'hidden';
      const t = document.createElementNS('http://www.w3.org/2000/svg', 'text');
      t.setAttribute('class', 'name');
      t.textContent = 'M'.repeat(20);
      probe.appendChild(t);
      document.body.appendChild(probe);
      charWidth = t.getComputedTextLength() / 20 || 7.3;
      probe.remove();
    }
    return text.length * charWidth;
  }

  function escapeXml(text) {
    return text.replace(/[&<>"]/g, c => ({'&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;'})[c]);
  }

  const current = {tree: null, places: null, text: null, chosen: null, atCursor: null, focus: null};

  // The nodes shown (children of a collapsed node are not), in order.
  function shownNodes(tree) {
    const list = [];
    const pending = tree.roots.slice().reverse();
    while (pending.length) {
      const node = pending.pop();
      list.push(node);
      if (!node.collapsed)
        for (let k = node.children.length - 1; k >= 0; k--)
          pending.push(node.children[k]);
    }
    return list;
  }

  function hiddenCount(node) {
    let count = 0;
    const pending = node.children.slice();
    while (pending.length) {
      const n = pending.pop();
      count++;
      for (const c of n.children)
        pending.push(c);
    }
    return count;
  }

  // Each subtree gets the width of its widest level: its own box or its
  // children side by side; a parent stands over the middle of its children.
  function layout(tree) {
    const shown = shownNodes(tree);
    for (const node of shown) {
      node.hidden = node.collapsed ? hiddenCount(node) : 0;
      node.width = Math.max(textWidth(node.name), textWidth(node.detail) * 0.85,
                            node.collapsed ? textWidth('+' + node.hidden) + 14 : 0) + 2 * PAD;
      if (node.children.length)
        node.width += 16;  // room for the corner that collapses or opens it
    }
    for (let k = shown.length - 1; k >= 0; k--) {
      const node = shown[k];
      let children = 0;
      if (!node.collapsed)
        for (const c of node.children)
          children += c.room;
      node.room = Math.max(node.width + GAP, children);
    }
    let left = GAP;
    const place = (node, from) => {
      node.left = from;
    };
    for (const root of tree.roots) {
      place(root, left);
      left += root.room;
    }
    let bottom = 0;
    for (const node of shown) {
      node.y = node.level * LEVEL_HEIGHT + GAP;
      bottom = Math.max(bottom, node.y + BOX_HEIGHT);
      if (node.collapsed || node.children.length === 0)
        continue;
      let children = 0;
      for (const c of node.children)
        children += c.room;
      let from = node.left + (node.room - children) / 2;
      for (const c of node.children) {
        place(c, from);
        from += c.room;
      }
    }
    for (let k = shown.length - 1; k >= 0; k--) {
      const node = shown[k];
      if (node.collapsed || node.children.length === 0) {
        node.x = node.left + node.room / 2;
      } else {
        const first = node.children[0], last = node.children[node.children.length - 1];
        node.x = (first.x + last.x) / 2;
      }
    }
    return {shown, width: left + GAP, height: bottom + GAP};
  }

  // Lays the tree out and draws its edges, whole; the nodes are drawn by
  // drawNodes, only those in and near the tree's scrolled view.
  function draw() {
    const tree = current.tree;
    const svg = document.getElementById('tree-picture');
    const {shown, width, height} = layout(tree);
    current.shown = shown;
    svg.setAttribute('width', Math.ceil(width));
    svg.setAttribute('height', Math.ceil(height));
    svg.setAttribute('viewBox', '0 0 ' + Math.ceil(width) + ' ' + Math.ceil(height));
    const edges = [];
    for (const node of shown) {
      if (node.collapsed)
        continue;
      for (const c of node.children) {
        const y1 = node.y + BOX_HEIGHT, y2 = c.y, mid = (y1 + y2) / 2;
        edges.push('M' + node.x.toFixed(1) + ' ' + y1 + 'V' + mid + 'H' + c.x.toFixed(1) + 'V' + y2);
      }
    }
    document.getElementById('tree-edges').setAttribute('d', edges.join(''));
    if (current.focus === null || !shown.includes(tree.nodes[current.focus]))
      current.focus = shown.length ? shown[0].index : null;
    current.window = null;
    drawNodes();
    const hidden = tree.nodes.length - shown.length;
    document.getElementById('tree-summary').textContent = tree.roots.length === 0 ? ''
      : tree.nodes.length + ' nodes'
        + (tree.roots.length > 1 ? ', in ' + tree.roots.length
           + ' pieces: what the parser had built when it stopped, left to right' : '')
        + (hidden ? '; ' + hidden + ' inside collapsed subtrees (+ opens one)' : '') + '.';
  }

  function nodeMarkup(node) {
    const classes = ['node', node.terminal ? 'token' : 'nonterminal'];
    if (node.collapsed)
      classes.push('collapsed');
    if (current.chosen === node.index)
      classes.push('chosen');
    if (current.atCursor === node.index)
      classes.push('at-cursor');
    const x = node.x - node.width / 2;
    const w = node.width;
    let g = '<g class="' + classes.join(' ') + '" role="treeitem" data-node="' + node.index + '"'
          + ' tabindex="' + (node.index === current.focus ? 0 : -1) + '"'
          + ' aria-level="' + (node.level + 1) + '"'
          + ' aria-selected="' + (current.chosen === node.index) + '"'
          + (node.children.length ? ' aria-expanded="' + !node.collapsed + '"' : '')
          + ' aria-label="' + escapeXml(node.line) + '"'
          + ' transform="translate(' + x.toFixed(1) + ' ' + node.y + ')">'
          + '<rect class="box" width="' + w.toFixed(1) + '" height="' + BOX_HEIGHT + '" rx="5"/>';
    // The texts in the order of the program's line, which names the node:
    // a nonterminal's name over its rule, a token's name over its text.
    // One text of two lines, with a blank between them as in the line.
    const name = '<tspan class="name" x="' + PAD + '" y="' + (!node.detail ? 21 : node.terminal ? 28 : 15) + '">'
                 + escapeXml(node.name) + '</tspan>';
    const detail = '<tspan class="detail" x="' + PAD + '" y="' + (node.terminal ? 12 : 28) + '">'
                   + escapeXml(node.detail) + '</tspan>';
    g += '<text>' + (!node.detail ? name : node.terminal ? detail + ' ' + name : name + ' ' + detail) + '</text>';
    if (node.collapsed)
      g += '<text class="hidden-count" x="' + (w - PAD) + '" y="28" text-anchor="end">+'
           + node.hidden + '</text>';
    // The corner that collapses (a minus) or opens (a plus) the subtree.
    if (node.children.length)
      g += '<path class="toggle-mark" d="M' + (w - 15) + ' 9h8' + (node.collapsed ? 'M' + (w - 11) + ' 5v8' : '')
           + '"/><rect class="toggle" data-toggle="1" x="' + (w - 19) + '" y="1" width="16" height="16"/>';
    return g + '</g>';
  }

  // The part of the picture drawn: the view and a quarter of a view around it.
  function viewWindow() {
    const box = document.getElementById('tree-box');
    const w = box.clientWidth || 800, h = box.clientHeight || 500;
    return {left: box.scrollLeft - w / 4, right: box.scrollLeft + w * 1.25,
            top: box.scrollTop - h / 4, bottom: box.scrollTop + h * 1.25,
            view: {left: box.scrollLeft, right: box.scrollLeft + w, top: box.scrollTop, bottom: box.scrollTop + h}};
  }

  // Draws the nodes in and near the view, and always the nodes that have
  // the focus, are chosen or stand at the cursor.
  function drawNodes() {
    const area = viewWindow();
    current.window = area;
    const always = new Set([current.focus, current.chosen, current.atCursor]);
    const parts = [];
    for (const node of current.shown) {
      const inside = node.x + node.width / 2 >= area.left && node.x - node.width / 2 <= area.right
                     && node.y + BOX_HEIGHT >= area.top && node.y <= area.bottom;
      if (inside || always.has(node.index))
        parts.push(nodeMarkup(node));
    }
    document.getElementById('tree-nodes').innerHTML = parts.join('');
  }

  // After a scroll: drawn again once the view leaves the part drawn.
  let scrollPending = false;
  function scrolled() {
    if (scrollPending || !current.tree)
      return;
    scrollPending = true;
    requestAnimationFrame(() => {
      scrollPending = false;
      const area = current.window;
      const now = viewWindow().view;
      if (!area || now.left < area.left || now.right > area.right || now.top < area.top || now.bottom > area.bottom)
        drawNodes();
    });
  }

  function nodeElement(index) {
    return document.querySelector('#tree-picture [data-node="' + index + '"]');
  }

  // Brings a node into the tree's own scrolled view, not the page's.
  function reveal(node) {
    const box = document.getElementById('tree-box');
    const left = node.x - node.width / 2 - 20, right = node.x + node.width / 2 + 20;
    if (left < box.scrollLeft)
      box.scrollLeft = left;
    else if (right > box.scrollLeft + box.clientWidth)
      box.scrollLeft = right - box.clientWidth;
    if (node.y - 10 < box.scrollTop)
      box.scrollTop = node.y - 10;
    else if (node.y + BOX_HEIGHT + 10 > box.scrollTop + box.clientHeight)
      box.scrollTop = node.y + BOX_HEIGHT + 10 - box.clientHeight;
    const area = current.window, now = viewWindow().view;
    if (!area || now.left < area.left || now.right > area.right || now.top < area.top || now.bottom > area.bottom)
      drawNodes();
  }

  function setClass(index, name, on) {
    const element = index === null ? null : nodeElement(index);
    if (element) {
      element.classList.toggle(name, on);
      if (name === 'chosen')
        element.setAttribute('aria-selected', String(on));
    }
  }

  // The node chosen (clicked or focused): its span marked in the editor.
  function choose(index) {
    if (current.chosen !== index) {
      setClass(current.chosen, 'chosen', false);
      current.chosen = index;
      setClass(index, 'chosen', true);
    }
    document.getElementById('tree-chosen').textContent = index === null ? ''
      : 'Chosen: ' + current.tree.nodes[index].line;
    if (index === null || current.text !== document.getElementById('source').value) {
      mark('node', null);
      return;
    }
    const node = current.tree.nodes[index];
    // END is the last byte of the node's last token: the mark ends after it.
    mark('node', current.places.index(node.line1, node.column1),
         current.places.index(node.line2, node.column2 + 1));
  }

  function focusNode(index) {
    const old = current.focus === null ? null : nodeElement(current.focus);
    if (old)
      old.setAttribute('tabindex', '-1');
    current.focus = index;
    reveal(current.tree.nodes[index]);
    let element = nodeElement(index);
    if (!element) {
      drawNodes();
      element = nodeElement(index);
    }
    element.setAttribute('tabindex', '0');
    element.focus({preventScroll: true});
  }

  function toggle(index) {
    const node = current.tree.nodes[index];
    if (!node.children.length)
      return;
    node.collapsed = !node.collapsed;
    const box = document.getElementById('tree-box');
    const before = node.x - box.scrollLeft;
    draw();
    // Keep the node where it stood on screen.
    box.scrollLeft = node.x - before;
    focusNode(index);
  }

  // The innermost shown node whose span holds the place `key`.
  function innermostAt(key) {
    let found = null;
    let level = current.tree.roots;
    for (;;) {
      const holder = level.find(n => n.start <= key && key <= n.end);
      if (!holder)
        return found;
      found = holder;
      if (holder.collapsed)
        return found;
      level = holder.children;
    }
  }

  function followCursor() {
    if (!current.tree || current.tree.nodes.length === 0)
      return;
    const source = document.getElementById('source');
    let index = null;
    if (current.text === source.value) {
      const node = innermostAt(current.places.key(source.selectionStart));
      index = node ? node.index : null;
    }
    if (index === current.atCursor)
      return;
    setClass(current.atCursor, 'at-cursor', false);
    current.atCursor = index;
    setClass(index, 'at-cursor', true);
    if (index !== null)
      reveal(current.tree.nodes[index]);
    document.getElementById('tree-cursor').textContent = index === null ? ''
      : 'At the cursor: ' + current.tree.nodes[index].line;
  }

  function onKey(event) {
    const element = event.target.closest('[data-node]');
    if (!element || !current.tree)
      return;
    const index = Number(element.dataset.node);
    const node = current.tree.nodes[index];
    const shown = shownNodes(current.tree);
    const at = shown.indexOf(node);
    let next = null;
    switch (event.key) {
    case 'ArrowDown': next = shown[at + 1]; break;
    case 'ArrowUp': next = shown[at - 1]; break;
    case 'Home': next = shown[0]; break;
    case 'End': next = shown[shown.length - 1]; break;
    case 'ArrowRight':
      if (node.children.length && node.collapsed)
        return toggle(index), event.preventDefault();
      next = node.collapsed ? null : node.children[0];
      break;
    case 'ArrowLeft':
      if (node.children.length && !node.collapsed)
        return toggle(index), event.preventDefault();
      next = node.parent;
      break;
    case 'Enter':
    case ' ':
      event.preventDefault();
      toggle(index);
      return;
    default:
      return;
    }
    event.preventDefault();
    if (next)
      focusNode(next.index);
  }

  // ---- The panel ------------------------------------------------------------

  function panel() {
    let section = document.getElementById('tree-panel');
    if (section)
      return section;
    section = document.createElement('section');
    section.id = 'tree-panel';
    section.className = 'picture-panel';
    section.setAttribute('aria-labelledby', 'tree-heading');
    section.innerHTML =
        '<h2 id="tree-heading">The parse tree, drawn</h2>'
      + '<p class="picture-help">A node marks its span in the editor when clicked or focused;'
      + ' the cursor in the editor picks out the innermost node there. Arrow keys move between'
      + ' nodes; Enter, or the \u2212 and + corners, collapse and open a subtree.</p>'
      + '<p id="tree-note" class="picture-note" hidden></p>'
      + '<p id="tree-summary" class="picture-summary"></p>'
      + '<div id="tree-box" class="tree-box">'
      + '<svg id="tree-picture" class="tree-picture" role="tree" aria-label="The parse tree"'
      + ' xmlns="http://www.w3.org/2000/svg"><path id="tree-edges" class="edges" aria-hidden="true"/>'
      + '<g id="tree-nodes" role="group"></g></svg></div>'
      + '<p id="tree-chosen" class="picture-summary" aria-live="polite"></p>'
      + '<p id="tree-cursor" class="picture-summary"></p>';
    document.getElementById('pictures').appendChild(section);
    const svg = section.querySelector('svg');
    svg.addEventListener('click', event => {
      const element = event.target.closest('[data-node]');
      if (!element)
        return;
      const index = Number(element.dataset.node);
      if (event.target.closest('[data-toggle]'))
        toggle(index);
      else
        focusNode(index);
      choose(index);
      // How long from the click until its mark was painted.
      const record = {node: index, shown: null};
      timing.lastChoice = record;
      requestAnimationFrame(() => setTimeout(() => {
        record.shown = performance.now() - event.timeStamp;
      }, 0));
    });
    svg.addEventListener('focusin', event => {
      const element = event.target.closest('[data-node]');
      if (element)
        choose(Number(element.dataset.node));
    });
    svg.addEventListener('keydown', onKey);
    section.querySelector('#tree-box').addEventListener('scroll', scrolled);
    return section;
  }

  // Collapses the levels below the deepest one that keeps at most
  // SHOWN_NODES nodes in view.
  function collapseLarge(tree) {
    if (tree.nodes.length <= SHOWN_NODES)
      return;
    const perLevel = [];
    for (const node of tree.nodes)
      perLevel[node.level] = (perLevel[node.level] || 0) + 1;
    let total = 0, level = 0;
    while (level < perLevel.length && total + perLevel[level] <= SHOWN_NODES)
      total += perLevel[level++];
    for (const node of tree.nodes)
      if (node.level === level - 1 && node.children.length)
        node.collapsed = true;
  }

  const timing = {lastTree: null, lastChoice: null};

  // A run's output: the tree drawn, when the tree was asked for.
  function shown(detail) {
    const section = panel();
    const wanted = detail.view === 'switch_checker' && detail.env && detail.env.SWITCH_CHECKER_TREE;
    section.hidden = !wanted;
    if (!wanted) {
      current.tree = null;
      mark('node', null);
      return;
    }
    const started = performance.now();
    const stderr = new TextDecoder().decode(detail.result.stderr);
    const tree = readTree(stderr);
    collapseLarge(tree);
    current.tree = tree;
    current.text = detail.text;
    current.places = placesOf(detail.text);
    current.chosen = null;
    current.atCursor = null;
    current.focus = null;
    mark('node', null);
    const note = document.getElementById('tree-note');
    note.hidden = tree.note === null && tree.nodes.length > 0;
    note.textContent = tree.note !== null ? tree.note
      : tree.nodes.length === 0 ? 'The parser built nothing before it stopped: there is no tree to draw.' : '';
    draw();
    followCursor();
    timing.lastTree = {nodes: tree.nodes.length, ms: performance.now() - started};
  }

  document.addEventListener('compilerstages:shown', event => shown(event.detail));
  // The marks stand for the last run's text: gone once the text changes.
  document.addEventListener('compilerstages:changed', () => {
    for (const kind of Object.keys(marked))
      delete marked[kind];
    drawMarks();
  });
  const source = document.getElementById('source');
  for (const type of ['keyup', 'mouseup', 'focus', 'select'])
    source.addEventListener(type, followCursor);
  document.addEventListener('selectionchange', () => {
    if (document.activeElement === source)
      followCursor();
  });

  // For tests and benchmarks: the lines of the nodes shown (not inside a
  // collapsed subtree), in order, whether drawn yet or not; and a scroll of
  // the tree's view to the node of `line`, as a person would scroll to it.
  function treeLines() {
    return current.tree ? current.shown.map(node => node.line) : [];
  }

  function scrollToNode(line) {
    const node = current.tree && current.shown.find(n => n.line === line);
    if (!node)
      return false;
    const box = document.getElementById('tree-box');
    box.scrollLeft = node.x - box.clientWidth / 2;
    box.scrollTop = node.y - box.clientHeight / 2;
    drawNodes();
    return true;
  }

  window.compilerStagesPictures = Object.assign(window.compilerStagesPictures || {}, {
    placesOf, placeKey, mark, markedText, readTree, treeLines, scrollToNode, treeTiming: timing,
  });
})();

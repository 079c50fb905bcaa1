// What the fill keeps in the document between its runs: the marks of the fields it filled and
// what Undo Fill can put back, with the helpers that the write and undo steps share.
//
// Installed once for each window object of the fill's private script world, as
// `globalThis.pelterraFillKit`, which the steps receive as their first argument; nothing here is
// visible to the page's own scripts.
//
// Marks. An input field carries the engine's own autofilled state (the `:autofill` pseudo-class),
// set and cleared through the program's web process extension (`pelterraFormManager`); the user's
// first edit of the field clears it, as in any browser. Text areas have no such state in the
// engine: they are picked out by a selector of their names and places in the document, which
// goes to the program through `window.webkit.messageHandlers.pageStyle`, and again whenever the
// user edits a marked text area or the document's element tree or a name in it changes. The
// program draws both in the marks' colours with a user style sheet, which the page's scripts
// cannot see. Hidden fields, check boxes, radio buttons, file fields, sliders, colour pickers and
// buttons show no text to edit and are not marked.

globalThis.pelterraFillKit ??= (() => {
  const inputValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
  const textAreaValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;
  const unmarkedInputTypes = new Set(
      ['hidden', 'checkbox', 'radio', 'file', 'submit', 'reset', 'button', 'image', 'range',
       'color']);

  // Tells the page's scripts about a value the fill set.
  function announce(element) {
    element.dispatchEvent(new Event('input', {bubbles: true}));
    element.dispatchEvent(new Event('change', {bubbles: true}));
  }

  // The document's fill state, made on first use. `undo`: the last run's token and, for each field
  // whose value it changed, the value before the run. `edited`: the fields the user has edited
  // since the last run.
  function fillState() {
    let state = globalThis.pelterraFillState;
    if (state !== undefined) return state;
    state = {
      undo: null,
      edited: new WeakSet(),
      markedTextAreas: new Set(),
      observer: null,
      postedSelector: '',
      postPending: false,
    };
    globalThis.pelterraFillState = state;
    // Only the user's own edits are trusted events; the fill's and the page's are not. Ticking a
    // check box or a radio button leaves its value as it was.
    window.addEventListener('input', event => {
      const field = event.target;
      if (!event.isTrusted || !hasEditableValue(field)) return;
      state.edited.add(field);
      if (state.markedTextAreas.delete(field)) updateTextAreaMarks(state);
    }, true);
    return state;
  }

  // An input field that shows its value for the user to edit.
  function isMarkedInput(element) {
    return element instanceof HTMLInputElement && !unmarkedInputTypes.has(element.type);
  }

  function hasEditableValue(element) {
    return element instanceof HTMLTextAreaElement || isMarkedInput(element);
  }

  // Marks `fields`, the fields a run wrote, in document order.
  function markFields(state, fields) {
    const formManager = globalThis.pelterraFormManager;
    let textAreas = false;
    for (const field of fields) {
      if (field instanceof HTMLTextAreaElement) {
        state.markedTextAreas.add(field);
        textAreas = true;
      } else if (formManager !== undefined && isMarkedInput(field)) {
        formManager.markAutoFilled(field);
      }
    }
    if (textAreas) updateTextAreaMarks(state);
  }

  function unmarkField(state, field) {
    const formManager = globalThis.pelterraFormManager;
    if (field instanceof HTMLTextAreaElement) {
      state.markedTextAreas.delete(field);
    } else if (formManager !== undefined && isMarkedInput(field)) {
      formManager.clearAutoFilled(field);
    }
  }

  // A selector for `element` alone, as the document stands: its place among its siblings at every
  // level from the root, and its name. `positions` caches the places of the children of each parent
  // seen.
  function placeSelector(element, positions) {
    const steps = [];
    for (let node = element; node !== document.documentElement; node = node.parentElement) {
      const parent = node.parentElement;
      let places = positions.get(parent);
      if (places === undefined) {
        places = new Map();
        const children = parent.children;
        for (let i = 0; i < children.length; ++i) places.set(children[i], i + 1);
        positions.set(parent, places);
      }
      steps.push(`:nth-child(${places.get(node)})`);
    }
    // The name, checked before the place, spares counting the siblings of most text areas.
    const name = element.getAttribute('name');
    steps[0] = 'textarea' + steps[0] + (name ? `[name="${CSS.escape(name)}"]` : '');
    return ':root>' + steps.reverse().join('>');
  }

  // A selector for the marked text areas and no others. Counting places is slow in long lists of
  // siblings, so their names pick them out, with the unmarked text areas of the same names set
  // apart one by one; where those would outnumber the marked ones, each marked one is named by
  // its place instead.
  function markedTextAreasSelector(state) {
    const names = new Set();
    const unnamed = [];
    for (const area of state.markedTextAreas) {
      if (area.getRootNode() !== document || area === document.documentElement) {
        state.markedTextAreas.delete(area);
        continue;
      }
      const name = area.getAttribute('name');
      if (name) names.add(name);
      else unnamed.push(area);
    }
    const positions = new Map();
    const alike = [];
    for (const area of document.getElementsByTagName('textarea')) {
      if (!state.markedTextAreas.has(area) && names.has(area.getAttribute('name'))) alike.push(area);
    }
    if (alike.length > state.markedTextAreas.size) {
      return [...state.markedTextAreas].map(area => placeSelector(area, positions)).join(',\n');
    }
    const selectors = unnamed.map(area => placeSelector(area, positions));
    if (names.size > 0) {
      let byName = ':root textarea:is(' +
          [...names].map(name => `[name="${CSS.escape(name)}"]`).join(',') + ')';
      if (alike.length > 0) {
        byName += ':not(' + alike.map(area => placeSelector(area, positions)).join(',') + ')';
      }
      selectors.unshift(byName);
    }
    return selectors.join(',\n');
  }

  // Posts the latest selector to the program in a task of its own, once the step that changed it
  // has ended: restyling the whole page then waits until the fill has answered the program. The
  // task comes through a channel of this world, which the page cannot reach.
  function postSelectorSoon(state) {
    const handler = window.webkit?.messageHandlers?.pageStyle;
    if (handler === undefined || state.postPending) return;
    state.postPending = true;
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      state.postPending = false;
      handler.postMessage(state.postedSelector);
    };
    channel.port2.postMessage(null);
  }

  // Posts the selector of the text areas still marked and in the document, when it differs from
  // the one posted last, and watches the element tree while any is marked.
  function updateTextAreaMarks(state) {
    const selector = markedTextAreasSelector(state);
    if (selector !== state.postedSelector) {
      state.postedSelector = selector;
      postSelectorSoon(state);
    }
    if (selector !== '' && state.observer === null) {
      state.observer = new MutationObserver(records => {
        const reshaped = records.some(
            record => record.type === 'attributes' ||
                [...record.addedNodes, ...record.removedNodes].some(
                    node => node.nodeType === Node.ELEMENT_NODE));
        if (reshaped) updateTextAreaMarks(state);
      });
      state.observer.observe(
          document, {childList: true, subtree: true, attributes: true, attributeFilter: ['name']});
    } else if (selector === '' && state.observer !== null) {
      state.observer.disconnect();
      state.observer = null;
    }
  }

  return {inputValue, textAreaValue, announce, fillState, hasEditableValue, markFields,
          unmarkField, updateTextAreaMarks};
})();

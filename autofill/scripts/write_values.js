// The second step of a fill run: writes the values of the fill's plan (fill_plan.h).
//
// Evaluates to a function that the program's web process extension installs once for each window
// object of the fill's private script world, and calls right after the collect step of the same
// run, with nothing of the page running between them. Arguments: `kit`, the helpers of
// fill_state.js; `elements`, the element objects that the collect step read; `writes`, JSON
// [position, value index, position, value index, ...] in the order of the plan; `values`, JSON
// [text, ...], the values that `writes` points into; `token`, the run's name; `extendUndo`, true
// when what this run changes joins what Undo Fill puts back already.
//
// Writes land on the very element objects the collect step read, through the native value setters
// of this world (which the page cannot redefine). After the last write to an element, a bubbling
// `input` and then `change` event tell the page's scripts about the new value. The first write the
// page refuses ends the run; no focus moves and nothing is submitted.
//
// Then marks every field written, and keeps, for Undo Fill, the value each field held before the
// run wherever the run changed it; this replaces what an earlier run left to undo, unless the run
// extends it: then a field changed by both keeps the value from before the earlier run.
// Answers how many fields it changed.

(function writeValues(kit, elements, writes, values, token, extendUndo) {
  const order = JSON.parse(writes);
  const texts = JSON.parse(values);
  const written = [];  // the fields written, each once, in the order of their first write
  const before = [];   // the value each of them held before the run
  const changed = [];  // [field, value before the run], for each field the run changed

  function finish(index) {
    const element = written[index];
    if (element.value !== before[index]) changed.push([element, before[index]]);
    kit.announce(element);
  }

  let pending = null;
  for (let i = 0; i + 1 < order.length; i += 2) {
    const element = elements[order[i]];
    if (pending !== element) {
      if (pending !== null) finish(written.length - 1);
      pending = null;
    }
    let setter;
    if (element instanceof HTMLInputElement) setter = kit.inputValue;
    else if (element instanceof HTMLTextAreaElement) setter = kit.textAreaValue;
    else break;  // an INPUT or TEXTAREA tag outside HTML has no value to write
    const previous = pending === null ? element.value : null;
    try {
      setter.call(element, texts[order[i + 1]]);
    } catch (refused) {
      break;
    }
    if (pending === null) {
      written.push(element);
      before.push(previous);
      pending = element;
    }
  }
  if (pending !== null) finish(written.length - 1);

  const state = kit.fillState();
  if (extendUndo && state.undo !== null) {
    const known = new Set(state.undo.fields.map(([field]) => field));
    for (const entry of changed) {
      if (!known.has(entry[0])) state.undo.fields.push(entry);
    }
    // What the user typed before this run is what Undo Fill puts back into these fields.
    for (const field of written) state.edited.delete(field);
  } else {
    state.undo = {token, fields: changed};
    if (!extendUndo) state.edited = new WeakSet();
  }
  kit.markFields(state, written);
  return changed.length;
})

// Undo Fill: puts back what the last fill run changed.
//
// Evaluates to a function that the program's web process extension installs once for each window
// object of the fill's private script world, and calls for each Undo Fill. Arguments: `kit`, the helpers of fill_state.js; `token`, the name of the run to
// undo; when a later run has replaced it, or it was undone already, nothing happens.
//
// Every field whose value the run changed gets back the value it held before the run, unless
// the user has edited it since: that one stays as the user left it. Each field put back loses its
// mark and is announced with `input` and then `change`, as the fill announces what it writes. A
// field that refuses its old value is left as it is.
// Answers how many fields it put back.

(function undoFill(kit, token) {
  const state = globalThis.pelterraFillState;
  if (state === undefined || state.undo === null || state.undo.token !== token) {
    return 0;
  }
  const fields = state.undo.fields;
  state.undo = null;

  let restored = 0;
  for (const [field, value] of fields) {
    if (state.edited.has(field)) continue;
    try {
      (field instanceof HTMLInputElement ? kit.inputValue : kit.textAreaValue).call(field, value);
    } catch (refused) {
      continue;
    }
    kit.unmarkField(state, field);
    kit.announce(field);
    ++restored;
  }
  kit.updateTextAreaMarks(state);
  return restored;
})

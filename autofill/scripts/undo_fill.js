// Undo Fill: puts back what the last fill run changed.
//
// Runs as the body of a function in the fill's private script world, after fill_state.js.
// Argument: `token`, the name of the run to undo; when a later run has replaced it, or it was
// undone already, nothing happens.
//
// Every field whose value the run changed gets back the value it held before the run, unless
// the user has edited it since: that one stays as the user left it. Each field put back loses its
// mark and is announced with `input` and then `change`, as the fill announces what it writes. A
// field that refuses its old value is left as it is.
// Returns how many fields were put back, as text.

const state = globalThis.pelterraFillState;
if (state === undefined || state.undo === null || state.undo.token !== token) return '0';
const fields = state.undo.fields;
state.undo = null;

let restored = 0;
for (const [field, value] of fields) {
  if (state.edited.has(field)) continue;
  try {
    (field instanceof HTMLInputElement ? inputValue : textAreaValue).call(field, value);
  } catch (refused) {
    continue;
  }
  unmarkField(state, field);
  announce(field);
  ++restored;
}
updateTextAreaMarks(state);
return String(restored);

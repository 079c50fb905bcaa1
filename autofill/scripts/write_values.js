// The second step of a fill run: writes the values that the fill engine chose.
//
// Runs as the body of a function in the fill's private script world. Arguments, all strings:
// `token`, the run's name, which must be the one the collect step kept its elements under;
// `writes`, JSON [position, value index, position, value index, ...] in the order the engine wrote;
// `values`, JSON [text, ...], the values that `writes` points into.
//
// Writes land on the very element objects the collect step read, through the native value setters
// of this world (which the page cannot redefine). After the last write to an element, a bubbling
// `input` and then `change` event tell the page's scripts about the new value. The first write the
// page refuses ends the run; no focus moves and nothing is submitted.
// Returns how many writes were made, as text.

const run = globalThis.pelterraFillRun;
globalThis.pelterraFillRun = undefined;
if (run === undefined || run.token !== token) return '0';

const order = JSON.parse(writes);
const texts = JSON.parse(values);
const inputValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
const textAreaValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;

function announce(element) {
  element.dispatchEvent(new Event('input', {bubbles: true}));
  element.dispatchEvent(new Event('change', {bubbles: true}));
}

let written = 0;
let pending = null;
for (let i = 0; i + 1 < order.length; i += 2) {
  const element = run.elements[order[i]];
  if (pending !== null && pending !== element) {
    announce(pending);
    pending = null;
  }
  let setter;
  if (element instanceof HTMLInputElement) setter = inputValue;
  else if (element instanceof HTMLTextAreaElement) setter = textAreaValue;
  else break;  // an INPUT or TEXTAREA tag outside HTML has no value to write
  try {
    setter.call(element, texts[order[i + 1]]);
  } catch (refused) {
    break;
  }
  ++written;
  pending = element;
}
if (pending !== null) announce(pending);
return String(written);

// The first step of a fill run: reads the top-level document for the fill engine.
//
// Runs as the body of a function in the fill's private script world, so the page's own scripts
// can neither see this step nor change what it reads (the page's redefinitions of prototypes or of
// document.all live in the page's world only). Argument: `token`, the run's name.
//
// Keeps the element objects for the write step of the same run and returns, as JSON, the
// document's address, then the tag name and the name attribute of every element in document
// order, flat: [address, tag, name, tag, name, ...]; JSON null when the document has no element
// collection. The address is this document's own, the one the write step writes into, so that the
// program decides where the password may go on the page it really fills.

globalThis.pelterraFillRun = undefined;
const all = document.all;
// document.all is the one object that compares equal to undefined; only its absence is identical.
if (all === undefined || all === null) return 'null';

const count = all.length;
const elements = [];
const fields = [location.href];
for (let i = 0; i < count; ++i) {
  const element = all[i];
  elements.push(element);
  fields.push(element.tagName, element.getAttribute('name') ?? '');
}
globalThis.pelterraFillRun = {token, elements};
return JSON.stringify(fields);

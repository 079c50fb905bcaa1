// The first step of a fill run: reads the top-level document for the fill's plan.
//
// Evaluates to a function that the program's web process extension installs once for each window
// object of the fill's private script world, and calls for each run, so the page's own scripts can
// neither see this step nor change what it reads (the page's redefinitions of prototypes or of
// document.all live in the page's world only).
//
// Answers an object: `answer`, JSON of an array of strings, and `elements`, the element objects
// read, in document order, for the write step of the same run. The answer starts with what was
// found and the document's own address (the one the write step writes into, so that the program
// decides where the password may go on the page it really fills):
// The address is cut to `maxAddressLength` characters, which still hold its site.
//   ["elements", address, tag, name, tag, name, ...]: every element's tag name and name
//     attribute; a tag name longer than any the fill looks for is cut to that length plus one;
//   ["no-element-collection", address]: the document is no page with an element tree;
//   ["too-many-elements", address, count] or ["name-too-long", address, length]: the page holds
//     more than the fill takes over (`maxElements` elements, a name of more than `maxNameLength`
//     characters), and nothing was read.

(function collectFields(maxElements, maxNameLength, maxAddressLength) {
  // As much of the address as the program reads: a page may make its own megabytes long.
  const address = location.href.slice(0, maxAddressLength);
  const all = document.all;
  // document.all is the one object that compares equal to undefined; only its absence is identical.
  if (all === undefined || all === null) {
    return {answer: JSON.stringify(['no-element-collection', address]), elements: []};
  }
  const count = all.length;
  if (count > maxElements) {
    return {answer: JSON.stringify(['too-many-elements', address, String(count)]), elements: []};
  }
  // "TEXTAREA" and one more: a longer tag name can be neither INPUT nor TEXTAREA.
  const longestTag = 9;
  const elements = new Array(count);
  const fields = ['elements', address];
  for (let i = 0; i < count; ++i) {
    const element = all[i];
    const name = element.getAttribute('name') ?? '';
    if (name.length > maxNameLength) {
      return {answer: JSON.stringify(['name-too-long', address, String(name.length)]), elements: []};
    }
    elements[i] = element;
    fields.push(element.tagName.slice(0, longestTag), name);
  }
  return {answer: JSON.stringify(fields), elements};
})

// Keeps fields with absurd names or values out of the state that the browser saves of a page as
// the page is left.
//
// The browser saves the state of a page's fields, their names and values among it, when a
// navigation leaves the page (a reload, a link, a form), and hands it to the window's process,
// which copies it whole: a page that gives a field a name of many megabytes and loads itself again
// and again would keep the window waiting at every load. A field whose name is longer than any the
// fill reads, or whose value is longer than anyone types, is marked autocomplete="off", which
// keeps any field out of that state: the page loses only the restoring of that field's value
// should it come back from history.
//
// Runs in the program's private world at the start of every document, and evaluates to a function
// that the program calls with the bounds.

(function guardFieldState(longestName, longestValue) {
  const fieldSelector = 'input, textarea, select';

  function guardField(field) {
    const name = field.getAttribute('name');
    if ((name !== null && name.length > longestName) ||
        (typeof field.value === 'string' && field.value.length > longestValue)) {
      field.setAttribute('autocomplete', 'off');
    }
  }

  // Guards `root`, when it is a field, and every field in it.
  function guard(root) {
    if (root instanceof Element && root.matches(fieldSelector)) guardField(root);
    for (const field of root.querySelectorAll(fieldSelector)) guardField(field);
  }

  // The state is saved once the page's beforeunload handlers have run: this one runs first, and
  // what the page's own handlers change after it is guarded as they change it.
  addEventListener('beforeunload', () => {
    guard(document);
    new MutationObserver(records => {
      for (const record of records) {
        if (record.type === 'attributes' && record.target.matches(fieldSelector)) {
          guardField(record.target);
        }
        for (const added of record.addedNodes) {
          if (added instanceof Element) guard(added);
        }
      }
    }).observe(document, {subtree: true, childList: true, attributes: true,
                          attributeFilter: ['name', 'value']});
  }, true);
})

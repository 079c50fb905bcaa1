// The floor for a fill run: one pass inside the page that applies the fill rules as the fill
// engine does (candidates, upper-cased names, every matching rule in turn, native value setters,
// `input` and `change` after an element's last write, the first refused write ending the run),
// with nothing crossing between the program and the page but this one call.
// Runs as the body of a function in the private script world. Argument: `values`, JSON of the
// 19 slot texts in field order. Returns how many writes were made, as text.

const slots = JSON.parse(values);
const rules = [
  [['CONTACT_NAME', 'CONTACT NAME', 'NAME'], 3],
  [['TIT', 'LINK_NAME', 'SITE_NAME', 'SITENAME', 'LINKNAME'], 0],
  [['URL', 'SITE_LINK'], 1],
  [['DES', 'DSC', 'CONT'], 2],
  [['MAIL'], 4],
  [['COMPANY'], 5],
  [['COMPANY_URL'], 6],
  [['PHONE'], 7],
  [['FAX'], 8],
  [['ADDRESS'], 9],
  [['ADDRESS2'], 10],
  [['CITY'], 11],
  [['STATE'], 12],
  [['PROV'], 13],
  [['COUNTRY'], 14],
  [['ZIP', 'POSTCODE'], 15],
  [['PROGRAM'], 16],
  [['PASS'], 17],
  [['KEY'], 18],
];
const inputValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
const textAreaValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;

function announce(element) {
  element.dispatchEvent(new Event('input', {bubbles: true}));
  element.dispatchEvent(new Event('change', {bubbles: true}));
}

const all = document.all;
if (all === undefined || all === null) return '0';
const count = all.length;
let written = 0;
walk: for (let i = 0; i < count; ++i) {
  const element = all[i];
  const tag = element.tagName.toUpperCase();
  if (tag !== 'INPUT' && tag !== 'TEXTAREA') continue;
  const setter = element instanceof HTMLInputElement ? inputValue :
      element instanceof HTMLTextAreaElement ? textAreaValue : null;
  const name = (element.getAttribute('name') ?? '').toUpperCase();
  let changed = false;
  for (const [keywords, slot] of rules) {
    if (!keywords.some(keyword => name.includes(keyword))) continue;
    try {
      if (setter === null) throw new TypeError('no value');
      setter.call(element, slots[slot]);
    } catch (refused) {
      if (changed) announce(element);
      break walk;
    }
    ++written;
    changed = true;
  }
  if (changed) announce(element);
}
return String(written);

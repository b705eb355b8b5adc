#!/usr/bin/env node
// Writes src/app/html/html_data.inc, the elements, attributes, attribute
// values and CSS properties the completion list offers, from the
// @vscode/web-custom-data package (MIT licence, Microsoft Corporation),
// which follows the WHATWG HTML standard and MDN. The package is needed only
// to make the file, never to build or run the program:
//   mkdir /tmp/wcd && npm install --prefix /tmp/wcd @vscode/web-custom-data
//   node scripts/make_html_data.js /tmp/wcd/node_modules/@vscode/web-custom-data > src/app/html/html_data.inc
// The obsolete elements (which the package leaves out) and the link types of
// rel are listed here, from the standard's sections on obsolete features and
// link types.
'use strict';
const path = require('path');
const folder = process.argv[2];
const pkg = require(path.join(path.resolve(folder), 'package.json'));
const html = require(path.join(path.resolve(folder), 'data', 'browsers.html-data.json'));
const css = require(path.join(path.resolve(folder), 'data', 'browsers.css-data.json'));

const obsolete = {
    acronym: '', applet: 'code codebase archive width height name align alt', basefont: 'color face size',
    bgsound: 'src loop', big: '', blink: '', center: '', dir: 'compact', font: 'color face size',
    frame: 'src name scrolling noresize frameborder marginwidth marginheight longdesc',
    frameset: 'rows cols', isindex: 'prompt', keygen: 'challenge keytype name', listing: '',
    marquee: 'behavior bgcolor direction height hspace loop scrollamount scrolldelay truespeed vspace width',
    menuitem: 'type label icon disabled checked radiogroup', multicol: '', nextid: '', nobr: '', noembed: '',
    noframes: '', plaintext: '', rtc: '', spacer: '', strike: '', tt: '', xmp: '',
};
const linkTypes = 'alternate author bookmark canonical dns-prefetch external help icon license manifest modulepreload ' +
    'next nofollow noopener noreferrer opener pingback preconnect prefetch preload prev search stylesheet tag';

const q = (s) => JSON.stringify(s);
const out = [];
out.push(`// Made by scripts/make_html_data.js from ${pkg.name} ${pkg.version} (MIT licence,`);
out.push('// Microsoft Corporation), with the obsolete elements and the link types');
out.push('// of rel added from the WHATWG HTML standard. Do not edit: make it again.');
out.push('');
out.push('// name, void, obsolete, attributes ("name" or "name=value set", blank-separated)');
out.push('constexpr THtmlElementData kHtmlElements[] = {');
const attrs = (list, tag) => list.map((a) => {
    let set = a.valueSet;
    if (a.name === 'rel' && !set) set = 'linktypes';
    if (a.name === 'target' || a.name === 'formtarget') set = 'target';
    if (a.name === 'charset' && tag === 'meta') set = undefined;
    return set ? `${a.name}=${set}` : a.name;
}).filter((v, i, all) => all.indexOf(v) === i).join(' ');
const names = new Set();
for (const t of html.tags) {
    names.add(t.name);
    out.push(`    {${q(t.name)}, ${t.void ? 'true' : 'false'}, false, ${q(attrs(t.attributes || [], t.name))}},`);
}
for (const [name, list] of Object.entries(obsolete)) {
    if (names.has(name)) continue;
    const isVoid = ['basefont', 'bgsound', 'frame', 'isindex', 'keygen', 'spacer', 'nextid'].includes(name);
    out.push(`    {${q(name)}, ${isVoid}, true, ${q(list)}},`);
}
out.push('};');
out.push('');
out.push('// Global attributes, event-handler attributes among them.');
out.push(`constexpr std::string_view kHtmlGlobalAttributes = ${q(attrs(html.globalAttributes, ''))};`);
out.push('');
out.push('// Value sets: name, values (blank-separated). "v" is a boolean attribute\'s: no values.');
out.push('constexpr THtmlValueSetData kHtmlValueSets[] = {');
for (const v of html.valueSets) out.push(`    {${q(v.name)}, ${q(v.values.map((x) => x.name).join(' '))}},`);
out.push(`    {"linktypes", ${q(linkTypes)}},`);
out.push('};');
out.push('');
out.push('// CSS properties without vendor prefixes, and the keywords among their values.');
out.push('constexpr THtmlValueSetData kCssProperties[] = {');
for (const p of css.properties) {
    if (p.name.startsWith('-')) continue;
    const values = (p.values || []).map((v) => v.name).filter((v) => /^[a-z][a-z-]*$/.test(v));
    out.push(`    {${q(p.name)}, ${q([...new Set(values)].join(' '))}},`);
}
out.push('};');
process.stdout.write(out.join('\n') + '\n');

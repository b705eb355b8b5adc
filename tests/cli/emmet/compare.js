// Expands every abbreviation of the case table with tazel-cli and with the
// emmet package and reports those whose results differ in more than the
// blanks and line breaks between tags.
// usage: node compare.js TAZEL_CLI EMMET_FOLDER CASES
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const [cli, emmetFolder, casesFile] = process.argv.slice(2);
const emmetModule = require(path.resolve(emmetFolder, 'node_modules', 'emmet'));
const expand = emmetModule.default || emmetModule;

const normal = (s) => s.replace(/>\s+/g, '>').replace(/\s+</g, '<').trim();

let failures = 0;
let count = 0;
for (const line of fs.readFileSync(casesFile, 'utf8').split('\n')) {
    if (line === '' || line.startsWith(';')) continue;
    const xhtml = line.startsWith('--xhtml ');
    const abbreviation = xhtml ? line.slice(8) : line;
    const want = expand(abbreviation, {
        type: 'markup',
        syntax: xhtml ? 'xhtml' : 'html',
        variables: { lang: 'ja', charset: 'UTF-8' },
    });
    let got;
    try {
        got = execFileSync(cli, ['expand', ...(xhtml ? ['--xhtml'] : []), '--', abbreviation], { encoding: 'utf8' });
    } catch (e) {
        got = `(exit ${e.status}) ${e.stderr}`;
    }
    ++count;
    if (normal(got) !== normal(want)) {
        ++failures;
        console.log(`DIFFERS: ${line}\n--- emmet\n${want}\n--- tazel-cli\n${got}`);
    }
}
console.log(`${count - failures} of ${count} abbreviations expand as emmet expands them`);
process.exit(failures ? 1 : 0);
